#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

// The running Windows version, classified once at process start, and a
// readable name of it (for example "WindowsXP-Professional-SP3").
namespace OSVersionInfo {

enum PlatformCode {
  kUnknown = 0,
  kWin32s = 1,
  kWin95 = 2,
  kWin98 = 3,
  kWinMe = 4,
  kWinNT4 = 6,
  kWin2000 = 7,
  kWinXP = 8,
  kWinXP64 = 9,
  kWinServer2003 = 10,
  kWinVista = 11,
  kWinServer2008 = 12,
  kWin7 = 13
};

// What the classification and the name are made of.
struct Facts {
  DWORD platformId = 0;
  DWORD major = 0;
  DWORD minor = 0;
  BYTE productType = 0;
  WORD suiteMask = 0;
  WORD servicePackMajor = 0;
  CString productName;  // the registry's ProductName
  bool starter = false;
  bool wow64 = false;
};

DESKHUB_API int Classify(const Facts& facts);
DESKHUB_API CString BuildName(const Facts& facts);
// major * 65536 + minor * 256 + service-pack major.
DESKHUB_API DWORD PackedVersion(const Facts& facts);

// The system's facts, asked of the platform.
DESKHUB_API Facts QuerySystem();

// The process-wide values.
DESKHUB_API int InitOSVersionInfo();
DESKHUB_API int GetPlatformCode();
DESKHUB_API int GetMajorVersion();
DESKHUB_API int GetMinorVersion();
DESKHUB_API int GetServicePackMajor();
DESKHUB_API BOOL IsRemoteSession();
DESKHUB_API const wchar_t* GetOSVersionName();
DESKHUB_API BOOL IsWow64();

}  // namespace OSVersionInfo
