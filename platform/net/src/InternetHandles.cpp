/*
 * Implements WinInet-style handle calls on top of HttpRequest. Sessions, connections and requests
 * are InternetHandle objects in one global table under numeric ids; each child holds a shared
 * pointer to its parent, and options always live on the session at the root. HttpSendRequestW
 * builds an HttpRequest from the session options and the request's address parts and sends it;
 * InternetReadFile and HttpQueryInfoW then use that request. Closing a handle removes it and all
 * handles below it and aborts their requests, while shared pointers held by calls in progress keep
 * the objects alive until those calls return. Failures set the last error and return FALSE or
 * null.
 */
#include <net/HttpRequest.h>
#include <net/WinInet.h>

#include <win/CodePage.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// One handle of the internet calls; a connection and a request keep their
// parent alive.
struct InternetHandle {
  // Find checks the kind, so an id of the wrong kind is rejected.
  enum Kind { Session, Connection, Request } kind;
  std::shared_ptr<InternetHandle> parent;
  // On a session it guards the options; on a request, the request and sent fields.
  std::mutex mutex;  // guards the options below against other threads
  // Session.
  std::string agent;
  std::string proxy;
  std::string proxyUser;
  std::string proxyPassword;
  DWORD connectTimeout = 0;
  DWORD connectRetries = 0;
  // Connection.
  std::string server;
  INTERNET_PORT port = 0;
  // Request.
  std::string method;
  std::string object;
  bool secure = false;
  // Shared, so a read in progress keeps it alive after the handle is closed.
  std::shared_ptr<ktn::HttpRequest> request;
  bool sent = false;

  explicit InternetHandle(Kind k) : kind(k) {}
  // Walks the parents up to the root, which is the session for every handle made here.
  InternetHandle* SessionOf() {
    InternetHandle* h = this;
    while (h->parent) h = h->parent.get();
    return h;
  }
};

struct HandleTable {
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<InternetHandle>> handles;
  // Ids start at this fixed value, grow by 4 and are never reused, so a closed handle's id never
  // finds a later handle.
  uintptr_t next = 0xCC0004;
};

HandleTable& Table() {
  // Never freed, so the table stays valid while other statics are destroyed.
  static HandleTable* table = new HandleTable;
  return *table;
}

HINTERNET Insert(std::shared_ptr<InternetHandle> handle) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  uintptr_t id = t.next;
  t.next += 4;
  t.handles.emplace(id, std::move(handle));
  return reinterpret_cast<HINTERNET>(id);
}

std::shared_ptr<InternetHandle> Find(HINTERNET h, InternetHandle::Kind kind) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.handles.find(reinterpret_cast<uintptr_t>(h));
  // A handle of the wrong kind is treated as missing.
  if (it == t.handles.end() || it->second->kind != kind) return nullptr;
  return it->second;
}

bool Fail(DWORD error) {
  SetLastError(error);
  // Returns false; calls that return handles use it with a comma to return null.
  return false;
}

std::string Utf8(LPCWSTR text) { return text ? CodePage::ToUtf8(text) : std::string(); }

}  // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR, DWORD) {
  auto session = std::make_shared<InternetHandle>(InternetHandle::Session);
  session->agent = Utf8(agent);
  // The proxy is kept only when the access type asks for one.
  if (accessType == INTERNET_OPEN_TYPE_PROXY) session->proxy = Utf8(proxy);
  return Insert(session);
}

HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR serverName, INTERNET_PORT serverPort, LPCWSTR, LPCWSTR,
                           DWORD service, DWORD flags, DWORD_PTR) {
  auto session = Find(internet, InternetHandle::Session);
  if (!session) return Fail(ERROR_INVALID_HANDLE), nullptr;
  if (service != INTERNET_SERVICE_HTTP) return Fail(ERROR_INTERNET_INVALID_URL), nullptr;
  if (!serverName || !*serverName) return Fail(ERROR_INTERNET_INVALID_URL), nullptr;
  auto connection = std::make_shared<InternetHandle>(InternetHandle::Connection);
  connection->parent = session;
  connection->server = Utf8(serverName);
  bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  // Port 0 picks the default for the scheme the secure flag chooses.
  connection->port = serverPort ? serverPort : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  return Insert(connection);
}

