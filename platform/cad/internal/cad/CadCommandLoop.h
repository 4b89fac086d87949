#pragma once
// The host's command loop: reads command line entries (a command name, a LISP expression) from
// the input and runs them, the applications' registered commands and the host's own, each in an
// undo group with the editor's reactors told of its start and end.
#include "cad/CadApi.h"
#include <deque>
#include <string>
#include <vector>
#include "CadAnswer.h"

class CadCommandLine;
class CadEditorReactors;
class CadLispLoader;
class CadSelectionSets;

class KTN_CAD_API CadCommandLoop {
 public:
  CadCommandLoop(CadCommandLine& commandLine, CadSelectionSets& selection, CadLispLoader& lisp,
                 const CadEditorReactors& reactors);

  // Reads and runs commands until the input ends.
  void run();
  // Runs one command line entry; false at the end of input. An empty entry the person gave (Enter
  // or a blank with nothing typed, at the terminal or on the desktop) runs the last command
  // entered again; a script's empty entry does nothing.
  bool runOne();
  // Runs a command by name (prefixes "_", ".", "'" and "-" understood) with answers given first,
  // or a LISP expression.
  int runCommand(const std::wstring& name, std::deque<CadAnswer> answers = {});
  // The start of the host: the loaded applications see the command "COMMANDLINE" end.
  void reportCommandLine();

  // CMDACTIVE: 1 while a command runs, 2 while a transparent one runs within it.
  int cmdActive() const { return m_cmdActive; }
  // CMDNAMES: the commands running, separated by "'".
  std::wstring cmdNames() const;
  // The function code of the command running (acedGetFunCode).
  int funCode() const { return m_funCode; }

  // The last command entered at the command prompt (as typed), the one an empty entry repeats;
  // empty before the first.
  const std::wstring& lastCommand() const { return m_lastCommand; }

  // No command running, none to repeat.
  void reset();

 private:
  // Whether an entry names a command (registered, the host's own, or one a LISP file defined).
  bool isCommand(const std::wstring& token) const;

  CadCommandLine& m_commandLine;
  CadSelectionSets& m_selection;
  CadLispLoader& m_lisp;
  const CadEditorReactors& m_reactors;
  int m_cmdActive = 0;
  std::vector<std::wstring> m_cmdNames;
  int m_funCode = -1;
  std::wstring m_lastCommand;
};
