// List box and combo box: a list of texts with item data, sorted on demand,
// with a current selection.
#include "Controls.h"

#include <algorithm>
#include <vector>

namespace ktn::ui::detail {

namespace {

// One row of either control; its text is what is shown, searched and sorted on.
struct Entry {
  std::wstring text;
  LPARAM data = 0;
  // The multi-selection flag, kept apart from cur; clicks in a LBS_MULTIPLESEL or LBS_EXTENDEDSEL
  // list toggle it, and LB_SETSEL sets it.
  bool selected = false;
  int check = 0;  // the check state a check list box keeps per item
};

// Per-window state made at WM_NCCREATE and freed at WM_NCDESTROY through CreateState and
// DestroyState; the list box and the combo box use the same type.
struct ListState {
  std::vector<Entry> items;
  // Index of the current item, or -1 for none; Add and the LB_DELETESTRING branch shift it so that
  // it keeps naming the same entry.
  int cur = -1;
  // While non-null, the popup carries the ktn.combo property pointing back at the combo, which
  // makes ListBoxProc report its clicks to the combo.
  HWND dropped = nullptr;  // a combo box's open list
};

// Opens or closes a combo box's list under it.
void ShowDropDown(HWND combo, ListState* s, bool open) {
  // Nothing happens when the list is already in the requested state, so repeated CB_SHOWDROPDOWN
  // calls send no extra notifications.
  if (open == (s->dropped != nullptr)) return;
  if (!open) {
    HWND list = s->dropped;
    // The pointer is cleared before DestroyWindow, so any message that reaches the combo during
    // the destruction sees the list as closed.
    s->dropped = nullptr;
    DestroyWindow(list);
    NotifyParent(combo, CBN_CLOSEUP);
    return;
  }
  // CBN_DROPDOWN goes out before the popup is built, so a parent that fills the items on this
  // notification has them copied into the popup.
  NotifyParent(combo, CBN_DROPDOWN);
  RECT r;
  GetWindowRect(combo, &r);
  // The popup shows between 1 and 8 rows: 3 items give 3 rows, 20 give 8, and none still gives 1.
  // Each row counts as 18 pixels plus 2 for the border, so 3 rows make 56 pixels.
  int rows = std::max<int>(1, std::min<int>(static_cast<int>(s->items.size()), 8));
  // The popup sits at the combo's bottom-left corner in screen coordinates, is as wide as the
  // combo and is owned by it.
  HWND list = CreateWindowExW(0, L"ListBox", L"", WS_POPUP | WS_BORDER | LBS_NOTIFY, r.left, r.bottom, r.right - r.left,
                              rows * 18 + 2, combo, nullptr, nullptr, nullptr);
  if (!list) return;
  SendMessageW(list, WM_SETFONT, SendMessageW(combo, WM_GETFONT, 0, 0), FALSE);
  // The popup holds copies of the texts only, and item data stays in the combo's state. The popup
  // has no LBS_SORT, so its indices match the combo's.
  for (const Entry& e : s->items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
  // A cur of -1 leaves the popup with no current item.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(s->cur), 0);
  // This property tells ListBoxProc that the popup belongs to a combo: it then skips focus and
  // activation and reports clicks to the combo instead of the parent.
  SetPropW(list, L"ktn.combo", combo);
  s->dropped = list;
  // SW_SHOWNA shows the popup without activating it, so focus stays with the combo.
  ShowWindow(list, SW_SHOWNA);
}

// Inserts text and returns its index. A sorted list ignores at and places the text after every
// entry that compares equal without case, so equal texts keep their insertion order: adding "b" to
// {"A","B","c"} gives index 2. In an unsorted list an out-of-range at, such as -1, appends.
int Add(ListState* s, bool sorted, const std::wstring& text, int at) {
  if (sorted) {
    auto it = std::upper_bound(s->items.begin(), s->items.end(), text,
                               [](const std::wstring& t, const Entry& e) { return _wcsicmp(t.c_str(), e.text.c_str()) < 0; });
    at = static_cast<int>(it - s->items.begin());
  } else if (at < 0 || at > static_cast<int>(s->items.size())) {
    at = static_cast<int>(s->items.size());
  }
  // A new entry starts with data 0, unselected and with check 0.
  s->items.insert(s->items.begin() + at, Entry{text});
  // Entries at or after the insert point move down one, so a current index of 2 becomes 3 when
  // inserting at 2.
  if (s->cur >= at) ++s->cur;
  return at;
}

// Searches case-insensitively for a whole-text match or a prefix match, in a circle that starts
// just after index after, and returns the index or -1. With 3 items and after = 1 the order is 2,
// 0, 1; after = -1 starts at 0. An empty list returns -1 without reaching the modulo.
int Find(ListState* s, int after, LPCWSTR text, bool exact) {
  if (!text) return -1;
  int n = static_cast<int>(s->items.size());
  size_t len = wcslen(text);
  for (int k = 1; k <= n; ++k) {
    int i = (after + k) % n;
    // A start below -1 gives a negative remainder in C++, and adding n brings it back into range:
    // after = -5, n = 3, k = 1 gives -4 % 3 = -1, then 2.
    if (i < 0) i += n;
    const std::wstring& t = s->items[static_cast<size_t>(i)].text;
    // An empty prefix (len 0) matches the first entry examined.
    if (exact ? _wcsicmp(t.c_str(), text) == 0 : _wcsnicmp(t.c_str(), text, len) == 0) return i;
  }
  return -1;
}

// The messages the two controls share, by their list-box numbers.
bool Common(HWND hwnd, ListState* s, UINT lbMsg, WPARAM wParam, LPARAM lParam, bool sorted, LRESULT& r) {
  int n = static_cast<int>(s->items.size());
  int i = static_cast<int>(wParam);
  switch (lbMsg) {
    case LB_ADDSTRING:
      // A null string pointer is stored as an empty text.
      r = Add(s, sorted, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", -1);
      break;
    case LB_INSERTSTRING:
      // LB_INSERTSTRING never sorts, even in a sorted list; wParam gives the position.
      r = Add(s, false, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", i);
      break;
    case LB_DELETESTRING:
      if (i < 0 || i >= n) {
        r = LB_ERR;
        break;
      }
      s->items.erase(s->items.begin() + i);
      // Deleting the current item leaves no item current, and deleting an earlier one shifts cur
      // down; the reply is the remaining count.
      if (s->cur == i) s->cur = -1;
      else if (s->cur > i) --s->cur;
      r = static_cast<LRESULT>(s->items.size());
      break;
    case LB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      r = 0;
      break;
    case LB_GETCOUNT:
      r = n;
      break;
    case LB_GETTEXT:
      if (i < 0 || i >= n || !lParam) {
        r = LB_ERR;
        break;
      }
      wcscpy(reinterpret_cast<LPWSTR>(lParam), s->items[static_cast<size_t>(i)].text.c_str());
      r = static_cast<LRESULT>(s->items[static_cast<size_t>(i)].text.size());
      break;
    case LB_GETTEXTLEN:
      r = (i < 0 || i >= n) ? LB_ERR : static_cast<LRESULT>(s->items[static_cast<size_t>(i)].text.size());
      break;
    case LB_SETCURSEL:
      // An out-of-range index clears the selection as well as failing, and -1 clears it while also
      // replying LB_ERR.
      if (i < -1 || i >= n) {
        s->cur = -1;
        r = LB_ERR;
        break;
      }
      s->cur = i;
      r = i == -1 ? LB_ERR : i;
      break;
    case LB_GETCURSEL:
      r = s->cur;
      break;
    case LB_GETITEMDATA:
      r = (i < 0 || i >= n) ? LB_ERR : s->items[static_cast<size_t>(i)].data;
      break;
    case LB_SETITEMDATA:
      if (i < 0 || i >= n) {
        r = LB_ERR;
        break;
      }
      s->items[static_cast<size_t>(i)].data = lParam;
      r = TRUE;
      break;
    case LB_FINDSTRING:
      // wParam is the index to start after; a null string yields -1.
      r = Find(s, i, reinterpret_cast<LPCWSTR>(lParam), false);
      break;
    case LB_FINDSTRINGEXACT:
      r = Find(s, i, reinterpret_cast<LPCWSTR>(lParam), true);
      break;
    default:
      return false;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

// Paints the items that fit in r, one a row; the owner of an owner-drawn list draws each itself.
void PaintItems(HWND hwnd, ListState* s, HDC dc, RECT r, bool focus, bool ownerDraw) {
  // Rows are tmHeight + 2 tall for the font selected into dc and start at r.top with no scrolling;
  // painting stops at the first row whose top reaches r.bottom.
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  int h = tm.tmHeight + 2;
  if (!ownerDraw) SetBkMode(dc, TRANSPARENT);
  COLORREF normal = GetTextColor(dc);
  for (size_t i = 0; i < s->items.size(); ++i) {
    int y = r.top + static_cast<int>(i) * h;
    if (y >= r.bottom) break;
    RECT ir{r.left, y, r.right, y + h};
    // A row counts as selected when it is the current item or carries the selected flag.
    bool sel = static_cast<int>(i) == s->cur || s->items[i].selected;
    if (ownerDraw) {
      UINT id = static_cast<UINT>(GetDlgCtrlID(hwnd));
      // The owner gets the item index, its data and ODS_SELECTED when selected; no other state
      // flags are set.
      DRAWITEMSTRUCT dis{ODT_LISTBOX, id, static_cast<UINT>(i), ODA_DRAWENTIRE, sel ? static_cast<UINT>(ODS_SELECTED) : 0u,
                         hwnd, dc, ir, static_cast<ULONG_PTR>(s->items[i].data)};
      SendMessageW(GetParent(hwnd), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (sel) {
      // Without focus a selected row gets the face colour and keeps the normal text colour.
      FillRect(dc, &ir, GetSysColorBrush(focus ? COLOR_HIGHLIGHT : COLOR_3DFACE));
      SetTextColor(dc, focus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normal);
    } else {
      SetTextColor(dc, normal);
    }
    RECT tr = ir;
    tr.left += 2;
    DrawTextW(dc, s->items[i].text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

int ItemHeight(HWND hwnd) { return ControlFontHeight(hwnd) + 2; }

// Maps a client y to an item index by whole rows from the top: with rows 18 high, y = 40 gives 2.
// Past the last item it returns -1.
int ItemAt(HWND hwnd, ListState* s, int y) {
  int i = y / ItemHeight(hwnd);
  return i < static_cast<int>(s->items.size()) ? i : -1;
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // s is null until WM_NCCREATE creates it; the default branch checks for this before handling
  // list messages.
  ListState* s = StateOf<ListState>(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ListState>(hwnd);
      break;
    case WM_NCDESTROY:
      DestroyState<ListState>(hwnd);
      break;
    // An lParam of -1 applies wParam's on/off to every item, otherwise only to that index; an
    // out-of-range index changes nothing, and the reply is always 0.
    case LB_SETSEL: {
      int i = static_cast<int>(lParam);
      for (size_t k = 0; k < s->items.size(); ++k)
        if (i == -1 || static_cast<int>(k) == i) s->items[k].selected = wParam != 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(s->items.size())) return LB_ERR;
      // The current item counts as selected even without its flag.
      return s->items[static_cast<size_t>(i)].selected || i == s->cur;
    }
    // The check state is only stored and returned here; painting does not use it.
    case kSetCheck:
    case kGetCheck: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(s->items.size())) return LB_ERR;
      if (msg == kGetCheck) return s->items[static_cast<size_t>(i)].check;
      s->items[static_cast<size_t>(i)].check = static_cast<int>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return ItemHeight(hwnd);
    case LB_ITEMFROMPOINT: {
      int i = ItemAt(hwnd, s, GET_Y_LPARAM(lParam));
      // Outside the items the high word is 1 and the low word is the item count; on an item the
      // low word is its index and the high word is 0.
      return i < 0 ? MAKELONG(static_cast<WORD>(s->items.size()), 1) : MAKELONG(i, 0);
    }
    case LB_GETSELCOUNT:
      // Counts flagged items only, so the current item is not counted unless it is flagged.
      return std::count_if(s->items.begin(), s->items.end(), [](const Entry& e) { return e.selected; });
    case WM_LBUTTONDOWN: {
      // A combo's popup leaves focus with the combo.
      if (!GetPropW(hwnd, L"ktn.combo")) SetFocus(hwnd);
      int i = ItemAt(hwnd, s, GET_Y_LPARAM(lParam));
      if (i >= 0) {
        // In the multi-select styles a click toggles the item's flag and also makes it current; in
        // a single-select list only cur changes.
        if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
          s->items[static_cast<size_t>(i)].selected = !s->items[static_cast<size_t>(i)].selected;
        s->cur = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        // A popup reports to its combo with control id 0, and ComboBoxProc matches the message by
        // window handle. A plain list notifies its parent only when it has LBS_NOTIFY.
        if (HWND combo = static_cast<HWND>(GetPropW(hwnd, L"ktn.combo")))
          SendMessageW(combo, WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hwnd));
        else if (style & LBS_NOTIFY)
          NotifyParent(hwnd, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // a combo box's open list never takes the activation
      if (GetPropW(hwnd, L"ktn.combo")) return 3;  // MA_NOACTIVATE
      break;
    case WM_LBUTTONDBLCLK:
      if (style & LBS_NOTIFY) NotifyParent(hwnd, LBN_DBLCLK);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      // The nonzero reply marks the background as handled, because WM_PAINT fills the whole client
      // area itself.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HGDIOBJ old = UseControlFont(hwnd, dc);
      // The background brush is the parent's answer to WM_CTLCOLORLISTBOX, through ParentColor.
      FillRect(dc, &r, ParentColor(hwnd, dc, WM_CTLCOLORLISTBOX));
      PaintItems(hwnd, s, dc, r, GetFocus() == hwnd, (style & LBS_OWNERDRAWFIXED) != 0);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: {
      LRESULT r;
      // Only the range from LB_ADDSTRING to LB_FINDSTRINGEXACT goes to Common; messages it leaves
      // unhandled, and all others, reach DefWindowProcW.
      if (s && msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT && Common(hwnd, s, msg, wParam, lParam, (style & LBS_SORT) != 0, r))
        return r;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListState* s = StateOf<ListState>(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // Holds the list-box equivalent of a forwarded CB_ message; nonzero means the break leads to the
  // Common call after the switch.
  UINT lb = 0;
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ListState>(hwnd);
      break;
    case WM_DESTROY:
      // The popup is a separate window, so it is destroyed here at WM_DESTROY, while the state
      // still exists.
      if (s && s->dropped) {
        HWND list = s->dropped;
        s->dropped = nullptr;
        DestroyWindow(list);
      }
      break;
    case WM_NCDESTROY:
      DestroyState<ListState>(hwnd);
      break;
    case WM_COMMAND:
      // the open list reports the item the user picked
      if (s && s->dropped && reinterpret_cast<HWND>(lParam) == s->dropped && HIWORD(wParam) == LBN_SELCHANGE) {
        int pick = static_cast<int>(SendMessageW(s->dropped, LB_GETCURSEL, 0, 0));
        // changed is taken before CB_SETCURSEL updates cur. The parent hears CBN_SELENDOK, then
        // CBN_CLOSEUP as the list closes, then CBN_SELCHANGE only if the pick differs.
        bool changed = pick != s->cur;
        if (pick >= 0) SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
        NotifyParent(hwnd, CBN_SELENDOK);
        ShowDropDown(hwnd, s, false);
        if (changed) NotifyParent(hwnd, CBN_SELCHANGE);
      }
      return 0;
    case CB_GETDROPPEDSTATE:
      return s && s->dropped ? TRUE : FALSE;
    case CB_ADDSTRING: lb = LB_ADDSTRING; break;
    case CB_INSERTSTRING: lb = LB_INSERTSTRING; break;
    case CB_DELETESTRING: lb = LB_DELETESTRING; break;
    case CB_RESETCONTENT: lb = LB_RESETCONTENT; break;
    case CB_GETCOUNT: lb = LB_GETCOUNT; break;
    case CB_GETLBTEXT: lb = LB_GETTEXT; break;
    case CB_GETLBTEXTLEN: lb = LB_GETTEXTLEN; break;
    case CB_GETCURSEL: lb = LB_GETCURSEL; break;
    case CB_GETITEMDATA: lb = LB_GETITEMDATA; break;
    case CB_SETITEMDATA: lb = LB_SETITEMDATA; break;
    case CB_FINDSTRING: lb = LB_FINDSTRING; break;
    case CB_FINDSTRINGEXACT: lb = LB_FINDSTRINGEXACT; break;
    case CB_SETCURSEL: {
      LRESULT r;
      // Going through Common gives the list box's range rules, so an invalid index clears the
      // selection. The window text is then set to the current item's text, or to empty, through
      // DefWindowProcW, so it follows the selection without re-entering this procedure.
      Common(hwnd, s, LB_SETCURSEL, wParam, lParam, false, r);
      DefWindowProcW(hwnd, WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(s->cur >= 0 ? s->items[static_cast<size_t>(s->cur)].text.c_str() : L""));
      return r;
    }
    case CB_SELECTSTRING: {
      // A prefix search that starts after wParam; the reply is the index found or -1.
      int i = Find(s, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
      if (i >= 0) SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case CB_SHOWDROPDOWN:
      ShowDropDown(hwnd, s, wParam != 0);
      return TRUE;
    // Both are accepted and ignored.
    case CB_LIMITTEXT:
    case CB_SETEDITSEL:
      return TRUE;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // A click opens the list when it is closed and closes it when it is open.
      ShowDropDown(hwnd, s, s->dropped == nullptr);
      return 0;
    case WM_KEYDOWN: {
      int n = static_cast<int>(s->items.size());
      if (!n) return 0;
      int c = s->cur;
      // Down from no current item (-1) gives 0, and so does Up, since max(-2, 0) is 0. The arrows
      // stop at the ends and other keys do nothing; only a real change sends CB_SETCURSEL and
      // CBN_SELCHANGE.
      if (wParam == VK_DOWN) c = std::min(c + 1, n - 1);
      else if (wParam == VK_UP) c = std::max(c - 1, 0);
      else return 0;
      if (c != s->cur) {
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(c), 0);
        NotifyParent(hwnd, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HGDIOBJ old = UseControlFont(hwnd, dc);
      FillRect(dc, &r, ParentColor(hwnd, dc, WM_CTLCOLOREDIT));
      RECT e = r;
      DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
      int bw = GetSystemMetrics(SM_CXVSCROLL);
      // The drop button is one vertical scroll bar wide, at the right edge of e.
      RECT btn{e.right - bw, e.top, e.right, e.bottom};
      DrawFrameControl(dc, &btn, DFC_BUTTON, DFCS_BUTTONPUSH);
      DrawTextW(dc, L"▼", -1, &btn, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      RECT tr{e.left + 2, e.top, btn.left - 1, e.bottom};
      SetBkMode(dc, TRANSPARENT);
      // The low two style bits give the combo type. A drop-down list shows the current item's
      // text; the other types show the window text, which CB_SETCURSEL keeps in step.
      std::wstring t = (style & 3) == CBS_DROPDOWNLIST
                           ? (s->cur >= 0 ? s->items[static_cast<size_t>(s->cur)].text : L"")
                           : WindowText(hwnd);
      DrawTextW(dc, t.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  if (lb && s) {
    LRESULT r;
    // The Common result is returned as it is.
    Common(hwnd, s, lb, wParam, lParam, (style & CBS_SORT) != 0, r);
    // Clearing the items also clears the shown text; deleting the current item with
    // CB_DELETESTRING does not.
    if (lb == LB_RESETCONTENT) DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    return r;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ktn::ui::detail
