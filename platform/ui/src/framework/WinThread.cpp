/*
 * Runs framework threads. CreateThread starts an OS thread at ThreadEntry, which records its
 * object as the thread's current one, creates its message queue, reports that it has started and
 * then waits on a shared start gate until its creator releases it. The thread then runs either the
 * plain thread function or InitInstance followed by the Run message loop, and ends with Delete,
 * which frees the object when m_bAutoDelete is set. AfxBeginThread builds the object from a
 * runtime class or a function and always creates it suspended, so the priority is set before
 * ResumeThread lets it run.
 */
#include <ui/WinApp.h>
#include <ui/WinThread.h>

#include "windows/MessageQueue.h"

#include <condition_variable>
#include <mutex>

namespace {
// The thread object whose ThreadEntry is running on this thread; null elsewhere, where
// AfxGetThread falls back to the application.
thread_local CWinThread* t_current = nullptr;
}  // namespace

// How a starting thread and its creator meet: the thread tells that its
// message queue exists, the creator lets it run (at once, or at ResumeThread
// for a thread created suspended).
struct CWinThread::StartGate {
  std::mutex m;
  std::condition_variable cv;
  // Set by the new thread once its queue exists; CreateThread waits for it.
  bool started = false;
  // Set by CreateThread or ResumeThread; the new thread waits for it before running any user code.
  bool released = false;

  void Release() {
    std::lock_guard g(m);
    released = true;
    cv.notify_all();
  }
};

IMPLEMENT_DYNAMIC(CWinThread, CObject)

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadId()) {}

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::InitInstance() { return FALSE; }
// Returns the wParam of the last message retrieved, which after WM_QUIT is the exit code.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }
CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }
BOOL CWinThread::OnIdle(LONG) { return FALSE; }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

// Walks the pre-translate chain of the message's window, stopping at the main window if there is
// one.
BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return CWnd::WalkPreTranslateTree(stop, msg);
}

BOOL CWinThread::PumpMessage() {
  // GetMessageW returns 0 for WM_QUIT, which ends the pump and so the Run loop.
  if (!::GetMessageW(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  for (;;) {
    MSG peek;
    LONG idle = 0;
    // While the queue is empty OnIdle is called with 0, 1, 2, and so on until it returns FALSE;
    // the count restarts after every message.
    while (!::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
    }
    if (!PumpMessage()) return ExitInstance();
  }
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID param) {
  auto* self = static_cast<CWinThread*>(param);
  // The local reference keeps the gate alive on its own, independent of the thread object.
  std::shared_ptr<StartGate> gate = self->m_gate;
  t_current = self;
  // Calling CurrentQueue before signalling started means the queue exists before CreateThread
  // returns to the creator.
  ktn::ui::detail::CurrentQueue();
  {
    std::unique_lock g(gate->m);
    gate->started = true;
    gate->cv.notify_all();
    gate->cv.wait(g, [&] { return gate->released; });
  }
  int result;
  if (self->m_pfnThreadProc)
    result = static_cast<int>(self->m_pfnThreadProc(self->m_pThreadParams));
  else if (!self->InitInstance())
    result = self->ExitInstance();
  else
    result = self->Run();
  // Delete may free self, so nothing of the object is touched after it.
  t_current = nullptr;
  self->Delete();
  return static_cast<DWORD>(result);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security) {
  // A thread object starts at most once.
  if (m_hThread) return FALSE;
  auto gate = std::make_shared<StartGate>();
  m_gate = gate;
  DWORD id = 0;
  // Suspended until the handle and id are stored: the thread may end (and
  // delete this object) as soon as it runs.
  HANDLE handle = ::CreateThread(security, stackSize, &ThreadEntry, this, CREATE_SUSPENDED, &id);
  if (!handle) {
    m_gate.reset();
    return FALSE;
  }
  m_hThread = handle;
  m_nThreadID = id;
  ::ResumeThread(handle);
  {
    std::unique_lock g(gate->m);
    // Returns only after the new thread's queue exists, so PostThreadMessage can be used as soon
    // as CreateThread returns.
    gate->cv.wait(g, [&] { return gate->started; });
  }
  // Without CREATE_SUSPENDED in the caller's flags the thread runs now; otherwise it waits for
  // ResumeThread.
  if (!(createFlags & CREATE_SUSPENDED)) gate->Release();
  return TRUE;
}

DWORD CWinThread::ResumeThread() {
  // Once released the thread may end and delete this object: only the copy is used.
  std::shared_ptr<StartGate> gate = m_gate;
  // Returns (DWORD)-1 before CreateThread, 1 when this call released the thread and 0 when it was
  // already released.
  if (!gate) return static_cast<DWORD>(-1);
  std::lock_guard g(gate->m);
  if (gate->released) return 0;
  gate->released = true;
  gate->cv.notify_all();
  return 1;
}

// The priority value is not applied; only whether a thread handle exists is reported.
BOOL CWinThread::SetThreadPriority(int) { return m_hThread != nullptr; }

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

CWinThread* AfxGetThread() { return t_current ? t_current : AfxGetApp(); }

namespace {
// Always creates suspended so the priority is set before the thread runs. On failure the object is
// deleted here, so callers get null and own nothing.
CWinThread* Begin(CWinThread* thread, int priority, UINT stackSize, DWORD createFlags, LPSECURITY_ATTRIBUTES security) {
  if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, security)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(priority);
  if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}
}  // namespace

CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security) {
  // Only classes derived from CWinThread whose record can create an object are accepted.
  if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  CObject* object = threadClass->CreateObject();
  if (!object) return nullptr;
  return Begin(static_cast<CWinThread*>(object), priority, stackSize, createFlags, security);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security) {
  if (!proc) return nullptr;
  return Begin(new CWinThread(proc, param), priority, stackSize, createFlags, security);
}
