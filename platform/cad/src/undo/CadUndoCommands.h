#pragma once
// The host's undo commands on the working drawing: UNDO (a number of steps, Auto, Control,
// BEgin/End, Mark, Back), U (one step) and REDO (what the last U or UNDO took back).
class CadCommandLine;
class CadUndoLog;

class CadUndoCommands {
 public:
  explicit CadUndoCommands(CadCommandLine& commandLine) : m_commandLine(commandLine) {}
  int undo();
  int undoOne();
  int redo();

 private:
  int control(CadUndoLog& log);
  int back(CadUndoLog& log);

  CadCommandLine& m_commandLine;
};
