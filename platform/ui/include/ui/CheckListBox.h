// CCheckListBox: a list box with a check box in front of each item.
#pragma once
#include "UiApi.h"

#include <ui/ListBox.h>

#define CLBN_CHKCHANGE 40

class KTN_UI_API CCheckListBox : public CListBox {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Owner-draw and has-strings are always added, so items are drawn through OnReflectedDrawItem
    // and the box keeps their texts.
    return CListBox::Create(style | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, parent, id);
  }
  void SetCheck(int index, int check);
  int GetCheck(int index) const;
  void SetCheckStyle(UINT style) { m_nStyle = style; }
  UINT GetCheckStyle() const { return m_nStyle; }

 protected:
  BOOL OnReflectedDrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void Toggle(int index);
  // The check style used until SetCheckStyle is called: an automatic check box.
  UINT m_nStyle = BS_AUTOCHECKBOX;
};
