/*
 * Classifies the running Windows from GetVersionExW and system metrics, and keeps the result in
 * one function-local Values record that g_initialised fills during static initialisation. The
 * readable name and the WOW64 flag go into the same record the first time they are asked for.
 * QuerySystem gathers the raw Facts, while Classify, PackedVersion and BuildName depend only on
 * the Facts they are given, so they work just as well on made-up Facts.
 */
#include "system/OSVersionInfo.h"

#include <win/HandleApi.h>
#include <win/Module.h>
#include <win/Registry.h>
#include <win/Version.h>

#include <ui/WinUser.h>

#ifndef SM_REMOTESESSION
#define SM_REMOTESESSION 0x1000
#endif
#ifndef SM_STARTER
#define SM_STARTER 88
#endif

namespace OSVersionInfo {

namespace {

struct Values {
  int code = kUnknown;
  int major = 0;
  int minor = 0;
  int servicePack = 0;
  BOOL remote = FALSE;
  wchar_t name[260] = {};
  BOOL wow64 = FALSE;
  bool wow64Known = false;
};

// A function-local static is constructed on its first call, so InitOSVersionInfo can use it from
// another static's initialiser without depending on initialisation order.
Values& State() {
  static Values values;
  return values;
}

bool IsServer(BYTE productType) { return productType == VER_NT_SERVER || productType == VER_NT_DOMAIN_CONTROLLER; }

CString ReadProductName() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return CString();
  wchar_t buffer[300] = {};
  // One wchar_t is held back from the size passed, so the last slot stays zero and the string ends
  // even when the stored value has no terminator. A value that is not REG_SZ gives an empty name.
  DWORD bytes = sizeof buffer - sizeof(wchar_t);
  DWORD type = 0;
  CString name;
  if (::RegQueryValueExW(key, L"ProductName", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &bytes) ==
          ERROR_SUCCESS &&
      type == REG_SZ)
    name = buffer;
  ::RegCloseKey(key);
  return name;
}

// Classified once while the process starts.
const int g_initialised = InitOSVersionInfo();

}  // namespace

int Classify(const Facts& f) {
  switch (f.platformId) {
    case VER_PLATFORM_WIN32_NT:
      if (f.major == 5) {
        if (f.minor == 0) return kWin2000;
        if (f.minor == 1) return kWinXP;
        // NT 5.2 is split by product type: a server or domain controller gives Server 2003 and a
        // workstation gives XP 64. Version 6.1 gives kWin7 whatever the type, and unlisted minors
        // such as 6.2 give kUnknown.
        if (f.minor == 2) return IsServer(f.productType) ? kWinServer2003 : kWinXP64;
        return kUnknown;
      }
      if (f.major == 6) {
        if (f.minor == 0) return IsServer(f.productType) ? kWinServer2008 : kWinVista;
        if (f.minor == 1) return kWin7;
        return kUnknown;
      }
      return f.major == 4 ? kWinNT4 : kUnknown;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (f.major != 4) return kUnknown;
      if (f.minor == 0) return kWin95;
      if (f.minor == 10) return kWin98;
      if (f.minor == 90) return kWinMe;
      return kUnknown;
    case VER_PLATFORM_WIN32s:
      return kWin32s;
  }
  return kUnknown;
}

// Example: 5.1 with SP3 packs to 0x50103, and any 6.x packs to at least 0x60000.
DWORD PackedVersion(const Facts& f) { return f.major * 65536 + f.minor * 256 + f.servicePackMajor; }

