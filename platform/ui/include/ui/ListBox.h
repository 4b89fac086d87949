// CListBox: a list box control.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

// Wraps a list box window: each member sends one LB_ message to it and casts the result to the
// type it returns.
class KTN_UI_API CListBox : public CWnd {
 public:
  // WS_CHILD is always added and the extended style gives a client edge, so the box is a child of
  // parent identified by id.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(WS_EX_CLIENTEDGE, WC_LISTBOX, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int AddString(LPCWSTR s) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  int InsertString(int i, LPCWSTR s) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
  }
  int DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i))); }
  int GetSel(int i) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(i))); }
  // LB_SETSEL takes the selection flag in wParam and the index in lParam, the reverse of the other
  // calls here.
  int SetSel(int i, BOOL sel = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, sel, i)); }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  int GetTextLen(int i) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(i))); }
  // Asks for the length first and allocates one more character for the terminating zero, then
  // trims back to the length: an item "abc" gets a buffer of 4 and ends as 3 characters. A
  // negative length, as for an index out of range, leaves s empty.
  void GetText(int i, CString& s) const {
    int n = GetTextLen(i);
    if (n < 0) {
      s.Empty();
      return;
    }
    std::wstring b(static_cast<size_t>(n) + 1, L'\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b.data()));
    b.resize(static_cast<size_t>(n));
    s = CString(b);
  }
  DWORD_PTR GetItemData(int i) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i)));
  }
  int SetItemData(int i, DWORD_PTR d) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
  }
  // The search starts after the item at index after; -1 searches from the top. This one matches a
  // prefix, FindStringExact the whole text.
  int FindString(int after, LPCWSTR s) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s)));
  }
  int FindStringExact(int after, LPCWSTR s) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s)));
  }
};
