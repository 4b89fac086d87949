/*
 * Presents one HTTP request as a file. Headers added before sending are kept as UTF-8 text,
 * SendRequest builds a new HttpRequest from the stored method, address, timeouts and flags and
 * sends it, and QueryInfo and Read then consult that request. Failures are thrown as internet
 * exceptions that carry the request's mapped error code and text.
 */
#include <net/HttpFile.h>
#include <net/HttpRequest.h>

#include <win/CodePage.h>

CHttpFile::CHttpFile(const std::string& method, const std::string& url, DWORD_PTR context, DWORD connectTimeoutMs,
                     DWORD connectRetries, DWORD flags)
    : m_method(method),
      m_url(url),
      m_dwContext(context),
      m_dwConnectTimeout(connectTimeoutMs),
      m_dwConnectRetries(connectRetries),
      m_dwFlags(flags) {}

CHttpFile::~CHttpFile() { Close(); }

BOOL CHttpFile::AddRequestHeaders(LPCTSTR headers, DWORD, int length) {
  if (!headers) return FALSE;
  // A negative length means the text is null-terminated.
  CString text = length < 0 ? CString(headers) : CString(headers, length);
  m_extraHeaders += CodePage::ToUtf8(text.str());
  // Each block ends in a line break, so the next block starts on its own line when AddHeaders
  // splits at '\n'.
  if (!m_extraHeaders.empty() && m_extraHeaders.back() != '\n') m_extraHeaders += "\r\n";
  return TRUE;
}

BOOL CHttpFile::SendRequest(const CString& headers, LPVOID optional, DWORD optionalLength) {
  return SendRequest(headers, static_cast<DWORD>(headers.GetLength()), optional, optionalLength);
}

BOOL CHttpFile::SendRequest(LPCTSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength) {
  ktn::HttpRequest::Options options;
  options.connectTimeoutMs = static_cast<long>(m_dwConnectTimeout);
  options.connectRetries = static_cast<int>(m_dwConnectRetries);
  // Redirects are followed unless the flag forbids them.
  options.followRedirects = (m_dwFlags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
  // Each send replaces any earlier request.
  m_request = std::make_unique<ktn::HttpRequest>(m_method, m_url, options);
  std::string all = m_extraHeaders;
  if (headers && headersLength) all += CodePage::ToUtf8(std::wstring(headers, headersLength));
  m_request->AddHeaders(all);
  if (optional && optionalLength) {
    const char* bytes = static_cast<const char*>(optional);
    m_request->SetBody(std::vector<char>(bytes, bytes + optionalLength));
  }
  if (!m_request->Send()) {
    DWORD error = m_request->InternetError();
    CString detail(m_request->Error());
    // The error and text are read first; the request is then dropped, so QueryInfo and Read after
    // a failed send find none.
    m_request.reset();
    AfxThrowInternetException(m_dwContext, error, detail);
  }
  return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& statusCode) const {
  if (!m_request) return FALSE;
  statusCode = static_cast<DWORD>(m_request->Status());
  return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD infoLevel, CString& text) const {
  if (!m_request) return FALSE;
  // The number flag is masked off to choose the header; the text form is built either way.
  switch (infoLevel & ~HTTP_QUERY_FLAG_NUMBER) {
    case HTTP_QUERY_STATUS_CODE:
      text.Format(L"%d", m_request->Status());
      return TRUE;
    case HTTP_QUERY_CONTENT_LENGTH:
      text = CString(m_request->Header("Content-Length"));
      break;
    case HTTP_QUERY_CONTENT_TYPE:
      text = CString(m_request->Header("Content-Type"));
      break;
    case HTTP_QUERY_LAST_MODIFIED:
      text = CString(m_request->Header("Last-Modified"));
      break;
    case HTTP_QUERY_LOCATION:
      text = CString(m_request->Header("Location"));
      break;
    default:
      return FALSE;
  }
  // A missing header is a failure; the status code always succeeds.
  return text.IsEmpty() ? FALSE : TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD infoLevel, DWORD& value) const {
  CString text;
  if (!QueryInfo(infoLevel, text)) return FALSE;
  // Digits are read up to the first other character, e.g. "12abc" gives 12.
  value = static_cast<DWORD>(std::wcstoul(text, nullptr, 10));
  return TRUE;
}

UINT CHttpFile::Read(void* buffer, UINT count) {
  // Reading before a successful send throws.
  if (!m_request) AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  long n = m_request->Read(buffer, count);
  if (n < 0) AfxThrowInternetException(m_dwContext, m_request->InternetError(), CString(m_request->Error()));
  // 0 means the body has ended.
  return static_cast<UINT>(n);
}

void CHttpFile::Close() { m_request.reset(); }

CString CHttpFile::GetFileURL() const { return CString(m_url); }
