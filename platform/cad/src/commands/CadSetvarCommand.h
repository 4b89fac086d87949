#pragma once
// The host's SETVAR command: a system variable's name, then its new value typed as the
// variable's kind (a whole number, a real, a point or a text); an empty answer keeps the value.
class CadCommandLine;
class CadSystemVariables;

class CadSetvarCommand {
 public:
  CadSetvarCommand(CadCommandLine& commandLine, CadSystemVariables& variables)
      : m_commandLine(commandLine), m_variables(variables) {}
  int run();

 private:
  CadCommandLine& m_commandLine;
  CadSystemVariables& m_variables;
};
