// CInternetSession and AfxParseURL: the entry of the class library's HTTP
// support. A session keeps the options its connections use (connect time-out
// and retries); the transfers themselves run over libcurl (<net/HttpRequest.h>).
#pragma once
#include "NetApi.h"

#include <net/WinInet.h>
#include <win/String.h>

class CHttpConnection;

#define AFX_INET_SERVICE_FTP 1
#define AFX_INET_SERVICE_GOPHER 2
#define AFX_INET_SERVICE_HTTP 3
#define AFX_INET_SERVICE_HTTPS 4
#define AFX_INET_SERVICE_FILE 5
#define AFX_INET_SERVICE_UNK 0x1000

// Splits "scheme://[user[:password]@]server[:port][/object]" into its service,
// server, object ("/" when empty; the query stays with it) and port (80 or 443
// when not given). FALSE for an address without a known scheme or a server.
KTN_NET_API BOOL AfxParseURL(LPCTSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port);

class KTN_NET_API CInternetSession {
 public:
  explicit CInternetSession(LPCTSTR agent = nullptr, DWORD_PTR context = 1,
                            DWORD accessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR proxyName = nullptr,
                            LPCTSTR proxyBypass = nullptr, DWORD flags = 0);
  virtual ~CInternetSession();
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  BOOL SetOption(DWORD option, DWORD value, DWORD flags = 0);
  BOOL QueryOption(DWORD option, DWORD& value) const;
  // A connection to an HTTP server; port 443 (or INTERNET_FLAG_SECURE) speaks HTTPS.
  CHttpConnection* GetHttpConnection(LPCTSTR server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR userName = nullptr, LPCTSTR password = nullptr);
  CHttpConnection* GetHttpConnection(LPCTSTR server, DWORD flags, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR userName = nullptr, LPCTSTR password = nullptr);
  virtual void Close();
  DWORD_PTR GetContext() const { return m_dwContext; }

  DWORD m_dwConnectTimeout = 0;  // ms, 0: the transport's own
  DWORD m_dwConnectRetries = 0;
  DWORD m_dwReceiveTimeout = 0;

 private:
  DWORD_PTR m_dwContext;
};
