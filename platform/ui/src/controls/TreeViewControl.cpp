/*
 * Keeps a tree of Node objects owned by m_store and hands out their addresses as HTREEITEM
 * handles, with m_live holding the nodes still in the tree so that NodeOf turns a deleted or
 * foreign handle into null. Top-level nodes sit in m_root.kids with a null parent, and each kids
 * vector gives sibling order. The rows are the visible nodes in the order NextVisible walks them,
 * at RowHeight apart; hit testing, the arrow keys, TVM_GETITEMRECT and Paint all share that walk.
 * m_caret is the one selected node, and Select and Expand keep the node states in step with it and
 * notify the parent.
 */
#include "controls/TreeViewControl.h"

#include <ui/ImageList.h>

#include <algorithm>
#include <cwchar>

namespace ktn::ui::detail {

HTREEITEM TreeViewControl::Handle(Node* n) { return reinterpret_cast<HTREEITEM>(n); }

TreeViewControl::Node* TreeViewControl::NodeOf(HTREEITEM h) const {
  if (!h || h == TVI_ROOT) return nullptr;
  auto* n = reinterpret_cast<Node*>(h);
  // A deleted node's storage stays in m_store, so its address can still be looked up in m_live and
  // yields null instead of a node.
  return m_live.count(n) ? n : nullptr;
}

std::vector<TreeViewControl::Node*>& TreeViewControl::Siblings(Node* n) {
  // Top-level nodes have a null parent, so their sibling list is m_root.kids.
  return n->parent ? n->parent->kids : m_root.kids;
}

// Removes n and all its descendants from m_live and drops the caret if it was among them;
// unlinking n from its parent's list is left to the caller.
void TreeViewControl::Erase(Node* n) {
  for (Node* k : std::vector<Node*>(n->kids)) Erase(k);
  m_live.erase(n);
  if (m_caret == n) m_caret = nullptr;
}

// Walks the expanded nodes in pre-order. A null n gives the first top-level node, an expanded node
// with kids gives its first kid, and otherwise the result is the next sibling of n or of its
// nearest ancestor that has one. For A expanded with kids A1 and A2, followed by B, the walk is A,
// A1, A2, B.
TreeViewControl::Node* TreeViewControl::NextVisible(Node* n) {
  if (!n) return m_root.kids.empty() ? nullptr : m_root.kids.front();
  if ((n->state & TVIS_EXPANDED) && !n->kids.empty()) return n->kids.front();
  for (Node* p = n; p; p = p->parent) {
    auto& sib = Siblings(p);
    auto it = std::find(sib.begin(), sib.end(), p);
    if (it != sib.end() && it + 1 != sib.end()) return *(it + 1);
  }
  return nullptr;
}

int TreeViewControl::Depth(Node* n) {
  int d = 0;
  for (Node* p = n->parent; p; p = p->parent) ++d;
  return d;
}

void TreeViewControl::Select(Node* n) {
  Node* old = m_caret;
  // Reselecting the current node changes nothing and sends no notification.
  if (old == n) return;
  if (old) old->state &= ~TVIS_SELECTED;
  m_caret = n;
  if (n) {
    n->state |= TVIS_SELECTED;
    // Selecting a node opens each of its ancestors by setting the flag directly, without
    // TVN_ITEMEXPANDING, so the node is on a visible row.
    for (Node* p = n->parent; p; p = p->parent) p->state |= TVIS_EXPANDED;
  }
  NMTREEVIEW nm{};
  nm.itemOld.hItem = Handle(old);
  nm.itemOld.lParam = old ? old->data : 0;
  nm.itemNew.hItem = Handle(n);
  nm.itemNew.lParam = n ? n->data : 0;
  nm.itemNew.mask = nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  Invalidate();
  // The notification goes out after the caret has moved, so a handler already sees the new
  // selection.
  SendNotify(nm.hdr, TVN_SELCHANGEDW);
}

// A node gets a button when it has kids or when cChildren was set nonzero for it.
bool TreeViewControl::HasButton(Node* n) { return !n->kids.empty() || n->children != 0; }

BOOL TreeViewControl::Expand(Node* n, UINT code) {
  bool open = (n->state & TVIS_EXPANDED) != 0;
  // TVE_TOGGLE flips the state; otherwise only TVE_EXPAND opens, and any other code closes.
  bool want = code == TVE_TOGGLE ? !open : code == TVE_EXPAND;
  // A node already in the wanted state returns TRUE without sending notifications.
  if (want == open) return TRUE;
  NMTREEVIEW nm{};
  nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
  nm.itemNew.hItem = Handle(n);
  nm.itemNew.lParam = n->data;
  nm.itemNew.state = n->state;
  nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  // A nonzero answer to TVN_ITEMEXPANDINGW vetoes the change, leaving the state as it was and
  // returning FALSE.
  if (SendNotify(nm.hdr, TVN_ITEMEXPANDINGW)) return FALSE;
  if (want)
    n->state |= TVIS_EXPANDED;
  else
    n->state &= ~TVIS_EXPANDED;
  nm.itemNew.state = n->state;
  SendNotify(nm.hdr, TVN_ITEMEXPANDEDW);
  Invalidate();
  return TRUE;
}

LRESULT TreeViewControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TVM_INSERTITEMW: {
      auto* is = reinterpret_cast<TVINSERTSTRUCTW*>(lParam);
      if (!is) return 0;
      Node* parent = NodeOf(is->hParent);
      // A parent handle that is neither null nor TVI_ROOT but is not live fails with 0 before
      // anything is allocated.
      if (is->hParent && is->hParent != TVI_ROOT && !parent) return 0;
      auto node = std::make_unique<Node>();
      Node* n = node.get();
      m_store.push_back(std::move(node));
      m_live.insert(n);
      n->parent = parent;
      if ((is->item.mask & TVIF_TEXT) && is->item.pszText && is->item.pszText != LPSTR_TEXTCALLBACKW)
        n->text = is->item.pszText;
      if (is->item.mask & TVIF_PARAM) n->data = is->item.lParam;
      // The selected bit is stripped, so only Select sets TVIS_SELECTED, keeping it together with
      // m_caret.
      if (is->item.mask & TVIF_STATE) n->state = is->item.state & is->item.stateMask & ~TVIS_SELECTED;
      if (is->item.mask & TVIF_IMAGE) n->image = is->item.iImage;
      if (is->item.mask & TVIF_SELECTEDIMAGE) n->selImage = is->item.iSelectedImage;
      if (is->item.mask & TVIF_CHILDREN) n->children = is->item.cChildren;
      auto& sib = parent ? parent->kids : m_root.kids;
      if (is->hInsertAfter == TVI_FIRST) {
        sib.insert(sib.begin(), n);
      } else if (is->hInsertAfter == TVI_SORT) {
        // TVI_SORT inserts before the first sibling whose text is greater, compared
        // case-insensitively, so "b" goes after "a" and "B" and before "c".
        auto it = std::find_if(sib.begin(), sib.end(),
                               [&](Node* o) { return _wcsicmp(o->text.c_str(), n->text.c_str()) > 0; });
        sib.insert(it, n);
      } else if (Node* after = NodeOf(is->hInsertAfter); after && after->parent == parent) {
        sib.insert(std::find(sib.begin(), sib.end(), after) + 1, n);
      } else {
        sib.push_back(n);
      }
      Invalidate();
      return reinterpret_cast<LRESULT>(Handle(n));
    }
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      // the parent hears that the selection goes while the selected item still exists
      if (!h || h == TVI_ROOT) {
        Select(nullptr);
        for (Node* k : std::vector<Node*>(m_root.kids)) Erase(k);
        m_root.kids.clear();
        Invalidate();
        return TRUE;
      }
      Node* n = NodeOf(h);
      if (!n) return FALSE;
      // If the caret is n or lies inside n's subtree, the selection is cleared first, so the
      // notification names an item that still exists.
      for (Node* c = m_caret; c; c = c->parent)
        if (c == n) {
          Select(nullptr);
          break;
        }
      auto& sib = Siblings(n);
      // n is unlinked from its siblings here, because Erase only removes nodes from m_live.
      sib.erase(std::remove(sib.begin(), sib.end(), n), sib.end());
      Erase(n);
      Invalidate();
      return TRUE;
    }
    case TVM_SETIMAGELIST: {
      // TVSIL_STATE picks the state image list, and any other wParam picks the normal list.
      HIMAGELIST& slot = wParam == TVSIL_STATE ? m_stateImages : m_images;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? m_stateImages : m_images);
    case TVM_GETCOUNT:
      // The count is every live node at any depth, whether visible or not.
      return static_cast<LRESULT>(m_live.size());
    case TVM_GETNEXTITEM: {
      Node* n = NodeOf(reinterpret_cast<HTREEITEM>(lParam));
      switch (wParam) {
        case TVGN_ROOT:
          return reinterpret_cast<LRESULT>(m_root.kids.empty() ? nullptr : Handle(m_root.kids.front()));
        case TVGN_CARET:
          return reinterpret_cast<LRESULT>(Handle(m_caret));
        case TVGN_CHILD: {
          auto& kids = n ? n->kids : m_root.kids;
          // A null handle or TVI_ROOT means the top level; any other handle that did not resolve
          // to a live node gives 0.
          if (!n && lParam && reinterpret_cast<HTREEITEM>(lParam) != TVI_ROOT) return 0;
          return reinterpret_cast<LRESULT>(kids.empty() ? nullptr : Handle(kids.front()));
        }
        case TVGN_PARENT:
          return n ? reinterpret_cast<LRESULT>(Handle(n->parent)) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!n) return 0;
          auto& sib = Siblings(n);
          auto it = std::find(sib.begin(), sib.end(), n);
          if (wParam == TVGN_NEXT)
            return reinterpret_cast<LRESULT>((it + 1) == sib.end() ? nullptr : Handle(*(it + 1)));
          return reinterpret_cast<LRESULT>(it == sib.begin() ? nullptr : Handle(*(it - 1)));
        }
        case TVGN_FIRSTVISIBLE:
          return reinterpret_cast<LRESULT>(Handle(NextVisible(nullptr)));
        case TVGN_NEXTVISIBLE:
          return n ? reinterpret_cast<LRESULT>(Handle(NextVisible(n))) : 0;
      }
      return 0;
    }
    case TVM_SELECTITEM: {
      // Only caret selection is handled; other codes report success without changing anything.
      if ((wParam & 0xFF) != TVGN_CARET) return TRUE;
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      Node* n = NodeOf(h);
      // A null handle clears the selection, while a handle that is not live returns FALSE.
      if (h && !n) return FALSE;
      Select(n);
      return TRUE;
    }
    case TVM_GETITEMW: {
      auto* it = reinterpret_cast<TVITEMW*>(lParam);
      Node* n = it ? NodeOf(it->hItem) : nullptr;
      if (!n) return FALSE;
      if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        // The text is cut to cchTextMax - 1 characters and always terminated.
        int c = std::min<int>(static_cast<int>(n->text.size()), it->cchTextMax - 1);
        std::wmemcpy(it->pszText, n->text.c_str(), static_cast<size_t>(c));
        it->pszText[c] = 0;
      }
      if (it->mask & TVIF_PARAM) it->lParam = n->data;
      // A stateMask of zero returns all of the low 16 state bits.
      if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFF);
      // A node with kids reports 1; a node without kids reports the cChildren value it was given.
      if (it->mask & TVIF_CHILDREN) it->cChildren = n->kids.empty() ? n->children : 1;
      if (it->mask & TVIF_IMAGE) it->iImage = n->image;
      if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selImage;
      return TRUE;
    }
    case TVM_SETITEMW: {
      auto* it = reinterpret_cast<TVITEMW*>(lParam);
      Node* n = it ? NodeOf(it->hItem) : nullptr;
      if (!n) return FALSE;
      if ((it->mask & TVIF_TEXT) && it->pszText) n->text = it->pszText;
      if (it->mask & TVIF_PARAM) n->data = it->lParam;
      // Only the bits in stateMask change; the other state bits are kept.
      if (it->mask & TVIF_STATE) n->state = (n->state & ~it->stateMask) | (it->state & it->stateMask);
      if (it->mask & TVIF_IMAGE) n->image = it->iImage;
      if (it->mask & TVIF_SELECTEDIMAGE) n->selImage = it->iSelectedImage;
      if (it->mask & TVIF_CHILDREN) n->children = it->cChildren;
      Invalidate();
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* n = NodeOf(reinterpret_cast<HTREEITEM>(lParam));
      if (!n) return FALSE;
      return Expand(n, static_cast<UINT>(wParam) & 3);
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = NodeOf(reinterpret_cast<HTREEITEM>(lParam));
      // Opens every ancestor directly, without the expand notifications, so the node lands on a
      // visible row.
      for (Node* p = n ? n->parent : nullptr; p; p = p->parent) p->state |= TVIS_EXPANDED;
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return FALSE;
      // The caller passes the item's handle in the first bytes of the RECT, which are read before
      // the rectangle overwrites them.
      Node* target = NodeOf(*reinterpret_cast<HTREEITEM*>(lParam));
      int rh = RowHeight(), y = 0;
      // y advances one row per visible node: with rh 16, the third visible row gets y 32.
      for (Node* n = NextVisible(nullptr); n; n = NextVisible(n), y += rh)
        if (n == target) {
          RECT c;
          GetClientRect(m_hwnd, &c);
          *rc = RECT{0, y, c.right, y + rh};
          return TRUE;
        }
      return FALSE;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(m_hwnd);
      int rh = RowHeight(), y = GET_Y_LPARAM(lParam);
      Node* n = NextVisible(nullptr);
      // The row index is y / rh: y 40 with rh 16 gives row 2, the third visible node, and the walk
      // stops early if there are fewer rows.
      for (int row = 0; n && row < y / rh; ++row) n = NextVisible(n);
      if (n) {
        DWORD style = Style();
        // x is where the item's content starts, one indent per depth plus one more with
        // TVS_LINESATROOT: depth 1 with that style gives 2 + 2*19 = 40. A click left of x on a
        // node with a button toggles it instead of selecting it.
        int x = 2 + (Depth(n) + ((style & TVS_LINESATROOT) ? 1 : 0)) * 19;
        if (GET_X_LPARAM(lParam) < x && HasButton(n))
          Expand(n, TVE_TOGGLE);
        else
          Select(n);
        Invalidate();
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // This toggles the caret, which the first click of the pair has just selected.
      if (m_caret && HasButton(m_caret)) Expand(m_caret, TVE_TOGGLE);
      SendNotify(NM_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      Node* c = m_caret;
      switch (wParam) {
        case VK_DOWN: {
          Node* next = NextVisible(c);
          if (next) Select(next);
          return 0;
        }
        case VK_UP: {
          Node* prev = nullptr;
          // Keeps the row before the caret; with no caret, prev ends as the last visible row.
          for (Node* n = NextVisible(nullptr); n && n != c; n = NextVisible(n)) prev = n;
          if (prev) Select(prev);
          return 0;
        }
        case VK_RIGHT:
          // Right opens a collapsed node, or moves to the first kid of an open one.
          if (c && HasButton(c)) {
            if (!(c->state & TVIS_EXPANDED))
              Expand(c, TVE_EXPAND);
            else if (!c->kids.empty())
              Select(c->kids.front());
          }
          return 0;
        case VK_LEFT:
          // Left closes an open node, or otherwise moves to the parent.
          if (c && (c->state & TVIS_EXPANDED))
            Expand(c, TVE_COLLAPSE);
          else if (c && c->parent)
            Select(c->parent);
          return 0;
      }
      // Other keys are swallowed here and are not passed to ItemViewControl.
      return 0;
    }
  }
  return ItemViewControl::WindowProc(msg, wParam, lParam);
}

