/*
 * Reports a fixed version through GetVersionExW: 6.1, build 7601, NT platform, workstation,
 * Service Pack 1.
 */
#include <win/Version.h>

#include <win/Handle.h>

#include <cstring>

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122L
#endif

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info) return FALSE;
  DWORD size = info->dwOSVersionInfoSize;
  // The caller's size says which struct it passed; any other size fails.
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  OSVERSIONINFOEXW full{};
  full.dwOSVersionInfoSize = size;
  full.dwMajorVersion = 6;
  full.dwMinorVersion = 1;
  full.dwBuildNumber = 7601;
  full.dwPlatformId = VER_PLATFORM_WIN32_NT;
  const wchar_t pack[] = L"Service Pack 1";
  std::memcpy(full.szCSDVersion, pack, sizeof pack);
  full.wServicePackMajor = 1;
  full.wProductType = VER_NT_WORKSTATION;
  // Only size bytes are copied, so the shorter struct receives just the leading fields.
  std::memcpy(info, &full, size);
  return TRUE;
}
