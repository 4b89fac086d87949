/*
 * Runs a list box over the items and current index kept by the text-list base: ListMessage answers
 * the LB_ string messages, while this file adds scrolling, selection by keys and mouse, check
 * states and painting. SetTop is the single place that clamps m_top, and every call to it also
 * refreshes the scroll bar through SyncScrollBar, so changes of size and count all pass through
 * it. When the window has the "ktn.combo" property, it is the open list of that combo box: it
 * keeps neither focus nor activation, tracks the mouse and reports its picks and dismissals to the
 * combo box.
 */
#include "controls/ListBoxControl.h"

#include "controls/Controls.h"
#include "windows/WindowScrollBars.h"

#include <algorithm>

namespace ktn::ui::detail {

void ListBoxControl::PaintItems(HDC dc, RECT r, bool focus, bool ownerDraw) {
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  // The row height comes from the font selected into this DC, two pixels more than its line.
  int h = tm.tmHeight + 2;
  if (!ownerDraw) SetBkMode(dc, TRANSPARENT);
  COLORREF normal = GetTextColor(dc);
  // Drawing starts at the first shown item; rows above m_top are skipped, not clipped.
  for (size_t i = static_cast<size_t>(std::max(m_top, 0)); i < m_items.size(); ++i) {
    // For example, with m_top 3 and h 18, item 5 is drawn 36 pixels below r.top.
    int y = r.top + (static_cast<int>(i) - m_top) * h;
    if (y >= r.bottom) break;
    RECT ir{r.left, y, r.right, y + h};
    // The current item is drawn as selected even when its own flag is clear, matching LB_GETSEL.
    bool sel = static_cast<int>(i) == m_cur || m_items[i].selected;
    if (ownerDraw) {
      UINT id = static_cast<UINT>(GetDlgCtrlID(m_hwnd));
      DRAWITEMSTRUCT dis{ODT_LISTBOX,
                         id,
                         static_cast<UINT>(i),
                         ODA_DRAWENTIRE,
                         sel ? static_cast<UINT>(ODS_SELECTED) : 0u,
                         m_hwnd,
                         dc,
                         ir,
                         static_cast<ULONG_PTR>(m_items[i].data)};
      // The parent gets the whole row and the item's data and must paint it all; no background or
      // text is drawn here for it.
      SendMessageW(GetParent(m_hwnd), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (sel) {
      // Without focus a selected row keeps the face colour and the normal text colour, so the
      // choice stays visible but subdued.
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

int ListBoxControl::ItemAt(int y) const {
  if (y < 0) return -1;
  // Rows are counted from m_top: with a height of 16 and m_top 3, y 35 gives 3 + 2 = item 5.
  int i = m_top + y / ItemHeight();
  return i < static_cast<int>(m_items.size()) ? i : -1;
}

int ListBoxControl::VisibleRows() const {
  RECT c;
  GetClientRect(m_hwnd, &c);
  // Partial rows are not counted, and even a client area shorter than one row reports one row.
  return std::max(1, static_cast<int>(c.bottom - c.top) / ItemHeight());
}

void ListBoxControl::SetTop(int top) {
  // The last allowed top leaves a full page shown: 10 items and 4 rows give 6; a list that fits
  // gives 0.
  int last = std::max(0, static_cast<int>(m_items.size()) - VisibleRows());
  top = std::clamp(top, 0, last);
  if (top != m_top) {
    m_top = top;
    Invalidate();
  }
  // The bar is refreshed even when the top stays, since callers use SetTop(m_top) after the item
  // count changes.
  SyncScrollBar();
}

void ListBoxControl::ScrollIntoView(int i) {
  if (i < 0 || i >= static_cast<int>(m_items.size())) return;
  int rows = VisibleRows();
  if (i < m_top)
    SetTop(i);
  else if (i >= m_top + rows)
    SetTop(i - rows + 1);
}

void ListBoxControl::SyncScrollBar() {
  if (!m_wantsBar) return;
  // The range covers every item index and the page is the rows shown, so the bar's thumb size
  // tracks how much of the list is visible.
  SCROLLINFO si{sizeof si,
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(0, static_cast<int>(m_items.size()) - 1),
                static_cast<UINT>(VisibleRows()),
                m_top,
                0};
  SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
}

bool ListBoxControl::OnKey(UINT vk) {
  int n = static_cast<int>(m_items.size());
  // A page step keeps one row of overlap: with 5 rows shown, Page Down moves 4.
  int page = std::max(1, VisibleRows() - 1);
  int to;
  switch (vk) {
    case VK_UP:
      to = m_cur - 1;
      break;
    case VK_DOWN:
      to = m_cur + 1;
      break;
    case VK_PRIOR:
      to = m_cur - page;
      break;
    case VK_NEXT:
      to = m_cur + page;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = n - 1;
      break;
    default:
      return false;
  }
  // On an empty list the navigation keys are still consumed, but nothing moves.
  if (n == 0) return true;
  // With no current item, every key except End selects the first item.
  if (m_cur < 0) to = vk == VK_END ? n - 1 : 0;  // the first key press picks an end
  to = std::clamp(to, 0, n - 1);
  ScrollIntoView(to);
  // Scrolling happens before this check, so pressing a key on the current item still brings it
  // into view.
  if (to == m_cur) return true;
  m_cur = to;
  Invalidate();
  if (Style() & LBS_NOTIFY) NotifyParent(LBN_SELCHANGE);
  return true;
}

LRESULT ListBoxControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = Style();
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // The bar choice is taken from the creation style before the first SetTop, which uses it to
      // set the bar up.
      m_wantsBar = cs && (cs->style & WS_VSCROLL);
      LRESULT r = Default(msg, wParam, lParam);
      SetTop(0);
      return r;
    }
    case WM_SIZE:
      // A new size changes the rows shown, so the top is clamped again; the message still goes on
      // to Default.
      SetTop(m_top);
      break;
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(wParam);
      // Index 0 is accepted even on an empty list; any other index must name an existing item.
      if (i < 0 || (i > 0 && i >= static_cast<int>(m_items.size()))) return LB_ERR;
      SetTop(i);
      return 0;
    }
    case LB_GETTOPINDEX:
      return m_top;
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wParam);
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || i < 0 || i >= static_cast<int>(m_items.size())) return LB_ERR;
      RECT c;
      GetClientRect(m_hwnd, &c);
      int h = ItemHeight();
      *out = RECT{0, (i - m_top) * h, c.right, (i - m_top + 1) * h};
      return 1;
    }
    case WM_VSCROLL: {
      int rows = VisibleRows();
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          SetTop(m_top - 1);
          break;
        case SB_LINEDOWN:
          SetTop(m_top + 1);
          break;
        case SB_PAGEUP:
          SetTop(m_top - rows);
          break;
        case SB_PAGEDOWN:
          SetTop(m_top + rows);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          // The 16-bit thumb position is read as signed before SetTop clamps it.
          SetTop(static_cast<short>(HIWORD(wParam)));
          break;
        case SB_TOP:
          SetTop(0);
          break;
        case SB_BOTTOM:
          // Asking for the item count as the top lets SetTop clamp it to the last full page.
          SetTop(static_cast<int>(m_items.size()));
          break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // three lines a notch; a finer wheel's turns add up to a notch
      m_wheel += GET_WHEEL_DELTA_WPARAM(wParam);
      // Integer division keeps the sign of the remainder: three turns of 40 add up to 120, one
      // notch, and scroll up three rows; a leftover of -30 waits for more.
      int notches = m_wheel / WHEEL_DELTA;
      m_wheel -= notches * WHEEL_DELTA;
      if (notches) SetTop(m_top - 3 * notches);
      return 0;
    }
    case WM_KEYDOWN:
      if (OnKey(static_cast<UINT>(wParam))) return 0;
      break;
    case LB_SETSEL: {
      int i = static_cast<int>(lParam);
      for (size_t k = 0; k < m_items.size(); ++k)
        if (i == -1 || static_cast<int>(k) == i) m_items[k].selected = wParam != 0;
      Invalidate();
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(m_items.size())) return LB_ERR;
      // The current item counts as selected, as it does in painting.
      return m_items[static_cast<size_t>(i)].selected || i == m_cur;
    }
    case kSetCheck:
    case kGetCheck: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(m_items.size())) return LB_ERR;
      // The check value is stored as given, with no limit on its range.
      if (msg == kGetCheck) return m_items[static_cast<size_t>(i)].check;
      m_items[static_cast<size_t>(i)].check = static_cast<int>(lParam);
      Invalidate();
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return ItemHeight();
    case LB_ITEMFROMPOINT: {
      int i = ItemAt(GET_Y_LPARAM(lParam));
      // A point below the last item answers the item count in the low word and 1 in the high word,
      // meaning outside.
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
        // Points outside the client area leave the current item as it is.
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
      // The open list of a combo box leaves the focus where it is.
      if (!comboOf) SetFocus(m_hwnd);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT c;
      GetClientRect(m_hwnd, &c);
      // Outside its client area, a press can reach the open list only while it holds the mouse
      // capture.
      if (comboOf && !PtInRect(&c, p)) {
        POINT screen = p;
        ClientToScreen(m_hwnd, &screen);
        if (HitWindowScrollBar(m_hwnd, screen) == HTVSCROLL) {
          // a press on the open list's own bar scrolls it; the list keeps the mouse after
          HWND self = m_hwnd;
          TrackWindowScrollBar(self, SB_VERT, screen);
          // Tracking may release the capture, which the open list needs back to see the next press
          // outside.
          if (IsWindow(self) && GetCapture() != self) SetCapture(self);
          return 0;
        }
        // a click outside the open list of a combo box dismisses it
        SendMessageW(comboOf, WM_COMMAND, MAKEWPARAM(0, LBN_SELCANCEL), reinterpret_cast<LPARAM>(m_hwnd));
        return 0;
      }
      int i = ItemAt(p.y);
      if (i >= 0) {
        // In either multiple-selection style, a click toggles the item's own selected flag and
        // also makes it current.
        if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
          m_items[static_cast<size_t>(i)].selected = !m_items[static_cast<size_t>(i)].selected;
        m_cur = i;
        Invalidate();
        // An open list reports the pick to its combo box, not to the parent, whatever its
        // LBS_NOTIFY style.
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
      // ListMessage handles the LB_ string messages in this range, inserting in sorted order for
      // LBS_SORT, and returns false for those it does not answer, which then go to Default.
      if (msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT &&
          ListMessage(msg, wParam, lParam, (style & LBS_SORT) != 0, r)) {
        // A new current item is scrolled into view.
        if (msg == LB_SETCURSEL)
          ScrollIntoView(m_cur);
        else if (msg == LB_ADDSTRING || msg == LB_INSERTSTRING || msg == LB_DELETESTRING || msg == LB_RESETCONTENT)
          SetTop(m_top);  // the bar follows the count; a shorter list scrolls back
        return r;
      }
    }
  }
  return Default(msg, wParam, lParam);
}

void ListBoxControl::Paint(HDC dc, const RECT& client) {
  HGDIOBJ old = UseFont(dc);
  // The background brush is the one the parent returns for WM_CTLCOLORLISTBOX, which may also set
  // the DC's text colour used for normal rows.
  FillRect(dc, &client, ParentColor(dc, WM_CTLCOLORLISTBOX));
  // A combo box's open list never has the focus but still draws its current item highlighted.
  bool active = GetFocus() == m_hwnd || GetPropW(m_hwnd, L"ktn.combo");  // a combo box's list shows the choice
  PaintItems(dc, client, active, (Style() & LBS_OWNERDRAWFIXED) != 0);
  SelectObject(dc, old);
}

}  // namespace ktn::ui::detail
