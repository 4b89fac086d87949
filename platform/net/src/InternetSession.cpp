/*
 * Splits URLs into scheme, host, port and object path, and provides a session that keeps connect,
 * retry and receive timeout settings as plain fields. SetOption and QueryOption only store and
 * read those fields back; nothing here touches the network. GetHttpConnection chooses secure or
 * plain and a default port, then returns a newly constructed CHttpConnection that points back to
 * this session.
 */
#include <net/HttpConnection.h>
#include <net/InternetSession.h>

namespace {

bool StartsWithNoCase(const CString& text, const wchar_t* prefix) {
  return text.Left(static_cast<int>(std::wcslen(prefix))).CompareNoCase(prefix) == 0;
}

}  // namespace

BOOL AfxParseURL(LPCTSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port) {
  serviceType = AFX_INET_SERVICE_UNK;
  server.Empty();
  object.Empty();
  port = INTERNET_INVALID_PORT_NUMBER;
  if (!url) return FALSE;
  CString text(url);
  text.Trim();
  int sep = text.Find(L"://");
  // A result of 0 means the scheme is empty, as in "://h", and is rejected just like a missing
  // separator.
  if (sep <= 0) return FALSE;
  CString scheme = text.Left(sep);
  INTERNET_PORT defaultPort;
  if (scheme.CompareNoCase(L"http") == 0) {
    serviceType = AFX_INET_SERVICE_HTTP;
    defaultPort = INTERNET_DEFAULT_HTTP_PORT;
  } else if (scheme.CompareNoCase(L"https") == 0) {
    serviceType = AFX_INET_SERVICE_HTTPS;
    defaultPort = INTERNET_DEFAULT_HTTPS_PORT;
  } else if (scheme.CompareNoCase(L"ftp") == 0) {
    serviceType = AFX_INET_SERVICE_FTP;
    defaultPort = 21;
  } else {
    return FALSE;
  }
  CString rest = text.Mid(sep + 3);
  int slash = rest.FindOneOf(L"/?#");
  CString authority = slash < 0 ? rest : rest.Left(slash);
  object = slash < 0 ? CString(L"/") : rest.Mid(slash);
  if (!object.IsEmpty() && object[0] != L'/') object = L"/" + object;
  int hash = object.Find(L'#');
  if (hash >= 0) object = object.Left(hash);
  // The search is from the right, so any user info is dropped, even user info that itself contains
  // '@'.
  int at = authority.ReverseFind(L'@');
  if (at >= 0) authority = authority.Mid(at + 1);
  CString host = authority;
  port = defaultPort;
  // The host keeps its brackets, and the authority becomes "x" plus the port part. The colon
  // search below then sees only the port colon, and host no longer equals authority, so the host
  // is kept. For example, "[::1]:8080" gives host "[::1]" and port 8080.
  if (StartsWithNoCase(authority, L"[")) {  // [v6 address]:port
    int close = authority.Find(L']');
    if (close < 0) return FALSE;
    host = authority.Left(close + 1);
    CString after = authority.Mid(close + 1);
    if (!after.IsEmpty()) {
      if (after[0] != L':') return FALSE;
      authority = L"x" + after;
    } else {
      authority = L"x";
    }
  }
  int colon = authority.ReverseFind(L':');
  if (colon >= 0) {
    CString digits = authority.Mid(colon + 1);
    // A port must be 1 to 5 digits. "h:", "h:+80" and "h:123456" all fail here, and 0 or 70000
    // fail on the next check.
    if (digits.IsEmpty() || digits.SpanIncluding(L"0123456789") != digits || digits.GetLength() > 5) return FALSE;
    long value = std::wcstol(digits, nullptr, 10);
    if (value <= 0 || value > 65535) return FALSE;
    port = static_cast<INTERNET_PORT>(value);
    if (host == authority) host = authority.Left(colon);
  }
  if (host.IsEmpty()) return FALSE;
  server = host;
  return TRUE;
}

// Only the context is kept; the agent, access type, proxy and flags arguments are ignored.
CInternetSession::CInternetSession(LPCTSTR, DWORD_PTR context, DWORD, LPCTSTR, LPCTSTR, DWORD) : m_dwContext(context) {}

CInternetSession::~CInternetSession() { Close(); }

// Receive and send timeouts share one field, so setting either changes what QueryOption reports
// for both.
BOOL CInternetSession::SetOption(DWORD option, DWORD value, DWORD) {
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      m_dwConnectTimeout = value;
      return TRUE;
    case INTERNET_OPTION_CONNECT_RETRIES:
      m_dwConnectRetries = value;
      return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_SEND_TIMEOUT:
      m_dwReceiveTimeout = value;
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CInternetSession::QueryOption(DWORD option, DWORD& value) const {
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      value = m_dwConnectTimeout;
      return TRUE;
    case INTERNET_OPTION_CONNECT_RETRIES:
      value = m_dwConnectRetries;
      return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_SEND_TIMEOUT:
      value = m_dwReceiveTimeout;
      return TRUE;
    default:
      return FALSE;
  }
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR server, INTERNET_PORT port, LPCTSTR, LPCTSTR) {
  return GetHttpConnection(server, 0, port, nullptr, nullptr);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR server, DWORD flags, INTERNET_PORT port, LPCTSTR,
                                                     LPCTSTR) {
  // Port 443 alone makes the connection secure. An invalid port then takes 443 or 80 according to
  // that choice, and a null server becomes an empty string.
  bool secure = (flags & INTERNET_FLAG_SECURE) != 0 || port == INTERNET_DEFAULT_HTTPS_PORT;
  if (port == INTERNET_INVALID_PORT_NUMBER) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  return new CHttpConnection(this, server ? server : L"", port, secure);
}

void CInternetSession::Close() {}
