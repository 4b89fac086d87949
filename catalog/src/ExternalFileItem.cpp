/*
 * A kit-pack file with a source address and an MD5. It resolves to a path under the External
 * folder, is checked and placed through PackageFile, and is exchanged with a catalogue section.
 */
#include "ExternalFileItem.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "KitPackXml.h"
#include "PackageFile.h"

CString CExternalFileItem::GetLocalFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strLocalFile, true)) return CString();
  return CatalogUtils::GetExternalDir() + m_strLocalFile;
}

CString CExternalFileItem::GetSourceFile(LPCTSTR lpszSrcFolder) const {
  return PackageFile::SourceFile(lpszSrcFolder, m_strURL);
}

bool CExternalFileItem::VerifySource(LPCTSTR lpszSrcFolder) const {
  return PackageFile::VerifySource(lpszSrcFolder, m_strURL, m_strMD5);
}

// The local path is checked before anything is placed, so a name that leaves the External folder
// fails with an error text.
bool CExternalFileItem::DownloadExternalFile(LPCTSTR lpszSrcFolder, LPTSTR lpszError) const {
  CString strLocal = GetLocalFile();
  if (strLocal.IsEmpty()) {
    CatalogXmlUtils::SetErrorText(lpszError, L"扩展程序文件的本地路径 %s 无效。", m_strLocalFile.GetString());
    return false;
  }
  return PackageFile::PutInPlace(lpszSrcFolder, m_strURL, m_strMD5, strLocal, L"扩展程序文件", lpszError);
}

void CExternalFileItem::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  // An incomplete item writes nothing and leaves its section empty. That is an empty URL, MD5 or
  // local name, or FileType -1. Loading always reads all four fields.
  if (!bLoading && (m_strURL.IsEmpty() || m_strMD5.IsEmpty() || m_strLocalFile.IsEmpty() || m_nFileType == -1)) return;
  PX_String(sec, L"URL", m_strURL);
  PX_String(sec, L"MD5", m_strMD5);
  KitPackXml::ExchangeAttributeInt(sec, L"FileType", m_nFileType);
  PX_String(sec, L"LocalFile", m_strLocalFile);
}
