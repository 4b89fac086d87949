/*
 * Finds host products in the registry and writes or removes the suite's start-up entries for them.
 * EnumHostProducts walks the releases under the host root and asks ReadHostProduct for each one's
 * first usable product, filling a HostProductInfo from HKEY_LOCAL_MACHINE (name, location, whether
 * the suite's key exists) and HKEY_CURRENT_USER (profiles and their support paths).
 * ApplyHostProduct then acts on such a record: it writes the application key and its values, or
 * deletes it and passes each recorded profile's path through RemoveSuitePaths and WithoutFolders.
 * Every failed step adds a line to m_errors through Fail, and each product finished without new
 * errors adds one to m_done, so callers read both lists after the calls.
 */
#include "HostRegistration.h"

#include <win/Registry.h>

#include <cwchar>

namespace {
// Joins two registry key paths with a single backslash, e.g. the host root and "R17.2" give the
// root followed by "\R17.2".
CString Join(const CString& a, const CString& b) { return a + L"\\" + b; }

// Turns a registry status code into the text ending each failure line: the code's decimal number
// after a fixed prefix.
CString ErrorText(LSTATUS code) {
  CString s;
  s.Format(L"错误 %ld", (long)code);
  return s;
}

// A text value of any length; false when it is missing or not text.
bool ReadText(HKEY key, LPCWSTR name, CString& out) {
  // This first query passes no buffer, so it only reports the value's type and its size in bytes.
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  // One wchar_t more than the reported size, all zeroed, so the text is terminated even when the
  // stored value has none; e.g. 6 bytes give 4 characters.
  std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 1, L'\0');
  // If the value's size changed between the two queries this call fails and the value counts as
  // missing.
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &bytes) != ERROR_SUCCESS)
    return false;
  // Copies up to the first zero character; REG_EXPAND_SZ text is taken as stored, with its
  // variables unexpanded.
  out = buf.data();
  return true;
}

LSTATUS WriteText(HKEY key, LPCWSTR name, const CString& value) {
  // The size is in bytes and includes the terminator: "ab" is written as 6 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>((LPCWSTR)value),
                        (DWORD)((value.GetLength() + 1) * sizeof(wchar_t)));
}

