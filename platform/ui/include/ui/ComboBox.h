// CComboBox: a combo box control.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

class KTN_UI_API CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is always added, and the box is made without text.
    return CreateEx(0, WC_COMBOBOX, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int AddString(LPCWSTR s) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
  int InsertString(int i, LPCWSTR s) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
  }
  int DeleteString(UINT i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i))); }
  int GetLBTextLen(int i) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i))); }
  // Asks for the length first; a negative length, as for an index out of range, empties s. The
  // buffer holds one more character for the terminating null and is then cut back: item "abc"
  // gives n 3, a buffer of 4, and a string of 3.
  void GetLBText(int i, CString& s) const {
    int n = GetLBTextLen(i);
    if (n < 0) {
      s.Empty();
      return;
    }
    std::wstring b(static_cast<size_t>(n) + 1, L'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b.data()));
    b.resize(static_cast<size_t>(n));
    s = CString(b);
  }
  DWORD_PTR GetItemData(int i) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i)));
  }
  int SetItemData(int i, DWORD_PTR d) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
  }
  // after is the index the search starts after, and -1 searches the whole list from the top;
  // FindString matches the start of an item's text, FindStringExact the whole text.
  int FindString(int after, LPCWSTR s) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s)));
  }
  int FindStringExact(int after, LPCWSTR s) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s)));
  }
  // Selects the first item whose text starts with s and returns its index.
  int SelectString(int after, LPCWSTR s) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s)));
  }
};
