// The list view in report form: columns in a header, items with sub-item
// texts, item data, selection and check boxes.
#include "Controls.h"

#include <ui/ImageList.h>

#include <algorithm>
#include <vector>

namespace ktn::ui::detail {

namespace {

// Column heading text, pixel width (60 unless LVCF_WIDTH is given) and the LVCFMT format flags,
// which are stored but not used for drawing.
struct Column {
  std::wstring text;
  int width = 60;
  int fmt = LVCFMT_LEFT;
};
// texts[0] is the item label and texts[c] the text of column c; a missing entry reads and draws as
// empty. An image of -1 means no icon.
struct Item {
  std::vector<std::wstring> texts;
  UINT state = 0;
  LPARAM data = 0;
  int image = -1;
};
struct ListViewState {
  std::vector<Column> columns;
  std::vector<Item> items;
  DWORD exStyle = 0;
  HWND header = nullptr;
  // Image lists indexed by the LVSIL_ value, 0 to 2; only the small list is drawn.
  HIMAGELIST lists[3] = {};
};

// The one row height used for the heading, for drawing rows and for hit-testing clicks, so that
// painting and clicks agree.
int RowHeight(HWND hwnd) { return ControlFontHeight(hwnd) + 4; }

void NotifyChanged(HWND hwnd, int item, UINT oldState, UINT newState, LPARAM data) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = data;
  SendNotify(hwnd, nm.hdr, LVN_ITEMCHANGED);
}

// Only the bits in mask change. Example: state SELECTED|FOCUSED with state 0 and mask
// LVIS_SELECTED leaves FOCUSED. LVN_ITEMCHANGED is sent only when the value actually differs, so
// repeated calls stay silent.
void SetState(HWND hwnd, ListViewState* s, int i, UINT state, UINT mask) {
  Item& it = s->items[static_cast<size_t>(i)];
  UINT old = it.state;
  it.state = (it.state & ~mask) | (state & mask);
  if (it.state != old) NotifyChanged(hwnd, i, old, it.state, it.data);
}

// Paints its own heading strip, then draws rows from item 0 downwards with no scroll offset,
// stopping at the bottom of the client area.
void Paint(HWND hwnd, ListViewState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  HGDIOBJ old = UseControlFont(hwnd, dc);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  int rh = RowHeight(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  int y = 0;
  if (!(style & LVS_NOCOLUMNHEADER)) {
    int x = 0;
    for (auto& c : s->columns) {
      RECT hr{x, 0, x + c.width, rh};
      DrawFrameControl(dc, &hr, DFC_BUTTON, DFCS_BUTTONPUSH);
      RECT tr{hr.left + 4, hr.top, hr.right - 2, hr.bottom};
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawTextW(dc, c.text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      x += c.width;
    }
    y = rh;
  }
  bool focus = GetFocus() == hwnd;
  bool checks = (s->exStyle & LVS_EX_CHECKBOXES) != 0;
  // Rows that start below the client area are not drawn.
  for (size_t i = 0; i < s->items.size() && y < r.bottom; ++i, y += rh) {
    const Item& it = s->items[i];
    bool sel = (it.state & LVIS_SELECTED) != 0;
    int x = 0;
    RECT row{0, y, r.right, y + rh};
    // A selected row is filled only when focused, in highlight colour, or with LVS_SHOWSELALWAYS,
    // in the 3D face colour.
    if (sel && (focus || (style & LVS_SHOWSELALWAYS)))
      FillRect(dc, &row, GetSysColorBrush(focus ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    SetTextColor(dc, GetSysColor(sel && focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // With no columns, one cell spanning the client width still shows the label.
    for (size_t c = 0; c < std::max<size_t>(s->columns.size(), 1); ++c) {
      int w = s->columns.empty() ? r.right : s->columns[c].width;
      RECT cr{x + 4, y, x + w - 2, y + rh};
      if (c == 0 && checks) {
        // A 13-pixel box sits 4 pixels in and the label moves 17 right, so the label starts at x =
        // 21, the same limit the click handler uses for the box.
        RECT box{cr.left, y + (rh - 13) / 2, cr.left + 13, y + (rh - 13) / 2 + 13};
        // State image index 2 (bits 12 to 15 of the state) draws as checked; anything else draws
        // unchecked.
        bool on = ((it.state & LVIS_STATEIMAGEMASK) >> 12) == 2;
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (on ? DFCS_CHECKED : 0));
        cr.left += 17;
      }
      if (c == 0 && s->lists[LVSIL_SMALL] && it.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s->lists[LVSIL_SMALL], &cx, &cy);
        ImageList_Draw(s->lists[LVSIL_SMALL], it.image, dc, cr.left, y + (rh - cy) / 2, ILD_TRANSPARENT);
        cr.left += cx + 2;
      }
      if (c < it.texts.size())
        DrawTextW(dc, it.texts[c].c_str(), -1, &cr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      x += w;
    }
    if (s->exStyle & LVS_EX_GRIDLINES) {
      RECT line{0, y + rh - 1, r.right, y + rh};
      FillRect(dc, &line, GetSysColorBrush(COLOR_3DLIGHT));
    }
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListViewState* s = StateOf<ListViewState>(hwnd);
  // wParam is read as a signed index, so a wParam of -1 yields -1 below.
  int n = s ? static_cast<int>(s->items.size()) : 0;
  int i = static_cast<int>(wParam);
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ListViewState>(hwnd);
      break;
    case WM_CREATE:
      // The header window has no size and no WS_VISIBLE style; the headings the user sees are
      // painted by Paint.
      s->header = CreateWindowExW(0, WC_HEADER, L"", WS_CHILD, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
      return 0;
    case WM_NCDESTROY:
      DestroyState<ListViewState>(hwnd);
      break;
    case kHeaderCount:
      // Answers with the number of columns.
      return static_cast<LRESULT>(s->columns.size());
    case LVM_SETIMAGELIST: {
      // Only indices 0 to 2 are accepted. The handle is stored as given and the previous one
      // returned.
      if (wParam > 2) return 0;
      HIMAGELIST old = s->lists[wParam];
      s->lists[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return wParam > 2 ? 0 : reinterpret_cast<LRESULT>(s->lists[wParam]);
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s->header);
    case LVM_INSERTCOLUMNW: {
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!c) return -1;
      Column col;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_WIDTH) col.width = c->cx;
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      // The position is clamped to the range 0 to the column count, so a large index appends.
      int at = std::min<int>(std::max(i, 0), static_cast<int>(s->columns.size()));
      s->columns.insert(s->columns.begin() + at, col);
      // Items that already hold a text at or after the new column get an empty text there, keeping
      // each later text under its column. Example: {"a","b"} with a column inserted at 1 becomes
      // {"a","","b"}.
      for (auto& it : s->items)
        if (static_cast<int>(it.texts.size()) > at) it.texts.insert(it.texts.begin() + at, L"");
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case LVM_DELETECOLUMN:
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      s->columns.erase(s->columns.begin() + i);
      // Removes the matching text from each item that has one, so later texts shift left with
      // their columns.
      for (auto& it : s->items)
        if (static_cast<int>(it.texts.size()) > i) it.texts.erase(it.texts.begin() + i);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return (i < 0 || i >= static_cast<int>(s->columns.size())) ? 0 : s->columns[static_cast<size_t>(i)].width;
    case LVM_SETCOLUMNWIDTH:
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      // Only the low word of lParam is taken as the width.
      s->columns[static_cast<size_t>(i)].width = LOWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->exStyle;
      // A zero mask means every bit is taken from lParam.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      // Turning check boxes on gives each item without a state image the unchecked image, index 1.
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (auto& it : s->items)
          if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case LVM_GETITEMCOUNT:
      return n;
    case LVM_INSERTITEMW: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      // Only a sub-item of 0 can be inserted; the new item starts with just its label.
      if (!lv || lv->iSubItem != 0) return -1;
      Item it;
      it.texts.push_back((lv->mask & LVIF_TEXT) && lv->pszText ? lv->pszText : L"");
      if (lv->mask & LVIF_PARAM) it.data = lv->lParam;
      if (lv->mask & LVIF_IMAGE) it.image = lv->iImage;
      // Only state bits named in stateMask are kept, and no LVN_ITEMCHANGED is sent for an
      // inserted item.
      if (lv->mask & LVIF_STATE) it.state = lv->state & lv->stateMask;
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
      // The position is clamped to the range 0 to n, so a negative index inserts at the front and
      // a large one appends.
      int at = std::min(std::max(lv->iItem, 0), n);
      s->items.insert(s->items.begin() + at, it);
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case LVM_DELETEITEM:
      if (i < 0 || i >= n) return FALSE;
      s->items.erase(s->items.begin() + i);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_DELETEALLITEMS:
      s->items.clear();
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv) return FALSE;
      // LVM_SETITEMW takes the item from the structure, while LVM_SETITEMTEXTW takes it from
      // wParam and always sets text.
      int idx = msg == LVM_SETITEMW ? lv->iItem : i;
      if (idx < 0 || idx >= n || lv->iSubItem < 0) return FALSE;
      Item& it = s->items[static_cast<size_t>(idx)];
      if (msg == LVM_SETITEMTEXTW || (lv->mask & LVIF_TEXT)) {
        // The text list grows as needed, so writing column 3 of a one-text item adds empty texts
        // for 1 and 2.
        if (it.texts.size() <= static_cast<size_t>(lv->iSubItem)) it.texts.resize(static_cast<size_t>(lv->iSubItem) + 1);
        it.texts[static_cast<size_t>(lv->iSubItem)] = lv->pszText ? lv->pszText : L"";
      }
      if (msg == LVM_SETITEMW && (lv->mask & LVIF_PARAM)) it.data = lv->lParam;
      if (msg == LVM_SETITEMW && (lv->mask & LVIF_IMAGE)) it.image = lv->iImage;
      // State changes go through SetState, so they notify the parent only on an actual change.
      if (msg == LVM_SETITEMW && (lv->mask & LVIF_STATE)) SetState(hwnd, s, idx, lv->state, lv->stateMask);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv) return FALSE;
      int idx = msg == LVM_GETITEMW ? lv->iItem : i;
      if (idx < 0 || idx >= n) return msg == LVM_GETITEMW ? FALSE : 0;
      const Item& it = s->items[static_cast<size_t>(idx)];
      // A sub-item without text, including a negative one, which turns into a huge unsigned index,
      // reads as empty.
      std::wstring t = static_cast<size_t>(lv->iSubItem) < it.texts.size() ? it.texts[static_cast<size_t>(lv->iSubItem)] : L"";
      int copied = 0;
      if ((msg == LVM_GETITEMTEXTW || (lv->mask & LVIF_TEXT)) && lv->pszText && lv->cchTextMax > 0) {
        // The copy is cut to leave room for the terminator. Example: a buffer of 4 with "hello"
        // receives "hel" and LVM_GETITEMTEXTW returns 3.
        copied = std::min<int>(static_cast<int>(t.size()), lv->cchTextMax - 1);
        std::wmemcpy(lv->pszText, t.c_str(), static_cast<size_t>(copied));
        lv->pszText[copied] = 0;
      }
      if (msg == LVM_GETITEMTEXTW) return copied;
      if (lv->mask & LVIF_PARAM) lv->lParam = it.data;
      if (lv->mask & LVIF_IMAGE) lv->iImage = it.image;
      // Only the state bits asked for in stateMask are returned.
      if (lv->mask & LVIF_STATE) lv->state = it.state & lv->stateMask;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv) return FALSE;
      // An index of -1 applies the change to every item.
      if (i == -1) {
        for (int k = 0; k < n; ++k) SetState(hwnd, s, k, lv->state, lv->stateMask);
      } else {
        if (i < 0 || i >= n) return FALSE;
        // In a single-selection list, selecting an item first clears the selection of every other
        // item.
        if ((lv->stateMask & LVIS_SELECTED) && (lv->state & LVIS_SELECTED) &&
            (GetWindowLongW(hwnd, GWL_STYLE) & LVS_SINGLESEL))
          for (int k = 0; k < n; ++k)
            if (k != i) SetState(hwnd, s, k, 0, LVIS_SELECTED);
        SetState(hwnd, s, i, lv->state, lv->stateMask);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      // lParam is the mask of state bits to report; a bad index gives 0.
      return (i < 0 || i >= n) ? 0 : (s->items[static_cast<size_t>(i)].state & static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.state & LVIS_SELECTED; });
    case LVM_GETNEXTITEM: {
      UINT flags = LOWORD(lParam);
      // The search starts after i, so -1 searches from item 0. It only runs forward, an item must
      // carry every requested bit, and with no flags the next index is returned.
      for (int k = i + 1; k < n; ++k) {
        UINT st = s->items[static_cast<size_t>(k)].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return k;
      }
      return -1;
    }
    case LVM_ENSUREVISIBLE:
      return TRUE;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      int rh = RowHeight(hwnd);
      bool header = !(GetWindowLongW(hwnd, GWL_STYLE) & LVS_NOCOLUMNHEADER);
      // A click in the heading strip is matched against the running sum of column widths. A click
      // past the last column sends nothing.
      if (header && GET_Y_LPARAM(lParam) < rh) {
        // a click on a column heading
        int x = GET_X_LPARAM(lParam), left = 0;
        for (size_t c = 0; c < s->columns.size(); ++c) {
          if (x >= left && x < left + s->columns[c].width) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = static_cast<int>(c);
            SendNotify(hwnd, nm.hdr, LVN_COLUMNCLICK);
            break;
          }
          left += s->columns[c].width;
        }
        return 0;
      }
      int y = GET_Y_LPARAM(lParam) - (header ? rh : 0);
      // Rows are counted from item 0, as Paint draws them; a click below the last item selects
      // nothing but still sends NM_CLICK.
      int k = y >= 0 ? y / rh : -1;
      if (k >= 0 && k < n) {
        // A click left of x = 21 on a row toggles its box between index 2 and index 1; any other
        // index becomes 2, which is checked.
        if ((s->exStyle & LVS_EX_CHECKBOXES) && GET_X_LPARAM(lParam) < 21) {
          UINT img = (s->items[static_cast<size_t>(k)].state & LVIS_STATEIMAGEMASK) >> 12;
          SetState(hwnd, s, k, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
        }
        // Clicking leaves exactly one item selected and focused, and the others are cleared first.
        for (int j = 0; j < n; ++j)
          if (j != k) SetState(hwnd, s, j, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SetState(hwnd, s, k, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      SendNotify(hwnd, NM_CLICK);
      return 0;
    }
    case WM_RBUTTONDOWN:
      SendNotify(hwnd, NM_RCLICK);
      return 0;
    case WM_KEYDOWN: {
      if (wParam != VK_UP && wParam != VK_DOWN && wParam != VK_HOME && wParam != VK_END) return 0;
      if (n == 0) return 0;
      int cur = -1;
      for (int k = 0; k < n; ++k)
        if (s->items[static_cast<size_t>(k)].state & LVIS_FOCUSED) cur = k;
      // The last focused item is the start. With none focused, cur is -1, so both Up and Down land
      // on item 0.
      int next = wParam == VK_UP ? std::max(cur - 1, 0) : wParam == VK_DOWN ? std::min(cur + 1, n - 1)
                                                      : wParam == VK_HOME ? 0 : n - 1;
      for (int j = 0; j < n; ++j)
        if (j != next) SetState(hwnd, s, j, 0, LVIS_SELECTED | LVIS_FOCUSED);
      SetState(hwnd, s, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      SendNotify(hwnd, NM_DBLCLK);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Repaints because the selection colours depend on focus.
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