// Traced for a 6.1 workstation whose product name contains "Ultimate", with SP1 and IsWow64 true:
// "Windows7", then "-Ultimate", "-X64", "-SP1". An unlisted 6.2 starts as "Windows6.2" and then
// takes the same suffixes.
CString BuildName(const Facts& f) {
  CString name = L"Windows";
  int code = Classify(f);
  bool home = (f.suiteMask & VER_SUITE_PERSONAL) != 0;
  switch (code) {
    case kWin2000:
      name += L"2000";
      break;
    case kWinServer2003:
      name += L"2003";
      break;
    case kWinVista:
      name += L"Vista";
      break;
    case kWinServer2008:
      name += L"2008";
      break;
    case kWin7:
      name += L"7";
      break;
    case kWinXP:
    case kWinXP64:
      name += home ? L"XP-Home" : L"XP-Professional";
      break;
    default: {
      CString number;
      number.Format(L"%u.%u", static_cast<unsigned>(f.major), static_cast<unsigned>(f.minor));
      name += number;
    }
  }
  if (IsServer(f.productType)) name += L"-Server";
  // Above 0x5FFFF means major version 6 or later, so edition words are only added from then on.
  // The words are tried in list order, and the first one found in the product name wins.
  if (PackedVersion(f) > 0x5FFFF) {
    if (home) {
      name += L"-Home";
    } else {
      for (const wchar_t* edition :
           {L"Standard", L"Professional", L"Business", L"Enterprise", L"Datacenter", L"Ultimate"}) {
        if (f.productName.Find(edition) >= 0) {
          name += CString(L"-") + edition;
          break;
        }
      }
    }
  }
  if (f.starter)
    name += L"-Starter";
  else if (f.productName.Find(L"Basic") >= 0)
    name += L"-Basic";
  if (f.wow64) name += L"-X64";
  if (f.servicePackMajor > 0) {
    CString pack;
    pack.Format(L"-SP%u", static_cast<unsigned>(f.servicePackMajor));
    name += pack;
  }
  return name;
}

Facts QuerySystem() {
  Facts f;
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (::GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info))) {
    f.platformId = info.dwPlatformId;
    f.major = info.dwMajorVersion;
    f.minor = info.dwMinorVersion;
    f.productType = info.wProductType;
    f.suiteMask = info.wSuiteMask;
    // The fields keep their zero defaults when GetVersionExW fails. The service pack is only taken
    // for major versions above 4.
    f.servicePackMajor = f.major > 4 ? info.wServicePackMajor : 0;
  }
  f.starter = ::GetSystemMetrics(SM_STARTER) != 0;
  return f;
}

int InitOSVersionInfo() {
  Facts f = QuerySystem();
  Values& v = State();
  v.code = Classify(f);
  v.major = static_cast<int>(f.major);
  v.minor = static_cast<int>(f.minor);
  v.servicePack = f.servicePackMajor;
  v.remote = ::GetSystemMetrics(SM_REMOTESESSION) != 0;
  // The name reads the registry: it is built on its first use, not while the
  // process is still starting.
  return 0;
}

int GetPlatformCode() { return State().code; }
int GetMajorVersion() { return State().major; }
int GetMinorVersion() { return State().minor; }
int GetServicePackMajor() { return State().servicePack; }
BOOL IsRemoteSession() { return State().remote; }

const wchar_t* GetOSVersionName() {
  Values& v = State();
  // A non-empty name means it was built already. The copy keeps at most 259 characters and is
  // always terminated.
  if (v.name[0]) return v.name;
  Facts f = QuerySystem();
  f.productName = ReadProductName();
  f.wow64 = IsWow64() != FALSE;
  CString name = BuildName(f);
  wcsncpy(v.name, name, 259);
  v.name[259] = 0;
  return v.name;
}

BOOL IsWow64() {
  Values& v = State();
  if (!v.wow64Known) {
    using IsWow64Process = BOOL (*)(HANDLE, BOOL*);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32");
    // The function is looked up at run time, so the program still loads where kernel32 lacks
    // IsWow64Process. A missing function or a failed call leaves the answer FALSE, and the answer
    // is cached either way.
    auto query = kernel ? reinterpret_cast<IsWow64Process>(::GetProcAddress(kernel, "IsWow64Process")) : nullptr;
    BOOL answer = FALSE;
    if (query && !query(::GetCurrentProcess(), &answer)) answer = FALSE;
    v.wow64 = answer;
    v.wow64Known = true;
  }
  return v.wow64;
}

}  // namespace OSVersionInfo
