/*
 * Builds the mutex name from the MD5 of the normalized path, and holds the mutex until
 * destruction.
 */
#include "PathMutexLock.h"

#include "MD5.h"

CPathMutexLock::CPathMutexLock(LPCTSTR lpszPrefix, const CString& strPath) {
  CString strKey(strPath);
  // With this step, "C:/Kit/A.zip" and "c:\kit\a.zip" share one mutex.
  strKey.Replace(L'/', L'\\');
  strKey.MakeLower();
  CMD5 md5;
  md5.Update(strKey.ToUtf8());
  m_hMutex = CreateMutexW(nullptr, FALSE, CString(lpszPrefix) + md5.ToCString());
  // Without a handle nothing is held, and the destructor returns early.
  if (m_hMutex) WaitForSingleObject(m_hMutex, INFINITE);
}

CPathMutexLock::~CPathMutexLock() {
  if (!m_hMutex) return;
  ReleaseMutex(m_hMutex);
  CloseHandle(m_hMutex);
}
