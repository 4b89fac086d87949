// CWinThread: a thread with a message loop and pre-translation.
//
// A user-interface thread is made from its class record or object:
// AfxBeginThread(RUNTIME_CLASS(CMyThread)) creates the object, starts the
// thread and returns once the thread has its message queue (so
// PostThreadMessage reaches it at once, also while it is still suspended).
// The thread runs InitInstance; when that fails ExitInstance, otherwise Run,
// the message loop, which ends at WM_QUIT (PostQuitMessage on the thread, or
// PostThreadMessage(id, WM_QUIT)) with ExitInstance. Then, when
// m_bAutoDelete is set (the default), the object deletes itself: a caller
// that keeps the pointer or the handle after starting it clears
// m_bAutoDelete first (with CREATE_SUSPENDED) and deletes the object itself.
// A worker thread runs its function instead of InitInstance and Run.
#pragma once
#include "UiApi.h"

#include <ui/RuntimeClass.h>
#include <ui/Wnd.h>

#include <win/Thread.h>

#include <memory>

typedef UINT(__cdecl* AFX_THREADPROC)(LPVOID parameter);

class KTN_UI_API CWinThread : public CObject {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  // A worker thread: runs proc(param) and ends with its result.
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  ~CWinThread() override;
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread (suspended with CREATE_SUSPENDED until ResumeThread);
  // FALSE when it could not be started or already was.
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
  // Lets a thread started suspended run; returns the previous suspend count.
  DWORD ResumeThread();
  BOOL SetThreadPriority(int priority);
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG count);
  virtual CWnd* GetMainWnd();
  // Ends the object after its thread: deletes it when m_bAutoDelete is set.
  virtual void Delete();

  CWnd* m_pMainWnd = nullptr;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;
  MSG m_msgCur{};
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;

 private:
  struct StartGate;
  static DWORD WINAPI ThreadEntry(LPVOID self);
  std::shared_ptr<StartGate> m_gate;
};

// The CWinThread of the calling thread: the one it runs for, else the application.
KTN_UI_API CWinThread* AfxGetThread();
// A user-interface thread of a class with dynamic creation; null when the
// class cannot be created or the thread not started.
KTN_UI_API CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL,
                                      UINT stackSize = 0, DWORD createFlags = 0,
                                      LPSECURITY_ATTRIBUTES security = nullptr);
// A worker thread running proc(param).
KTN_UI_API CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                                      UINT stackSize = 0, DWORD createFlags = 0,
                                      LPSECURITY_ATTRIBUTES security = nullptr);