bool EnumKey(HKEY key, DWORD index, CString& name) {
  wchar_t buf[512];
  DWORD len = 512;
  if (RegEnumKeyExW(key, index, buf, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
  name = buf;
  return true;
}

// Deletes a key with all its subkeys; the first error stops it.
LSTATUS DeleteKeyTree(HKEY parent, const CString& name) {
  HKEY key = nullptr;
  // Full access is needed because the subkeys are enumerated and deleted through this handle.
  LSTATUS r = RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return r;
  CString child;
  while (r == ERROR_SUCCESS && EnumKey(key, 0, child)) r = DeleteKeyTree(key, child);
  RegCloseKey(key);
  // The key itself is deleted only after all its children are gone; on a failure that error is
  // returned and the key stays.
  return r == ERROR_SUCCESS ? RegDeleteKeyW(parent, name) : r;
}

// The piece as it is compared: "/" as "\", no trailing separators, ASCII letters in lower case.
CString Comparable(const CString& piece) {
  // E.g. " C:/Suite/SYS// " becomes "c:\suite\sys" after the steps below.
  CString s = piece;
  s.Trim();
  s.Replace(L'/', L'\\');
  while (s.GetLength() > 1 && s.Right(1) == L"\\") s = s.Left(s.GetLength() - 1);
  for (int i = 0; i < s.GetLength(); ++i) {
    wchar_t c = s[i];
    // Only A to Z are lowered; any other letters must match exactly.
    if (c >= L'A' && c <= L'Z') s.SetAt(i, (wchar_t)(c - L'A' + L'a'));
  }
  return s;
}
}  // namespace

// The subkey created, checked and deleted below each product's Applications key.
LPCTSTR CHostRegistration::SuiteKeyName() { return L"330AFCD2-EEAF-4D84-88D6-72678C237B56"; }
LPCTSTR CHostRegistration::HostRootKey() { return L"SOFTWARE\\Autodesk\\AutoCAD"; }

CHostRegistration::CHostRegistration(const CString& installFolder) : m_folder(installFolder) {
  // Adds a backslash unless the folder already ends with "\" or "/", so "C:\Suite" becomes
  // "C:\Suite\"; an empty folder stays empty and the derived paths then start at "sys".
  if (!m_folder.IsEmpty() && m_folder.Right(1) != L"\\" && m_folder.Right(1) != L"/") m_folder += L"\\";
}

void CHostRegistration::Fail(const CString& what) { m_errors.push_back(what); }

CString CHostRegistration::ReleaseNumber(const CString& releaseKey) {
  CString n = releaseKey;
  // Removes leading R characters, then cuts at the first dot; "R18", having no dot, gives "18".
  n.TrimLeft(L'R');
  int dot = n.Find(L'.');
  return dot >= 0 ? n.Left(dot) : n;
}

int CHostRegistration::ProductYear(const CString& productName) {
  int blank = productName.Find(L' ');
  if (blank < 0) return 0;
  // Parses the number right after the first blank: "AutoCAD 2009" gives 2009, while "AutoCAD LT
  // 2009" gives 0 because parsing stops at "LT".
  return (int)std::wcstol((LPCWSTR)productName + blank + 1, nullptr, 10);
}

CString CHostRegistration::LoaderPath(const CString& releaseKey) const {
  // With folder "C:\Suite\" and release "R17.2" this is "C:\Suite\sys17\Kickoff.arx".
  return m_folder + L"sys" + ReleaseNumber(releaseKey) + L"\\Kickoff.arx";
}

std::vector<CString> CHostRegistration::SuiteFolders(const CString& releaseKey) const {
  // These are the exact pieces WithoutFolders removes, each compared after Comparable.
  return {m_folder + L"sys", m_folder + L"SysDll", m_folder + L"sys" + ReleaseNumber(releaseKey)};
}

// E.g. "C:\a;D:/Suite/SYS/;C:\b" with the folder "D:\Suite\sys" becomes "C:\a;C:\b"; an empty path
// gives an empty result.
CString CHostRegistration::WithoutFolders(const CString& path, const std::vector<CString>& folders) {
  std::vector<CString> wanted;
  // The folders are normalised once here; each piece is normalised in the loop and compared
  // against all of them.
  for (const CString& f : folders) wanted.push_back(Comparable(f));
  CString out;
  bool first = true;
  int pos = 0;
  // The <= lets a path ending in ";" yield a final empty piece; the break on the last piece ends
  // the loop.
  while (pos <= path.GetLength()) {
    int semi = path.Find(L';', pos);
    const bool last = semi < 0;
    CString piece = last ? path.Mid(pos) : path.Mid(pos, semi - pos);
    bool suite = false;
    // Empty pieces never count as suite folders, so the separators of ";;" survive.
    for (const CString& w : wanted) suite = suite || (!piece.IsEmpty() && Comparable(piece) == w);
    if (!suite) {
      // The user's pieces keep their text and their order, empty ones and a closing ";" too.
      if (!first) out += L";";
      out += piece;
      first = false;
    }
    if (last) break;
    pos = semi + 1;
  }
  return out;
}

bool CHostRegistration::EnumHostProducts(std::vector<HostProductInfo>& products) {
  // The list is emptied first, so false always comes with an empty list.
  products.clear();
  HKEY root = nullptr;
  // A missing or unreadable host root gives false, as if no product existed.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, HostRootKey(), 0, KEY_READ, &root) != ERROR_SUCCESS) return false;
  CString release;
  for (DWORD i = 0; EnumKey(root, i, release); ++i) {
    HostProductInfo info;
    info.releaseKey = release;
    // releaseKey must be set before ReadHostProduct, which builds every key path from it.
    if (ReadHostProduct(info)) products.push_back(info);
  }
  RegCloseKey(root);
  return !products.empty();
}

bool CHostRegistration::ReadHostProduct(HostProductInfo& info) {
  HKEY release = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Join(HostRootKey(), info.releaseKey), 0, KEY_READ, &release) != ERROR_SUCCESS)
    return false;
  bool found = false;
  CString product;
  // The loop stops at the first product that passes every check; later products of the same
  // release are not read.
  for (DWORD i = 0; !found && EnumKey(release, i, product); ++i) {
    const CString productPath = Join(Join(HostRootKey(), info.releaseKey), product);
    HKEY key = nullptr;
    // A product key that cannot be opened is skipped like one without a name.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, productPath, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    CString name, location;
    const bool named = ReadText(key, L"ProductName", name);
    const bool located = ReadText(key, L"AcadLocation", location);
    RegCloseKey(key);
    if (!named) continue;
    // A product whose name gives no supported year is skipped; the release's other products are
    // still looked at.
    const int year = ProductYear(name);
    // ProductYear gives 0 for a name without a plain year after its first blank, which this range
    // also rejects.
    if (year < 2004 || year > 2014) continue;
    if (!located) continue;
    HKEY profiles = nullptr;
    // Profiles are read from HKEY_CURRENT_USER under the same relative path, so only the running
    // user's profiles are seen; a product without them for that user is skipped.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, productPath + L"\\Profiles", 0, KEY_READ, &profiles) != ERROR_SUCCESS)
      continue;
    CString current;
    // The Profiles key's default value names the current profile; without it the product is
    // skipped.
    if (!ReadText(profiles, nullptr, current)) {
      RegCloseKey(profiles);
      continue;
    }
    // The fields are filled only here, so a release without a usable product leaves info holding
    // just its releaseKey.
    info.productName = name;
    info.productKey = product;
    info.programPath = location + L"\\acad.exe";
    info.profileName = current;
    // The support path fields are reset because the caller may pass in a record that was filled
    // before.
    info.supportPath.Empty();
    info.hasSupportPath = false;
    info.otherProfiles.clear();
    HKEY apps = nullptr;
    // enabled reflects only whether the suite's key can be opened for reading; its values are not
    // checked.
    info.enabled = RegOpenKeyExW(HKEY_LOCAL_MACHINE, productPath + L"\\Applications\\" + SuiteKeyName(), 0, KEY_READ,
                                 &apps) == ERROR_SUCCESS;
    if (apps) RegCloseKey(apps);
    CString profile;
    for (DWORD k = 0; EnumKey(profiles, k, profile); ++k) {
      HKEY general = nullptr;
      // A profile without a General key or a text ACAD value is left out of both the current path
      // and otherProfiles.
      if (RegOpenKeyExW(profiles, profile + L"\\General", 0, KEY_READ, &general) != ERROR_SUCCESS) continue;
      CString path;
      const bool read = ReadText(general, L"ACAD", path);
      RegCloseKey(general);
      if (!read) continue;
      // The current profile is matched without regard to case.
      if (profile.CompareNoCase(current) == 0) {
        info.supportPath = path;
        info.hasSupportPath = true;
      } else {
        info.otherProfiles.emplace_back(profile, path);
      }
    }
    RegCloseKey(profiles);
    found = true;
  }
  RegCloseKey(release);
  return found;
}

