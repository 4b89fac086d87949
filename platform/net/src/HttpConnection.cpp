/*
 * Turns a verb, an object path and this connection's server, port and scheme into a CHttpFile
 * holding the full address and the session's connect timeout and retries. No traffic happens here;
 * the request is sent later by the CHttpFile.
 */
#include <net/HttpConnection.h>
#include <net/HttpFile.h>
#include <net/HttpRequest.h>

#include <win/CodePage.h>

CHttpConnection::CHttpConnection(CInternetSession* session, const CString& server, INTERNET_PORT port, bool secure)
    : m_pSession(session), m_strServer(server), m_nPort(port), m_bSecure(secure) {}

CHttpConnection::~CHttpConnection() { Close(); }

void CHttpConnection::Close() {}

CHttpFile* CHttpConnection::OpenRequest(int verb, LPCTSTR objectName, LPCTSTR referer, DWORD_PTR context,
                                        LPCTSTR* acceptTypes, LPCTSTR version, DWORD flags) {
  static const wchar_t* const kVerbs[] = {L"POST", L"GET", L"HEAD", L"PUT", L"LINK", L"DELETE", L"UNLINK"};
  // Numbers outside the verb range throw before they can index the table.
  if (verb < HTTP_VERB_MIN || verb > HTTP_VERB_MAX) AfxThrowInternetException(context, ERROR_INTERNET_INTERNAL_ERROR);
  return OpenRequest(kVerbs[verb], objectName, referer, context, acceptTypes, version, flags);
}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR verb, LPCTSTR objectName, LPCTSTR, DWORD_PTR context, LPCTSTR*, LPCTSTR,
                                        DWORD flags) {
  // A missing or empty object becomes "/", and a leading slash is added, e.g. "a/b" becomes
  // "/a/b".
  CString object = objectName && *objectName ? CString(objectName) : CString(L"/");
  if (object[0] != L'/') object = L"/" + object;
  std::string url = ktn::HttpRequest::AddressOf(m_bSecure, CodePage::ToUtf8(m_strServer.str()), m_nPort,
                                                CodePage::ToUtf8(object.str()));
  // Without a session the timeout and retries are 0.
  DWORD timeout = m_pSession ? m_pSession->m_dwConnectTimeout : 0;
  DWORD retries = m_pSession ? m_pSession->m_dwConnectRetries : 0;
  // The caller owns the returned object.
  return new CHttpFile(CodePage::ToUtf8(verb ? verb : L"GET"), url, context, timeout, retries, flags);
}
