#include "ExternalFilesNode.h"

#include <xml/XTPPropExchangeSection.h>

#include "DebugUtils.h"

bool CExternalFilesNode::FindNode(LPCTSTR lpszLocalFile, CExternalFileItem& item) const {
  for (const CExternalFileItem& node : m_items) {
    if (node.m_strLocalFile.CompareNoCase(lpszLocalFile) == 0) {
      item = node;
      return true;
    }
  }
  return false;
}

bool CExternalFilesNode::AddNode(const CExternalFileItem& item) {
  m_items.push_back(item);
  return true;
}

int CExternalFilesNode::GetNodes(std::vector<CExternalFileItem>& items) const {
  items = m_items;
  return static_cast<int>(items.size());
}

bool CExternalFilesNode::VerifySources(LPCTSTR lpszSrcFolder) const {
  for (const CExternalFileItem& item : m_items)
    if (!item.VerifySource(lpszSrcFolder)) return false;
  return true;
}

bool CExternalFilesNode::DownloadFiles(LPCTSTR lpszSrcFolder) const {
  bool bAll = true;
  for (const CExternalFileItem& item : m_items) {
    TCHAR szError[MAX_PATH] = {0};
    if (!item.DownloadExternalFile(lpszSrcFolder, szError)) {
      DebugUtils::DebugPrintf(L"%s\n", szError);
      bAll = false;
    }
  }
  return bAll;
}

void CExternalFilesNode::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  if (bLoading) {
    m_items.clear();
    CXTPPropExchangeEnumeratorPtr pEnum(sec->GetEnumerator(L"FileItem"));
    POSITION pos = pEnum->GetPosition();
    while (pos) {
      CXTPPropExchangeSection secItem(pEnum->GetNext(pos));
      CExternalFileItem item;
      item.ExchangeMembers(secItem, bLoading);
      m_items.push_back(item);
    }
    return;
  }
  if (m_items.empty()) return;
  CXTPPropExchangeEnumeratorPtr pEnum(sec->GetEnumerator(L"FileItem"));
  POSITION pos = pEnum->GetPosition(static_cast<DWORD>(m_items.size()));
  for (CExternalFileItem& item : m_items) {
    CXTPPropExchangeSection secItem(pEnum->GetNext(pos));
    item.ExchangeMembers(secItem, bLoading);
  }
}
