/*
 * Holds a menu item's children by value and answers lookups over that tree; icon paths resolve
 * against the toolbar singleton's image folder.
 */
#include "TopMenuNode.h"

#include "CatalogUtils.h"
#include "TopToolbarData.h"

int CTopMenuNode::GetChildNodes(std::vector<CTopMenuNode>& nodes) const {
  // Copies the whole child list out; the count is the copy's size.
  nodes = m_vecChildNodes;
  return static_cast<int>(nodes.size());
}

bool CTopMenuNode::AddChild(const CTopMenuNode& node) {
  m_vecChildNodes.push_back(node);
  return true;
}

bool CTopMenuNode::AddChild(CTopMenuNode&& node) {
  m_vecChildNodes.push_back(std::move(node));
  return true;
}

// Depth-first, testing each child before its own subtree, so the first match in that order wins;
// the node is copied out with its whole subtree.
bool CTopMenuNode::FindChildNode(const CString& text, CTopMenuNode& node) const {
  for (const CTopMenuNode& child : m_vecChildNodes) {
    if (child.m_strText.CompareNoCase(text) == 0) {
      node = child;
      return true;
    }
    if (child.FindChildNode(text, node)) return true;
  }
  return false;
}

CString CTopMenuNode::GetIconFile() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strIcon)) return CString();
  return CTopToolbarData::GetSingleton().GetImagePath() + m_strIcon;
}
