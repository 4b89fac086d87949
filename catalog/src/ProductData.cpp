/*
 * Fills the product fields from the product's uninstall entry under HKEY_LOCAL_MACHINE. Init fails
 * only when that key cannot be opened; absent values read as empty.
 */
#include "ProductData.h"

#include "RegistryManager.h"

LPCTSTR CProductData::GetProductKey() {
  return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestranBenchset";
}

bool CProductData::Init() {
  CRegistryManager reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.SetKey(GetProductKey(), FALSE)) return false;
  m_strSoftName = reg.ReadString(L"ProductName", L"");
  m_strRootDir = reg.ReadString(L"DisplayPath", L"");
  m_strMainVersion = reg.ReadString(L"DisplayVersion", L"");
  CString build = reg.ReadString(L"BuildVersion", L"");
  // DisplayVersion "3.2" with BuildVersion "1045" gives "3.2.1045"; with both missing, the result
  // is ".".
  m_strFullVersion.Format(L"%s.%s", m_strMainVersion.GetString(), build.GetString());
  m_strReleaseDate = reg.ReadString(L"ReleaseDate", L"");
  m_strInstallDate = reg.ReadString(L"InstallDate", L"");
  m_strPublisher = reg.ReadString(L"Publisher", L"");
  m_strURL = reg.ReadString(L"URLInfoAbout", L"");
  return true;
}