HINTERNET HttpOpenRequestW(HINTERNET connect, LPCWSTR verb, LPCWSTR objectName, LPCWSTR, LPCWSTR, LPCWSTR*, DWORD flags,
                           DWORD_PTR) {
  auto connection = Find(connect, InternetHandle::Connection);
  if (!connection) return Fail(ERROR_INVALID_HANDLE), nullptr;
  auto request = std::make_shared<InternetHandle>(InternetHandle::Request);
  request->parent = connection;
  request->method = verb && *verb ? Utf8(verb) : "GET";
  request->object = objectName && *objectName ? Utf8(objectName) : "/";
  // The object is normalized the same way as in CHttpConnection: missing becomes "/", and a
  // leading slash is added.
  if (request->object[0] != '/') request->object = "/" + request->object;
  // Secure when asked, or when the connection uses the default HTTPS port.
  request->secure = (flags & INTERNET_FLAG_SECURE) != 0 || connection->port == INTERNET_DEFAULT_HTTPS_PORT;
  return Insert(request);
}

BOOL HttpSendRequestW(HINTERNET handle, LPCWSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength) {
  auto h = Find(handle, InternetHandle::Request);
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  InternetHandle* session = h->SessionOf();
  ktn::HttpRequest::Options options;
  {
    // The options are copied under the session lock, so a concurrent InternetSetOptionW cannot
    // change them halfway.
    std::lock_guard<std::mutex> lock(session->mutex);
    options.connectTimeoutMs = static_cast<long>(session->connectTimeout);
    options.connectRetries = static_cast<int>(session->connectRetries);
    options.proxy = session->proxy;
    options.proxyUser = session->proxyUser;
    options.proxyPassword = session->proxyPassword;
    options.userAgent = session->agent;
  }
  std::string url = ktn::HttpRequest::AddressOf(h->secure, h->parent->server, h->parent->port, h->object);
  auto request = std::make_shared<ktn::HttpRequest>(h->method, url, options);
  if (headers) {
    std::wstring text =
        headersLength == static_cast<DWORD>(-1) ? std::wstring(headers) : std::wstring(headers, headersLength);
    request->AddHeaders(CodePage::ToUtf8(text));
  }
  if (optional && optionalLength) {
    const char* bytes = static_cast<const char*>(optional);
    request->SetBody(std::vector<char>(bytes, bytes + optionalLength));
  }
  {
    std::lock_guard<std::mutex> lock(h->mutex);
    // A request handle can be sent only once; the second call fails with this error.
    if (h->sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    h->sent = true;
    h->request = request;
  }
  // Closed meanwhile: the handle is gone from the table.
  if (!Find(handle, InternetHandle::Request)) request->Abort();
  // Blocks until the final headers arrive; an aborted request fails as cancelled.
  if (!request->Send()) return Fail(request->InternetError());
  return TRUE;
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
  if (bytesRead) *bytesRead = 0;
  auto h = Find(handle, InternetHandle::Request);
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  std::shared_ptr<ktn::HttpRequest> request;
  {
    std::lock_guard<std::mutex> lock(h->mutex);
    request = h->request;
  }
  // With no request stored, no send has been made on this handle.
  if (!request || !buffer || !bytesRead) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  long n = request->Read(buffer, bytesToRead);
  if (n < 0) return Fail(request->InternetError());
  *bytesRead = static_cast<DWORD>(n);
  return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET handle, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD) {
  auto h = Find(handle, InternetHandle::Request);
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  std::shared_ptr<ktn::HttpRequest> request;
  {
    std::lock_guard<std::mutex> lock(h->mutex);
    request = h->request;
  }
  // Status 0 means no reply has been parsed.
  if (!request || request->Status() == 0) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (!bufferLength) return Fail(ERROR_INVALID_PARAMETER);
  std::string text;
  switch (infoLevel & ~HTTP_QUERY_FLAG_NUMBER) {
    case HTTP_QUERY_STATUS_CODE:
      text = std::to_string(request->Status());
      break;
    case HTTP_QUERY_CONTENT_LENGTH:
      text = request->Header("Content-Length");
      break;
    case HTTP_QUERY_CONTENT_TYPE:
      text = request->Header("Content-Type");
      break;
    case HTTP_QUERY_LAST_MODIFIED:
      text = request->Header("Last-Modified");
      break;
    case HTTP_QUERY_SERVER:
      text = request->Header("Server");
      break;
    default:
      return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
  }
  if (text.empty()) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
  if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
    // The number form needs one DWORD; too small or no buffer reports the size needed.
    if (!buffer || *bufferLength < sizeof(DWORD)) {
      *bufferLength = sizeof(DWORD);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    DWORD value = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
    std::memcpy(buffer, &value, sizeof value);
    *bufferLength = sizeof(DWORD);
    return TRUE;
  }
  std::wstring wide = CodePage::FromUtf8(text);
  // The size needed includes the terminator; on success the reported length leaves it out, e.g.
  // "200" needs 4 characters' room and reports 3.
  DWORD needed = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
  if (!buffer || *bufferLength < needed) {
    *bufferLength = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, wide.c_str(), needed);
  *bufferLength = needed - sizeof(wchar_t);
  return TRUE;
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength) {
  std::shared_ptr<InternetHandle> h;
  // Find checks the kind, so each kind is tried in turn.
  for (auto kind : {InternetHandle::Session, InternetHandle::Connection, InternetHandle::Request}) {
    if ((h = Find(handle, kind))) break;
  }
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  if (!buffer) return Fail(ERROR_INVALID_PARAMETER);
  InternetHandle* session = h->SessionOf();
  // Options go to the session even when set through a connection or request handle.
  std::lock_guard<std::mutex> lock(session->mutex);
  auto text = [&] {
    const wchar_t* w = static_cast<const wchar_t*>(buffer);
    // bufferLength counts characters here and caps the text; 0 reads up to the terminator.
    size_t n = bufferLength ? std::min<size_t>(bufferLength, std::wcslen(w)) : std::wcslen(w);
    return CodePage::ToUtf8(std::wstring(w, n));
  };
  auto number = [&] {
    DWORD v = 0;
    // Number options take one DWORD from the start of the buffer.
    std::memcpy(&v, buffer, sizeof v);
    return v;
  };
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      session->connectTimeout = number();
      return TRUE;
    case INTERNET_OPTION_CONNECT_RETRIES:
      session->connectRetries = number();
      return TRUE;
    case INTERNET_OPTION_PROXY_USERNAME:
      session->proxyUser = text();
      return TRUE;
    case INTERNET_OPTION_PROXY_PASSWORD:
      session->proxyPassword = text();
      return TRUE;
    case INTERNET_OPTION_USER_AGENT:
      session->agent = text();
      return TRUE;
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      // Accepted and ignored.
      return TRUE;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
}

BOOL InternetCloseHandle(HINTERNET handle) {
  std::vector<std::shared_ptr<InternetHandle>> closed;
  {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.handles.end()) return Fail(ERROR_INVALID_HANDLE);
    InternetHandle* target = it->second.get();
    closed.push_back(it->second);
    t.handles.erase(it);
    // The handles below it go too.
    for (auto child = t.handles.begin(); child != t.handles.end();) {
      bool below = false;
      // Any handle with the target among its ancestors goes too, so closing a session also removes
      // requests through their connections.
      for (InternetHandle* p = child->second->parent.get(); p; p = p->parent.get()) below = below || p == target;
      if (below) {
        closed.push_back(child->second);
        child = t.handles.erase(child);
      } else {
        ++child;
      }
    }
  }
  // Aborts happen outside the table lock, under each handle's own mutex, so a concurrent send
  // either stored its request before this point, and it is aborted here, or finds the handle gone
  // afterwards.
  for (auto& h : closed) {
    std::lock_guard<std::mutex> lock(h->mutex);
    if (h->request) h->request->Abort();
  }
  return TRUE;
}

BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD, LPURL_COMPONENTSW c) {
  if (!url || !c) return Fail(ERROR_INVALID_PARAMETER);
  // A length of 0 means the text is null-terminated.
  std::wstring text = urlLength ? std::wstring(url, urlLength) : std::wstring(url);
  size_t sep = text.find(L"://");
  // No "://", or nothing before it, counts as an unrecognized scheme.
  if (sep == std::wstring::npos || sep == 0) return Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  std::wstring scheme = text.substr(0, sep);
  std::wstring lower = scheme;
  for (wchar_t& ch : lower) ch = static_cast<wchar_t>(std::towlower(ch));
  INTERNET_SCHEME kind = lower == L"http"    ? INTERNET_SCHEME_HTTP
                         : lower == L"https" ? INTERNET_SCHEME_HTTPS
                         : lower == L"ftp"   ? INTERNET_SCHEME_FTP
                         : lower == L"file"  ? INTERNET_SCHEME_FILE
                                             : INTERNET_SCHEME_UNKNOWN;
  size_t authStart = sep + 3;
  // The authority ends at the first '/', '?' or '#', or at the end of the text.
  size_t pathStart = text.find_first_of(L"/?#", authStart);
  if (pathStart == std::wstring::npos) pathStart = text.size();
  std::wstring authority = text.substr(authStart, pathStart - authStart);
  // The last '@' splits off the credentials, e.g. "a@b:pw@host" gives user "a@b", password "pw"
  // and host "host".
  size_t at = authority.rfind(L'@');
  std::wstring user, password;
  size_t hostOffset = authStart;
  if (at != std::wstring::npos) {
    std::wstring credentials = authority.substr(0, at);
    size_t colon = credentials.find(L':');
    user = credentials.substr(0, colon);
    if (colon != std::wstring::npos) password = credentials.substr(colon + 1);
    authority = authority.substr(at + 1);
    hostOffset += at + 1;
  }
  std::wstring host = authority;
  INTERNET_PORT port = kind == INTERNET_SCHEME_HTTPS  ? INTERNET_DEFAULT_HTTPS_PORT
                       : kind == INTERNET_SCHEME_HTTP ? INTERNET_DEFAULT_HTTP_PORT
                                                      : 0;
  size_t colon = authority.rfind(L':');
  // A ']' after the last colon means that colon belongs to a bracketed host, e.g. "[::1]" has no
  // port and "[::1]:8080" has 8080.
  if (colon != std::wstring::npos && authority.find(L']', colon) == std::wstring::npos) {
    std::wstring digits = authority.substr(colon + 1);
    // A port needs 1 to 5 digits and a value from 1 to 65535.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
      return Fail(ERROR_INTERNET_INVALID_URL);
    unsigned long value = std::wcstoul(digits.c_str(), nullptr, 10);
    if (value == 0 || value > 65535) return Fail(ERROR_INTERNET_INVALID_URL);
    port = static_cast<INTERNET_PORT>(value);
    host = authority.substr(0, colon);
  }
  // Only the file scheme may have an empty host.
  if (host.empty() && kind != INTERNET_SCHEME_FILE) return Fail(ERROR_INTERNET_INVALID_URL);
  std::wstring rest = text.substr(pathStart);
  size_t extraAt = rest.find_first_of(L"?#");
  // The query and fragment are split from the path only when the caller asks for extra info;
  // otherwise they stay in the path.
  bool extraAsked = c->lpszExtraInfo || c->dwExtraInfoLength;
  std::wstring path = extraAsked && extraAt != std::wstring::npos ? rest.substr(0, extraAt) : rest;
  std::wstring extra = extraAsked && extraAt != std::wstring::npos ? rest.substr(extraAt) : std::wstring();

  // Gives one part: copied into the caller's buffer, or pointed at within url.
  auto give = [&](LPWSTR& out, DWORD& length, const std::wstring& part, size_t offset) {
    // With a buffer and a length, the part is copied with its terminator, or the size needed is
    // reported. With only a length, out points into url. A length of 0 means the part is not
    // wanted.
    if (out && length) {
      if (length < part.size() + 1) {
        length = static_cast<DWORD>(part.size() + 1);
        return false;
      }
      std::wmemcpy(out, part.c_str(), part.size() + 1);
      length = static_cast<DWORD>(part.size());
    } else if (length) {
      // Offsets index the caller's url; hostOffset already skips any credentials.
      out = const_cast<LPWSTR>(url) + offset;
      length = static_cast<DWORD>(part.size());
    }
    return true;
  };
  // Every part is tried even after one fails, so each length reports what it needs.
  bool ok = give(c->lpszScheme, c->dwSchemeLength, scheme, 0);
  ok = give(c->lpszHostName, c->dwHostNameLength, host, hostOffset) && ok;
  ok = give(c->lpszUserName, c->dwUserNameLength, user, authStart) && ok;
  // The password starts after the user name and its colon.
  ok = give(c->lpszPassword, c->dwPasswordLength, password, authStart + user.size() + 1) && ok;
  ok = give(c->lpszUrlPath, c->dwUrlPathLength, path, pathStart) && ok;
  ok = give(c->lpszExtraInfo, c->dwExtraInfoLength, extra, pathStart + path.size()) && ok;
  c->nScheme = kind;
  c->nPort = port;
  if (!ok) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return TRUE;
}
