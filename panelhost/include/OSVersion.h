// The panel's copy of the client's Windows-version test: the running
// version, recorded once when the library is loaded, against the platform
// codes of the version classification.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS COSVersion {
 public:
  // 7: 5.0, 8: 5.1, 10: 5.2, 11: 6.0, 13: 6.1; any other code: 0.0.
  static BOOL IsOSVersionAtLeast(int nPlatform, int nServicePack = 0);
  // The recorded running version (major, minor, service pack).
  static void GetRunningVersion(int& nMajor, int& nMinor, int& nServicePack);
  static void SetRunningVersion(int nMajor, int nMinor, int nServicePack);
};
