/*
 * Reads the suite's install folder from the DisplayPath value of its uninstall entry under
 * HKEY_LOCAL_MACHINE into m_rootDir.
 */
#include "ProductRegData.h"

#include <win/Registry.h>

#include <vector>

LPCTSTR CProductRegData::GetProductKey() {
  return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestranBenchset";
}

bool CProductRegData::Init() {
  m_rootDir.Empty();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, GetProductKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, L"DisplayPath", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_SZ) {
    // The first query only learned the size. The buffer holds one more zero-filled character than
    // the value, so text stored without its own terminator still ends; for example, 10 bytes give
    // 6 characters.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, L"DisplayPath", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) ==
        ERROR_SUCCESS)
      m_rootDir = text.data();
  }
  RegCloseKey(key);
  // Returns true whenever the key opened, even when DisplayPath is missing or not REG_SZ;
  // m_rootDir is then empty.
  return true;
}
