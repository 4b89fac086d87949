/*
 * Test helpers over a file-backed registry store. Values flattens both hive files into sorted
 * "hive [key] line" strings so two store states compare value by value. Small wrappers set, read
 * and probe registry values, and AddProduct installs a host product with its current profile and
 * support path.
 */
#pragma once
// The tests' view of a registry store: every value of both hives as "[key] line", so two states
// compare value by value; and the host products the tests install in it.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <win/CodePage.h>
#include <win/Registry.h>

namespace regtest {

// A hive file that cannot be opened adds nothing; blank lines and the header line are skipped, and
// each "[key]" line only sets the key that later value lines are tagged with.
inline std::vector<std::string> Values(const std::string& storeDir) {
  std::vector<std::string> out;
  for (const char* hive : {"HKLM.hive", "HKCU.hive"}) {
    std::ifstream in(storeDir + "/" + hive);
    std::string line, key;
    while (std::getline(in, line)) {
      if (line.empty() || line.rfind("KTN-REGISTRY", 0) == 0) continue;
      if (line[0] == '[') {
        key = line;
        continue;
      }
      out.push_back(std::string(hive) + " " + key + " " + line);
    }
  }
  // Sorting makes the result independent of the order in which values were written.
  std::sort(out.begin(), out.end());
  return out;
}

// Opens or creates the key and ignores every error; the byte count includes the terminating null,
// and a null name sets the key's default value.
inline void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY k = nullptr;
  RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 (DWORD)((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
}

// The distinct markers show in a failed assertion whether the key or the value was missing; the
// value's type is not checked.
inline std::wstring GetText(HKEY root, const std::wstring& key, const wchar_t* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return L"<no key>";
  wchar_t buf[4096] = {};
  DWORD type = 0, bytes = sizeof buf;
  LSTATUS r = RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &bytes);
  RegCloseKey(k);
  return r == ERROR_SUCCESS ? std::wstring(buf) : L"<no value>";
}

inline bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// A product of a host release with its current profile and support path.
inline void AddProduct(const std::wstring& release, const std::wstring& product, const std::wstring& name,
                       const std::wstring& profile, const std::wstring& supportPath) {
  const std::wstring path = std::wstring(L"SOFTWARE\\Autodesk\\AutoCAD\\") + release + L"\\" + product;
  SetText(HKEY_LOCAL_MACHINE, path, L"ProductName", name);
  SetText(HKEY_LOCAL_MACHINE, path, L"AcadLocation", L"C:\\Program Files\\AutoCAD");
  // The default value of Profiles names the current profile, and that profile's General key holds
  // the ACAD support path.
  SetText(HKEY_CURRENT_USER, path + L"\\Profiles", nullptr, profile);
  SetText(HKEY_CURRENT_USER, path + L"\\Profiles\\" + profile + L"\\General", L"ACAD", supportPath);
}

}  // namespace regtest
