/*
 * Holds a kit pack's program files as a list that is exchanged with the FileItem children of a
 * catalogue section.
 */
#include "AppExternalFilesNode.h"

#include "CatalogXmlUtils.h"

int CAppExternalFilesNode::GetNodes(std::vector<CAppExternalFileItem>& nodes) const {
  nodes = m_vecNodes;
  return static_cast<int>(nodes.size());
}

bool CAppExternalFilesNode::AddNode(const CAppExternalFileItem& node) {
  m_vecNodes.push_back(node);
  return true;
}

// Matching ignores case and copies out the first match; AddNode accepts duplicates, so a later
// duplicate is never found here.
bool CAppExternalFilesNode::FindNode(const CString& localFile, CAppExternalFileItem& node) const {
  for (const CAppExternalFileItem& item : m_vecNodes) {
    if (item.GetLocalFileName().CompareNoCase(localFile) == 0) {
      node = item;
      return true;
    }
  }
  return false;
}

void CAppExternalFilesNode::ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading) {
  CatalogXmlUtils::ExchangeItems(sec, L"FileItem", m_vecNodes, nLoading);
}
