/*
 * Runs a combo box as one field window whose items and selection live in the list base class, with
 * the CB_ list messages mapped onto list-box messages for ListMessage. For CBS_DROPDOWN an Edit
 * child, subclassed through EditProc, shows and takes the text; otherwise Paint draws the selected
 * item itself. Opening the list creates a top-most ListBox pop-up filled from m_items, which takes
 * the mouse capture and reports back through WM_COMMAND. Its choice goes through CB_SETCURSEL so
 * the shown text follows. The window keeps the closed field's height and stores any other height
 * it is given in m_droppedHeight, which later sizes the list.
 */
#include "controls/ComboBoxControl.h"

#include <algorithm>

namespace ktn::ui::detail {

namespace {
constexpr int kEditId = 1001;     // the edit part's control id, as the system numbers it
constexpr int kFallbackRows = 8;  // rows of a list whose combo box was given no room for one
}  // namespace

// The font's line plus 8 pixels, e.g. 22 for a 14-pixel font; WM_WINDOWPOSCHANGING holds every
// non-simple combo box to this height.
int ComboBoxControl::ClosedHeight() const { return FontHeight() + 8; }

RECT ComboBoxControl::ButtonRect() const {
  RECT c;
  GetClientRect(m_hwnd, &c);
  InflateRect(&c, -2, -2);
  // The button is a scroll bar's width at the right of the client area, inside a 2-pixel margin;
  // max keeps its left edge from passing the margin in a very narrow window.
  c.left = std::max(c.left, c.right - GetSystemMetrics(SM_CXVSCROLL));
  return c;
}

void ComboBoxControl::MakeEdit() {
  // Created with zero size; PlaceEdit sizes it once its procedure has been swapped.
  m_edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, m_hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
  if (!m_edit) return;
  // Puts EditProc in place of the edit's procedure and keeps the old one, which EditProc calls for
  // everything it does not take and restores on WM_NCDESTROY.
  m_editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboBoxControl::EditProc)));
  PlaceEdit();
}

void ComboBoxControl::PlaceEdit() {
  if (!m_edit) return;
  RECT c;
  GetClientRect(m_hwnd, &c);
  RECT b = ButtonRect();
  // The edit sits 3 pixels in and ends 4 pixels left of the button; max clamps both extents to 0
  // in a window too small for them.
  MoveWindow(m_edit, 3, 3, std::max<int>(b.left - 4, 0), std::max<int>(c.bottom - 6, 0), TRUE);
}

