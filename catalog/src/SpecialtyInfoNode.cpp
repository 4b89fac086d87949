#include "SpecialtyInfoNode.h"

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "InternetUtils.h"
#include "KitPackUtils.h"
#include "SpecialtyInfoData.h"

std::map<CString, bool>& CSpecialtyInfoNode::SuccessFlags() {
  static std::map<CString, bool> s_mapNameToSuccessFlag;
  return s_mapNameToSuccessFlag;
}

std::mutex& CSpecialtyInfoNode::SuccessFlagsLock() {
  static std::mutex s_lock;
  return s_lock;
}

CString CSpecialtyInfoNode::GetXmlFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strLocalFile)) return CString();
  return CSingleton<CSpecialtyInfoData>::GetSingletonPtr()->GetXmlPath() + m_strLocalFile;
}

CString CSpecialtyInfoNode::GetIconFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strIcon)) return CString();
  return CSingleton<CSpecialtyInfoData>::GetSingletonPtr()->GetImagePath() + m_strIcon;
}

bool CSpecialtyInfoNode::DownloadXml(LPTSTR lpszError) const {
  if (m_strURL.IsEmpty() || m_strLocalFile.IsEmpty()) {
    CatalogXmlUtils::SetErrorText(lpszError, L"节点XML文件的URL地址和名称均不能为空。");
    return false;
  }
  CString strFile = GetXmlFile();
  if (strFile.IsEmpty()) {
    CatalogXmlUtils::SetErrorText(lpszError, L"节点XML文件的名称 %s 无效。", m_strLocalFile.GetString());
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(SuccessFlagsLock());
    auto it = SuccessFlags().find(m_strName);
    if (it != SuccessFlags().end() && it->second) return true;
  }
  if (InternetUtils::RepeatDownload(m_strURL, strFile, 5, lpszError) != 1) return false;
  std::lock_guard<std::mutex> lock(SuccessFlagsLock());
  SuccessFlags()[m_strName] = true;
  return true;
}