bool CHostRegistration::ApplyHostProduct(const HostProductInfo& info) {
  const CString productPath = Join(Join(HostRootKey(), info.releaseKey), info.productKey);
  // Success is judged by whether Fail added lines after this count, not by each call's status.
  const size_t errors = m_errors.size();
  if (info.enabled) {
    // The loader's values are written every time: a key left by another install folder or
    // release points at the right loader afterwards.
    const CString appKey = productPath + L"\\Applications\\" + SuiteKeyName();
    HKEY app = nullptr;
    // Creates the key if needed and opens it otherwise; only this failure returns at once, since
    // nothing else can be written without it.
    LSTATUS r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, appKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &app, nullptr);
    if (r != ERROR_SUCCESS) {
      Fail(L"无法写入 HKEY_LOCAL_MACHINE\\" + appKey + L" (" + ErrorText(r) + L")");
      return false;
    }
    const DWORD loadAtStart = 2;
    const CString loader = LoaderPath(info.releaseKey);
    // If LOADCTRLS fails, LOADER is not attempted, and one failure line covers both.
    if ((r = RegSetValueExW(app, L"LOADCTRLS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&loadAtStart),
                            sizeof loadAtStart)) != ERROR_SUCCESS ||
        (r = WriteText(app, L"LOADER", loader)) != ERROR_SUCCESS)
      Fail(L"无法写入 HKEY_LOCAL_MACHINE\\" + appKey + L" 的 LOADCTRLS/LOADER (" + ErrorText(r) + L")");
    HKEY commands = nullptr;
    // The Commands subkey is tried even after a LOADCTRLS or LOADER failure; its own failure adds
    // a separate line.
    r = RegCreateKeyExW(app, L"Commands", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &commands, nullptr);
    if (r == ERROR_SUCCESS) r = WriteText(commands, L"KTN_Autoload", L"KTN_Autoload");
    if (commands) RegCloseKey(commands);
    if (r != ERROR_SUCCESS) Fail(L"无法写入 HKEY_LOCAL_MACHINE\\" + appKey + L"\\Commands (" + ErrorText(r) + L")");
    RegCloseKey(app);
    // m_done gets a line only when this product added no errors.
    if (m_errors.size() == errors) m_done.push_back(info.productName + L": 启动时加载 " + loader);
    return m_errors.size() == errors;
  }
  HKEY apps = nullptr;
  // Full access on Applications is needed to delete the suite's subtree through it.
  LSTATUS r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, productPath + L"\\Applications", 0, KEY_ALL_ACCESS, &apps);
  if (r == ERROR_SUCCESS) {
    HKEY suite = nullptr;
    // Checking for the suite's key first means a product without it is no failure and nothing is
    // deleted.
    if (RegOpenKeyExW(apps, SuiteKeyName(), 0, KEY_READ, &suite) == ERROR_SUCCESS) {
      RegCloseKey(suite);
      r = DeleteKeyTree(apps, SuiteKeyName());
      if (r != ERROR_SUCCESS)
        Fail(L"无法删除 HKEY_LOCAL_MACHINE\\" + productPath + L"\\Applications\\" + SuiteKeyName() + L" (" +
             ErrorText(r) + L")");
    }
    RegCloseKey(apps);
  } else if (r != ERROR_FILE_NOT_FOUND) {
    Fail(L"无法打开 HKEY_LOCAL_MACHINE\\" + productPath + L"\\Applications (" + ErrorText(r) + L")");
  }
  // Support paths are cleaned even when the key's deletion failed; RemoveSuitePaths records its
  // own failures through Fail, so its result is not needed here.
  if (info.hasSupportPath) RemoveSuitePaths(info, info.profileName, info.supportPath);
  for (const auto& [profile, path] : info.otherProfiles) RemoveSuitePaths(info, profile, path);
  if (m_errors.size() == errors) m_done.push_back(info.productName + L": 不再加载");
  return m_errors.size() == errors;
}

