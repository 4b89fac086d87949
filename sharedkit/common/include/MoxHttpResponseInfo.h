// What the reply of a CMoxHttpRequest said, filled when its headers are in.
#pragma once

#include <win/Platform.h>

#include <net/WinInet.h>

class AFX_EXT_CLASS CMoxHttpResponseInfo {
 public:
  int m_nStatusCode = 0;     // 0 when not given (no reply)
  int m_nContentLength = 0;  // 0 when not given
  CString m_strLastModified;
  CString m_strServer;
  int m_bLastReadOk = 0;  // whether the final read call succeeded (set when reading has finished)
  HINTERNET m_hRequest = nullptr;
};
