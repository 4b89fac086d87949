// CInternetStateQuery: the network state of the machine, refreshed every 10
// seconds by a thread of its own. The connection check goes to the address of
// the setting KTN_NETWORK_CHECK_URL (none: the network counts as there).
#pragma once

#include "Singleton.h"

#include <win/Platform.h>

#include <atomic>

class AFX_EXT_CLASS CInternetStateQuery : public CSingleton<CInternetStateQuery> {
 public:
  CInternetStateQuery();
  // Ends the polling thread first.
  virtual ~CInternetStateQuery();

  DWORD GetConnectedState() const { return m_dwConnectedState; }
  BOOL GetOnlineFlag() const { return m_bOnline; }
  // Waits up to milliseconds for the thread's first pass; TRUE when it is done.
  BOOL WaitForFirstState(DWORD milliseconds);

 private:
  void Init();
  void CreateGetStateThread();
  void StopThread();
  static unsigned __stdcall FunGetState(void* param);
  static void StopAtExit();

  HANDLE m_hThread;
  // Written by the polling thread (under m_cs), read by any thread without it.
  std::atomic<DWORD> m_dwConnectedState;
  std::atomic<BOOL> m_bOnline;
  std::atomic<DWORD> m_dwAliveFlags;
  CCriticalSection m_cs;
  HANDLE m_hStop;
  HANDLE m_hFirstPass;
};

// The one instance of the process lives in the library of the class.
extern template class CSingleton<CInternetStateQuery>;
