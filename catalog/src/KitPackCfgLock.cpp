/*
 * Locks the first byte of a lock file beside the list, retrying while another process holds it,
 * and unlocks it on destruction. The file itself stays on disk.
 */
#include "KitPackCfgLock.h"

#include <win/Clock.h>
#include <win/FileException.h>

CString CKitPackCfgLock::GetLockFileName(const CString& strListFile) { return strListFile + L".lock"; }

CKitPackCfgLock::CKitPackCfgLock(const CString& strListFile, DWORD dwWaitMilliseconds) {
  const CString strLockFile = GetLockFileName(strListFile);
  CFileException error;
  // The file is opened shared, created if absent and never truncated, so every process opens the
  // same file and only the byte lock decides the order.
  if (!m_file.Open(strLockFile, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone,
                   &error)) {
    m_strError.Format(L"无法打开锁文件 %s，已安装工具列表未修改。", strLockFile.GetString());
    return;
  }
  // Waits in short steps: the lock is held only while a list is read back and written.
  const DWORD kStep = 20;
  for (DWORD waited = 0;; waited += kStep) {
    try {
      m_file.LockRange(0, 1);
      m_bLocked = true;
      return;
    } catch (CFileException* e) {
      const bool busy = e->m_lOsError == ERROR_LOCK_VIOLATION;
      e->Delete();
      // Any error other than a lock violation ends the wait at once. With the default of 30000 ms,
      // the lock is tried 1501 times, 20 ms apart.
      if (!busy || waited >= dwWaitMilliseconds) break;
    }
    Sleep(kStep);
  }
  m_strError.Format(L"已安装工具列表 %s 正被其他程序修改，请稍后再试。", strListFile.GetString());
  m_file.Abort();
}

CKitPackCfgLock::~CKitPackCfgLock() {
  if (!m_bLocked) return;
  try {
    m_file.UnlockRange(0, 1);
  } catch (CFileException* e) {
    e->Delete();
  }
  m_file.Abort();
}
