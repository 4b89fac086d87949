#include "AppExternalFilesNode.h"

int CAppExternalFilesNode::GetNodes(std::vector<CAppExternalFileItem>& nodes) const {
  nodes = m_vecNodes;
  return static_cast<int>(nodes.size());
}

bool CAppExternalFilesNode::AddNode(const CAppExternalFileItem& node) {
  m_vecNodes.push_back(node);
  return true;
}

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
  CXTPPropExchangeEnumeratorPtr pEnum(sec->GetEnumerator(L"FileItem"));
  if (nLoading) {
    m_vecNodes.clear();
    for (POSITION pos = pEnum->GetPosition(); pos;) {
      CXTPPropExchangeSection item(pEnum->GetNext(pos));
      CAppExternalFileItem node;
      node.ExchangeMembers(item, 1);
      m_vecNodes.push_back(node);
    }
    return;
  }
  POSITION pos = pEnum->GetPosition(static_cast<DWORD>(m_vecNodes.size()));
  for (CAppExternalFileItem& node : m_vecNodes) {
    CXTPPropExchangeSection item(pEnum->GetNext(pos));
    node.ExchangeMembers(item, 0);
  }
}
