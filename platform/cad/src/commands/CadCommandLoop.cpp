#include "cad/CadCommandLoop.h"

#include "commands/CadBuiltinCommands.h"
#include "commands/CadCommandFrame.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcEd.h"
#include "cad/CadCommandLine.h"
#include "cad/CadEditorReactors.h"
#include "cad/CadLispLoader.h"
#include "cad/CadUndoLog.h"

CadCommandLoop::CadCommandLoop(CadCommandLine& commandLine, CadSelectionSets& selection, CadLispLoader& lisp,
                               const CadEditorReactors& reactors)
    : m_commandLine(commandLine), m_selection(selection), m_lisp(lisp), m_reactors(reactors) {}

void CadCommandLoop::reset() {
  m_cmdActive = 0;
  m_lastCommand.clear();
  m_cmdNames.clear();
}

std::wstring CadCommandLoop::cmdNames() const {
  std::wstring s;
  for (const auto& n : m_cmdNames) s += (s.empty() ? L"" : L"'") + n;
  return s;
}

void CadCommandLoop::reportCommandLine() {
  m_reactors.commandWillStart(L"COMMANDLINE");
  m_reactors.commandEnded(L"COMMANDLINE");
}

void CadCommandLoop::run() {
  while (runOne()) {
  }
}

bool CadCommandLoop::runOne() {
  m_commandLine.print(L"\n命令: ");
  CadAnswer a = m_commandLine.nextAnswer(true);
  if (a.kind == CadAnswer::End) {
    m_commandLine.print(L"\n");
    return false;
  }
  if (a.kind == CadAnswer::Cancel) {
    m_commandLine.print(L"*取消*\n");
    return true;
  }
  // Enter (or a blank) with nothing typed runs the last command again. A script's empty line only
  // ends what it answers: scripts written for the host keep their meaning (a U, a QSAVE is not
  // run twice by a blank line after it).
  const bool repeat = a.text.empty() && !m_commandLine.answerFromScript();
  const std::wstring entry = repeat ? m_lastCommand : a.text;
  m_commandLine.print(entry + L"\n");
  if (entry.empty()) return true;
  if (isCommand(entry)) m_lastCommand = entry;
  runCommand(entry);
  return true;
}

bool CadCommandLoop::isCommand(const std::wstring& token) const {
  if (token.empty() || token[0] == L'(') return false;
  bool global = false;
  size_t k = 0;
  while (k < token.size() && (token[k] == L'_' || token[k] == L'.' || token[k] == L'\'' || token[k] == L'-')) {
    if (token[k] == L'_') global = true;
    ++k;
  }
  const std::wstring name = cadUpper(token.substr(k));
  if (name.empty()) return false;
  if (acedRegCmds()->lookupCmd(name.c_str(), global)) return true;
  if (!global && acedRegCmds()->lookupGlobalCmd(name.c_str())) return true;
  return m_lisp.definesCommand(name) || CadBuiltinCommands::knows(name);
}

int CadCommandLoop::runCommand(const std::wstring& tokenIn, std::deque<CadAnswer> answers) {
  std::wstring token = tokenIn;
  if (token.empty()) return RTNORM;
  if (token[0] == L'(') {
    // The host's LISP: the reactors hear of the expression before it runs, and after it of how
    // it ended.
    m_reactors.lispWillStart(token);
    if (m_lisp.evaluate(token))
      m_reactors.lispEnded();
    else
      m_reactors.lispCancelled();
    return RTNORM;
  }
  bool global = false, transparent = false;
  size_t k = 0;
  while (k < token.size() && (token[k] == L'_' || token[k] == L'.' || token[k] == L'\'' || token[k] == L'-')) {
    if (token[k] == L'_') global = true;
    if (token[k] == L'\'') transparent = true;
    ++k;
  }
  std::wstring name = cadUpper(token.substr(k));
  if (name.empty()) return RTNORM;
  const CadCommand* cmd = acedRegCmds()->lookupCmd(name.c_str(), global);
  if (!cmd && !global) cmd = acedRegCmds()->lookupGlobalCmd(name.c_str());
  if (!cmd && m_lisp.definesCommand(name)) {
    // A command a LISP file defined (C:NAME) runs its function inside the same frame as any
    // other command: undo group, reactors, the running command's name.
    CadCommandFrame frame({m_commandLine, m_reactors, m_cmdNames, m_cmdActive, m_funCode}, name, nullptr, true,
                          std::move(answers));
    return frame.run([&] { return m_lisp.runCommand(name) ? RTNORM : RTERROR; });
  }
  if (!cmd && !CadBuiltinCommands::knows(name)) {
    // Nothing starts: no undo group, no command reactors; those who watch for unknown names hear of it.
    m_commandLine.printError(L"未知命令“" + tokenIn + L"”。按 F1 查看帮助。\n");
    m_reactors.unknownCommand(name);
    return RTERROR;
  }
  bool mayBeTransparent = cmd ? (cmd->flags & ACRX_CMD::kTRANSPARENT) != 0 : CadBuiltinCommands::isTransparent(name);
  if (transparent && m_cmdActive && !mayBeTransparent) {
    m_commandLine.printError(L"** 该命令不能透明使用 **\n");
    return RTERROR;
  }
  // A command that works only in a layout does not start while model space is shown.
  if (cmd && (cmd->flags & ACRX_CMD::kNOTILEMODE)) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db && db->tileMode()) {
      m_commandLine.printError(L"** 命令不允许在模型空间中使用 **\n");
      return RTERROR;
    }
  }
  const bool undoable = name != L"UNDO" && name != L"U" && name != L"REDO";
  CadCommandFrame frame({m_commandLine, m_reactors, m_cmdNames, m_cmdActive, m_funCode}, cmd ? cmd->globalName : name,
                        cmd, undoable, std::move(answers));
  if (cmd) {
    const AcRxFunctionPtr func = cmd->func;
    return frame.run([&func] {
      func();
      return RTNORM;
    });
  }
  return frame.run([&] { return CadBuiltinCommands(m_commandLine, m_selection).run(name); });
}