void TreeViewControl::Paint(HDC dc, const RECT& r) {
  HGDIOBJ old = BeginRows(dc, r);
  DWORD style = Style();
  int rh = RowHeight(), indent = 19, y = 0;
  bool focus = GetFocus() == m_hwnd;
  bool buttons = (style & TVS_HASBUTTONS) != 0, atRoot = (style & TVS_LINESATROOT) != 0;
  bool lines = (style & TVS_HASLINES) != 0;
  // Painting stops at the first row below the bottom of the update rectangle.
  for (Node* n = NextVisible(nullptr); n && y < r.bottom; n = NextVisible(n), y += rh) {
    int x = 2 + (Depth(n) + (atRoot ? 1 : 0)) * indent;
    if (lines) PaintLines(dc, n, x, y, rh, indent, atRoot);
    // The button sits in the indent column left of x, and top-level nodes get one only with
    // TVS_LINESATROOT; the horizontal bar is always drawn, and a collapsed node adds the vertical
    // bar to make a plus.
    if (buttons && HasButton(n) && (atRoot || n->parent)) {
      RECT b{x - indent + 5, y + rh / 2 - 4, x - indent + 14, y + rh / 2 + 5};
      FrameRect(dc, &b, GetSysColorBrush(COLOR_3DSHADOW));
      RECT h{b.left + 2, y + rh / 2, b.right - 2, y + rh / 2 + 1};
      FillRect(dc, &h, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      if (!(n->state & TVIS_EXPANDED)) {
        RECT v{b.left + 4, b.top + 2, b.left + 5, b.bottom - 2};
        FillRect(dc, &v, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
    }
    if (m_images) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(m_images, &cx, &cy);
      // The caret node is drawn with its selected image and every other node with its normal
      // image.
      ImageList_Draw(m_images, n == m_caret ? n->selImage : n->image, dc, x, y + (rh - cy) / 2, ILD_TRANSPARENT);
      x += cx + 2;
    }
    SIZE ts{};
    GetTextExtentPoint32W(dc, n->text.c_str(), static_cast<int>(n->text.size()), &ts);
    RECT tr{x, y, x + ts.cx + 4, y + rh};
    // When focused the caret gets the highlight colours; when unfocused, TVS_SHOWSELALWAYS keeps a
    // face-coloured band with normal text.
    bool sel = n == m_caret && (focus || (style & TVS_SHOWSELALWAYS));
    if (sel) FillRect(dc, &tr, GetSysColorBrush(focus ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    SetTextColor(dc, GetSysColor(sel && focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    tr.left += 2;
    DrawTextW(dc, n->text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
}

bool TreeViewControl::HasNextSibling(Node* n) {
  std::vector<Node*>& sibs = Siblings(n);
  // Only the last node in its sibling list has no next sibling.
  return !sibs.empty() && sibs.back() != n;
}

void TreeViewControl::PaintLines(HDC dc, Node* n, int x, int y, int rh, int indent, bool atRoot) {
  // Dotted lines: from the item to its parent's line, on down to the next
  // sibling, and through the row for every ancestor that has one further down.
  COLORREF ink = GetSysColor(COLOR_GRAYTEXT);
  auto vertical = [&](int lx, int from, int to) {
    // Dots go on even y only, so the dotted lines of adjacent rows line up whatever parity y has.
    for (int ly = from + ((from & 1) ? 1 : 0); ly < to; ly += 2) SetPixel(dc, lx, ly, ink);
  };
  int mid = y + rh / 2;
  bool root = !n->parent || n->parent == &m_root;
  if (!root || atRoot) {
    int lx = x - indent + 9;
    for (int hx = lx + 1; hx < x - 1; hx += 2) SetPixel(dc, hx, mid, ink);
    std::vector<Node*>& sibs = Siblings(n);
    // The first top-level node starts its vertical line at the row's middle, since nothing lies
    // above it.
    bool first = root && !sibs.empty() && sibs.front() == n;
    // The line runs through the whole row when a later sibling follows, and stops at the middle to
    // form an elbow at the last sibling.
    vertical(lx, first ? mid + 1 : y, HasNextSibling(n) ? y + rh : mid);
  }
  int ax = x - indent;
  // Each ancestor's column lies one indent further left, and it gets a through-line only when that
  // ancestor has a later sibling below.
  for (Node* a = n->parent; a && a != &m_root; a = a->parent) {
    ax -= indent;
    bool aRoot = !a->parent || a->parent == &m_root;
    if ((!aRoot || atRoot) && HasNextSibling(a)) vertical(ax + 9, y, y + rh);
  }
}

}  // namespace ktn::ui::detail
