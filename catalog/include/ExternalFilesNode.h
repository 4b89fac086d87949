// The program files listed in a CAD plug-in package, in their order.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "ExternalFileItem.h"

class AFX_EXT_CLASS CExternalFilesNode {
 public:
  CExternalFilesNode() = default;
  CExternalFilesNode(const CExternalFilesNode&) = default;
  CExternalFilesNode& operator=(const CExternalFilesNode&) = default;
  virtual ~CExternalFilesNode() = default;

  int GetNodeCount() const { return static_cast<int>(m_items.size()); }
  // The first item whose LocalFile equals the text without regard to case.
  bool FindNode(LPCTSTR lpszLocalFile, CExternalFileItem& item) const;
  bool AddNode(const CExternalFileItem& item);
  int GetNodes(std::vector<CExternalFileItem>& items) const;
  void ClearNodes() { m_items.clear(); }

  // Whether every item's file is in the unpacked package and matches its MD5.
  bool VerifySources(LPCTSTR lpszSrcFolder) const;
  // Puts every item in place; false when any failed (the others are still
  // tried).
  bool DownloadFiles(LPCTSTR lpszSrcFolder) const;

  // One FileItem element per item.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

 private:
  std::vector<CExternalFileItem> m_items;
};
