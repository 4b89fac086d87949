// The lock on the installed kit-pack list: a lock file beside KitPackCfg.xml
// ("KitPackCfg.xml.lock"), held while a process reads the list back, changes
// it and renames its new copy into place. Every program that changes the list
// (the host's menu application, the desktop client's panel) takes it, so they
// take turns whatever else they share. Internal to the library.
#pragma once

#include <win/File.h>
#include <win/Platform.h>

class CKitPackCfgLock {
 public:
  // How long a process waits for another to finish its change.
  static constexpr DWORD kWaitMilliseconds = 30000;

  // Tries to take the lock on the list in strListFile, waiting up to kWaitMilliseconds.
  explicit CKitPackCfgLock(const CString& strListFile, DWORD dwWaitMilliseconds = kWaitMilliseconds);
  ~CKitPackCfgLock();
  CKitPackCfgLock(const CKitPackCfgLock&) = delete;
  CKitPackCfgLock& operator=(const CKitPackCfgLock&) = delete;

  bool IsLocked() const { return m_bLocked; }
  // Why the lock was not taken, in the user's words (empty when it was).
  const CString& GetError() const { return m_strError; }
  // The lock file of a list file.
  static CString GetLockFileName(const CString& strListFile);

 private:
  CFile m_file;
  bool m_bLocked = false;
  CString m_strError;
};
