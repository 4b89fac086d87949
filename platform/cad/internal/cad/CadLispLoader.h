#pragma once
// The host's minimal LISP: the command line records the expressions it receives, and
// (load "file") reads the commands the file defines ("(defun c:NAME ...)"). The host knows
// those commands by name and runs them as empty commands.
#include "cad/CadApi.h"
#include <map>
#include <string>
#include <vector>

class CadCommandLine;
class CadSupportPath;

class KTN_CAD_API CadLispLoader {
 public:
  // Failures to load are printed on the command line; files are found along the support path.
  CadLispLoader(CadCommandLine& commandLine, const CadSupportPath& supportPath);

  // Records an expression and runs what the loader understands of it; false when an error
  // ended it (a file that cannot be loaded).
  bool evaluate(const std::wstring& expression);
  // The expressions received, in order.
  const std::vector<std::wstring>& log() const { return m_log; }
  // Whether a loaded file defines the command (without regard to case).
  bool definesCommand(const std::wstring& name) const;
  // Forgets the expressions and the commands.
  void reset();

 private:
  bool load(const std::wstring& expression);

  CadCommandLine& m_commandLine;
  const CadSupportPath& m_supportPath;
  std::vector<std::wstring> m_log;
  std::map<std::wstring, std::wstring> m_commands;  // upper-case name -> file
};
