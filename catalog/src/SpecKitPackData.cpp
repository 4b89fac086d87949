/*
 * Loads a kit pack catalogue file into a list of nodes. The factory picks each node's concrete
 * type from the entry's InstallType. The class then answers lookups by index, name or tag and
 * starts downloads on the nodes. Nodes are owned through shared pointers, so the raw pointers
 * handed out stay valid only until the next LoadFromFile or ClearNodes. Icons and downloads go to
 * the image folder that GetImagePath builds from the catalogue file's folder.
 */
#include "SpecKitPackData.h"

#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include <algorithm>
#include <set>

#include "CatalogXmlUtils.h"
#include "FileUtils.h"
#include "KitPackXml.h"
#include "SpecKitPackNodeFactory.h"

void CSpecKitPackData::ClearNodes() { m_nodes.clear(); }

bool CSpecKitPackData::LoadFromFile(LPCTSTR lpszFileName, LPTSTR lpszError) {
  // Cleared first, so a file that fails to open leaves an empty list.
  ClearNodes();
  m_strFileName = lpszFileName;
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
  CString cannotLoad;
  cannotLoad.Format(L"加载工具集合 %s 文件出错！", m_strFileName.GetString());
  const CCatalogResult opened = CatalogXmlUtils::OpenCatalog(px, lpszFileName, cannotLoad);
  if (!opened) return opened.Report(lpszError);
  PX_String(&px, L"Name", m_strName);
  PX_String(&px, L"ImagePath", m_strImagePath);
  // The enum is exchanged as an int and cast back.
  int nType = m_urlType;
  KitPackXml::ExchangeAttributeInt(&px, L"Type", nType);
  m_urlType = static_cast<OV::UrlType>(nType);
  CatalogXmlUtils::ExchangeElementText(&px, L"DescribeUrl", m_strDescribeUrl);
  CatalogXmlUtils::ExchangeElementText(&px, L"VoteUrl", m_strVoteUrl);

  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"KitPack"));
  POSITION pos = pEnum->GetPosition();
  while (pos) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    CString strType;
    CatalogXmlUtils::ExchangeElementText(sec, L"InstallType", strType);
    // An empty InstallType is Unknown, and any other text is converted by ToInt. A value the
    // factory does not handle yields no node, so that entry is skipped.
    OV::InstallType type =
        strType.IsEmpty() ? OV::InstallType_Unknown : static_cast<OV::InstallType>(CatalogXmlUtils::ToInt(strType));
    std::shared_ptr<CSpecKitPackNode> pNode(CSpecKitPackNodeFactory::Creator(type));
    if (!pNode) continue;
    pNode->ExchangeMembers(sec, TRUE);
    m_nodes.push_back(pNode);
  }
  return true;
}

CString CSpecKitPackData::GetImagePath() const {
  CString strPath;
  strPath.Format(L"%s%s\\", FileUtils::GetFilePath(m_strFileName).GetString(), m_strImagePath.GetString());
  return strPath;
}

