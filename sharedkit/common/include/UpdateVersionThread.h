// CUpdateVersionThread: the user-interface thread of the automatic update
// check. It reads the update description; when a newer version exists it
// makes a silent CUpdateDlg, whose download and question run on this
// thread's message loop, and ends once that dialog is gone (or at WM_QUIT).
//
// The newest update thread registers itself as the current one; the current
// pointer and the list of started threads are read and written under one
// lock, by the update threads and by the host's main thread at unload.
// Stopping never kills a thread: it is asked to quit and waited for; one that
// does not end in time is left to finish on its own, and this module then
// stays loaded so that the code it runs stays in place.
#pragma once

#include <ui/WinThread.h>

class CUpdateDlg;

class AFX_EXT_CLASS CUpdateVersionThread : public CWinThread {
  DECLARE_DYNCREATE(CUpdateVersionThread)

 public:
  CUpdateVersionThread();
  ~CUpdateVersionThread() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The dialog this thread made (null when none, or once it is gone).
  CUpdateDlg* GetUpdateDlg() const { return m_pUpdateDlg; }
  // Called by the dialog as it is deleted, on this thread: forgets it and,
  // for a silent dialog, ends the thread (its work is done).
  void OnUpdateDlgDeleted(CUpdateDlg* pDlg, bool bSilent);

  // Starts an update thread (suspended, then resumed); false when it could
  // not be started.
  static bool Start();
  // Asks every update thread started here to quit and waits for them, at
  // most nWaitMs in all; false when one is still running then.
  static bool QuitAll(DWORD nWaitMs);
  // Whether an update thread is registered as the current one.
  static bool HasCurrent();

 private:
  // Makes this thread the current one; a current one before it is asked to quit.
  void MakeCurrent();
  // Stops being the current one (when it is).
  void Unregister();
  // Whether QuitAll has asked this thread to quit.
  bool IsQuitRequested() const;

  CUpdateDlg* m_pUpdateDlg = nullptr;
};
