// Tree, list and combo box helpers, text height, drawing with a transparent
// colour and bitmaps from another module's file.
#pragma once

#include <ui/Bitmap.h>
#include <ui/ComboBox.h>
#include <ui/DC.h>
#include <ui/ListCtrl.h>
#include <ui/TreeCtrl.h>
#include <win/Platform.h>

namespace MfcUtils {

// Pre-order search from the start item (null: the first root) over its
// subtree and its following siblings with theirs. With a parent text, only
// items whose parent has that text match (a root has none).
AFX_EXT_CLASS bool GetTreeItemByText(CTreeCtrl* pTree, LPCTSTR lpszText, HTREEITEM& hFound,
                                     LPCTSTR lpszParentText = nullptr, HTREEITEM hStart = nullptr);
AFX_EXT_CLASS bool GetTreeItemByValue(CTreeCtrl* pTree, DWORD dwValue, HTREEITEM& hFound, HTREEITEM hStart = nullptr);
AFX_EXT_CLASS bool SetTreeSelectItemByText(CTreeCtrl* pTree, LPCTSTR lpszText, LPCTSTR lpszParentText = nullptr);
AFX_EXT_CLASS bool SetTreeSelectItemByValue(CTreeCtrl* pTree, DWORD dwValue);
// The item after this one in pre-order; false (and null) at the end of the tree.
AFX_EXT_CLASS bool FindNextTreeItem(CTreeCtrl* pTree, HTREEITEM hItem, HTREEITEM& hNext);
// The first item from the start item to the end of the tree whose text contains the text.
AFX_EXT_CLASS bool MatchTreeItemByText(CTreeCtrl* pTree, LPCTSTR lpszText, HTREEITEM& hFound,
                                       HTREEITEM hStart = nullptr);
AFX_EXT_CLASS bool DelAllChildrenItems(CTreeCtrl* pTree, HTREEITEM hItem);
// Selects the deepest first descendant of the item (null: the first root) when it has children.
AFX_EXT_CLASS HTREEITEM ForceSelectLeaf(CTreeCtrl* pTree, HTREEITEM hItem = nullptr);

AFX_EXT_CLASS bool DelAllColumns(CListCtrl* pList);
AFX_EXT_CLASS int GetSelectItemIndex(CListCtrl* pList);
AFX_EXT_CLASS bool InitComboxItems(CComboBox& combo, const CStringArray& arrItems);

// One line height of the DC's font per line of the text.
AFX_EXT_CLASS int GetFontHeight(CDC* pDC, LPCTSTR lpszText);
// Copies the source rectangle (stretched to width by height) leaving out the pixels of the transparent colour.
AFX_EXT_CLASS void TransparentBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc,
                                  int nYSrc, int nWidthSrc, int nHeightSrc, COLORREF crTransparent);
// A bitmap resource of a module file, read from the file as data: the
// module is never loaded and none of its code runs. The caller deletes the
// result; null when the file or the bitmap is not there.
AFX_EXT_CLASS CBitmap* GetBitmap(LPCTSTR lpszResourceName, LPCTSTR lpszModuleFile);

}  // namespace MfcUtils
