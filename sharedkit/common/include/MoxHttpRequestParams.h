// What one HTTP request of CMoxHttpRequestManager asks for; copied into the
// request when it starts.
#pragma once

#include <win/Platform.h>

#include <string>

class AFX_EXT_CLASS CMoxHttpRequestParams {
 public:
  // The user agent is the platform's own agent text.
  CMoxHttpRequestParams();

  // The verb of the request type: 1 and 2 "POST", 3 "DELETE", any other "GET".
  LPCTSTR GetVerb() const;

  std::string m_strBody;  // bytes sent with the request when not empty
  int m_nRequestType = 0;
  CString m_strUrl;
  int m_nRangeStart = 0;  // when not 0, the reply is asked from this byte on
  CString m_strUserAgent;
  CString m_strHeaders;              // extra header lines, each ending in "\r\n"
  DWORD m_dwOpenFlags = 0x84000000;  // reload, no cache write
  int m_nTimeout = 0;                // milliseconds until the request is given up; 0: never
  CString m_strProxyHost;            // when not empty, requests go through this proxy
  int m_nProxyPort = 80;
  CString m_strProxyUser;
  CString m_strProxyPassword;
  // When not empty, the reply's body is written to this file as it arrives
  // (created or emptied first) instead of being kept in the receive buffer.
  CString m_strSaveFile;
  // When not 0, a body past this many bytes is not read on: the request ends
  // as too large.
  ULONGLONG m_nMaxBytes = 0;
};
