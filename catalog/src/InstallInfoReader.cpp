/*
 * Takes a snapshot of installed programs from the subkeys of the Uninstall key under
 * HKEY_LOCAL_MACHINE, keeping each subkey's name and five of its values. Init rebuilds the
 * snapshot, and the lookups and the version check only search it, so registry changes made after
 * Init are not seen until it runs again. Name lookups ignore case and return the first match.
 */
#include "InstallInfoReader.h"

#include <win/Registry.h>

#include "CatalogXmlUtils.h"
#include "DebugUtils.h"

namespace {

const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Returns an empty string when the value is missing, is not a string type, or does not fit the
// buffer, because the query then fails.
CString ReadValue(HKEY hKey, LPCTSTR name) {
  WCHAR buffer[MAX_PATH] = {0};
  DWORD size = MAX_PATH * sizeof(WCHAR);  // 259 characters and the terminator
  DWORD type = 0;
  if (RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
    return CString();
  if (type != REG_SZ && type != REG_EXPAND_SZ) return CString();
  // Forces a terminator in case the stored string filled the buffer without one.
  buffer[MAX_PATH - 1] = 0;
  return CString(buffer);
}

}  // namespace

CInstallInfoReader::CInstallInfoReader(bool bReadNow) {
  if (bReadNow) Init(nullptr);
}

bool CInstallInfoReader::Init(LPTSTR) {
  m_vecItems.clear();
  HKEY hUninstall = nullptr;
  // If the Uninstall key cannot be opened, the snapshot stays empty and false is returned.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &hUninstall) != ERROR_SUCCESS) return false;
  for (DWORD index = 0;; ++index) {
    WCHAR name[MAX_PATH] = {0};
    // length is reset on each pass because RegEnumKeyExW overwrites it with the length of the name
    // it returned.
    DWORD length = MAX_PATH;
    LONG rc = RegEnumKeyExW(hUninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || name[0] == 0) continue;  // too long or empty: skipped

    CString path;
    path.Format(L"%s\\%s", kUninstallKey, name);
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS) continue;
    CInstallInfoItem item;
    item.SetKeyName(name);
    item.SetDisplayName(ReadValue(hKey, L"DisplayName"));
    item.SetDisplayVersion(ReadValue(hKey, L"DisplayVersion"));
    item.SetInstallLocation(ReadValue(hKey, L"InstallLocation"));
    item.SetPublisher(ReadValue(hKey, L"Publisher"));
    item.SetUninstallString(ReadValue(hKey, L"UninstallString"));
    // Entries the item rejects are left out, but the subkey is still closed below.
    if (item.IsValid()) m_vecItems.push_back(item);
    RegCloseKey(hKey);
  }
  RegCloseKey(hUninstall);
  return true;
}

bool CInstallInfoReader::GetItemByKeyName(const CString& name, CInstallInfoItem& item) const {
  for (const CInstallInfoItem& it : m_vecItems) {
    if (it.GetKeyName().CompareNoCase(name) == 0) {
      item = it;
      return true;
    }
  }
  return false;
}

bool CInstallInfoReader::GetItemByDisplayName(const CString& name, CInstallInfoItem& item) const {
  for (const CInstallInfoItem& it : m_vecItems) {
    if (it.GetDisplayName().CompareNoCase(name) == 0) {
      item = it;
      return true;
    }
  }
  return false;
}

bool CInstallInfoReader::IsItemExist(const CString& keyName) const {
  CInstallInfoItem item;
  return GetItemByKeyName(keyName, item);
}

// Splits at dots into up to four numbers; parts not given keep the values tagVERSIONNUMBER() set.
// For example, "2.10" fills 2 and 10, and in "1.2.3.4.5" the fifth part is ignored. Always returns
// true.
bool CInstallInfoReader::GetVerNumberInfo(const CString& version, tagVERSIONNUMBER& number) {
  number = tagVERSIONNUMBER();
  int* parts[] = {&number.nNum1, &number.nNum2, &number.nNum3, &number.nNum4};
  int start = 0;
  for (int i = 0; i < 4; ++i) {
    int dot = version.Find(L'.', start);
    CString piece = dot < 0 ? version.Mid(start) : version.Mid(start, dot - start);
    *parts[i] = CatalogXmlUtils::ToInt(piece);
    if (dot < 0) break;
    start = dot + 1;
  }
  return true;
}

bool CInstallInfoReader::IsNeedUpdate(const CString& keyName, const CString& version) const {
  CInstallInfoItem item;
  if (!GetItemByKeyName(keyName, item)) return false;
  tagVERSIONNUMBER given, installed;
  GetVerNumberInfo(version, given);
  GetVerNumberInfo(item.GetDisplayVersion(), installed);
  const int a[] = {given.nNum1, given.nNum2, given.nNum3, given.nNum4};
  const int b[] = {installed.nNum1, installed.nNum2, installed.nNum3, installed.nNum4};
  bool newer = false;
  // Compares part by part from the first. Given 1.2.10 against installed 1.2.9, the third part
  // differs, so the given version counts as newer; equal versions are not newer.
  for (int i = 0; i < 4; ++i) {
    if (a[i] != b[i]) {
      newer = a[i] > b[i];
      break;
    }
  }
  if (newer) DebugUtils::DebugPrintf(L"%s 检测到新的版本.\n", item.GetKeyName().GetString());
  return newer;
}
