#include "ExternalFileItem.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "KitPackUtils.h"
#include "KitPackXml.h"

CString CExternalFileItem::GetLocalFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strLocalFile, true)) return CString();
  return CatalogUtils::GetExternalDir() + m_strLocalFile;
}

CString CExternalFileItem::GetSourceFile(LPCTSTR lpszSrcFolder) const {
  if (!CatalogUtils::IsSafeRelativeName(m_strURL, true)) return CString();
  return CString(lpszSrcFolder) + m_strURL;
}

bool CExternalFileItem::VerifyMD5() const { return KitPackUtils::IsFileMD5(GetLocalFile(), m_strMD5); }

bool CExternalFileItem::VerifySource(LPCTSTR lpszSrcFolder) const {
  CString strSource = GetSourceFile(lpszSrcFolder);
  return !strSource.IsEmpty() && KitPackUtils::IsFileMD5(strSource, m_strMD5);
}

bool CExternalFileItem::DownloadExternalFile(LPCTSTR lpszSrcFolder, LPTSTR lpszError) const {
  CString strLocal = GetLocalFile();
  CString strText;
  if (strLocal.IsEmpty()) {
    strText.Format(L"扩展程序文件的本地路径 %s 无效。", m_strLocalFile.GetString());
    CatalogXmlUtils::SetErrorText(lpszError, L"%s", strText.GetString());
    return false;
  }
  if (FileUtils::IsExist(strLocal) && VerifyMD5()) return true;
  if (!VerifySource(lpszSrcFolder)) {
    strText.Format(L"扩展程序文件 %s 与其MD5不符。", m_strURL.GetString());
    CatalogXmlUtils::SetErrorText(lpszError, L"%s", strText.GetString());
    return false;
  }
  if (!FileUtils::CopyFile(GetSourceFile(lpszSrcFolder), strLocal, true)) {
    strText.Format(L"复制扩展程序文件 %s 失败。", strLocal.GetString());
    CatalogXmlUtils::SetErrorText(lpszError, L"%s", strText.GetString());
    return false;
  }
  return true;
}

void CExternalFileItem::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  if (!bLoading && (m_strURL.IsEmpty() || m_strMD5.IsEmpty() || m_strLocalFile.IsEmpty() || m_nFileType == -1)) return;
  PX_String(sec, L"URL", m_strURL);
  PX_String(sec, L"MD5", m_strMD5);
  KitPackXml::ExchangeAttributeInt(sec, L"FileType", m_nFileType);
  PX_String(sec, L"LocalFile", m_strLocalFile);
}
