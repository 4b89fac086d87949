// An owner-drawn pop-up menu of the top bar: items 22 pixels high in the bar's font, an icon
// column on the left, the separator marker "分割线" drawn as a line 10 pixels high; the item
// under the mouse lit, with its prompt sent to the owner (message 0x0BD2, wParam the item id).
#pragma once

#include <map>

#include <ui/Afxwin.h>

// The message the menu sends its owner for the item drawn lit.
#define WM_TOPMENU_HILITE 0x0BD2

class AFX_EXT_CLASS CMoxOwnerMenu : public CMenu {
 public:
  CMoxOwnerMenu();
  ~CMoxOwnerMenu() override;

  // False without an owner; otherwise an empty pop-up menu owned by it.
  bool CreateOwnerMenu(CWnd* pOwner);
  // Appends an owner-drawn item (its data the text, "" for the separator marker).
  bool AppendOwnerItem(const CString& strText, UINT nId, HBITMAP hIcon);
  // Inserts a sub-menu item at the position, by position.
  bool InsertOwnerPopup(UINT nPos, const CString& strText, UINT nId, CMoxOwnerMenu* pSubMenu);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

  // Whether an item of this menu has that id.
  bool HasItem(UINT nId) const { return m_items.count(nId) != 0; }
  static bool IsSeparatorText(const CString& strText);

 private:
  struct Item {
    CString strText;
    HBITMAP hIcon = nullptr;  // owned by the menu builder's records
  };
  std::map<UINT, Item> m_items;
  CFont m_font;
  CWnd* m_pOwner = nullptr;
};
