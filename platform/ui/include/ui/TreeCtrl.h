// CTreeCtrl: a tree view control.
#pragma once
#include "UiApi.h"

#include <ui/ImageList.h>
#include <ui/Wnd.h>

// Every call builds a TVITEMW or TVINSERTSTRUCTW on the stack, sends one tree-view message and
// converts the answer; Create adds WS_EX_CLIENTEDGE and WS_CHILD.
class KTN_UI_API CTreeCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(WS_EX_CLIENTEDGE, WC_TREEVIEW, nullptr, style | WS_CHILD, rect, parent, id);
  }
  HTREEITEM InsertItem(TVINSERTSTRUCTW* is) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(is)));
  }
  // Only TVIF_TEXT is in the mask, so the item gets no image; by default it goes last among the
  // root's children.
  HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTW is{parent, after, TVITEMW{TVIF_TEXT, nullptr, 0, 0, const_cast<LPWSTR>(text), 0, 0, 0, 0, 0}};
    return InsertItem(&is);
  }
  // The mask adds TVIF_IMAGE and TVIF_SELECTEDIMAGE, so image is shown normally and selImage while
  // the item is selected.
  HTREEITEM InsertItem(LPCWSTR text, int image, int selImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTW is{parent, after,
                       TVITEMW{TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, 0, 0, const_cast<LPWSTR>(text), 0,
                               image, selImage, 0, 0}};
    return InsertItem(&is);
  }
  BOOL DeleteItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
  }
  // Deleting TVI_ROOT is how the whole tree is emptied.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  // The relation code goes in wParam and the item in lParam; the helpers below pass null for
  // relations that start from the tree itself (root, caret, first visible).
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  // Only cChildren is asked for; it starts at 0, so a failed read answers FALSE.
  BOOL ItemHasChildren(HTREEITEM item) const {
    TVITEMW it{TVIF_CHILDREN, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it.cChildren > 0;
  }
  // Text is read into a 1024-character buffer given as cchTextMax; buf starts empty, so a failed
  // read gives an empty string.
  CString GetItemText(HTREEITEM item) const {
    wchar_t buf[1024] = L"";
    TVITEMW it{TVIF_TEXT, item, 0, 0, buf, 1024, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return CString(buf);
  }
  BOOL SetItemText(HTREEITEM item, LPCWSTR text) {
    TVITEMW it{TVIF_TEXT, item, 0, 0, const_cast<LPWSTR>(text), 0, 0, 0, 0, 0};
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  }
  // lParam starts at 0, so a failed read answers 0.
  DWORD_PTR GetItemData(HTREEITEM item) const {
    TVITEMW it{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return static_cast<DWORD_PTR>(it.lParam);
  }
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEMW it{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  }
  // mask is sent as stateMask and applied again to the answer, so no bits outside mask reach the
  // caller.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    TVITEMW it{TVIF_STATE, item, 0, mask, nullptr, 0, 0, 0, 0, 0};
    SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it.state & mask;
  }
  // TVGN_CARET selects the same item that GetSelectedItem reads back.
  BOOL SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  }
  BOOL Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
  }
  BOOL EnsureVisible(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
  }
  // kind goes in wParam to choose which list is set; a null list sends a null handle.
  HIMAGELIST SetImageList(CImageList* list, int kind) {
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                                                    reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
  }
  // The normal and selected images change together; the text and other fields are not in the mask.
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEMW it{TVIF_IMAGE | TVIF_SELECTEDIMAGE, item, 0, 0, nullptr, 0, image, selectedImage, 0, 0};
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  }
  // The count comes straight from TVM_GETCOUNT.
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
};
