/*
 * Implements the list box's behaviour on top of TextListControl. WindowProc answers selection,
 * check-state, hit-test and item-height messages and hands the remaining LB_ string messages to
 * ListMessage, while Paint fills with the parent's colour brush and draws rows of one fixed
 * height. A window carrying the "ktn.combo" property acts as a combo box's open list: it follows
 * the mouse, refuses activation, reports selection and dismissal to that combo window instead of
 * notifying its parent, and paints its current item highlighted even without focus.
 */
#include "ListBoxControl.h"

#include "Controls.h"

#include <algorithm>

namespace ktn::ui::detail {

void ListBoxControl::PaintItems(HDC dc, RECT r, bool focus, bool ownerDraw) {
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  // Rows are the line height plus two pixels, as in ItemHeight, so painting and hit-testing agree;
  // e.g. a 16-pixel font gives 18-pixel rows.
  int h = tm.tmHeight + 2;
  if (!ownerDraw) SetBkMode(dc, TRANSPARENT);
  COLORREF normal = GetTextColor(dc);
  for (size_t i = 0; i < m_items.size(); ++i) {
    int y = r.top + static_cast<int>(i) * h;
    // There is no scroll offset: item 0 is always at r.top, and rows starting at or below r.bottom
    // are skipped.
    if (y >= r.bottom) break;
    RECT ir{r.left, y, r.right, y + h};
    // The current item is drawn as selected whatever its own selected flag says.
    bool sel = static_cast<int>(i) == m_cur || m_items[i].selected;
    if (ownerDraw) {
      UINT id = static_cast<UINT>(GetDlgCtrlID(m_hwnd));
      // The owner receives the item's index and stored data; the state carries only ODS_SELECTED,
      // never focus.
      DRAWITEMSTRUCT dis{ODT_LISTBOX,
                         id,
                         static_cast<UINT>(i),
                         ODA_DRAWENTIRE,
                         sel ? static_cast<UINT>(ODS_SELECTED) : 0u,
                         m_hwnd,
                         dc,
                         ir,
                         static_cast<ULONG_PTR>(m_items[i].data)};
      SendMessageW(GetParent(m_hwnd), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (sel) {
      // Without focus the selection uses the 3D face colour and the text keeps the DC's original
      // colour.
      FillRect(dc, &ir, GetSysColorBrush(focus ? COLOR_HIGHLIGHT : COLOR_3DFACE));
      SetTextColor(dc, focus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normal);
    } else {
      SetTextColor(dc, normal);
    }
    RECT tr = ir;
    tr.left += 2;
    DrawTextW(dc, m_items[i].text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

int ListBoxControl::ItemHeight() const { return FontHeight() + 2; }

// Plain integer division by the row height; e.g. with 18-pixel rows y = 17 gives item 0 and y = 18
// gives item 1.
int ListBoxControl::ItemAt(int y) const {
  if (y < 0) return -1;
  int i = y / ItemHeight();
  return i < static_cast<int>(m_items.size()) ? i : -1;
}

LRESULT ListBoxControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = Style();
  switch (msg) {
    case LB_SETSEL: {
      // An lParam of -1 sets or clears every item's flag; any other value touches only that index,
      // and an index out of range changes nothing but still repaints.
      int i = static_cast<int>(lParam);
      for (size_t k = 0; k < m_items.size(); ++k)
        if (i == -1 || static_cast<int>(k) == i) m_items[k].selected = wParam != 0;
      Invalidate();
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(m_items.size())) return LB_ERR;
      // The current item counts as selected, matching how PaintItems highlights it.
      return m_items[static_cast<size_t>(i)].selected || i == m_cur;
    }
    case kSetCheck:
    case kGetCheck: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(m_items.size())) return LB_ERR;
      // Both messages share the range check, so a bad index answers LB_ERR to either.
      if (msg == kGetCheck) return m_items[static_cast<size_t>(i)].check;
      m_items[static_cast<size_t>(i)].check = static_cast<int>(lParam);
      Invalidate();
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return ItemHeight();
    case LB_ITEMFROMPOINT: {
      int i = ItemAt(GET_Y_LPARAM(lParam));
      // Below the last item the answer is the item count in the low word with 1 in the high word;
      // e.g. five items give MAKELONG(5, 1).
      return i < 0 ? MAKELONG(static_cast<WORD>(m_items.size()), 1) : MAKELONG(i, 0);
    }
    case LB_GETSELCOUNT:
      return std::count_if(m_items.begin(), m_items.end(), [](const Entry& e) { return e.selected; });
    case WM_MOUSEMOVE:
      // the open list of a combo box follows the mouse
      if (GetPropW(m_hwnd, L"ktn.combo")) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT c;
        GetClientRect(m_hwnd, &c);
        int i = PtInRect(&c, p) ? ItemAt(p.y) : -1;
        if (i >= 0 && i != m_cur) {
          m_cur = i;
          Invalidate();
        }
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      HWND comboOf = static_cast<HWND>(GetPropW(m_hwnd, L"ktn.combo"));
      // A combo box's open list leaves the focus where it is.
      if (!comboOf) SetFocus(m_hwnd);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT c;
      GetClientRect(m_hwnd, &c);
      if (comboOf && !PtInRect(&c, p)) {
        // a click outside the open list of a combo box dismisses it
        SendMessageW(comboOf, WM_COMMAND, MAKEWPARAM(0, LBN_SELCANCEL), reinterpret_cast<LPARAM>(m_hwnd));
        return 0;
      }
      int i = ItemAt(p.y);
      if (i >= 0) {
        // Multiple and extended selection toggle the clicked item's flag; single selection only
        // moves m_cur.
        if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
          m_items[static_cast<size_t>(i)].selected = !m_items[static_cast<size_t>(i)].selected;
        m_cur = i;
        Invalidate();
        // A combo box's list reports to the combo box with itself as lParam; a plain list notifies
        // its parent only with LBS_NOTIFY.
        if (HWND combo = static_cast<HWND>(GetPropW(m_hwnd, L"ktn.combo")))
          SendMessageW(combo, WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hwnd));
        else if (style & LBS_NOTIFY)
          NotifyParent(LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // a combo box's open list never takes the activation
      if (GetPropW(m_hwnd, L"ktn.combo")) return 3;  // MA_NOACTIVATE
      break;
    case WM_LBUTTONDBLCLK:
      if (style & LBS_NOTIFY) NotifyParent(LBN_DBLCLK);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: {
      LRESULT r;
      // Only messages in the range LB_ADDSTRING to LB_FINDSTRINGEXACT go to ListMessage, told
      // whether LBS_SORT is set; anything it leaves unhandled falls through to Default.
      if (msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT &&
          ListMessage(msg, wParam, lParam, (style & LBS_SORT) != 0, r))
        return r;
    }
  }
  return Default(msg, wParam, lParam);
}

void ListBoxControl::Paint(HDC dc, const RECT& client) {
  HGDIOBJ old = UseFont(dc);
  // The brush the parent answers to WM_CTLCOLORLISTBOX covers the whole client area before any row
  // is drawn.
  FillRect(dc, &client, ParentColor(dc, WM_CTLCOLORLISTBOX));
  bool active = GetFocus() == m_hwnd || GetPropW(m_hwnd, L"ktn.combo");  // a combo box's list shows the choice
  PaintItems(dc, client, active, (Style() & LBS_OWNERDRAWFIXED) != 0);
  SelectObject(dc, old);
}

}  // namespace ktn::ui::detail
