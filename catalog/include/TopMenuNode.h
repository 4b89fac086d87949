// One item of a top-bar button's menu, with its sub-items.
#pragma once
#include "CatalogApi.h"

#include <vector>

#include <win/Platform.h>

class CATALOG_API CTopMenuNode {
 public:
  CTopMenuNode() = default;

  bool HasChild() const { return !m_vecChildNodes.empty(); }
  int GetChildNodeCount() const { return static_cast<int>(m_vecChildNodes.size()); }
  int GetChildNodes(std::vector<CTopMenuNode>& nodes) const;
  bool AddChild(const CTopMenuNode& node);
  bool AddChild(CTopMenuNode&& node);
  void ClearChildNodes() { m_vecChildNodes.clear(); }
  // Depth first, in menu order: each sub-item, then its own sub-items,
  // before the next sub-item. Texts compare without regard to case.
  bool FindChildNode(const CString& text, CTopMenuNode& node) const;
  // The icon folder of the top tool bar followed by Icon; empty when Icon
  // is not a plain file name.
  CString GetIconFile() const;

  CString m_strText;
  CString m_strCommand;
  CString m_strIconURL;
  CString m_strIcon;
  CString m_strToolTips;

 private:
  friend class CTopToolbarData;
  std::vector<CTopMenuNode> m_vecChildNodes;
};
