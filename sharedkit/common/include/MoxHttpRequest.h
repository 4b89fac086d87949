// One running HTTP request of CMoxHttpRequestManager with its two workers: one
// connects, then (started by the owner) one sends the request and reads the
// reply into the receive buffer. Each worker tells the owner's hidden window
// of its progress without waiting (message WM_MOX_HTTP_EVENT, wParam the
// request id, lParam the stage).
//
// A request is stopped by closing the transfer its running worker waits on;
// no worker is ever killed. Each worker holds a reference on the request, so
// one that outlives the manager (it did not stop in time) still owns what it
// uses, and the last of them deletes the request.
#pragma once

#include "MoxHttpRequestParams.h"
#include "MoxHttpResponseInfo.h"
#include "ReceiveBuffer.h"

#include <net/WinInet.h>
#include <ui/WinUser.h>

#include <atomic>
#include <string>

#define WM_MOX_HTTP_EVENT (WM_APP + 48)

class AFX_EXT_CLASS CMoxHttpRequest {
 public:
  enum Stage { Connected = 0, Sent = 1, ReadDone = 2 };

  // Splits the address, opens the internet handle, starts the connect worker
  // and, with a time-out, the one-shot timer of the request's id on the owner's
  // window.
  CMoxHttpRequest(int nRequestId, HWND hOwnerWnd, const CMoxHttpRequestParams& params);
  CMoxHttpRequest(const CMoxHttpRequest&) = delete;
  CMoxHttpRequest& operator=(const CMoxHttpRequest&) = delete;

  // The result in words: "成功", "读取失败", the texts of 403, 404 and 407, or
  // "下载失败, status code : N".
  CString GetStatusText() const;
  // A copy of the reply's bytes so far.
  std::string GetReceivedData() const { return m_buffer.GetData(); }
  LONGLONG GetReceivedBytes() const { return __atomic_load_n(&m_nReceived, __ATOMIC_SEQ_CST); }
  // The body grew past the params' limit and was not read on.
  bool IsTooLarge() const { return m_bTooLarge.load(); }
  // The params' save file could not be created or written.
  bool IsSaveFailed() const { return m_bSaveFailed.load(); }

  // The owner's side of the stages (the owner's thread only).
  void OnConnected();  // opens the request and starts the send-and-read worker
  void OnSent();       // reads the reply's headers into the response info
  void OnReadDone();   // records how the final read went
  // Closes the transfer of the worker still running; that worker's handle, or null.
  HANDLE AbortRunningStage();
  // Whether both workers have ended (or never started).
  bool WorkersEnded() const;
  // Lets go of the owner's reference: the request is deleted now, or by the
  // last worker when it ends.
  void Release();

  int m_nRequestId;
  HWND m_hOwnerWnd;
  CMoxHttpRequestParams m_params;
  ULONGLONG m_nStartTick = 0;
  INTERNET_SCHEME m_nScheme = INTERNET_SCHEME_UNKNOWN;
  CString m_strHost;
  CString m_strPath;
  INTERNET_PORT m_nPort = 0;
  CMoxHttpResponseInfo m_response;
  inner::CReceiveBuffer m_buffer;
  volatile LONGLONG m_nReceived = 0;  // changed only by interlocked add (64 bits: installers past 4 GiB)
  HINTERNET m_hInternet = nullptr;
  HINTERNET m_hConnect = nullptr;
  HINTERNET m_hRequest = nullptr;
  HANDLE m_hConnectThread = nullptr;
  HANDLE m_hSendReadThread = nullptr;

 protected:
  // Closes the request, connection and internet handles, then the worker handles.
  virtual ~CMoxHttpRequest();

 private:
  static DWORD WINAPI ConnectWorker(LPVOID self);
  static DWORD WINAPI SendReadWorker(LPVOID self);
  HANDLE StartWorker(LPTHREAD_START_ROUTINE worker);
  void Notify(Stage stage) const;

  bool m_bRequestClosed = false;   // closed by an abort (owner's thread)
  bool m_bInternetClosed = false;  // closed by an abort (owner's thread)
  std::atomic<int> m_nRefs{1};
  std::atomic<int> m_nLastRead{0};  // written by the worker, copied by the owner at ReadDone
  std::atomic<bool> m_bTooLarge{false};
  std::atomic<bool> m_bSaveFailed{false};
};
