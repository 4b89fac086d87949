/*
 * Runs update checks on worker user-interface threads and keeps track of them so the module can
 * stop them. Start launches a suspended CUpdateVersionThread, records a duplicated handle and its
 * id under g_lock, then resumes it. InitInstance reads the update description; if an update is
 * needed and no quit was asked for, it becomes the current thread and drives a silent CUpdateDlg.
 * QuitAll flags every recorded thread, posts WM_QUIT, waits against one shared deadline and pins
 * the module if any thread outlives it. Deleting the dialog calls OnUpdateDlgDeleted, which ends
 * the thread's message loop.
 */
#include "UpdateVersionThread.h"

#include "DebugUtils.h"
#include "SharedkitModule.h"
#include "UpdateDlg.h"
#include "UpdateXMLReader.h"

#include "cad/AcEd.h"

#include <ui/WinApp.h>

#include <win/HandleApi.h>
#include <win/Module.h>

#include <mutex>
#include <vector>

namespace {

// One record per thread that Start launched, kept until QuitAll sees that thread ended.
struct StartedThread {
  HANDLE handle;  // our own handle: the thread object closes its own when it ends
  DWORD id;
  // Set by QuitAll and read by the thread itself through IsQuitRequested.
  bool quitRequested;
};

std::mutex g_lock;
CUpdateVersionThread* g_pCurrent = nullptr;  // under g_lock
std::vector<StartedThread> g_started;        // under g_lock

// Keeps this module loaded for good: a thread left running needs its code.
void PinModule() {
  // Loads the module's own file once more, raising its reference count so that a later unload by
  // the host leaves the code mapped. The flag stops this from happening twice.
  static bool pinned = false;
  if (pinned) return;
  TCHAR file[1024] = {0};
  if (GetModuleFileNameW(SharedkitModule::Handle(), file, 1024) && LoadLibraryW(file)) pinned = true;
}

// This module's dialogs for as long as it lives (the update thread's own).
class CResourceScope {
 public:
  // Points MFC resource lookup at this module for the scope's lifetime and restores the previous
  // handle on exit, so CUpdateDlg's template is found here.
  CResourceScope() : m_hPrevious(AfxGetResourceHandle()) { AfxSetResourceHandle(SharedkitModule::Handle()); }
  ~CResourceScope() { AfxSetResourceHandle(m_hPrevious); }
  CResourceScope(const CResourceScope&) = delete;
  CResourceScope& operator=(const CResourceScope&) = delete;

 private:
  HINSTANCE m_hPrevious;
};

}  // namespace

IMPLEMENT_DYNCREATE(CUpdateVersionThread, CWinThread)

CUpdateVersionThread::CUpdateVersionThread() = default;

CUpdateVersionThread::~CUpdateVersionThread() { Unregister(); }

// Created suspended so its record exists before it can run and call IsQuitRequested. If
// duplicating the handle fails, the thread still runs but is not tracked. Returns false only when
// no thread could be created.
bool CUpdateVersionThread::Start() {
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CUpdateVersionThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!thread) return false;
  HANDLE own = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &own, 0, FALSE,
                      DUPLICATE_SAME_ACCESS)) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_started.push_back({own, thread->m_nThreadID, false});
  }
  thread->ResumeThread();
  return true;
}

// Flags are set and the list copied under the lock, but the waits happen outside it, since an
// ending thread takes the lock in Unregister. The deadline is shared: with nWaitMs 1000, a first
// wait that takes 700 ms leaves 300 ms for the rest. Ended threads have their handles closed and
// records removed.
bool CUpdateVersionThread::QuitAll(DWORD nWaitMs) {
  std::vector<StartedThread> threads;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    for (StartedThread& t : g_started) t.quitRequested = true;
    threads = g_started;
  }
  for (const StartedThread& t : threads)
    if (WaitForSingleObject(t.handle, 0) == WAIT_TIMEOUT) ::PostThreadMessage(t.id, WM_QUIT, 0, 0);
  const ULONGLONG deadline = GetTickCount64() + nWaitMs;
  bool allEnded = true;
  for (const StartedThread& t : threads) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    if (WaitForSingleObject(t.handle, left) != WAIT_OBJECT_0) allEnded = false;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto it = g_started.begin(); it != g_started.end();) {
    if (WaitForSingleObject(it->handle, 0) == WAIT_OBJECT_0) {
      CloseHandle(it->handle);
      it = g_started.erase(it);
    } else {
      ++it;
    }
  }
  if (!allEnded) {
    DebugUtils::DebugPrintf(L"升级线程没有及时结束, 留待其自行结束.\n");
    PinModule();
  }
  return allEnded;
}

bool CUpdateVersionThread::HasCurrent() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_pCurrent != nullptr;
}

bool CUpdateVersionThread::IsQuitRequested() const {
  std::lock_guard<std::mutex> guard(g_lock);
  for (const StartedThread& t : g_started)
    if (t.id == m_nThreadID) return t.quitRequested;
  return false;
}

// Only one update thread works at a time: a previous current thread is told to quit before this
// one takes its place.
void CUpdateVersionThread::MakeCurrent() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_pCurrent && g_pCurrent != this) ::PostThreadMessage(g_pCurrent->m_nThreadID, WM_QUIT, 0, 0);
  g_pCurrent = this;
}

void CUpdateVersionThread::Unregister() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_pCurrent == this) g_pCurrent = nullptr;
}

// Returning FALSE ends the thread at once without a message loop. TRUE keeps the loop running for
// the dialog until OnUpdateDlgDeleted posts a quit.
BOOL CUpdateVersionThread::InitInstance() {
  CUpdateXMLReader reader;
  TCHAR error[260] = {0};
  if (!reader.Init(error)) {
    if (error[0]) DebugUtils::DebugPrintf(L"%s\n", error);
    return FALSE;
  }
  if (!reader.IsNeedUpdate()) return FALSE;
  // Stopped while the description was read: nothing more is started.
  if (IsQuitRequested()) return FALSE;
  CResourceScope resources;
  if (m_pUpdateDlg && m_pUpdateDlg->GetSafeHwnd()) m_pUpdateDlg->DestroyWindow();
  m_pUpdateDlg = new CUpdateDlg(CWnd::FromHandle(adsw_acadMainWnd()));
  MakeCurrent();
  // Must be set before BeginUpdate, which shows the window only when the dialog is not silent.
  m_pUpdateDlg->m_bSilent = true;
  m_pUpdateDlg->SetUpdateInfo(reader);
  if (!m_pUpdateDlg->BeginUpdate()) {
    DebugUtils::DebugPrintf(L"创建对话框 CUpdateDlg 失败!\n");
    delete m_pUpdateDlg;  // forgets itself and ends the thread
  } else if (m_pUpdateDlg && !m_pUpdateDlg->GetSafeHwnd()) {
    // The installer was already there and the question asked: nothing to drive.
    delete m_pUpdateDlg;
  }
  return TRUE;
}

int CUpdateVersionThread::ExitInstance() {
  if (m_pUpdateDlg && m_pUpdateDlg->GetSafeHwnd()) m_pUpdateDlg->DestroyWindow();
  Unregister();
  return CWinThread::ExitInstance();
}

// Clearing the pointer keeps ExitInstance away from a deleted dialog. A silent dialog was the
// thread's only work, so the thread unregisters and its loop is asked to end.
void CUpdateVersionThread::OnUpdateDlgDeleted(CUpdateDlg* pDlg, bool bSilent) {
  if (m_pUpdateDlg == pDlg) m_pUpdateDlg = nullptr;
  if (!bSilent) return;
  Unregister();
  PostQuitMessage(0);
}
