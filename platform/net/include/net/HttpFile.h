// CHttpFile: one request of a connection. SendRequest sends it and waits for the
// reply's headers; Read gives the body. Failures throw CInternetException*, as
// the class library does (a body cut short included).
#pragma once
#include "NetApi.h"

#include <net/InternetException.h>
#include <net/InternetSession.h>

#include <memory>
#include <string>

namespace ktn {
class HttpRequest;
}

class KTN_NET_API CHttpFile {
 public:
  // flags: the request's INTERNET_FLAG_... (INTERNET_FLAG_NO_AUTO_REDIRECT is
  // the one that changes anything: a redirect's reply is then the reply).
  CHttpFile(const std::string& method, const std::string& url, DWORD_PTR context, DWORD connectTimeoutMs,
            DWORD connectRetries, DWORD flags = 0);
  virtual ~CHttpFile();
  CHttpFile(const CHttpFile&) = delete;
  CHttpFile& operator=(const CHttpFile&) = delete;

  BOOL AddRequestHeaders(LPCTSTR headers, DWORD flags = 0, int length = -1);
  // headers: "Name: value" lines separated by "\r\n"; optional: the body.
  BOOL SendRequest(LPCTSTR headers = nullptr, DWORD headersLength = 0, LPVOID optional = nullptr,
                   DWORD optionalLength = 0);
  BOOL SendRequest(const CString& headers, LPVOID optional = nullptr, DWORD optionalLength = 0);
  BOOL QueryInfoStatusCode(DWORD& statusCode) const;
  BOOL QueryInfo(DWORD infoLevel, CString& text) const;
  BOOL QueryInfo(DWORD infoLevel, DWORD& value) const;
  // Up to count bytes of the body; 0 at its end.
  UINT Read(void* buffer, UINT count);
  virtual void Close();
  CString GetFileURL() const;

 private:
  std::string m_method;
  std::string m_url;
  DWORD_PTR m_dwContext;
  DWORD m_dwConnectTimeout;
  DWORD m_dwConnectRetries;
  DWORD m_dwFlags;
  std::string m_extraHeaders;
  std::unique_ptr<ktn::HttpRequest> m_request;
};