bool CHostRegistration::RemoveSuitePaths(const HostProductInfo& info, const CString& profile,
                                         const CString& supportPath) {
  // The release decides which sys<NN> folder is removed along with sys and SysDll.
  const CString rest = WithoutFolders(supportPath, SuiteFolders(info.releaseKey));
  // An unchanged path is not written, so profiles that never held the suite's folders need no
  // write access.
  if (rest == supportPath) return true;
  const CString key = Join(Join(HostRootKey(), info.releaseKey), info.productKey) + L"\\Profiles\\" + profile +
                      L"\\General";
  HKEY general = nullptr;
  // The profile's key is opened, not created; an open failure is reported like a write failure.
  LSTATUS r = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &general);
  if (r == ERROR_SUCCESS) {
    r = WriteText(general, L"ACAD", rest);
    RegCloseKey(general);
  }
  if (r != ERROR_SUCCESS) {
    Fail(L"无法写入 HKEY_CURRENT_USER\\" + key + L" 的 ACAD (" + ErrorText(r) + L")");
    return false;
  }
  return true;
}

bool CHostRegistration::ApplyAll(bool enabled) {
  std::vector<HostProductInfo> products;
  // Finding no product is itself recorded as a failure, which Run tells apart from failed writes.
  if (!EnumHostProducts(products)) {
    Fail(L"没有找到 AutoCAD 2004 到 2014 的产品 (HKEY_LOCAL_MACHINE\\" + CString(HostRootKey()) + L")");
    return false;
  }
  bool ok = true;
  for (HostProductInfo& p : products) {
    // The caller's flag replaces what was read, so each product is written or cleaned whatever its
    // current state.
    p.enabled = enabled;
    // ApplyHostProduct comes before && so every product is still applied after one has failed.
    ok = ApplyHostProduct(p) && ok;
  }
  return ok;
}
