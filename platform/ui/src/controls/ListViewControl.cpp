/*
 * Implements a report-style list view kept wholly in memory: columns with text, width and format,
 * and items with per-column texts, data, image and state bits. Every change of an item's state
 * goes through SetState, which sends LVN_ITEMCHANGED to the parent only when the bits really
 * change, so key and mouse selection notify the same way as LVM_SETITEMSTATE. The header child
 * window paints nothing; Paint draws the column headings itself, and the header learns the column
 * count through kHeaderCount. Rows are drawn from the first item with no scrolling offset.
 */
#include "controls/ListViewControl.h"

#include "controls/Controls.h"

#include <ui/ImageList.h>

#include <algorithm>
#include <cwchar>

namespace ktn::ui::detail {

// Each notification describes a state change only, giving the old and new state and the item's
// data.
void ListViewControl::NotifyChanged(int item, UINT oldState, UINT newState, LPARAM data) const {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = data;
  SendNotify(nm.hdr, LVN_ITEMCHANGED);
}

// Only the bits in mask are replaced: a state of 0x3 set to 0 with mask LVIS_SELECTED (0x2)
// becomes 0x1 and notifies once.
void ListViewControl::SetState(int i, UINT state, UINT mask) {
  Item& it = m_items[static_cast<size_t>(i)];
  UINT old = it.state;
  it.state = (it.state & ~mask) | (state & mask);
  if (it.state != old) NotifyChanged(i, old, it.state, it.data);
}

LRESULT ListViewControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  int n = static_cast<int>(m_items.size());
  int i = static_cast<int>(wParam);
  switch (msg) {
    case WM_CREATE:
      // The header window is created without WS_VISIBLE and with no size; it answers questions and
      // the headings are drawn by Paint.
      m_header = CreateWindowExW(0, WC_HEADER, L"", WS_CHILD, 0, 0, 0, 0, m_hwnd, nullptr, nullptr, nullptr);
      return 0;
    case kHeaderCount:
      return static_cast<LRESULT>(m_columns.size());
    case LVM_SETIMAGELIST: {
      // Only image list slots 0 to 2 exist; any other index sets nothing and returns 0.
      if (wParam > 2) return 0;
      HIMAGELIST old = m_lists[wParam];
      m_lists[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return wParam > 2 ? 0 : reinterpret_cast<LRESULT>(m_lists[wParam]);
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(m_header);
    case LVM_INSERTCOLUMNW: {
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!c) return -1;
      Column col;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_WIDTH) col.width = c->cx;
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      // The position is clamped into the columns: inserting at 5 with 2 columns puts the column at
      // 2 and returns 2.
      int at = std::min<int>(std::max(i, 0), static_cast<int>(m_columns.size()));
      m_columns.insert(m_columns.begin() + at, col);
      for (auto& it : m_items)
        if (static_cast<int>(it.texts.size()) > at) it.texts.insert(it.texts.begin() + at, L"");
      Invalidate();
      return at;
    }
    case LVM_DELETECOLUMN:
      if (i < 0 || i >= static_cast<int>(m_columns.size())) return FALSE;
      m_columns.erase(m_columns.begin() + i);
      for (auto& it : m_items)
        if (static_cast<int>(it.texts.size()) > i) it.texts.erase(it.texts.begin() + i);
      Invalidate();
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return (i < 0 || i >= static_cast<int>(m_columns.size())) ? 0 : m_columns[static_cast<size_t>(i)].width;
    case LVM_SETCOLUMNWIDTH:
      if (i < 0 || i >= static_cast<int>(m_columns.size())) return FALSE;
      // Only the low word of lParam is taken as the width.
      m_columns[static_cast<size_t>(i)].width = LOWORD(lParam);
      Invalidate();
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = m_exStyle;
      // A zero wParam means every style bit is replaced by lParam.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      // Turning the check boxes on gives each item without a state image the unchecked image,
      // index 1.
      if ((m_exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (auto& it : m_items)
          if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
      Invalidate();
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return m_exStyle;
    case LVM_GETITEMCOUNT:
      return n;
    case LVM_INSERTITEMW: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      // Items can be inserted only through sub-item 0; sub-item texts are set afterwards.
      if (!lv || lv->iSubItem != 0) return -1;
      Item it;
      // An item starts with the text of the first column only, even when there are more columns.
      it.texts.push_back((lv->mask & LVIF_TEXT) && lv->pszText ? lv->pszText : L"");
      if (lv->mask & LVIF_PARAM) it.data = lv->lParam;
      if (lv->mask & LVIF_IMAGE) it.image = lv->iImage;
      if (lv->mask & LVIF_STATE) it.state = lv->state & lv->stateMask;
      if ((m_exStyle & LVS_EX_CHECKBOXES) && !(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
      // The index is clamped: -1 inserts at the front and any index past the end appends.
      int at = std::min(std::max(lv->iItem, 0), n);
      m_items.insert(m_items.begin() + at, it);
      Invalidate();
      return at;
    }
    case LVM_DELETEITEM:
      if (i < 0 || i >= n) return FALSE;
      m_items.erase(m_items.begin() + i);
      Invalidate();
      return TRUE;
    case LVM_DELETEALLITEMS:
      m_items.clear();
      Invalidate();
      return TRUE;
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv) return FALSE;
      // LVM_SETITEMTEXTW takes the item from wParam; LVM_SETITEMW takes it from the structure.
      int idx = msg == LVM_SETITEMW ? lv->iItem : i;
      if (idx < 0 || idx >= n || lv->iSubItem < 0) return FALSE;
      Item& it = m_items[static_cast<size_t>(idx)];
      if (msg == LVM_SETITEMTEXTW || (lv->mask & LVIF_TEXT)) {
        // Setting a sub-item past the item's texts pads them with empty strings up to that column.
        if (it.texts.size() <= static_cast<size_t>(lv->iSubItem))
          it.texts.resize(static_cast<size_t>(lv->iSubItem) + 1);
        it.texts[static_cast<size_t>(lv->iSubItem)] = lv->pszText ? lv->pszText : L"";
      }
      if (msg == LVM_SETITEMW && (lv->mask & LVIF_PARAM)) it.data = lv->lParam;
      if (msg == LVM_SETITEMW && (lv->mask & LVIF_IMAGE)) it.image = lv->iImage;
      // State changes go through SetState so the parent is notified of them.
      if (msg == LVM_SETITEMW && (lv->mask & LVIF_STATE)) SetState(idx, lv->state, lv->stateMask);
      Invalidate();
      return TRUE;
    }
    case LVM_GETITEMW:
    case LVM_GETITEMTEXTW: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv) return FALSE;
      int idx = msg == LVM_GETITEMW ? lv->iItem : i;
      // An invalid item gives FALSE for LVM_GETITEMW and a count of 0 for LVM_GETITEMTEXTW.
      if (idx < 0 || idx >= n) return msg == LVM_GETITEMW ? FALSE : 0;
      const Item& it = m_items[static_cast<size_t>(idx)];
      std::wstring t =
          static_cast<size_t>(lv->iSubItem) < it.texts.size() ? it.texts[static_cast<size_t>(lv->iSubItem)] : L"";
      int copied = 0;
      if ((msg == LVM_GETITEMTEXTW || (lv->mask & LVIF_TEXT)) && lv->pszText && lv->cchTextMax > 0) {
        // The copy leaves room for the terminator: with cchTextMax 5, "Hello world" copies "Hell"
        // and returns 4.
        copied = std::min<int>(static_cast<int>(t.size()), lv->cchTextMax - 1);
        std::wmemcpy(lv->pszText, t.c_str(), static_cast<size_t>(copied));
        lv->pszText[copied] = 0;
      }
      if (msg == LVM_GETITEMTEXTW) return copied;
      if (lv->mask & LVIF_PARAM) lv->lParam = it.data;
      if (lv->mask & LVIF_IMAGE) lv->iImage = it.image;
      if (lv->mask & LVIF_STATE) lv->state = it.state & lv->stateMask;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* lv = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv) return FALSE;
      // Item -1 applies the state to every item.
      if (i == -1) {
        for (int k = 0; k < n; ++k) SetState(k, lv->state, lv->stateMask);
      } else {
        if (i < 0 || i >= n) return FALSE;
        // In a single-selection list, selecting an item first clears and notifies the selection of
        // all the others.
        if ((lv->stateMask & LVIS_SELECTED) && (lv->state & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
          for (int k = 0; k < n; ++k)
            if (k != i) SetState(k, 0, LVIS_SELECTED);
        SetState(i, lv->state, lv->stateMask);
      }
      Invalidate();
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      // lParam is the mask of state bits to return.
      return (i < 0 || i >= n) ? 0 : (m_items[static_cast<size_t>(i)].state & static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return it.state & LVIS_SELECTED; });
    case LVM_GETNEXTITEM: {
      UINT flags = LOWORD(lParam);
      // The search starts after item i, so -1 searches from the first item; with both flags, an
      // item must be selected and focused.
      for (int k = i + 1; k < n; ++k) {
        UINT st = m_items[static_cast<size_t>(k)].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return k;
      }
      return -1;
    }
    case LVM_ENSUREVISIBLE:
      return TRUE;
    case WM_LBUTTONDOWN: {
      SetFocus(m_hwnd);
      int rh = RowHeight();
      bool header = !(Style() & LVS_NOCOLUMNHEADER);
      // The heading row is one item row high and sits at the top whenever headings are shown.
      if (header && GET_Y_LPARAM(lParam) < rh) {
        // a click on a column heading
        int x = GET_X_LPARAM(lParam), left = 0;
        for (size_t c = 0; c < m_columns.size(); ++c) {
          // Columns are laid from x 0 by width: widths 100 and 80 make x 130 a click on column 1.
          if (x >= left && x < left + m_columns[c].width) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = static_cast<int>(c);
            SendNotify(nm.hdr, LVN_COLUMNCLICK);
            break;
          }
          left += m_columns[c].width;
        }
        return 0;
      }
      int y = GET_Y_LPARAM(lParam) - (header ? rh : 0);
      // With headings shown and a row height of 20, a click at y 55 is 35 into the rows, which is
      // item 1.
      int k = y >= 0 ? y / rh : -1;
      if (k >= 0 && k < n) {
        // The box is drawn from x 4 to 17, so the left 21 pixels of a row toggle its check.
        if ((m_exStyle & LVS_EX_CHECKBOXES) && GET_X_LPARAM(lParam) < 21) {
          // The state image index sits in bits 12 to 15; index 2 is checked, so any other index
          // becomes checked and checked becomes unchecked.
          UINT img = (m_items[static_cast<size_t>(k)].state & LVIS_STATEIMAGEMASK) >> 12;
          SetState(k, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
        }
        // A click always leaves one item selected and focused, notifying each item that loses
        // either bit.
        for (int j = 0; j < n; ++j)
          if (j != k) SetState(j, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SetState(k, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      Invalidate();
      // NM_CLICK is sent even when the click lands below the last item.
      SendNotify(NM_CLICK);
      return 0;
    }
    case WM_KEYDOWN: {
      // Other keys are consumed here and never reach the base class.
      if (wParam != VK_UP && wParam != VK_DOWN && wParam != VK_HOME && wParam != VK_END) return 0;
      if (n == 0) return 0;
      int cur = -1;
      // The last focused item counts; with none, Up and Down both go to item 0.
      for (int k = 0; k < n; ++k)
        if (m_items[static_cast<size_t>(k)].state & LVIS_FOCUSED) cur = k;
      int next = wParam == VK_UP     ? std::max(cur - 1, 0)
                 : wParam == VK_DOWN ? std::min(cur + 1, n - 1)
                 : wParam == VK_HOME ? 0
                                     : n - 1;
      for (int j = 0; j < n; ++j)
        if (j != next) SetState(j, 0, LVIS_SELECTED | LVIS_FOCUSED);
      SetState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      Invalidate();
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      SendNotify(NM_DBLCLK);
      return 0;
  }
  // Messages not answered here get the handling shared with the tree view.
  return ItemViewControl::WindowProc(msg, wParam, lParam);
}

void ListViewControl::Paint(HDC dc, const RECT& r) {
  HGDIOBJ old = BeginRows(dc, r);
  int rh = RowHeight();
  DWORD style = Style();
  int y = 0;
  // The heading row is drawn here as push buttons, since the header window draws nothing.
  if (!(style & LVS_NOCOLUMNHEADER)) {
    int x = 0;
    for (auto& c : m_columns) {
      RECT hr{x, 0, x + c.width, rh};
      DrawFrameControl(dc, &hr, DFC_BUTTON, DFCS_BUTTONPUSH);
      RECT tr{hr.left + 4, hr.top, hr.right - 4, hr.bottom};
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawTextW(dc, c.text.c_str(), -1, &tr,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | Alignment(&c - m_columns.data()));
      x += c.width;
    }
    y = rh;
  }
  bool focus = GetFocus() == m_hwnd;
  bool checks = (m_exStyle & LVS_EX_CHECKBOXES) != 0;
  // Items are drawn from the first one down until the rows pass the bottom of the client area.
  for (size_t i = 0; i < m_items.size() && y < r.bottom; ++i, y += rh) {
    const Item& it = m_items[i];
    bool sel = (it.state & LVIS_SELECTED) != 0;
    int x = 0;
    RECT row{0, y, r.right, y + rh};
    // A selection shows without focus only with LVS_SHOWSELALWAYS, and then in the face colour.
    if (sel && (focus || (style & LVS_SHOWSELALWAYS)))
      FillRect(dc, &row, GetSysColorBrush(focus ? COLOR_HIGHLIGHT : COLOR_3DFACE));
    SetTextColor(dc, GetSysColor(sel && focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // With no columns, one pass draws the first text across the full width.
    for (size_t c = 0; c < std::max<size_t>(m_columns.size(), 1); ++c) {
      int w = m_columns.empty() ? r.right : m_columns[c].width;
      RECT cr{x + 4, y, x + w - 4, y + rh};
      if (c == 0 && checks) {
        // The 13-pixel box is centred in the row: with a row height of 20 its top is 3 pixels
        // below the row.
        RECT box{cr.left, y + (rh - 13) / 2, cr.left + 13, y + (rh - 13) / 2 + 13};
        bool on = ((it.state & LVIS_STATEIMAGEMASK) >> 12) == 2;
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (on ? DFCS_CHECKED : 0));
        // The text starts after the box and a four-pixel gap.
        cr.left += 17;
      }
      // Only the small image list is drawn, and only in the first column.
      if (c == 0 && m_lists[LVSIL_SMALL] && it.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(m_lists[LVSIL_SMALL], &cx, &cy);
        ImageList_Draw(m_lists[LVSIL_SMALL], it.image, dc, cr.left, y + (rh - cy) / 2, ILD_TRANSPARENT);
        cr.left += cx + 2;
      }
      if (c < it.texts.size())
        DrawTextW(dc, it.texts[c].c_str(), -1, &cr,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | Alignment(static_cast<ptrdiff_t>(c)));
      x += w;
    }
  }
  // Grid lines are drawn only in report view.
  if ((m_exStyle & LVS_EX_GRIDLINES) && (style & LVS_TYPEMASK) == LVS_REPORT) {
    // a line under every row, the empty ones below the items too, and one at the end of every column
    int top = (style & LVS_NOCOLUMNHEADER) ? 0 : rh;
    // A line fills the last pixel row of each row, so with a row height of 20 and headings shown
    // they fall at 39, 59 and so on.
    for (int ly = top + rh - 1; ly < r.bottom; ly += rh) {
      RECT line{0, ly, r.right, ly + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_3DLIGHT));
    }
    int x = 0;
    for (auto& c : m_columns) {
      x += c.width;
      // Each column's line is its last pixel column, below the heading row.
      RECT line{x - 1, top, x, r.bottom};
      FillRect(dc, &line, GetSysColorBrush(COLOR_3DLIGHT));
    }
  }
  SelectObject(dc, old);
}

UINT ListViewControl::Alignment(ptrdiff_t column) const {
  // the first column is always left aligned, as the system keeps it
  if (column <= 0 || column >= static_cast<ptrdiff_t>(m_columns.size())) return DT_LEFT;
  switch (m_columns[column].fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
      return DT_RIGHT;
    case LVCFMT_CENTER:
      return DT_CENTER;
  }
  return DT_LEFT;
}

}  // namespace ktn::ui::detail
