/*
 * Keeps the host's product entries in the Windows registry. Register writes the machine-wide
 * product values and makes sure the current user has a current profile and a support path. The
 * other functions read or change that path, or list startup loaders. Every key path is built from
 * ProductPath. The profile in use is the default value of the user's Profiles key, so the
 * support-path calls act on whatever profile that value names at the time of the call.
 */
#include "cad/CadHostRegistry.h"

#include <win/Registry.h>

#include "cad/CadSupportPath.h"

namespace CadHostRegistry {

const wchar_t* const kRootKey = L"SOFTWARE\\Autodesk\\AutoCAD";
const wchar_t* const kRelease = L"R17.2";
const wchar_t* const kProduct = L"ACAD-7001:804";
const wchar_t* const kProductName = L"AutoCAD 2009";
const wchar_t* const kDefaultProfile = L"<<未命名配置>>";

namespace {
// The byte count includes the terminating null.
bool setText(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        (DWORD)((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}
// Asks for the size first, then reads the value. The text is cut to the bytes returned and
// stripped of trailing nulls. Fails without touching out when the value is missing or is not
// REG_SZ.
bool getText(HKEY key, const wchar_t* name, std::wstring& out) {
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ) return false;
  std::wstring buf(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &bytes) != ERROR_SUCCESS)
    return false;
  buf.resize(bytes / sizeof(wchar_t));
  while (!buf.empty() && buf.back() == L'\0') buf.pop_back();
  out = buf;
  return true;
}
// Every part gets a trailing semicolon, so {"a","b"} becomes "a;b;". split later drops the empty
// piece this leaves.
std::wstring join(const std::vector<std::wstring>& parts) {
  std::wstring s;
  for (const auto& p : parts) s += p + L";";
  return s;
}
// An empty result stands both for a missing key and for an empty default value.
std::wstring currentProfile() {
  HKEY key = nullptr;
  std::wstring name;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, (ProductPath() + L"\\Profiles").c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return L"";
  getText(key, nullptr, name);
  RegCloseKey(key);
  return name;
}
}  // namespace

std::wstring ProductPath() { return std::wstring(kRootKey) + L"\\" + kRelease + L"\\" + kProduct; }

bool Register(const std::wstring& programFolder, const std::vector<std::wstring>& defaultSupport) {
  HKEY product = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, ProductPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &product,
                      nullptr) != ERROR_SUCCESS)
    return false;
  // ok gathers each write's result, so later writes still run after one fails. A key that cannot
  // be created ends the call at once with false.
  bool ok = setText(product, L"ProductName", kProductName) && setText(product, L"AcadLocation", programFolder);
  RegCloseKey(product);

  HKEY profiles = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, (ProductPath() + L"\\Profiles").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &profiles, nullptr) != ERROR_SUCCESS)
    return false;
  std::wstring current;
  // An existing non-empty profile name is kept. Only a missing or empty one is replaced by the
  // default profile name.
  if (!getText(profiles, nullptr, current) || current.empty()) {
    current = kDefaultProfile;
    ok = setText(profiles, nullptr, current) && ok;
  }
  RegCloseKey(profiles);
  HKEY general = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, (ProductPath() + L"\\Profiles\\" + current + L"\\General").c_str(), 0, nullptr,
                      0, KEY_ALL_ACCESS, nullptr, &general, nullptr) != ERROR_SUCCESS)
    return false;
  std::wstring path;
  // A support path already present is never overwritten, so registering again keeps the user's
  // changes.
  if (!getText(general, L"ACAD", path)) ok = setText(general, L"ACAD", join(defaultSupport)) && ok;
  RegCloseKey(general);
  return ok;
}

std::wstring SupportPathText() {
  std::wstring profile = currentProfile();
  if (profile.empty()) return L"";
  HKEY general = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, (ProductPath() + L"\\Profiles\\" + profile + L"\\General").c_str(), 0, KEY_READ,
                    &general) != ERROR_SUCCESS)
    return L"";
  std::wstring path;
  getText(general, L"ACAD", path);
  RegCloseKey(general);
  return path;
}

bool SetSupportPathText(const std::wstring& text) {
  std::wstring profile = currentProfile();
  // With no current profile there is nothing to write to, and this counts as success.
  if (profile.empty()) return true;
  HKEY general = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, (ProductPath() + L"\\Profiles\\" + profile + L"\\General").c_str(), 0,
                      nullptr, 0, KEY_ALL_ACCESS, nullptr, &general, nullptr) != ERROR_SUCCESS)
    return false;
  const bool ok = setText(general, L"ACAD", text);
  RegCloseKey(general);
  return ok;
}

std::vector<std::wstring> SupportPath() { return CadSupportPath::split(SupportPathText()); }

std::vector<std::wstring> StartupApplications() {
  std::vector<std::wstring> out;
  HKEY apps = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (ProductPath() + L"\\Applications").c_str(), 0, KEY_READ, &apps) !=
      ERROR_SUCCESS)
    return out;
  // Walks the subkeys until RegEnumKeyExW fails, and skips any subkey that will not open. An entry
  // is listed only when its LOADCTRLS is a REG_DWORD with the 2 bit set and its LOADER text is
  // non-empty.
  for (DWORD i = 0;; ++i) {
    wchar_t name[260];
    DWORD len = 260;
    if (RegEnumKeyExW(apps, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY app = nullptr;
    if (RegOpenKeyExW(apps, name, 0, KEY_READ, &app) != ERROR_SUCCESS) continue;
    DWORD ctrls = 0, type = 0, bytes = sizeof ctrls;
    std::wstring loader;
    if (RegQueryValueExW(app, L"LOADCTRLS", nullptr, &type, reinterpret_cast<BYTE*>(&ctrls), &bytes) == ERROR_SUCCESS &&
        type == REG_DWORD && (ctrls & 2) && getText(app, L"LOADER", loader) && !loader.empty())
      out.push_back(loader);
    RegCloseKey(app);
  }
  RegCloseKey(apps);
  return out;
}

}  // namespace CadHostRegistry
