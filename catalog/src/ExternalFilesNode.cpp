/*
 * Holds a package's external files in file order and reads or writes them as repeated FileItem
 * children. Lookups match the local file name without regard to case. Callers check the unpacked
 * folder with VerifySources before DownloadFiles, so nothing is copied unless every source matches
 * its MD5.
 */
#include "ExternalFilesNode.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogXmlUtils.h"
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

// Keeps going after a failed file, so every error is logged, and returns false if any one of them
// failed.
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
  CatalogXmlUtils::ExchangeItems(sec, L"FileItem", m_items, bLoading);
}
