#pragma once
// The suite's install information as the loader reads it: the install folder, the value
// "DisplayPath" of the suite's uninstall entry, read afresh on every Init.
#include <win/Platform.h>

#include "KickoffApi.h"

class KICKOFF_API CProductRegData {
 public:
  // Reads the entry; false when the key cannot be opened (every text is then empty).
  bool Init();
  // DisplayPath exactly as stored (the installer writes it with a trailing backslash).
  CString GetRootDir() const { return m_rootDir; }

  // The entry's key below HKEY_LOCAL_MACHINE.
  static LPCTSTR GetProductKey();

 private:
  CString m_rootDir;
};
