/*
 * Resolves a specialty's XML and icon files inside the folders of the loaded specialty list. It
 * fetches each specialty's XML at most once per process, counting only successful downloads.
 */
#include "SpecialtyInfoNode.h"

#include <set>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "InternetUtils.h"
#include "KitPackUtils.h"
#include "SpecialtyInfoData.h"

namespace {

// The specialties whose catalogue this process has fetched, under their lock.
std::set<CString>& FetchedNames() {
  // Function-local statics, so they are built on first use regardless of static initialisation
  // order.
  static std::set<CString> s_names;
  return s_names;
}

CCriticalSection& FetchedNamesLock() {
  static CCriticalSection s_lock;
  return s_lock;
}

}  // namespace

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
    CSingleLock lock(&FetchedNamesLock(), TRUE);
    // Once a name is fetched, later calls return true without going to the network.
    if (FetchedNames().count(m_strName)) return true;
  }
  // The lock is not held during the download, and only a success records the name, so a failed
  // fetch is tried again on the next call.
  if (InternetUtils::RepeatDownload(m_strURL, strFile, 5, lpszError) != 1) return false;
  CSingleLock lock(&FetchedNamesLock(), TRUE);
  FetchedNames().insert(m_strName);
  return true;
}
