// The tree view: items with text, data and state under parents, navigation,
// the caret selection with its notification, expansion and painting.
#include "Controls.h"

#include <ui/ImageList.h>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace ktn::ui::detail {

namespace {

// One tree item; its address, cast, is the HTREEITEM handed out.
struct Node {
  std::wstring text;
  LPARAM data = 0;
  // TVIS_ bits; this code keeps TVIS_EXPANDED and TVIS_SELECTED itself.
  UINT state = 0;
  int image = 0, selImage = 0;
  int children = 0;  // as told by TVIF_CHILDREN: 1 (or the callback) shows a button before children exist
  // Null for top-level items, whose siblings are root.kids.
  Node* parent = nullptr;
  // The order here is the display order.
  std::vector<Node*> kids;
};

struct TreeState {
  // A sentinel that holds only the top-level list; it is never in live, so no handle resolves to
  // it.
  Node root;
  // The single selected item or null; Select moves its TVIS_SELECTED bit with it.
  Node* caret = nullptr;
  // Deleting an item does not free it, so a stale handle still has a valid address that N can
  // reject through live.
  std::vector<std::unique_ptr<Node>> store;  // every node ever made; freed with the control
  std::unordered_set<Node*> live;  // the items not deleted: every handle is checked against them
  HIMAGELIST images = nullptr;
  HIMAGELIST stateImages = nullptr;
};

HTREEITEM H(Node* n) { return reinterpret_cast<HTREEITEM>(n); }

// Resolves a handle. Null and TVI_ROOT give null, and so does any pointer not in live, which is
// only looked up in the set and not dereferenced.
Node* N(TreeState* s, HTREEITEM h) {
  if (!h || h == TVI_ROOT) return nullptr;
  auto* n = reinterpret_cast<Node*>(h);
  return s->live.count(n) ? n : nullptr;
}

std::vector<Node*>& Siblings(TreeState* s, Node* n) { return n->parent ? n->parent->kids : s->root.kids; }

// Removes n and its whole subtree from live and clears the caret if it was among them. It does not
// unlink n from its siblings; the caller does that.
void Erase(TreeState* s, Node* n) {
  for (Node* k : std::vector<Node*>(n->kids)) Erase(s, k);
  s->live.erase(n);
  if (s->caret == n) s->caret = nullptr;
}

// Returns the row after n in display order: the first child if n is expanded and has children,
// otherwise the next sibling of n or of the nearest ancestor that has one, and null after the last
// row. Null returns the first top-level item. Collapsed subtrees are skipped because children are
// entered only under TVIS_EXPANDED.
Node* NextVisible(TreeState* s, Node* n) {
  if (!n) return s->root.kids.empty() ? nullptr : s->root.kids.front();
  if ((n->state & TVIS_EXPANDED) && !n->kids.empty()) return n->kids.front();
  for (Node* p = n; p; p = p->parent) {
    auto& sib = Siblings(s, p);
    auto it = std::find(sib.begin(), sib.end(), p);
    if (it != sib.end() && it + 1 != sib.end()) return *(it + 1);
  }
  return nullptr;
}

// Top-level items have depth 0.
int Depth(Node* n) {
  int d = 0;
  for (Node* p = n->parent; p; p = p->parent) ++d;
  return d;
}

// Moves the caret to n, or to none, moves TVIS_SELECTED with it and expands every ancestor of n so
// the row is visible. It then sends TVN_SELCHANGEDW with the old and new handles and data.
// Selecting the current caret sends nothing, and no TVN_SELCHANGINGW is sent first.
void Select(HWND hwnd, TreeState* s, Node* n) {
  Node* old = s->caret;
  if (old == n) return;
  if (old) old->state &= ~TVIS_SELECTED;
  s->caret = n;
  if (n) {
    n->state |= TVIS_SELECTED;
    for (Node* p = n->parent; p; p = p->parent) p->state |= TVIS_EXPANDED;
  }
  NMTREEVIEW nm{};
  nm.itemOld.hItem = H(old);
  nm.itemOld.lParam = old ? old->data : 0;
  nm.itemNew.hItem = H(n);
  nm.itemNew.lParam = n ? n->data : 0;
  nm.itemNew.mask = nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  InvalidateRect(hwnd, nullptr, TRUE);
  // The repaint is requested before the notification, which reports a change that has already
  // happened.
  SendNotify(hwnd, nm.hdr, TVN_SELCHANGEDW);
}

// A button shows when n has children or a nonzero cChildren was set, so a parent can add children
// on TVN_ITEMEXPANDINGW.
bool HasButton(Node* n) { return !n->kids.empty() || n->children != 0; }

// Expands, collapses or toggles with the notifications; FALSE when the parent refuses.
BOOL Expand(HWND hwnd, Node* n, UINT code) {
  bool open = (n->state & TVIS_EXPANDED) != 0;
  // TVE_TOGGLE flips the current state; any code other than TVE_TOGGLE and TVE_EXPAND collapses.
  bool want = code == TVE_TOGGLE ? !open : code == TVE_EXPAND;
  // When the item is already in the wanted state, no notifications are sent.
  if (want == open) return TRUE;
  NMTREEVIEW nm{};
  nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
  nm.itemNew.hItem = H(n);
  nm.itemNew.lParam = n->data;
  nm.itemNew.state = n->state;
  nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  // A nonzero reply to TVN_ITEMEXPANDINGW cancels the change; itemNew.state still holds the state
  // before it.
  if (SendNotify(hwnd, nm.hdr, TVN_ITEMEXPANDINGW)) return FALSE;
  if (want)
    n->state |= TVIS_EXPANDED;
  else
    n->state &= ~TVIS_EXPANDED;
  // TVN_ITEMEXPANDEDW carries the new state.
  nm.itemNew.state = n->state;
  SendNotify(hwnd, nm.hdr, TVN_ITEMEXPANDEDW);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

int RowHeight(HWND hwnd) { return ControlFontHeight(hwnd) + 4; }

// Draws the visible rows from the top with no scrolling and stops at the client bottom.
void Paint(HWND hwnd, TreeState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  HGDIOBJ old = UseControlFont(hwnd, dc);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // Each level indents by 19 pixels; TVS_LINESATROOT adds one level so top-level items have room
  // for a button. Depth 1 with lines at root gives x = 2 + 2 * 19 = 40.
  int rh = RowHeight(hwnd), indent = 19, y = 0;
  bool focus = GetFocus() == hwnd;
  bool buttons = (style & TVS_HASBUTTONS) != 0, atRoot = (style & TVS_LINESATROOT) != 0;
  for (Node* n = NextVisible(s, nullptr); n && y < r.bottom; n = NextVisible(s, n), y += rh) {
    int x = 2 + (Depth(n) + (atRoot ? 1 : 0)) * indent;
    // Top-level items get a button only with TVS_LINESATROOT. The 9-pixel box spans x - indent + 5
    // to x - indent + 14, so 26 to 35 for x = 40. The minus bar is always drawn, and the vertical
    // bar that makes a plus is added only while collapsed.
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
    if (s->images) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s->images, &cx, &cy);
      // The caret item draws selImage and the others draw image, centred in the row.
      ImageList_Draw(s->images, n == s->caret ? n->selImage : n->image, dc, x, y + (rh - cy) / 2, ILD_TRANSPARENT);
      x += cx + 2;
    }
    SIZE ts{};
    GetTextExtentPoint32W(dc, n->text.c_str(), static_cast<int>(n->text.size()), &ts);
    // The highlight covers only the text width plus 4.
    RECT tr{x, y, x + ts.cx + 4, y + rh};
    // The caret is highlighted only with focus or TVS_SHOWSELALWAYS; without focus it gets the
    // face colour and normal text.
    bool sel = n == s->caret && (focus || (style & TVS_SHOWSELALWAYS));
    if (sel) FillRect(dc, &tr, GetSysColorBrush(focus ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    SetTextColor(dc, GetSysColor(sel && focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    tr.left += 2;
    DrawTextW(dc, n->text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreeState* s = StateOf<TreeState>(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      CreateState<TreeState>(hwnd);
      break;
    case WM_NCDESTROY:
      DestroyState<TreeState>(hwnd);
      break;
    case TVM_INSERTITEMW: {
      // The reply is the new handle, or 0 for a null struct or a hParent that is not null, not
      // TVI_ROOT and not live.
      auto* is = reinterpret_cast<TVINSERTSTRUCTW*>(lParam);
      if (!is) return 0;
      Node* parent = N(s, is->hParent);
      if (is->hParent && is->hParent != TVI_ROOT && !parent) return 0;
      auto node = std::make_unique<Node>();
      Node* n = node.get();
      // store owns the node from here, and it is live before it is linked.
      s->store.push_back(std::move(node));
      s->live.insert(n);
      n->parent = parent;
      // A callback text pointer is not stored, so the text stays empty.
      if ((is->item.mask & TVIF_TEXT) && is->item.pszText && is->item.pszText != LPSTR_TEXTCALLBACKW)
        n->text = is->item.pszText;
      if (is->item.mask & TVIF_PARAM) n->data = is->item.lParam;
      // Only bits in stateMask are taken, and TVIS_SELECTED is dropped so that the caret stays the
      // only selected item.
      if (is->item.mask & TVIF_STATE) n->state = is->item.state & is->item.stateMask & ~TVIS_SELECTED;
      if (is->item.mask & TVIF_IMAGE) n->image = is->item.iImage;
      if (is->item.mask & TVIF_SELECTEDIMAGE) n->selImage = is->item.iSelectedImage;
      if (is->item.mask & TVIF_CHILDREN) n->children = is->item.cChildren;
      auto& sib = parent ? parent->kids : s->root.kids;
      if (is->hInsertAfter == TVI_FIRST) {
        sib.insert(sib.begin(), n);
      } else if (is->hInsertAfter == TVI_SORT) {
        // TVI_SORT places the new item before the first sibling whose text compares greater
        // without case, so after any equal ones: "b" among {"A","B","c"} lands before "c".
        auto it = std::find_if(sib.begin(), sib.end(), [&](Node* o) { return _wcsicmp(o->text.c_str(), n->text.c_str()) > 0; });
        sib.insert(it, n);
      } else if (Node* after = N(s, is->hInsertAfter); after && after->parent == parent) {
        sib.insert(std::find(sib.begin(), sib.end(), after) + 1, n);
      } else {
        sib.push_back(n);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(H(n));
    }
    case TVM_DELETEITEM: {
      // A null handle or TVI_ROOT deletes the whole tree.
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      // the parent hears that the selection goes while the selected item still exists
      if (!h || h == TVI_ROOT) {
        Select(hwnd, s, nullptr);
        for (Node* k : std::vector<Node*>(s->root.kids)) Erase(s, k);
        s->root.kids.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      Node* n = N(s, h);
      if (!n) return FALSE;
      // If the caret is n or any of its descendants, it is cleared, with its notification, before
      // the removal; otherwise the caret stays.
      for (Node* c = s->caret; c; c = c->parent)
        if (c == n) {
          Select(hwnd, s, nullptr);
          break;
        }
      auto& sib = Siblings(s, n);
      // Unlinks n from its parent's list; Erase then removes the subtree from live.
      sib.erase(std::remove(sib.begin(), sib.end(), n), sib.end());
      Erase(s, n);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_SETIMAGELIST: {
      // TVSIL_STATE selects the state list and any other wParam the normal list; the previous list
      // is returned.
      HIMAGELIST& slot = wParam == TVSIL_STATE ? s->stateImages : s->images;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s->stateImages : s->images);
    case TVM_GETCOUNT:
      // Counts every live item at any depth.
      return static_cast<LRESULT>(s->live.size());
    case TVM_GETNEXTITEM: {
      // n is null for a null, TVI_ROOT or dead handle; each case below decides what that means.
      Node* n = N(s, reinterpret_cast<HTREEITEM>(lParam));
      switch (wParam) {
        case TVGN_ROOT:
          return reinterpret_cast<LRESULT>(s->root.kids.empty() ? nullptr : H(s->root.kids.front()));
        case TVGN_CARET:
          return reinterpret_cast<LRESULT>(H(s->caret));
        case TVGN_CHILD: {
          auto& kids = n ? n->kids : s->root.kids;
          // TVGN_CHILD of null or TVI_ROOT gives the first top-level item, but a dead handle gives
          // 0.
          if (!n && lParam && reinterpret_cast<HTREEITEM>(lParam) != TVI_ROOT) return 0;
          return reinterpret_cast<LRESULT>(kids.empty() ? nullptr : H(kids.front()));
        }
        case TVGN_PARENT:
          return n ? reinterpret_cast<LRESULT>(H(n->parent)) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!n) return 0;
          auto& sib = Siblings(s, n);
          auto it = std::find(sib.begin(), sib.end(), n);
          if (wParam == TVGN_NEXT) return reinterpret_cast<LRESULT>((it + 1) == sib.end() ? nullptr : H(*(it + 1)));
          return reinterpret_cast<LRESULT>(it == sib.begin() ? nullptr : H(*(it - 1)));
        }
        case TVGN_FIRSTVISIBLE:
          return reinterpret_cast<LRESULT>(H(NextVisible(s, nullptr)));
        case TVGN_NEXTVISIBLE:
          return n ? reinterpret_cast<LRESULT>(H(NextVisible(s, n))) : 0;
      }
      return 0;
    }
    case TVM_SELECTITEM: {
      // Only caret selection is handled: other kinds return TRUE and change nothing. Flag bits
      // above the low byte are ignored.
      if ((wParam & 0xFF) != TVGN_CARET) return TRUE;
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      Node* n = N(s, h);
      // A null handle clears the caret, and a dead one fails.
      if (h && !n) return FALSE;
      Select(hwnd, s, n);
      return TRUE;
    }
    case TVM_GETITEMW: {
      auto* it = reinterpret_cast<TVITEMW*>(lParam);
      Node* n = it ? N(s, it->hItem) : nullptr;
      if (!n) return FALSE;
      if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        // Copies at most cchTextMax - 1 characters and always terminates the text: "Folder" in a
        // 4-character buffer gives "Fol".
        int c = std::min<int>(static_cast<int>(n->text.size()), it->cchTextMax - 1);
        std::wmemcpy(it->pszText, n->text.c_str(), static_cast<size_t>(c));
        it->pszText[c] = 0;
      }
      if (it->mask & TVIF_PARAM) it->lParam = n->data;
      // A stateMask of 0 returns all of the low 16 bits.
      if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFF);
      // Reports 1 whenever real children exist, otherwise the declared cChildren.
      if (it->mask & TVIF_CHILDREN) it->cChildren = n->kids.empty() ? n->children : 1;
      if (it->mask & TVIF_IMAGE) it->iImage = n->image;
      if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selImage;
      return TRUE;
    }
    case TVM_SETITEMW: {
      auto* it = reinterpret_cast<TVITEMW*>(lParam);
      Node* n = it ? N(s, it->hItem) : nullptr;
      if (!n) return FALSE;
      if ((it->mask & TVIF_TEXT) && it->pszText) n->text = it->pszText;
      if (it->mask & TVIF_PARAM) n->data = it->lParam;
      // Only bits in stateMask change.
      if (it->mask & TVIF_STATE) n->state = (n->state & ~it->stateMask) | (it->state & it->stateMask);
      if (it->mask & TVIF_IMAGE) n->image = it->iImage;
      if (it->mask & TVIF_SELECTEDIMAGE) n->selImage = it->iSelectedImage;
      if (it->mask & TVIF_CHILDREN) n->children = it->cChildren;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* n = N(s, reinterpret_cast<HTREEITEM>(lParam));
      if (!n) return FALSE;
      // Only the low two bits of the action are used.
      return Expand(hwnd, n, static_cast<UINT>(wParam) & 3);
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = N(s, reinterpret_cast<HTREEITEM>(lParam));
      // Expands only the ancestors, not n itself, and sends no notifications; a dead handle
      // changes nothing and still returns TRUE.
      for (Node* p = n ? n->parent : nullptr; p; p = p->parent) p->state |= TVIS_EXPANDED;
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (!rc) return FALSE;
      // On input the first bytes of the RECT hold the item handle, which the result then
      // overwrites. The rect spans the full client width, and a hidden or dead item gives FALSE.
      Node* target = N(s, *reinterpret_cast<HTREEITEM*>(lParam));
      int rh = RowHeight(hwnd), y = 0;
      for (Node* n = NextVisible(s, nullptr); n; n = NextVisible(s, n), y += rh)
        if (n == target) {
          RECT c;
          GetClientRect(hwnd, &c);
          *rc = RECT{0, y, c.right, y + rh};
          return TRUE;
        }
      return FALSE;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      int rh = RowHeight(hwnd), y = GET_Y_LPARAM(lParam);
      Node* n = NextVisible(s, nullptr);
      // y / rh picks the row: with rows 20 high, a click at y = 45 takes two steps to the third
      // row.
      for (int row = 0; n && row < y / rh; ++row) n = NextVisible(s, n);
      if (n) {
        DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        int x = 2 + (Depth(n) + ((style & TVS_LINESATROOT) ? 1 : 0)) * 19;
        // A click left of the item's start toggles it when it has a button; any other click,
        // including one left of an item with no button, selects it.
        if (GET_X_LPARAM(lParam) < x && HasButton(n))
          Expand(hwnd, n, TVE_TOGGLE);
        else
          Select(hwnd, s, n);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // Toggles the caret, which the first click of the pair has already selected.
      if (s->caret && HasButton(s->caret)) Expand(hwnd, s->caret, TVE_TOGGLE);
      SendNotify(hwnd, NM_DBLCLK);
      return 0;
    case WM_RBUTTONDOWN:
      // A right click notifies the parent and does not move the caret.
      SendNotify(hwnd, NM_RCLICK);
      return 0;
    case WM_KEYDOWN: {
      Node* c = s->caret;
      switch (wParam) {
        case VK_DOWN: {
          // With no caret, Down selects the first row.
          Node* next = NextVisible(s, c);
          if (next) Select(hwnd, s, next);
          return 0;
        }
        case VK_UP: {
          Node* prev = nullptr;
          // Finds the row before the caret by walking from the top; with no caret the walk covers
          // every row, so Up selects the last visible row.
          for (Node* n = NextVisible(s, nullptr); n && n != c; n = NextVisible(s, n)) prev = n;
          if (prev) Select(hwnd, s, prev);
          return 0;
        }
        case VK_RIGHT:
          // Right expands a collapsed item that has a button and moves into the first child of an
          // expanded one.
          if (c && HasButton(c)) {
            if (!(c->state & TVIS_EXPANDED))
              Expand(hwnd, c, TVE_EXPAND);
            else if (!c->kids.empty())
              Select(hwnd, s, c->kids.front());
          }
          return 0;
        case VK_LEFT:
          // Left collapses an expanded item, even one with no children, and otherwise moves to the
          // parent.
          if (c && (c->state & TVIS_EXPANDED))
            Expand(hwnd, c, TVE_COLLAPSE);
          else if (c && c->parent)
            Select(hwnd, s, c->parent);
          return 0;
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selection colours depend on focus, so the whole control is repainted on every focus
      // change.
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ktn::ui::detail
