#include "MenuFileItem.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "FileUtils.h"
#include "KitPackUtils.h"

CString CMenuFileItem::GetLocalFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strXmlFile)) return CString();
  return CatalogUtils::GetPlatformDir() + m_strXmlFile;
}

CString CMenuFileItem::GetSourceFile(LPCTSTR lpszSrcFolder) const {
  if (!CatalogUtils::IsSafeRelativeName(m_strURL, true)) return CString();
  return CString(lpszSrcFolder) + m_strURL;
}

bool CMenuFileItem::VerifyMD5() const { return KitPackUtils::IsFileMD5(GetLocalFile(), m_strMD5); }

bool CMenuFileItem::VerifySource(LPCTSTR lpszSrcFolder) const {
  CString strSource = GetSourceFile(lpszSrcFolder);
  return !strSource.IsEmpty() && KitPackUtils::IsFileMD5(strSource, m_strMD5);
}

bool CMenuFileItem::DownloadMenuFile(LPCTSTR lpszSrcFolder, LPTSTR lpszError) const {
  CString strLocal = GetLocalFile();
  CString strText;
  if (strLocal.IsEmpty()) {
    strText.Format(L"菜单文件名 %s 无效。", m_strXmlFile.GetString());
    CatalogXmlUtils::SetErrorText(lpszError, L"%s", strText.GetString());
    return false;
  }
  if (FileUtils::IsExist(strLocal) && VerifyMD5()) return true;
  if (!VerifySource(lpszSrcFolder)) {
    strText.Format(L"菜单文件 %s 与其MD5不符。", m_strURL.GetString());
    CatalogXmlUtils::SetErrorText(lpszError, L"%s", strText.GetString());
    return false;
  }
  if (!FileUtils::CopyFile(GetSourceFile(lpszSrcFolder), strLocal, true)) {
    strText.Format(L"复制菜单文件 %s 失败。", strLocal.GetString());
    CatalogXmlUtils::SetErrorText(lpszError, L"%s", strText.GetString());
    return false;
  }
  return true;
}

void CMenuFileItem::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  if (!bLoading && (m_strURL.IsEmpty() || m_strMD5.IsEmpty() || m_strXmlFile.IsEmpty())) return;
  PX_String(sec, L"URL", m_strURL);
  PX_String(sec, L"MD5", m_strMD5);
  PX_String(sec, L"XmlFile", m_strXmlFile);
}
