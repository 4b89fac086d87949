/*
 * Runs one HTTP transfer over WinINet in two worker threads: one connects, the next sends the
 * request and reads the body. Each worker reports its stage to the owner window with a
 * notification. The owner thread then calls OnConnected, OnSent and OnReadDone in that order, and
 * OnConnected opens the request and starts the second worker. StartWorker gives each worker its
 * own reference and the worker drops it when it ends; the last Release deletes the request.
 * AbortRunningStage closes the handle that the running stage blocks on, so that stage fails and
 * its thread ends.
 */
#include "MoxHttpRequest.h"

#include <win/File.h>
#include <win/Interlocked.h>

#include <vector>

namespace {

// A zero-length wait is a poll: only a thread handle that is not yet signalled counts as running,
// and a null handle never does.
bool StillRunning(HANDLE thread) { return thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }

// The handle is taken by reference and set to null, so a second call does nothing.
void CloseInternet(HINTERNET& handle) {
  if (handle) InternetCloseHandle(handle);
  handle = nullptr;
}

}  // namespace

CMoxHttpRequest::CMoxHttpRequest(int nRequestId, HWND hOwnerWnd, const CMoxHttpRequestParams& params)
    : m_nRequestId(nRequestId), m_hOwnerWnd(hOwnerWnd), m_params(params) {
  // The parts of the address; host and path buffers of the address length + 8 characters.
  int length = m_params.m_strUrl.GetLength();
  std::vector<wchar_t> host(length + 8, 0), path(length + 8, 0);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = static_cast<DWORD>(host.size());
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  // If the address cannot be split, the scheme, host, path and port keep their initial values and
  // the connect worker still starts.
  if (InternetCrackUrl(m_params.m_strUrl, static_cast<DWORD>(length), 0, &parts)) {
    m_nScheme = parts.nScheme;
    m_strHost = host.data();
    m_strPath = path.data();
    // The port the address names; without one the scheme's own (443 for HTTPS).
    m_nPort = parts.nPort;
  }

  if (m_params.m_strProxyHost.IsEmpty()) {
    m_hInternet = InternetOpen(m_params.m_strUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  } else {
    CString proxy;
    // The proxy is given as "host:port", for example "host:8080".
    proxy.Format(_T("%s:%d"), static_cast<LPCTSTR>(m_params.m_strProxyHost), m_params.m_nProxyPort);
    m_hInternet = InternetOpen(m_params.m_strUserAgent, INTERNET_OPEN_TYPE_PROXY, proxy, nullptr, 0);
  }
  if (m_hInternet && !m_params.m_strProxyUser.IsEmpty()) {
    InternetSetOption(m_hInternet, INTERNET_OPTION_PROXY_USERNAME, m_params.m_strProxyUser.GetBuffer(),
                      static_cast<DWORD>(m_params.m_strProxyUser.GetLength()));
    m_params.m_strProxyUser.ReleaseBuffer();
  }
  if (m_hInternet && !m_params.m_strProxyPassword.IsEmpty()) {
    InternetSetOption(m_hInternet, INTERNET_OPTION_PROXY_PASSWORD, m_params.m_strProxyPassword.GetBuffer(),
                      static_cast<DWORD>(m_params.m_strProxyPassword.GetLength()));
    m_params.m_strProxyPassword.ReleaseBuffer();
  }

  // The worker starts from the constructor, so the owner window must already exist to receive the
  // Connected stage.
  m_hConnectThread = StartWorker(&ConnectWorker);
  m_nStartTick = GetTickCount();
  // The timeout timer uses the request id as its timer id on the owner window, which is how the
  // owner later tells which request timed out; 0 sets no timer.
  if (m_params.m_nTimeout != 0)
    SetTimer(m_hOwnerWnd, static_cast<UINT_PTR>(m_nRequestId), m_params.m_nTimeout, nullptr);
}

// The flags mark handles that AbortRunningStage has already closed, so each handle is closed only
// once.
CMoxHttpRequest::~CMoxHttpRequest() {
  if (!m_bRequestClosed) CloseInternet(m_hRequest);
  CloseInternet(m_hConnect);
  if (!m_bInternetClosed) CloseInternet(m_hInternet);
  if (m_hConnectThread) CloseHandle(m_hConnectThread);
  if (m_hSendReadThread) CloseHandle(m_hSendReadThread);
}

HANDLE CMoxHttpRequest::StartWorker(LPTHREAD_START_ROUTINE worker) {
  m_nRefs.fetch_add(1);  // the worker's hold on the request
  HANDLE thread = CreateThread(nullptr, 0, worker, this, 0, nullptr);
  // If the thread cannot start, the reference is given back and null is returned; no stage
  // notification follows.
  if (!thread) m_nRefs.fetch_sub(1);
  return thread;
}

void CMoxHttpRequest::Release() {
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
  if (m_nRefs.fetch_sub(1) == 1) delete this;
}

void CMoxHttpRequest::Notify(Stage stage) const {
  // Sent from a worker, this queues the message for the window's own thread and returns without
  // waiting for it to be handled.
  SendNotifyMessage(m_hOwnerWnd, WM_MOX_HTTP_EVENT, static_cast<WPARAM>(m_nRequestId), static_cast<LPARAM>(stage));
}

DWORD WINAPI CMoxHttpRequest::ConnectWorker(LPVOID self) {
  auto* request = static_cast<CMoxHttpRequest*>(self);
  // The owner reads the connection only after the notification below.
  request->m_hConnect = InternetConnect(request->m_hInternet, request->m_strHost, request->m_nPort, nullptr, nullptr,
                                        INTERNET_SERVICE_HTTP, 0, 0);
  request->Notify(Connected);
  // The notification is queued before the worker drops its hold.
  request->Release();
  return 0;
}

DWORD WINAPI CMoxHttpRequest::SendReadWorker(LPVOID self) {
  auto* request = static_cast<CMoxHttpRequest*>(self);
  HINTERNET handle = request->m_hRequest;
  CString headers = request->m_params.m_strHeaders;
  // For example, a start of 1024 adds "Range: bytes=1024-", which asks for everything from byte
  // 1024 onward.
  if (request->m_params.m_nRangeStart != 0)
    headers.AppendFormat(_T("Range: bytes=%d-\r\n"), request->m_params.m_nRangeStart);
  const std::string& body = request->m_params.m_strBody;
  // A failed send is not reported of its own: the status code stays 0.
  HttpSendRequest(handle, headers.IsEmpty() ? nullptr : static_cast<LPCTSTR>(headers),
                  static_cast<DWORD>(headers.GetLength()), body.empty() ? nullptr : const_cast<char*>(body.data()),
                  static_cast<DWORD>(body.size()));
  // The owner thread reads the reply headers on Sent while this thread reads the body.
  request->Notify(Sent);

  // The body goes to the save file as it arrives, when there is one.
  CFile save;
  const bool saving = !request->m_params.m_strSaveFile.IsEmpty();
  // If the save file cannot be opened, m_bSaveFailed is set, so the loop below reads nothing.
  if (saving && !save.Open(request->m_params.m_strSaveFile,
                           CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary))
    request->m_bSaveFailed = true;
  const ULONGLONG limit = request->m_params.m_nMaxBytes;
  ULONGLONG total = 0;
  char piece[8192];
  DWORD got = 0;
  BOOL ok = TRUE;
  // The loop stops when a read fails (ok is FALSE), returns no bytes (end of body), or a save
  // fails. ok keeps the result of the last read.
  while (!request->m_bSaveFailed && (ok = InternetReadFile(handle, piece, sizeof piece, &got)) && got != 0) {
    // A limit of 0 means no limit. For example, with a limit of 10000, a total of 8192 and another
    // 8192 bytes arriving, 16384 is over the limit: the piece is dropped and m_bTooLarge is set.
    if (limit && total + got > limit) {
      request->m_bTooLarge = true;
      break;
    }
    total += got;
    if (saving) {
      try {
        save.Write(piece, got);
      } catch (CException* e) {
        e->Delete();
        request->m_bSaveFailed = true;
        break;
      }
    } else {
      request->m_buffer.Append(piece, got);
    }
    // Counts every byte kept, whether saved or held in memory, atomically so the owner can read
    // progress during the transfer.
    InterlockedExchangeAdd64(&request->m_nReceived, static_cast<LONGLONG>(got));
  }
  if (save.IsOpen()) {
    try {
      save.Close();
    } catch (CException* e) {
      e->Delete();
      request->m_bSaveFailed = true;
    }
  }
  // 1 only when the last read succeeded and neither the size limit nor a save failure stopped the
  // loop.
  request->m_nLastRead = ok && !request->m_bTooLarge && !request->m_bSaveFailed ? 1 : 0;
  request->Notify(ReadDone);
  request->Release();
  return 0;
}

void CMoxHttpRequest::OnConnected() {
  // Runs on the owner thread; the connect worker has already queued its last message.
  if (m_hConnectThread) CloseHandle(m_hConnectThread);
  m_hConnectThread = nullptr;  // closed here once; the worker is ending
  if (m_nScheme == INTERNET_SCHEME_HTTPS) m_params.m_dwOpenFlags |= INTERNET_FLAG_SECURE;
  m_hRequest =
      HttpOpenRequest(m_hConnect, m_params.GetVerb(), m_strPath, nullptr, nullptr, nullptr, m_params.m_dwOpenFlags, 0);
  // The response reads its headers through this handle; AbortRunningStage clears it.
  m_response.m_hRequest = m_hRequest;
  m_hSendReadThread = StartWorker(&SendReadWorker);
}

void CMoxHttpRequest::OnSent() { m_response.ReadHeaders(m_hRequest); }

// Copies the worker's result to the response so that GetStatusText can judge a reply that has no
// Content-Length.
void CMoxHttpRequest::OnReadDone() { m_response.m_bLastReadOk = m_nLastRead.load(); }

HANDLE CMoxHttpRequest::AbortRunningStage() {
  // The handle stays in its member (the worker reads it) but is closed only once.
  if (StillRunning(m_hSendReadThread)) {
    if (!m_bRequestClosed) InternetCloseHandle(m_hRequest);  // the pending send or read fails and the worker ends
    m_bRequestClosed = true;
    m_response.m_hRequest = nullptr;
    return m_hSendReadThread;
  }
  if (StillRunning(m_hConnectThread)) {
    if (!m_bInternetClosed) InternetCloseHandle(m_hInternet);  // the pending connect fails and the worker ends
    m_bInternetClosed = true;
    return m_hConnectThread;
  }
  return nullptr;
}

bool CMoxHttpRequest::WorkersEnded() const {
  return !StillRunning(m_hConnectThread) && !StillRunning(m_hSendReadThread);
}

CString CMoxHttpRequest::GetStatusText() const {
  int status = m_response.m_nStatusCode;
  CString text;
  switch (status) {
    case 200:
    case 206: {
      // With a Content-Length, every byte must have arrived, for example 5000 of 5000. Without
      // one, the success of the last read decides.
      bool complete = m_response.m_nContentLength != 0 ? GetReceivedBytes() == m_response.m_nContentLength
                                                       : m_response.m_bLastReadOk != 0;
      text = complete ? _T("成功") : _T("读取失败");
      // A 200 reply to a ranged request means the server sent the whole body.
      if (m_params.m_nRangeStart != 0 && status == 200) text += _T(" ( not support range )");
      return text;
    }
    case 403:
      return _T("403 error : Forbidden");
    case 404:
      return _T("404 error : Not Found");
    case 407:
      return _T("407 error : Proxy Authentication Required");
    default:
      text.Format(_T("下载失败, status code : %d"), status);
      return text;
  }
}
