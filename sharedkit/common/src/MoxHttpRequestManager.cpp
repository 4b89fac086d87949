/*
 * Owns HTTP requests and a message-only window that receives their stage notifications and timers
 * on the thread that built the manager. A request stays in the running list until its read ends,
 * it times out or it is closed. It then waits in the closing list until a 100 ms collect timer
 * finds its workers ended and releases it. OnResponse, OnComplete and OnTimeout do nothing here.
 * The destructor aborts every stage still running and waits up to m_nWaitTime before releasing all
 * requests.
 */
#include "MoxHttpRequestManager.h"

#include <ui/WinApp.h>

#include <algorithm>
#include <vector>

namespace {

const wchar_t kEventWndClass[] = L"tarnvel_http_event_wnd";
const UINT_PTR kCollectTimer = 30;
const UINT kCollectPeriod = 100;

// Waits for all the threads together, in groups as large as one wait takes,
// for at most timeoutMs in all.
void WaitForAll(const std::vector<HANDLE>& threads, DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (size_t i = 0; i < threads.size(); i += MAXIMUM_WAIT_OBJECTS) {
    DWORD count = static_cast<DWORD>(std::min<size_t>(MAXIMUM_WAIT_OBJECTS, threads.size() - i));
    ULONGLONG now = GetTickCount64();
    // For example, with a timeout of 1000 ms and a first group that took 700 ms, the second group
    // waits 300 ms. Past the deadline a wait of 0 only polls.
    DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    WaitForMultipleObjects(count, threads.data() + i, TRUE, left);
  }
}

}  // namespace

CMoxHttpRequestManager::CMoxHttpRequestManager() {
  WNDCLASS wc{};
  wc.lpfnWndProc = &EventWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.lpszClassName = kEventWndClass;
  RegisterClass(&wc);  // already registered: the class stays as it is
  m_hEventWnd =
      CreateWindowEx(0, kEventWndClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, AfxGetInstanceHandle(), nullptr);
  // The static EventWndProc finds the manager through the window's user data. Messages that arrive
  // before this line see null and go to DefWindowProc.
  if (m_hEventWnd) SetWindowLongPtr(m_hEventWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CMoxHttpRequestManager::~CMoxHttpRequestManager() {
  if (m_hEventWnd) DestroyWindow(m_hEventWnd);  // no hook runs from here on
  m_hEventWnd = nullptr;
  // Every request's transfer is closed, so its workers end; none is killed.
  std::vector<HANDLE> running;
  for (auto* list : {&m_runningRequests, &m_closingRequests}) {
    for (CMoxHttpRequest* request : *list) {
      HANDLE thread = request->AbortRunningStage();
      // A thread is listed only once, however many requests return it.
      if (thread && std::find(running.begin(), running.end(), thread) == running.end()) running.push_back(thread);
    }
  }
  // A negative wait time is treated as 0.
  if (!running.empty()) WaitForAll(running, static_cast<DWORD>(std::max(m_nWaitTime, 0)));
  // A worker still running keeps its request until it ends.
  for (auto* list : {&m_runningRequests, &m_closingRequests}) {
    for (CMoxHttpRequest* request : *list) request->Release();
    list->clear();
  }
}

LRESULT CALLBACK CMoxHttpRequestManager::EventWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* manager = reinterpret_cast<CMoxHttpRequestManager*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (manager && message == WM_MOX_HTTP_EVENT) {
    manager->OnHttpEvent(static_cast<int>(wParam), lParam);
    return 0;
  }
  if (manager && message == WM_TIMER) {
    manager->OnTimer(wParam);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int CMoxHttpRequestManager::SendRequest(const CMoxHttpRequestParams& params) {
  // Setting an existing timer id again replaces it, so each new request restarts the collect
  // timer.
  SetTimer(m_hEventWnd, kCollectTimer, kCollectPeriod, nullptr);
  // Ids only increase and are not reused while the manager lives.
  int id = m_nNextRequestId++;
  m_runningRequests.push_back(new CMoxHttpRequest(id, m_hEventWnd, params));
  return id;
}

void CMoxHttpRequestManager::CloseRequest(int nRequestId) {
  auto it = std::find_if(m_runningRequests.begin(), m_runningRequests.end(),
                         [&](CMoxHttpRequest* r) { return r->m_nRequestId == nRequestId; });
  if (it == m_runningRequests.end()) return;
  CMoxHttpRequest* request = *it;
  m_runningRequests.erase(it);
  // Does not wait; the collect timer deletes the request once its workers have ended.
  request->AbortRunningStage();
  m_closingRequests.push_back(request);
}

CMoxHttpRequest* CMoxHttpRequestManager::FindRequest(int nRequestId) const {
  for (CMoxHttpRequest* request : m_runningRequests)
    if (request->m_nRequestId == nRequestId) return request;
  return nullptr;
}

void CMoxHttpRequestManager::OnResponse(CMoxHttpRequest*) {}
void CMoxHttpRequestManager::OnComplete(CMoxHttpRequest*) {}
void CMoxHttpRequestManager::OnTimeout(CMoxHttpRequest*) {}

void CMoxHttpRequestManager::OnHttpEvent(int nRequestId, LPARAM stage) {
  CMoxHttpRequest* request = FindRequest(nRequestId);
  if (!request) return;  // closed meanwhile
  switch (stage) {
    case CMoxHttpRequest::Connected:
      request->OnConnected();
      break;
    case CMoxHttpRequest::Sent:
      request->OnSent();
      OnResponse(request);
      break;
    case CMoxHttpRequest::ReadDone:
      request->OnReadDone();
      OnComplete(request);
      // After ReadDone the request leaves the running list, so its timeout and any later stage
      // find nothing.
      CloseRequest(nRequestId);
      break;
    default:
      break;
  }
}

void CMoxHttpRequestManager::OnTimer(UINT_PTR nTimerId) {
  if (nTimerId == kCollectTimer) {
    // The timer stops itself when both lists are empty; the next SendRequest starts it again.
    if (m_runningRequests.empty() && m_closingRequests.empty()) {
      KillTimer(m_hEventWnd, kCollectTimer);
      return;
    }
    // The search restarts from the beginning after each erase, so every closing request whose
    // workers have ended is released in one tick.
    for (;;) {
      auto it = std::find_if(m_closingRequests.begin(), m_closingRequests.end(),
                             [](CMoxHttpRequest* r) { return r->WorkersEnded(); });
      if (it == m_closingRequests.end()) break;
      CMoxHttpRequest* request = *it;
      m_closingRequests.erase(it);
      DeleteRequest(request);
    }
    return;
  }
  // Any other timer id is a request's timeout timer, whose id is the request id. It is killed
  // first so it fires only once.
  KillTimer(m_hEventWnd, nTimerId);
  int id = static_cast<int>(nTimerId);
  if (CMoxHttpRequest* request = FindRequest(id)) {
    OnTimeout(request);
    CloseRequest(id);
  }
}

void CMoxHttpRequestManager::DeleteRequest(CMoxHttpRequest* pRequest) {
  // Clears a timeout timer that may still be set.
  KillTimer(m_hEventWnd, static_cast<UINT_PTR>(pRequest->m_nRequestId));
  pRequest->Release();
}
