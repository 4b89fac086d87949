// CListCtrl: a list view control.
#pragma once
#include "UiApi.h"

#include <ui/HeaderCtrl.h>
#include <ui/ImageList.h>
#include <ui/Wnd.h>

// An opaque cookie for walking the selection: it holds an item index plus one, so a null position
// means no further item.
typedef struct __POSITION* POSITION;

// Wraps a list view window; members build LVITEMW or LVCOLUMNW structures on the stack, in field
// order mask, item, subitem, state, state mask, text, text size, image, lParam, and send them with
// the wide messages.
class KTN_UI_API CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // LVCF_WIDTH is only set when width is zero or more, so the default -1 leaves the column's width
  // to the control. The heading is only read, hence the const_cast.
  int InsertColumn(int col, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1) {
    LVCOLUMNW c{LVCF_TEXT | LVCF_FMT, format, width, const_cast<LPWSTR>(heading), 0, subItem};
    if (width >= 0) c.mask |= LVCF_WIDTH;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&c)));
  }
  BOOL DeleteColumn(int col) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(col))); }
  int GetColumnWidth(int col) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col)));
  }
  BOOL SetColumnWidth(int col, int cx) {
    // The width goes in the low word of lParam.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), MAKELPARAM(cx, 0)));
  }
  CHeaderCtrl* GetHeaderCtrl() const;
  DWORD SetExtendedStyle(DWORD ex) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex)); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  int InsertItem(int item, LPCWSTR text) {
    LVITEMW it{LVIF_TEXT, item, 0, 0, 0, const_cast<LPWSTR>(text), 0, 0, 0};
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  }
  int InsertItem(const LVITEMW* it) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(it)));
  }
  BOOL SetItemText(int item, int sub, LPCWSTR text) {
    LVITEMW it{LVIF_TEXT, item, sub, 0, 0, const_cast<LPWSTR>(text), 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
  }
  // Reads into a fixed buffer of 1024 characters, so longer text comes back cut to fit. The buffer
  // starts empty, so a failed call yields an empty string.
  CString GetItemText(int item, int sub) const {
    wchar_t buf[1024] = L"";
    LVITEMW it{LVIF_TEXT, item, sub, 0, 0, buf, 1024, 0, 0};
    SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return CString(buf);
  }
  BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  int GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  POSITION GetFirstSelectedItemPosition() const {
    // Stores the index of the first selected item plus one: with item 3 selected first the
    // position is 4, and with nothing selected the -1 becomes a null position.
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(-1, LVNI_SELECTED)));
  }
  // Returns the index the position holds and moves the position on to the next selected item after
  // it. With items 3 and 7 selected, position 4 returns 3 and becomes 8, then returns 7 and
  // becomes null, which ends a loop of the form while (pos).
  int GetNextSelectedItem(POSITION& pos) const {
    int cur = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(cur, LVNI_SELECTED)));
    return cur;
  }
  BOOL SetItemState(int item, UINT state, UINT mask) {
    LVITEMW it{LVIF_STATE, item, 0, state, mask, nullptr, 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
  }
  UINT GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
  }
  // The check box is the state image kept in the state's high bits: image 2 means checked, 1
  // unchecked.
  BOOL SetCheck(int item, BOOL check = TRUE) {
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  // Shifts the state image index down and subtracts one: image 2 gives 1, TRUE; image 1 gives 0,
  // FALSE.
  BOOL GetCheck(int item) const { return ((GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) - 1) > 0; }
  BOOL SetItemData(int item, DWORD_PTR data) {
    LVITEMW it{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, static_cast<LPARAM>(data)};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  }
  // Asks only for lParam; it starts at 0, so a failed call returns 0.
  DWORD_PTR GetItemData(int item) const {
    LVITEMW it{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, 0};
    SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return static_cast<DWORD_PTR>(it.lParam);
  }
  // kind is one of the LVSIL_ values; a null list passes a null handle. Returns the handle the
  // control held before.
  HIMAGELIST SetImageList(CImageList* list, int kind) {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                                                    reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
  }
  int InsertItem(int item, LPCWSTR text, int image) {
    LVITEMW it{LVIF_TEXT | LVIF_IMAGE, item, 0, 0, 0, const_cast<LPWSTR>(text), 0, image, 0};
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  }
  // partialOk travels in lParam.
  BOOL EnsureVisible(int item, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
  }

 private:
  mutable CHeaderCtrl m_header;
};
