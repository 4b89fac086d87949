// Holds a named mutex for one file or package while it lives, so that threads
// and processes (the host's menu application, the desktop client) take turns
// on it. The name is the prefix followed by the MD5 of the path, its
// separators and letter case made alike. Internal to the library.
#pragma once

#include <win/Platform.h>

class CPathMutexLock {
 public:
  CPathMutexLock(LPCTSTR lpszPrefix, const CString& strPath);
  ~CPathMutexLock();
  CPathMutexLock(const CPathMutexLock&) = delete;
  CPathMutexLock& operator=(const CPathMutexLock&) = delete;

 private:
  HANDLE m_hMutex = nullptr;
};
