/*
 * Runs the UNDO, U and REDO commands against the working database's undo log. undo reads a step
 * count or a keyword: a count undoes that many steps, while keywords switch the log's modes, open
 * or close a user group, set a mark, or go back to one. control turns the log on, off or to one
 * step, and back undoes to the last mark or, after a confirmation, everything. When the log is
 * off, UNDO goes straight to the control prompt and U refuses.
 */
#include "undo/CadUndoCommands.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "cad/AcDbDatabase.h"
#include "cad/CadCommandLine.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelection.h"
#include "cad/CadUndoLog.h"

namespace {
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

const wchar_t* const kNothingToUndo = L"没有可放弃的操作\n";
}  // namespace

int CadUndoCommands::control(CadUndoLog& log) {
  while (true) {
    // An empty answer keeps "ALL", which turns the log on with every step kept. An invalid
    // keyword, or "Control" itself, asks again.
    CadAnswer a = m_commandLine.prompt(L"输入 UNDO 控制选项 [全部(A)/无(N)/一个(O)] <全部>: ");
    if (a.cancelled()) return RTCAN;
    std::wstring kw = L"ALL";
    if (!a.text.empty() && !cadMatchKeyword(a.text, L"All None One Control", kw)) {
      m_commandLine.printError(L"无效选项关键字。\n");
      continue;
    }
    if (kw == L"Control") continue;
    if (kw == L"None") {
      log.setEnabled(false);
    } else {
      log.setEnabled(true);
      log.setOneOnly(kw == L"One");
    }
    return RTNORM;
  }
}

// Back to the last mark; without one, everything, after the user says so.
int CadUndoCommands::back(CadUndoLog& log) {
  if (log.groupCount() == 0) {
    m_commandLine.print(kNothingToUndo);
    return RTNORM;
  }
  if (log.markCount() == 0) {
    while (true) {
      CadAnswer a = m_commandLine.prompt(L"这将放弃所有操作。是否确定? [是(Y)/否(N)] <是>: ");
      if (a.cancelled()) return RTCAN;
      std::wstring kw = L"Yes";
      // Only a text answer passes: empty or Yes undoes everything, No changes nothing, and
      // anything else asks again.
      if (a.kind == CadAnswer::Text && (a.text.empty() || cadMatchKeyword(a.text, L"Yes No", kw))) {
        if (kw == L"No") return RTNORM;
        break;
      }
      m_commandLine.printError(L"无效选项关键字。\n");
    }
    std::wstring names;
    // INT_MAX undoes every group still in the log.
    log.undo(INT_MAX, &names);
    m_commandLine.print((names.empty() ? L"" : names + L"\n") + L"已放弃所有操作\n");
    return RTNORM;
  }
  std::wstring names;
  log.backToMark(&names);
  m_commandLine.print((names.empty() ? L"" : names + L"\n") + L"标记已放弃\n");
  return RTNORM;
}

int CadUndoCommands::undo() {
  if (!db()) return RTERROR;
  CadUndoLog& log = db()->undoLog();
  if (!log.enabled()) return control(log);
  while (true) {
    CadAnswer a =
        m_commandLine.prompt(L"输入要放弃的操作数目或 [自动(A)/控制(C)/开始(BE)/结束(E)/标记(M)/后退(B)] <1>: ");
    if (a.cancelled()) return RTCAN;
    std::wstring t = a.text;
    // An empty answer means one step.
    if (a.kind == CadAnswer::Text && t.empty()) t = L"1";
    double count = 0;
    if (CadInputValue::answerNumber(a.kind == CadAnswer::Text ? CadAnswer{CadAnswer::Text, t} : a, count)) {
      // A count of steps: a whole number of at least one.
      if (count < 1 || count != std::floor(count)) {
        m_commandLine.printError(L"需要正的非零整数或选项关键字。\n");
        continue;
      }
      std::wstring names;
      // The cap of 1e9 keeps the cast within int.
      log.undo((int)std::min(count, 1e9), &names);
      m_commandLine.print(names.empty() ? kNothingToUndo : names + L"\n");
      return RTNORM;
    }
    std::wstring kw;
    if (!cadMatchKeyword(t, L"Auto Control BEgin Group End Mark Back ALL", kw)) {
      m_commandLine.printError(L"无效选项关键字。\n");
      continue;
    }
    // Only undoing steps leaves something for REDO.
    if (kw != L"Back") log.forgetRedo();
    if (kw == L"ALL") {
      // Undo answering the control prompt (scripts that do not know the state).
      log.setEnabled(true);
      log.setOneOnly(false);
      return RTNORM;
    }
    if (kw == L"Auto") {
      CadAnswer o = m_commandLine.prompt(L"输入 UNDO 自动模式 [开(ON)/关(OFF)] <开>: ");
      if (o.cancelled()) return RTCAN;
      // Any answer but OFF, including an empty one, turns auto mode on.
      log.setAutoMode(!cadNameEqual(o.text, L"OFF"));
    } else if (kw == L"Control") {
      return control(log);
    } else if (kw == L"BEgin" || kw == L"Group") {
      log.beginUserGroup();
    } else if (kw == L"End") {
      log.endUserGroup();
    } else if (kw == L"Mark") {
      log.setMark();
    } else if (kw == L"Back") {
      return back(log);
    }
    return RTNORM;
  }
}

int CadUndoCommands::undoOne() {
  if (!db()) return RTERROR;
  CadUndoLog& log = db()->undoLog();
  if (!log.enabled()) {
    m_commandLine.printError(L"U 命令已禁用。请用 UNDO 命令的控制选项打开。\n");
    return RTERROR;
  }
  std::wstring names;
  // U is UNDO with a count of one and no prompt.
  log.undo(1, &names);
  m_commandLine.print(names.empty() ? kNothingToUndo : names + L"\n");
  return RTNORM;
}

int CadUndoCommands::redo() {
  if (!db()) return RTERROR;
  CadUndoLog& log = db()->undoLog();
  std::wstring names;
  // With nothing to redo, a message is printed and the command still succeeds.
  if (!log.canRedo()) {
    m_commandLine.print(L"没有可重做的操作\n");
    return RTNORM;
  }
  log.redo(&names);
  m_commandLine.print(names.empty() ? L"" : names + L"\n");
  return RTNORM;
}
