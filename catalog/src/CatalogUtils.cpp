/*
 * Builds the product's folder and catalogue file paths from the root directory that the product
 * data gives. It creates the Temp and External folders when they are asked for, and checks that
 * relative file names stay inside their folder.
 */
#include "CatalogUtils.h"

#include "FileUtils.h"
#include "ProductData.h"

namespace CatalogUtils {
namespace {

// Each call builds and initialises fresh product data, so every path or version getter reads it
// again.
CProductData ReadProduct() {
  CProductData data;
  data.Init();
  return data;
}

// Creates the folder when it is missing and returns the path either way; a failed creation goes
// unreported.
CString MadeFolder(const CString& path) {
  if (!FileUtils::IsExist(path)) FileUtils::MkMDir(path);
  return path;
}

}  // namespace

CString GetRootDir() { return ReadProduct().GetRootDir(); }
CString GetSysDir() { return GetRootDir() + L"sys\\"; }
CString GetPlatformDir() { return GetSysDir() + L"platform\\"; }
CString GetTempDir() { return MadeFolder(GetRootDir() + L"Temp\\"); }
CString GetExternalDir() { return MadeFolder(GetRootDir() + L"External\\"); }
CString GetExternalSysDir() { return MadeFolder(GetExternalDir() + L"sys\\"); }

CString GetExternalSysXDir() {
  CString name;
  name.Format(L"sys%d\\", 17);
  return MadeFolder(GetExternalDir() + name);
}

CString GetProductRegFileName() { return GetSysDir() + L"ProductReg.ini"; }
CString GetCompInfoFileName() { return GetSysDir() + L"CompInfo.xml"; }
CString GetTopToolbarFileName() { return GetPlatformDir() + L"TopToolbar.xml"; }
CString GetSpecialtyInfoFileName() { return GetPlatformDir() + L"SpecialtyInfo.xml"; }
CString GetKitPackCfgFileName() { return GetPlatformDir() + L"KitPackCfg.xml"; }

CString GetSoftName() { return ReadProduct().GetSoftName(); }
CString GetMainVersion() { return ReadProduct().GetMainVersion(); }
CString GetFullVersion() { return ReadProduct().GetFullVersion(); }

void ProcessNullString(CString& text) {
  if (text.CompareNoCase(L"NULL") == 0) text.Empty();
}

// Names split on either slash, and any empty, "." or ".." part fails. For example, "a\b" gives 2
// parts and is refused unless bAllowSubFolders is set, while "a\..\b", "a//b" and "a\" each fail
// on a part.
bool IsSafeRelativeName(const CString& name, bool bAllowSubFolders) {
  if (name.IsEmpty()) return false;
  const int n = name.GetLength();
  // Absolute, UNC or rooted names, and drive letters or streams ("C:", "a:b").
  if (name[0] == L'\\' || name[0] == L'/' || name.Find(L':') >= 0) return false;
  for (int i = 0; i < n; ++i) {
    wchar_t c = name[i];
    if (c < 0x20 || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|') return false;
  }
  int start = 0;
  int parts = 0;
  while (start <= n) {
    int end = start;
    while (end < n && name[end] != L'\\' && name[end] != L'/') ++end;
    CString part = name.Mid(start, end - start);
    if (part.IsEmpty() || part == L"." || part == L"..") return false;
    ++parts;
    start = end + 1;
    if (end == n) break;
  }
  return bAllowSubFolders || parts == 1;
}

}  // namespace CatalogUtils
