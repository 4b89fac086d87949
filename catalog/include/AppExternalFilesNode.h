// The program files of a kit pack, in file order.
#pragma once
#include "CatalogApi.h"

#include <vector>

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>

#include "AppExternalFileItem.h"

class CATALOG_API CAppExternalFilesNode {
 public:
  CAppExternalFilesNode() = default;

  int GetNodeCount() const { return static_cast<int>(m_vecNodes.size()); }
  int GetNodes(std::vector<CAppExternalFileItem>& nodes) const;
  bool AddNode(const CAppExternalFileItem& node);
  // The first item whose LocalFile equals the name without regard to case.
  bool FindNode(const CString& localFile, CAppExternalFileItem& node) const;
  void ClearNodes() { m_vecNodes.clear(); }

  // Reading replaces the list by the FileItem children of the section;
  // writing appends one FileItem per item.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading);

 private:
  std::vector<CAppExternalFileItem> m_vecNodes;
};
