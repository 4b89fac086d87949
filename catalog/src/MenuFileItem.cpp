/*
 * Describes one menu file of a package: its source in the unpacked folder, its MD5 and its name
 * under the platform folder. Checking and copying go through PackageFile with those values.
 */
#include "MenuFileItem.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "PackageFile.h"

// An unsafe name gives an empty path, which DownloadMenuFile reports as an invalid name.
CString CMenuFileItem::GetLocalFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strXmlFile)) return CString();
  return CatalogUtils::GetPlatformDir() + m_strXmlFile;
}

CString CMenuFileItem::GetSourceFile(LPCTSTR lpszSrcFolder) const {
  return PackageFile::SourceFile(lpszSrcFolder, m_strURL);
}

bool CMenuFileItem::VerifySource(LPCTSTR lpszSrcFolder) const {
  return PackageFile::VerifySource(lpszSrcFolder, m_strURL, m_strMD5);
}

bool CMenuFileItem::DownloadMenuFile(LPCTSTR lpszSrcFolder, LPTSTR lpszError) const {
  CString strLocal = GetLocalFile();
  if (strLocal.IsEmpty()) {
    CatalogXmlUtils::SetErrorText(lpszError, L"菜单文件名 %s 无效。", m_strXmlFile.GetString());
    return false;
  }
  return PackageFile::PutInPlace(lpszSrcFolder, m_strURL, m_strMD5, strLocal, L"菜单文件", lpszError);
}

void CMenuFileItem::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  // When storing an item with any of the three fields empty, none of them is written.
  if (!bLoading && (m_strURL.IsEmpty() || m_strMD5.IsEmpty() || m_strXmlFile.IsEmpty())) return;
  PX_String(sec, L"URL", m_strURL);
  PX_String(sec, L"MD5", m_strMD5);
  PX_String(sec, L"XmlFile", m_strXmlFile);
}
