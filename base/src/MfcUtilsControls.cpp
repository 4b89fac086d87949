/*
 * Helpers for MFC tree, list and combo controls, plus text height, transparent drawing and bitmap
 * loading. Tree lookups share Search, a depth-first walk over a start item, its subtree, and its
 * later siblings with their subtrees. The text and value lookups only supply the match test, and
 * the select variants start from the root and select what they find. MatchTreeItemByText instead
 * steps with FindNextTreeItem, which can climb above the start item.
 */
#include "MfcUtilsControls.h"

#include <ui/ResourceData.h>
#include <ui/Resources.h>

#include <memory>

namespace MfcUtils {

namespace {

bool TextIs(CTreeCtrl* tree, HTREEITEM item, LPCTSTR text) { return tree->GetItemText(item) == text; }

// Visits start, then its subtree, then each later sibling and its subtree. It never moves to a
// parent, so items above or before start are not reached, and recursion goes one call deeper per
// tree level.
template <class Match>
HTREEITEM Search(CTreeCtrl* tree, HTREEITEM start, const Match& match) {
  for (HTREEITEM h = start; h; h = tree->GetNextSiblingItem(h)) {
    if (match(h)) return h;
    if (HTREEITEM child = tree->GetChildItem(h))
      if (HTREEITEM found = Search(tree, child, match)) return found;
  }
  return nullptr;
}

}  // namespace

// hFound is written only on success; a null hStart means the root.
bool GetTreeItemByText(CTreeCtrl* pTree, LPCTSTR lpszText, HTREEITEM& hFound, LPCTSTR lpszParentText,
                       HTREEITEM hStart) {
  if (!pTree || !lpszText) return false;
  if (!hStart) hStart = pTree->GetRootItem();
  // When a parent text is given, an item matches only if its direct parent's text also matches
  // exactly, so top-level items never match.
  bool withParent = lpszParentText && *lpszParentText;
  HTREEITEM h = Search(pTree, hStart, [&](HTREEITEM item) {
    if (!TextIs(pTree, item, lpszText)) return false;
    if (!withParent) return true;
    HTREEITEM parent = pTree->GetParentItem(item);
    return parent && TextIs(pTree, parent, lpszParentText);
  });
  if (!h) return false;
  hFound = h;
  return true;
}

bool GetTreeItemByValue(CTreeCtrl* pTree, DWORD dwValue, HTREEITEM& hFound, HTREEITEM hStart) {
  if (!pTree) return false;
  if (!hStart) hStart = pTree->GetRootItem();
  HTREEITEM h = Search(pTree, hStart, [&](HTREEITEM item) { return pTree->GetItemData(item) == dwValue; });
  if (!h) return false;
  hFound = h;
  return true;
}

bool SetTreeSelectItemByText(CTreeCtrl* pTree, LPCTSTR lpszText, LPCTSTR lpszParentText) {
  // An empty text is refused here, though GetTreeItemByText would search for it.
  if (!pTree || !lpszText || !*lpszText) return false;
  HTREEITEM h = nullptr;
  if (!GetTreeItemByText(pTree, lpszText, h, lpszParentText, pTree->GetRootItem())) return false;
  pTree->SelectItem(h);
  return true;
}

bool SetTreeSelectItemByValue(CTreeCtrl* pTree, DWORD dwValue) {
  if (!pTree) return false;
  HTREEITEM h = nullptr;
  if (!GetTreeItemByValue(pTree, dwValue, h, pTree->GetRootItem())) return false;
  pTree->SelectItem(h);
  return true;
}

// Gives the pre-order successor: the first child, otherwise the next sibling of the item or of its
// nearest ancestor that has one. The last item in pre-order yields false with hNext null.
bool FindNextTreeItem(CTreeCtrl* pTree, HTREEITEM hItem, HTREEITEM& hNext) {
  hNext = nullptr;
  if (!pTree || !hItem) return false;
  if (HTREEITEM child = pTree->GetChildItem(hItem)) {
    hNext = child;
    return true;
  }
  for (HTREEITEM h = hItem; h; h = pTree->GetParentItem(h)) {
    if (HTREEITEM sibling = pTree->GetNextSiblingItem(h)) {
      hNext = sibling;
      return true;
    }
  }
  return false;
}

// Tests for a case-sensitive substring. Unlike Search, the walk continues past the start item's
// parent through the rest of the tree.
bool MatchTreeItemByText(CTreeCtrl* pTree, LPCTSTR lpszText, HTREEITEM& hFound, HTREEITEM hStart) {
  if (!pTree || !lpszText) return false;
  HTREEITEM h = hStart ? hStart : pTree->GetRootItem();
  while (h) {
    if (pTree->GetItemText(h).Find(lpszText) >= 0) {
      hFound = h;
      return true;
    }
    HTREEITEM next = nullptr;
    if (!FindNextTreeItem(pTree, h, next)) break;
    h = next;
  }
  return false;
}

bool DelAllChildrenItems(CTreeCtrl* pTree, HTREEITEM hItem) {
  if (!pTree || !hItem) return false;
  // Always removes the current first child; a failed delete stops the loop and leaves that child
  // and the later ones.
  while (HTREEITEM child = pTree->GetChildItem(hItem))
    if (!pTree->DeleteItem(child)) return false;
  return true;
}

// Descends through first children, and the leaf is selected only when it differs from the starting
// item.
HTREEITEM ForceSelectLeaf(CTreeCtrl* pTree, HTREEITEM hItem) {
  if (!pTree) return hItem;
  if (!hItem) hItem = pTree->GetRootItem();
  if (!hItem) return nullptr;
  HTREEITEM leaf = hItem;
  while (HTREEITEM child = pTree->GetChildItem(leaf)) leaf = child;
  if (leaf == hItem) return hItem;
  pTree->SelectItem(leaf);
  return leaf;
}

bool DelAllColumns(CListCtrl* pList) {
  if (!pList) return false;
  CHeaderCtrl* header = pList->GetHeaderCtrl();
  int count = header ? header->GetItemCount() : 0;
  // Column 0 is deleted count times because the remaining columns shift left after each delete.
  for (int i = 0; i < count; ++i) pList->DeleteColumn(0);
  return true;
}

int GetSelectItemIndex(CListCtrl* pList) {
  if (!pList) return -1;
  // Returns -1 when nothing is selected, otherwise only the first selected index.
  return pList->GetNextItem(-1, LVNI_SELECTED);
}

bool InitComboxItems(CComboBox& combo, const CStringArray& arrItems) {
  combo.ResetContent();
  for (INT_PTR i = 0; i < arrItems.GetSize(); ++i) combo.AddString(arrItems[i]);
  return true;
}

int GetFontHeight(CDC* pDC, LPCTSTR lpszText) {
  if (!pDC) return 0;
  // Counts lines by newlines, so "a\nb" gives 2, and a null or empty text counts as 1.
  int lines = 1;
  for (LPCTSTR p = lpszText; p && *p; ++p)
    if (*p == L'\n') ++lines;
  LOGFONTW lf{};
  if (CFont* font = pDC->GetCurrentFont()) font->GetLogFont(&lf);
  int height = lf.lfHeight;
  // A negative height is taken as points and scaled by the screen's vertical DPI: -12 at 96 dpi
  // gives MulDiv(12, 96, 72) = 16. With no current font, lf stays zeroed and the result is 0.
  if (height < 0) {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    height = ::MulDiv(-height, screen.GetDeviceCaps(LOGPIXELSY), 72);
  }
  return height * lines;
}

void TransparentBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc, int nYSrc,
                    int nWidthSrc, int nHeightSrc, COLORREF crTransparent) {
  // Works on a colour copy and a 1-bit mask, both sized to the destination rectangle; all four GDI
  // objects are deselected and freed before returning.
  HBITMAP colour = ::CreateCompatibleBitmap(hdcDest, nWidth, nHeight);
  HBITMAP mask = ::CreateBitmap(nWidth, nHeight, 1, 1, nullptr);
  HDC colourDC = ::CreateCompatibleDC(hdcDest);
  HDC maskDC = ::CreateCompatibleDC(hdcDest);
  HGDIOBJ oldColour = ::SelectObject(colourDC, colour);
  HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
  // A same-size source is copied as is; any other size is stretched into the copy first.
  if (nWidth == nWidthSrc && nHeight == nHeightSrc)
    ::BitBlt(colourDC, 0, 0, nWidth, nHeight, hdcSrc, nXSrc, nYSrc, SRCCOPY);
  else
    ::StretchBlt(colourDC, 0, 0, nWidth, nHeight, hdcSrc, nXSrc, nYSrc, nWidthSrc, nHeightSrc, SRCCOPY);
  // the mask: white where the image has the transparent colour
  ::SetBkColor(colourDC, crTransparent);
  ::BitBlt(maskDC, 0, 0, nWidth, nHeight, colourDC, 0, 0, SRCCOPY);
  // the transparent pixels of the image become black
  ::SetBkColor(colourDC, RGB(0, 0, 0));
  ::SetTextColor(colourDC, RGB(255, 255, 255));
  ::BitBlt(colourDC, 0, 0, nWidth, nHeight, maskDC, 0, 0, SRCAND);
  // the destination keeps its pixels only where the image is transparent
  ::SetBkColor(hdcDest, RGB(255, 255, 255));
  ::SetTextColor(hdcDest, RGB(0, 0, 0));
  ::BitBlt(hdcDest, nXDest, nYDest, nWidth, nHeight, maskDC, 0, 0, SRCAND);
  ::BitBlt(hdcDest, nXDest, nYDest, nWidth, nHeight, colourDC, 0, 0, SRCPAINT);
  ::SelectObject(colourDC, oldColour);
  ::SelectObject(maskDC, oldMask);
  ::DeleteDC(colourDC);
  ::DeleteDC(maskDC);
  ::DeleteObject(colour);
  ::DeleteObject(mask);
}

CBitmap* GetBitmap(LPCTSTR lpszResourceName, LPCTSTR lpszModuleFile) {
  if (!lpszResourceName || !lpszModuleFile || !*lpszModuleFile) return nullptr;
  UINT id = 0;
  // The name is either an integer identifier or '#' followed by decimal digits: "#12" gives id 12,
  // and a '#' without digits gives 0.
  if (IS_INTRESOURCE(lpszResourceName)) {
    id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName));
  } else if (lpszResourceName[0] == L'#') {
    id = static_cast<UINT>(wcstoul(lpszResourceName + 1, nullptr, 10));
  } else {
    return nullptr;  // resources are numbered
  }
  // Read as data: the module's code is never loaded, so nothing of it runs.
  for (const auto& r : ktn::ui::ReadDataResources(lpszModuleFile)) {
    // The first bitmap entry with that id decides the result: a failed decode returns null without
    // trying other entries. The caller owns the returned CBitmap.
    if (r.type != ktn::ui::kDataBitmap || r.id != id) continue;
    HBITMAP h = ktn::ui::DecodeImage(r.bytes.data(), r.bytes.size());
    if (!h) return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(h);
    return bitmap.release();
  }
  return nullptr;
}

}  // namespace MfcUtils
