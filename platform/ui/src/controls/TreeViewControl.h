// The tree view control: items with text, data and state under parents,
// navigation, the caret selection with its notification, expansion and painting.
#pragma once

#include "controls/ItemViewControl.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace ktn::ui::detail {

class TreeViewControl : public ItemViewControl {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  struct Node {
    std::wstring text;
    LPARAM data = 0;
    UINT state = 0;
    int image = 0, selImage = 0;
    int children = 0;  // as told by TVIF_CHILDREN: 1 (or the callback) shows a button before children exist
    Node* parent = nullptr;
    std::vector<Node*> kids;
  };

  static HTREEITEM Handle(Node* n);
  static int Depth(Node* n);
  static bool HasButton(Node* n);
  bool HasNextSibling(Node* n);
  // The dotted lines of TVS_HASLINES in the row of n, whose content starts at x.
  void PaintLines(HDC dc, Node* n, int x, int y, int rowHeight, int indent, bool atRoot);
  // The item of a handle; null for the root and for a handle that is no item (any more).
  Node* NodeOf(HTREEITEM h) const;
  std::vector<Node*>& Siblings(Node* n);
  void Erase(Node* n);
  // The item shown after n (the first one for null) when the collapsed ones are skipped.
  Node* NextVisible(Node* n);
  // Moves the caret to n, expanding its parents, and tells the parent window.
  void Select(Node* n);
  // Expands, collapses or toggles with the notifications; FALSE when the parent refuses.
  BOOL Expand(Node* n, UINT code);

  Node m_root;
  Node* m_caret = nullptr;
  std::vector<std::unique_ptr<Node>> m_store;  // every node ever made; freed with the control
  std::unordered_set<Node*> m_live;            // the items not deleted: every handle is checked against them
  HIMAGELIST m_images = nullptr;
  HIMAGELIST m_stateImages = nullptr;
};

}  // namespace ktn::ui::detail
