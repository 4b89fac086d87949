#include "commands/CadCommandFrame.h"

#include <exception>
#include <win/CodePage.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadCommandLine.h"
#include "cad/CadEditorReactors.h"
#include "cad/CadHost.h"
#include "cad/CadUndoLog.h"

namespace {
AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }
}  // namespace

CadCommandFrame::CadCommandFrame(const LoopState& loop, const std::wstring& name, const CadCommand* registered,
                                 bool undoable, std::deque<CadAnswer> answers)
    : m_loop(loop),
      m_name(name),
      m_registered(registered != nullptr),
      m_module(registered ? registered->module : nullptr),
      m_savedActive(loop.active),
      m_savedFunCode(loop.funCode),
      m_result(RTNORM) {
  // A drawing's opening view is worked out before a command can change what it shows.
  CadHost::instance().variables().view().settle();
  const int bit = m_loop.active ? 2 : 1;
  m_loop.commandLine.pushArguments(std::move(answers));
  m_loop.names.push_back(m_name);
  if (undoable) m_db = workingDb();
  if (m_db) {
    // The group is what UNDO takes back; the rollback is what a failed command gives back, kept
    // whether or not undo is on.
    m_db->undoLog().beginGroup(m_name);
    m_db->undoLog().beginRollback();
  }
  m_loop.reactors.commandWillStart(m_name);
  m_loop.active |= bit;
  if (m_registered) {
    m_loop.funCode = registered->funcCode;
    acrxDynamicLinker->pushModule(m_module);
    m_resource = acedGetCurrentResourceHandle();
  }
}

CadCommandFrame::~CadCommandFrame() {
  if (m_registered) {
    acedSetCurrentResourceHandle(m_resource);
    acrxDynamicLinker->popModule();
  }
  m_loop.active = m_savedActive;
  m_loop.funCode = m_savedFunCode;
  m_loop.names.pop_back();
  m_loop.commandLine.popArguments();
  // A command that opened another drawing leaves the group of the one it started on as it is.
  if (m_db && workingDb() == m_db) {
    m_db->undoLog().endRollback(m_threw);
    m_db->undoLog().endGroup();
  }
  if (m_result == RTCAN)
    m_loop.reactors.commandCancelled(m_name);
  else if (m_result == RTERROR)
    m_loop.reactors.commandFailed(m_name);
  else
    m_loop.reactors.commandEnded(m_name);
}

int CadCommandFrame::run(const std::function<int()>& body) {
  try {
    m_result = body();
  } catch (const std::exception& e) {
    fail(CodePage::DecodeText(e.what()));
  } catch (...) {
    fail(L"未知异常");
  }
  return m_result;
}

void CadCommandFrame::fail(const std::wstring& what) {
  m_threw = true;
  m_result = RTERROR;
  m_loop.commandLine.printError(L"; 错误: 命令 " + m_name + L" 异常终止: " + what + L"，已放弃该命令所做的更改。\n");
}
