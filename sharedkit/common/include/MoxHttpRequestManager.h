// Runs HTTP requests without blocking the thread that owns the manager. Each
// request has its own workers; they report to a hidden message-only window of
// the owner's thread, so the three hooks, which a derived class overrides, run
// on the owner's thread:
//   OnResponse  the reply's headers are in the request's response info;
//   OnComplete  reading has finished (the request is closed right after);
//   OnTimeout   the request's time-out elapsed (closed right after).
// Closed requests are deleted by a 100 ms timer once their workers have ended.
// Destroying the manager stops every request by closing its transfer and waits
// for the workers (at most m_nWaitTime ms); a worker still running then is left
// to finish on its own and frees its request.
#pragma once

#include "MoxHttpRequest.h"
#include "MoxHttpRequestParams.h"

#include <deque>

class AFX_EXT_CLASS CMoxHttpRequestManager {
 public:
  CMoxHttpRequestManager();
  virtual ~CMoxHttpRequestManager();
  CMoxHttpRequestManager(const CMoxHttpRequestManager&) = delete;
  CMoxHttpRequestManager& operator=(const CMoxHttpRequestManager&) = delete;

  // Starts a request; its id (100 for the first, then one more each time; never reused).
  int SendRequest(const CMoxHttpRequestParams& params);
  // Stops a running request (its workers end) and sets it aside for deletion;
  // an id not running is ignored.
  void CloseRequest(int nRequestId);
  // The running request of an id, or null.
  CMoxHttpRequest* FindRequest(int nRequestId) const;

 protected:
  virtual void OnResponse(CMoxHttpRequest* pRequest);
  virtual void OnComplete(CMoxHttpRequest* pRequest);
  virtual void OnTimeout(CMoxHttpRequest* pRequest);

  std::deque<CMoxHttpRequest*> m_runningRequests;
  std::deque<CMoxHttpRequest*> m_closingRequests;
  HWND m_hEventWnd = nullptr;
  int m_nWaitTime = 3000;  // milliseconds the destructor waits for workers
  int m_nNextRequestId = 100;

 private:
  static LRESULT CALLBACK EventWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnHttpEvent(int nRequestId, LPARAM stage);
  void OnTimer(UINT_PTR nTimerId);
  void DeleteRequest(CMoxHttpRequest* pRequest);
};
