// What the reply of a CMoxHttpRequest said, filled when its headers are in.
#pragma once

#include <win/Platform.h>

#include <net/WinInet.h>

class AFX_EXT_CLASS CMoxHttpResponseInfo {
 public:
  // Takes the status code, length, Last-Modified and Server of the request's
  // reply, once its headers are in; what the reply does not give stays.
  void ReadHeaders(HINTERNET request);

  int m_nStatusCode = 0;     // 0 when not given (no reply)
  LONGLONG m_nContentLength = 0;  // 0 when not given; 64 bits for replies past 4 GiB
  CString m_strLastModified;
  CString m_strServer;
  int m_bLastReadOk = 0;  // whether the final read call succeeded (set when reading has finished)
  HINTERNET m_hRequest = nullptr;
};