bool CSpecKitPackData::GetKitPackIndex(LPCTSTR lpszName, int& nIndex) const {
  // Matching ignores case and stops at the first node, so of two packs with the same name only the
  // earlier one can be reached by name.
  nIndex = -1;
  for (size_t i = 0; i < m_nodes.size(); ++i) {
    if (m_nodes[i]->GetName().CompareNoCase(lpszName) == 0) {
      nIndex = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool CSpecKitPackData::GetKitPackNodePtr(int nIndex, CSpecKitPackNode*& pNode) const {
  if (nIndex < 0 || nIndex >= GetKitPackNodeCount()) {
    pNode = nullptr;
    return false;
  }
  pNode = m_nodes[nIndex].get();
  return true;
}

// An unknown name leaves pNode as it was, while a bad index sets it to null.
bool CSpecKitPackData::GetKitPackNodePtr(LPCTSTR lpszName, CSpecKitPackNode*& pNode) const {
  int nIndex;
  if (!GetKitPackIndex(lpszName, nIndex)) return false;
  return GetKitPackNodePtr(nIndex, pNode);
}

bool CSpecKitPackData::GetKitPackName(int nIndex, CString& strName) const {
  CSpecKitPackNode* pNode;
  if (!GetKitPackNodePtr(nIndex, pNode)) return false;
  strName = pNode->GetName();
  return true;
}

bool CSpecKitPackData::GetKitPackIconURL(int nIndex, CString& strUrl) const {
  CSpecKitPackNode* pNode;
  if (!GetKitPackNodePtr(nIndex, pNode)) return false;
  strUrl = pNode->GetIconURL();
  return true;
}

bool CSpecKitPackData::GetKitPackIconURL(LPCTSTR lpszName, CString& strUrl) const {
  int nIndex;
  return GetKitPackIndex(lpszName, nIndex) && GetKitPackIconURL(nIndex, strUrl);
}

bool CSpecKitPackData::GetKitPackIconFile(int nIndex, CString& strFile) const {
  CSpecKitPackNode* pNode;
  if (!GetKitPackNodePtr(nIndex, pNode)) return false;
  strFile = pNode->GetIconLocalFile(GetImagePath());
  // Also returns false when the node gives no file name for the folder.
  return !strFile.IsEmpty();
}

bool CSpecKitPackData::GetKitPackIconFile(LPCTSTR lpszName, CString& strFile) const {
  int nIndex;
  return GetKitPackIndex(lpszName, nIndex) && GetKitPackIconFile(nIndex, strFile);
}

bool CSpecKitPackData::AsyncDownloadKitPack(int nIndex, LPTSTR lpszError) {
  CSpecKitPackNode* pNode;
  if (!GetKitPackNodePtr(nIndex, pNode))
    return CCatalogResult::Error(CCatalogResult::Kind::Failed, L"没有找到索引 %d 对应的节点信息,下载资源失败.", nIndex)
        .Report(lpszError);
  return pNode->AsyncDownloadKitPack(GetImagePath(), lpszError);
}

bool CSpecKitPackData::AsyncDownloadKitPack(LPCTSTR lpszName, LPTSTR lpszError) {
  int nIndex;
  // An unknown name returns false without writing any error text.
  if (!GetKitPackIndex(lpszName, nIndex)) return false;
  return AsyncDownloadKitPack(nIndex, lpszError);
}

namespace {

bool HasTag(const CSpecKitPackNode& node, LPCTSTR lpszTagName) {
  for (const CTagItem& tag : node.GetTagItems())
    if (tag.m_strName.CompareNoCase(lpszTagName) == 0) return true;
  return false;
}

}  // namespace

// Nodes come in list order, and a node is added once however many matching tags it has.
int CSpecKitPackData::GetKitPackNodesByTagName(LPCTSTR lpszTagName, std::vector<CSpecKitPackNode*>& nodes) const {
  nodes.clear();
  for (const auto& pNode : m_nodes)
    if (HasTag(*pNode, lpszTagName)) nodes.push_back(pNode.get());
  return static_cast<int>(nodes.size());
}

// Only the first node carrying the tag, compared without case, gives its download URLs; strUrl is
// left untouched when no node does.
bool CSpecKitPackData::GetUrlByTagName(LPCTSTR lpszTagName, CString& strUrl) const {
  for (const auto& pNode : m_nodes) {
    if (HasTag(*pNode, lpszTagName)) {
      strUrl = pNode->GetDownloadUrls();
      return true;
    }
  }
  return false;
}

// Tags are de-duplicated by exact name, keeping the first occurrence, then stably sorted by
// m_nSortOrder. For example, tags A(2), B(1), A(0) in that order give A(2), B(1), which sort to
// B(1), A(2).
int CSpecKitPackData::GetSortedTagItems(std::vector<CTagItem>& items) const {
  items.clear();
  std::set<std::wstring> seen;
  for (const auto& pNode : m_nodes)
    for (const CTagItem& tag : pNode->GetTagItems())
      if (seen.insert(tag.m_strName.str()).second) items.push_back(tag);
  std::stable_sort(items.begin(), items.end(),
                   [](const CTagItem& a, const CTagItem& b) { return a.m_nSortOrder < b.m_nSortOrder; });
  return static_cast<int>(items.size());
}
