/*
 * Runs a combo box on the text-list base. Item messages are mapped to their list-box equivalents
 * and handled by the shared item store, the field paints the current item, and a separate popup
 * list box serves as the drop-down. ShowDropDown opens that popup under the field and fills it
 * from the items. A pick in it comes back as WM_COMMAND, which selects the item, sends select-end,
 * closes the list and then reports a change. m_dropped is the only record of the open list, so
 * opening, closing and destruction all keep it in step.
 */
#include "ComboBoxControl.h"

#include <algorithm>

namespace ktn::ui::detail {

void ComboBoxControl::ShowDropDown(bool open) {
  // Returns when the list is already in the requested state, which makes closing twice harmless.
  if (open == (m_dropped != nullptr)) return;
  if (!open) {
    HWND list = m_dropped;
    // Cleared before DestroyWindow, so any call that re-enters during the destroy finds the list
    // already closed.
    m_dropped = nullptr;
    DestroyWindow(list);
    NotifyParent(CBN_CLOSEUP);
    return;
  }
  NotifyParent(CBN_DROPDOWN);
  RECT r;
  GetWindowRect(m_hwnd, &r);
  // One row per item, from 1 to 8. 3 items give 3 rows, 56 pixels high; 20 items are cut to 8
  // rows, 146 pixels; an empty combo still gets one row.
  int rows = std::max<int>(1, std::min<int>(static_cast<int>(m_items.size()), 8));
  HWND list = CreateWindowExW(0, L"ListBox", L"", WS_POPUP | WS_BORDER | LBS_NOTIFY, r.left, r.bottom, r.right - r.left,
                              rows * 18 + 2, m_hwnd, nullptr, nullptr, nullptr);
  if (!list) return;
  SendMessageW(list, WM_SETFONT, SendMessageW(m_hwnd, WM_GETFONT, 0, 0), FALSE);
  for (const Entry& e : m_items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(m_cur), 0);
  SetPropW(list, L"ktn.combo", m_hwnd);
  m_dropped = list;
  // SW_SHOWNA leaves activation and focus with the combo.
  ShowWindow(list, SW_SHOWNA);
}

LRESULT ComboBoxControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = Style();
  UINT lb = 0;
  switch (msg) {
    case WM_DESTROY:
      if (m_dropped) {
        HWND list = m_dropped;
        m_dropped = nullptr;
        DestroyWindow(list);
      }
      break;
    case WM_COMMAND:
      // the open list reports the item the user picked
      if (m_dropped && reinterpret_cast<HWND>(lParam) == m_dropped && HIWORD(wParam) == LBN_SELCHANGE) {
        int pick = static_cast<int>(SendMessageW(m_dropped, LB_GETCURSEL, 0, 0));
        bool changed = pick != m_cur;
        if (pick >= 0) SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
        // Select-end is sent even for an unchanged pick. The list closes, sending close-up, before
        // the change notice, which only follows a different pick.
        NotifyParent(CBN_SELENDOK);
        ShowDropDown(false);
        if (changed) NotifyParent(CBN_SELCHANGE);
      }
      return 0;
    case CB_GETDROPPEDSTATE:
      return m_dropped ? TRUE : FALSE;
    case CB_ADDSTRING:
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
      ListMessage(LB_SETCURSEL, wParam, lParam, false, r);
      // After the list handling applies the selection, the field text is set from the item at
      // m_cur, or emptied when nothing is selected. It goes through the default procedure, so this
      // one is not re-entered.
      DefWindowProcW(m_hwnd, WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(m_cur >= 0 ? m_items[static_cast<size_t>(m_cur)].text.c_str() : L""));
      return r;
    }
    case CB_SELECTSTRING: {
      int i = Find(static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
      if (i >= 0) SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case CB_SHOWDROPDOWN:
      ShowDropDown(wParam != 0);
      return TRUE;
    case CB_LIMITTEXT:
    case CB_SETEDITSEL:
      return TRUE;
    case WM_LBUTTONDOWN:
      SetFocus(m_hwnd);
      ShowDropDown(m_dropped == nullptr);
      return 0;
    case WM_KEYDOWN: {
      int n = static_cast<int>(m_items.size());
      if (!n) return 0;
      int c = m_cur;
      // Arrows step the selection and are held at the ends. With no selection both arrows land on
      // item 0, and Down on the last item changes nothing and sends no notice.
      if (wParam == VK_DOWN)
        c = std::min(c + 1, n - 1);
      else if (wParam == VK_UP)
        c = std::max(c - 1, 0);
      else
        return 0;
      if (c != m_cur) {
        SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(c), 0);
        NotifyParent(CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
  }
  if (lb) {
    LRESULT r;
    ListMessage(lb, wParam, lParam, (style & CBS_SORT) != 0, r);
    // Emptying the items also clears the field's text.
    if (lb == LB_RESETCONTENT) DefWindowProcW(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    return r;
  }
  return Default(msg, wParam, lParam);
}

void ComboBoxControl::Paint(HDC dc, const RECT& r) {
  HGDIOBJ old = UseFont(dc);
  FillRect(dc, &r, ParentColor(dc, WM_CTLCOLOREDIT));
  RECT e = r;
  DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  RECT btn{e.right - bw, e.top, e.right, e.bottom};
  DrawFrameControl(dc, &btn, DFC_BUTTON, DFCS_BUTTONPUSH);
  DrawTextW(dc, L"▼", -1, &btn, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  RECT tr{e.left + 2, e.top, btn.left - 1, e.bottom};
  SetBkMode(dc, TRANSPARENT);
  // The drop-down-list style shows the selected item's text; the other styles show the window
  // text.
  std::wstring t =
      (Style() & 3) == CBS_DROPDOWNLIST ? (m_cur >= 0 ? m_items[static_cast<size_t>(m_cur)].text : L"") : Text();
  DrawTextW(dc, t.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

}  // namespace ktn::ui::detail
