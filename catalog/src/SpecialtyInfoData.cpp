/*
 * Loads the specialty list from one XML file into nodes sorted by SortOrder, and serves them by
 * index or by name as copies. The XML file's folder and ImagePath locate each node's local XML and
 * icon files.
 */
#include "SpecialtyInfoData.h"

#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include <algorithm>

#include "CatalogXmlUtils.h"
#include "FileUtils.h"

bool CSpecialtyInfoData::LoadFromFile(LPCTSTR lpszFileName, LPTSTR lpszError) {
  // Cleared first, so a failed load leaves no nodes.
  m_nodes.clear();
  m_strFileName = lpszFileName;
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
  CString cannotLoad, wrongRoot;
  cannotLoad.Format(L"加载文件 %s 出错！", m_strFileName.GetString());
  wrongRoot.Format(L"OnBeforeExchange false,File=%s.", m_strFileName.GetString());
  const CCatalogResult opened = CatalogXmlUtils::OpenCatalog(px, lpszFileName, cannotLoad, wrongRoot);
  if (!opened) return opened.Report(lpszError);
  PX_String(&px, L"Name", m_strName);
  PX_String(&px, L"ImagePath", m_strImagePath);
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"Specialty"));
  POSITION pos = pEnum->GetPosition();
  while (pos) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    CSpecialtyInfoNode node;
    PX_String(sec, L"Name", node.m_strName);
    PX_String(sec, L"URL", node.m_strURL);
    PX_String(sec, L"LocalFile", node.m_strLocalFile);
    PX_String(sec, L"Icon", node.m_strIcon);
    CString strOrder;
    CatalogXmlUtils::ExchangeElementText(sec, L"SortOrder", strOrder);
    node.m_nSortOrder = CatalogXmlUtils::ToInt(strOrder);
    m_nodes.push_back(node);
  }
  // The sort is stable, so nodes with equal SortOrder keep their file order: orders 2, 1, 2 for A,
  // B, C give B, A, C.
  SortForUI(m_nodes, true);
  return true;
}

CString CSpecialtyInfoData::GetXmlPath() const {
  // With no file loaded, this gives an empty folder rather than one derived from an empty name.
  if (m_strFileName.IsEmpty()) return CString();
  return FileUtils::GetFilePath(m_strFileName);
}

CString CSpecialtyInfoData::GetImagePath() const {
  CString strPath;
  strPath.Format(L"%s%s\\", GetXmlPath().GetString(), m_strImagePath.GetString());
  return strPath;
}

bool CSpecialtyInfoData::GetNode(int nIndex, CSpecialtyInfoNode& node) const {
  if (nIndex < 0 || nIndex >= GetNodeCount()) return false;
  node = m_nodes[nIndex];
  return true;
}

bool CSpecialtyInfoData::GetNode(LPCTSTR lpszName, CSpecialtyInfoNode& node) const {
  for (const CSpecialtyInfoNode& item : m_nodes) {
    // The match ignores case, and the first match wins.
    if (item.m_strName.CompareNoCase(lpszName) == 0) {
      node = item;
      return true;
    }
  }
  return false;
}

// Returns the count whether or not sorting was asked for.
int CSpecialtyInfoData::SortForUI(std::vector<CSpecialtyInfoNode>& nodes, bool bSort) {
  if (bSort) std::stable_sort(nodes.begin(), nodes.end(), CmpSpecialtyInfoNode);
  return static_cast<int>(nodes.size());
}

bool CSpecialtyInfoData::CmpSpecialtyInfoNode(const CSpecialtyInfoNode& left, const CSpecialtyInfoNode& right) {
  return left.m_nSortOrder < right.m_nSortOrder;
}

// Explicit instantiation, so CSingleton<CSpecialtyInfoData> is emitted in this translation unit.
template class CSingleton<CSpecialtyInfoData>;
