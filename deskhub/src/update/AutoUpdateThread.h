#pragma once

#include "DeskhubApi.h"

#include <UpdateXMLReader.h>

#include <ui/WinThread.h>

// The update check of one client start, on a thread of its own: reads the
// update description, and when it offers a newer version fetches its installer
// through the download engine (resuming an earlier download), checks the MD5
// and asks whether to install now. The installer runs only when the
// description came from a trusted address (HTTPS, or the loopback host), its
// names make a bare file name in the temporary folder and its MD5 matches.
// Everything else only goes to the trace. The application stops the thread
// and waits for it before the download engine shuts down.
class DESKHUB_API CAutoUpdateThread : public CWinThread {
  DECLARE_DYNCREATE(CAutoUpdateThread)

 public:
  CAutoUpdateThread();
  ~CAutoUpdateThread() override;

  // Starts a check; the caller stops it with StopAndJoin.
  static CAutoUpdateThread* Start();
  // Asks the thread to stop, waits for it and deletes it.
  static void StopAndJoin(CAutoUpdateThread* thread);
  // How long the download is left between two looks at it (5000 ms).
  static void SetPollIntervalForTest(DWORD ms);

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The installer's path from a description; empty when its name or version
  // would not make a bare file name.
  static CString InstallerPath(const CUpdateXMLReader& reader);
  static bool VerifyInstaller(const CString& path, const CString& md5);

 private:
  void Check();
  // False when the download did not end in a file (stopped, failed).
  bool Download(const CString& installer, const CString& url);

  CUpdateXMLReader m_reader;
  HANDLE m_hStop = nullptr;
};