void ComboBoxControl::SetEditText(const std::wstring& text) {
  if (!m_edit) {
    // Without an edit part the text is stored as the window's own text, which Paint shows when no
    // item is selected.
    DefWindowProcW(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Invalidate();
    return;
  }
  // While set, WM_COMMAND drops the EN_UPDATE and EN_CHANGE the edit sends for this text, so the
  // parent gets no edit notifications for a change the user did not type.
  m_quietEdit = true;
  SendMessageW(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  m_quietEdit = false;
  // A focused edit gets its new text selected whole.
  if (GetFocus() == m_edit) SendMessageW(m_edit, EM_SETSEL, 0, -1);
}

void ComboBoxControl::ShowDropDown(bool open, bool accept) {
  // Simple combo boxes have no drop-down, and asking for the state already held does nothing.
  if (Simple() || open == (m_dropped != nullptr)) return;
  if (!open) {
    // m_dropped is cleared before the notifications and the destroy, so any call back into
    // ShowDropDown or WM_KILLFOCUS meanwhile sees the list as closed and does not close it twice.
    HWND list = m_dropped;
    m_dropped = nullptr;
    NotifyParent(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    DestroyWindow(list);
    NotifyParent(CBN_CLOSEUP);
    Invalidate();
    return;
  }
  NotifyParent(CBN_DROPDOWN);
  RECT r;
  GetWindowRect(m_hwnd, &r);
  // Rows come from the room the dropped height leaves under the field. With a 14-pixel font the
  // row is 16; a dropped height of 150 and a 22-pixel field give room 126 and 7 rows. Less than
  // one row of room falls back to kFallbackRows.
  int row = FontHeight() + 2;
  int room = m_droppedHeight - (r.bottom - r.top) - 2;
  int rows = room >= row ? room / row : kFallbackRows;
  bool more = static_cast<int>(m_items.size()) > rows;  // the rest is scrolled to
  // Clamped to the item count and to at least one, so an empty list still opens one row high; 10
  // items over 7 rows give a 114-pixel list with a scroll bar.
  rows = std::max(1, std::min(rows, static_cast<int>(m_items.size())));
  int height = rows * row + 2;
  int top = r.bottom;
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && r.top - height >= 0) top = r.top - height;  // no room below
  HWND list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"ListBox", L"",
                              WS_POPUP | WS_BORDER | LBS_NOTIFY | (more ? WS_VSCROLL : 0), r.left, top,
                              r.right - r.left, height, m_hwnd, nullptr, nullptr, nullptr);
  if (!list) return;
  // The list uses the combo box's font.
  SendMessageW(list, WM_SETFONT, SendMessageW(m_hwnd, WM_GETFONT, 0, 0), FALSE);
  for (const Entry& e : m_items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
  // The list opens with the current item selected.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(m_cur), 0);
  SetPropW(list, L"ktn.combo", m_hwnd);
  m_dropped = list;
  ShowWindow(list, SW_SHOWNA);
  // the list follows the mouse until a click inside chooses or one outside dismisses it
  SetCapture(list);
}

void ComboBoxControl::Pick(int i) {
  // Out-of-range indexes and the current item are ignored, so Up at the first item or Down at the
  // last sends no CBN_SELCHANGE.
  if (i < 0 || i >= static_cast<int>(m_items.size()) || i == m_cur) return;
  // Going through CB_SETCURSEL also updates the shown text.
  SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  if (m_dropped) SendMessageW(m_dropped, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
  NotifyParent(CBN_SELCHANGE);
}

bool ComboBoxControl::OnKey(UINT msg, UINT vk) {
  if (msg == WM_SYSKEYDOWN) {
    // Alt with an arrow opens or closes the list
    if (vk != VK_DOWN && vk != VK_UP) return false;
    ShowDropDown(!m_dropped);
    return true;
  }
  int n = static_cast<int>(m_items.size());
  switch (vk) {
    case VK_F4:
      ShowDropDown(!m_dropped);
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      // Enter and Escape are left to the dialog unless a list is open.
      if (!m_dropped) return false;
      ShowDropDown(false, vk == VK_RETURN);
      return true;
    case VK_DOWN:
      // Arrows move the selection whether the list is open or closed, stopping at either end.
      if (n) Pick(std::min(m_cur + 1, n - 1));
      return true;
    case VK_UP:
      if (n) Pick(std::max(m_cur - 1, 0));
      return true;
    case VK_HOME:
      // With an edit part, Home and End go to the edit instead.
      if (HasEdit()) return false;
      if (n) Pick(0);
      return true;
    case VK_END:
      if (HasEdit()) return false;
      if (n) Pick(n - 1);
      return true;
  }
  return false;
}

LRESULT ComboBoxControl::DialogCode(const MSG* m) const {
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // an open list keeps Enter and Escape from the dialog
  if (m_dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
    code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT CALLBACK ComboBoxControl::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The combo box object is found through the parent's first window slot, where Control::Attach
  // stores it; once that slot is cleared the edit falls back to DefWindowProcW.
  HWND comboWnd = GetParent(hwnd);
  auto* combo = reinterpret_cast<ComboBoxControl*>(GetWindowLongPtrW(comboWnd, 0));
  if (!combo) return DefWindowProcW(hwnd, msg, wParam, lParam);
  WNDPROC base = combo->m_editProc;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Keys OnKey takes never reach the edit.
      if (combo->OnKey(msg, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_MOUSEWHEEL:
      if (combo->m_dropped) return SendMessageW(combo->m_dropped, msg, wParam, lParam);
      break;
    case WM_GETDLGCODE:
      // The edit's own dialog code is combined with the combo box's, so an open list also keeps
      // Enter and Escape from the dialog here.
      return CallWindowProcW(base, hwnd, msg, wParam, lParam) | combo->DialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_NCDESTROY:
      // The combo box forgets its edit, and the original procedure is put back before it handles
      // this last message.
      combo->m_edit = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
      return CallWindowProcW(base, hwnd, msg, wParam, lParam);
  }
  return CallWindowProcW(base, hwnd, msg, wParam, lParam);
}

LRESULT ComboBoxControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = Style();
  UINT lb = 0;
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // cs->cy is the whole height asked for, field and list; it is kept before the resize below
      // clips the window to ClosedHeight.
      m_droppedHeight = cs ? cs->cy : 0;
      if (HasEdit()) MakeEdit();
      if (!Simple())
        SetWindowPos(m_hwnd, nullptr, 0, 0, cs ? cs->cx : 0, m_droppedHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      // the height given is the field's and its open list's: the window keeps the field's
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (wp && !(wp->flags & SWP_NOSIZE) && !Simple()) {
        int closed = ClosedHeight();
        // Only a height other than the closed one counts as a new dropped height, so resizes to
        // ClosedHeight leave it alone.
        if (wp->cy != closed) m_droppedHeight = wp->cy;
        wp->cy = closed;
      }
      break;
    }
    case WM_SIZE:
      PlaceEdit();
      break;
    case WM_SETFONT: {
      // The font is stored first, since ClosedHeight and the edit both measure it.
      Default(msg, wParam, lParam);
      if (m_edit) SendMessageW(m_edit, WM_SETFONT, wParam, lParam);
      if (!Simple()) {
        RECT r;
        GetWindowRect(m_hwnd, &r);
        // The stored dropped height is kept across this resize.
        int keep = m_droppedHeight;
        SetWindowPos(m_hwnd, nullptr, 0, 0, r.right - r.left, ClosedHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_droppedHeight = keep;
      }
      return 0;
    }
    case WM_DESTROY:
      if (m_dropped) {
        HWND list = m_dropped;
        m_dropped = nullptr;
        DestroyWindow(list);
      }
      break;
    case WM_SETTEXT:
      // With an edit part the text lives in the edit, so the text messages go to it.
      if (m_edit) return SendMessageW(m_edit, msg, wParam, lParam);
      break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (m_edit) return SendMessageW(m_edit, msg, wParam, lParam);
      break;
    case WM_SETFOCUS:
      // Focus passes on to the edit, whose EN_SETFOCUS brings CBN_SETFOCUS; without one the combo
      // box notifies itself and repaints its highlight.
      if (m_edit) {
        SetFocus(m_edit);
        SendMessageW(m_edit, EM_SETSEL, 0, -1);
      } else {
        NotifyParent(CBN_SETFOCUS);
        Invalidate();
      }
      return 0;
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wParam);
      // Focus moving into its own edit is not a loss of focus for the combo box.
      if (m_edit && to == m_edit) return 0;
      if (m_dropped) ShowDropDown(false, false);
      // With an edit, CBN_KILLFOCUS comes from its EN_KILLFOCUS instead.
      if (!m_edit) NotifyParent(CBN_KILLFOCUS);
      Invalidate();
      return 0;
    }
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      if (m_dropped && from == m_dropped) {
        if (HIWORD(wParam) == LBN_SELCHANGE) {
          // the open list reports the item the user picked
          int pick = static_cast<int>(SendMessageW(m_dropped, LB_GETCURSEL, 0, 0));
          // A click on the current item, or a list with no selection, still closes the list as
          // accepted, but without CBN_SELCHANGE.
          bool changed = pick >= 0 && pick != m_cur;
          if (changed) SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
          // The selection is set before the list closes, so CBN_SELCHANGE follows CBN_SELENDOK and
          // CBN_CLOSEUP.
          ShowDropDown(false, true);
          if (changed) NotifyParent(CBN_SELCHANGE);
        } else if (HIWORD(wParam) == LBN_SELCANCEL) {
          ShowDropDown(false, false);
        }
      } else if (m_edit && from == m_edit && !m_quietEdit) {
        switch (HIWORD(wParam)) {
          case EN_UPDATE:
            NotifyParent(CBN_EDITUPDATE);
            break;
          case EN_CHANGE:
            NotifyParent(CBN_EDITCHANGE);
            break;
          case EN_SETFOCUS:
            NotifyParent(CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS: {
            // Focus going from the edit to the combo box itself is not reported as lost.
            HWND f = GetFocus();
            if (f != m_hwnd) {
              if (m_dropped) ShowDropDown(false, false);
              NotifyParent(CBN_KILLFOCUS);
            }
            break;
          }
        }
      }
      return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      // the edit part's colours are the dialog's to choose, as the combo box's own
      HWND parent = GetParent(m_hwnd);
      // A brush from the parent wins; with none, or no parent, default processing answers.
      LRESULT brush = parent ? SendMessageW(parent, msg, wParam, lParam) : 0;
      return brush ? brush : Default(msg, wParam, lParam);
    }
    case CB_GETDROPPEDSTATE:
      return m_dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out) return CB_ERR;
      GetWindowRect(m_hwnd, out);
      // The rect spans the field and its list: a 22-pixel field with a dropped height of 150 gives
      // a 150-pixel rect, and it is never shorter than the field.
      out->bottom = out->top + std::max<int>(m_droppedHeight, out->bottom - out->top);
      return TRUE;
    }
    case CB_ADDSTRING:
      // These mapped messages are handled after the switch.
      lb = LB_ADDSTRING;
      break;
    case CB_INSERTSTRING:
      lb = LB_INSERTSTRING;
      break;
    case CB_DELETESTRING:
      lb = LB_DELETESTRING;
      break;
    case CB_RESETCONTENT:
      lb = LB_RESETCONTENT;
      break;
    case CB_GETCOUNT:
      lb = LB_GETCOUNT;
      break;
    case CB_GETLBTEXT:
      lb = LB_GETTEXT;
      break;
    case CB_GETLBTEXTLEN:
      lb = LB_GETTEXTLEN;
      break;
    case CB_GETCURSEL:
      lb = LB_GETCURSEL;
      break;
    case CB_GETITEMDATA:
      lb = LB_GETITEMDATA;
      break;
    case CB_SETITEMDATA:
      lb = LB_SETITEMDATA;
      break;
    case CB_FINDSTRING:
      lb = LB_FINDSTRING;
      break;
    case CB_FINDSTRINGEXACT:
      lb = LB_FINDSTRINGEXACT;
      break;
    case CB_SETCURSEL: {
      LRESULT r;
      // Afterwards the field shows the selected item's text, or nothing when m_cur is negative.
      ListMessage(LB_SETCURSEL, wParam, lParam, false, r);
      SetEditText(m_cur >= 0 ? m_items[static_cast<size_t>(m_cur)].text : L"");
      return r;
    }
    case CB_SELECTSTRING: {
      int i = Find(static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
      // A negative result from Find selects nothing and is returned as it is.
      if (i >= 0) SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case CB_SHOWDROPDOWN:
      ShowDropDown(wParam != 0);
      return TRUE;
    case CB_LIMITTEXT:
      if (m_edit) SendMessageW(m_edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_SETEDITSEL:
      if (!m_edit) return CB_ERR;
      // Each half is sign-extended through short, so a -1 in either reaches EM_SETSEL as -1.
      SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                   static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
      return TRUE;
    case CB_GETEDITSEL:
      if (!m_edit) return CB_ERR;
      return SendMessageW(m_edit, EM_GETSEL, wParam, lParam);
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT b = ButtonRect();
      // With an edit, a click off the button only focuses the edit; otherwise the click focuses
      // the combo box and toggles the list.
      if (m_edit && !PtInRect(&b, p)) {
        SetFocus(m_edit);
        return 0;
      }
      SetFocus(m_hwnd);
      ShowDropDown(m_dropped == nullptr);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKey(msg, static_cast<UINT>(wParam))) return 0;
      // Other plain keys are swallowed; system keys the combo box leaves go on to default
      // processing.
      if (msg == WM_KEYDOWN) return 0;
      break;
    case WM_MOUSEWHEEL:
      // the wheel scrolls the open list
      if (m_dropped) return SendMessageW(m_dropped, msg, wParam, lParam);
      break;
    case WM_GETDLGCODE:
      return DialogCode(reinterpret_cast<const MSG*>(lParam));
  }
  if (lb) {
    LRESULT r;
    // CBS_SORT is passed with every mapped message.
    ListMessage(lb, wParam, lParam, (style & CBS_SORT) != 0, r);
    // Clearing the items also clears the shown text.
    if (lb == LB_RESETCONTENT) SetEditText(L"");
    return r;
  }
  return Default(msg, wParam, lParam);
}

void ComboBoxControl::Paint(HDC dc, const RECT& r) {
  HGDIOBJ old = UseFont(dc);
  // The background is the parent's WM_CTLCOLOREDIT brush, as for the edit part.
  FillRect(dc, &r, ParentColor(dc, WM_CTLCOLOREDIT));
  RECT e = r;
  DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  RECT btn = ButtonRect();
  // The button draws pushed while the list is open.
  DrawFrameControl(dc, &btn, DFC_BUTTON, m_dropped ? DFCS_BUTTONPUSH | DFCS_PUSHED : DFCS_BUTTONPUSH);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, L"▼", -1, &btn, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  if (!m_edit) {
    RECT tr{r.left + 3, r.top + 3, btn.left - 1, r.bottom - 3};
    // With no selection the stored window text is shown.
    std::wstring t = m_cur >= 0 ? m_items[static_cast<size_t>(m_cur)].text : Text();
    if (GetFocus() == m_hwnd && !m_dropped) {
      // the focused field shows its text selected
      FillRect(dc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    tr.left += 1;
    DrawTextW(dc, t.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
}

}  // namespace ktn::ui::detail
