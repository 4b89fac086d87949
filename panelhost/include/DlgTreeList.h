// The list on the left of a specialty page: a stack of groups, each a 32-pixel
// header and one 32-pixel row per tag. A click on a row selects it and sends
// its command id to the parent (WM_COMMAND). It scrolls vertically and
// highlights the row under the mouse.
#pragma once

#include <win/Platform.h>

#include <vector>

#include <ui/Afxwin.h>

class AFX_EXT_CLASS CDlgTreeList : public CWnd {
 public:
  struct Item {
    CString strText;
    int nCommandId = 0;
  };
  struct Group {
    std::vector<Item> items;
    CString strName;
  };

  static constexpr int kRowHeight = 32;

  CDlgTreeList() = default;

  int AddGroup(LPCTSTR lpszName, BOOL bUpdateScrollBar);
  // -1 when the group names no group.
  int AddItem(int nGroup, LPCTSTR lpszText, int nCommandId, BOOL bUpdateScrollBar);
  void SelectItem(int nGroup, int nItem);
  // Removes every group and row, and the selection and hot row with them.
  void RemoveAll();

  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  const Group& GetGroup(int nGroup) const { return m_groups[nGroup]; }
  int GetSelectedGroup() const { return m_nSelGroup; }
  int GetSelectedItem() const { return m_nSelItem; }
  int GetHotGroup() const { return m_nHotGroup; }
  int GetHotItem() const { return m_nHotItem; }
  // The sum of the group heights plus 1.
  int GetContentHeight() const;
  CRect GetGroupRect(int nGroup) const;
  CRect GetItemRect(int nGroup, int nItem) const;
  // (-1, -1) when nothing; (group, -1) on a header.
  void HitTest(CPoint point, int& nGroup, int& nItem) const;
  void UpdateScrollBar();

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnMouseHover(UINT flags, CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int ScrollPos() const;
  void InvalidateItem(int nGroup, int nItem, BOOL bErase = TRUE);

  int m_nSelItem = -1;
  int m_nHotItem = -1;
  int m_nSelGroup = -1;
  int m_nHotGroup = -1;
  BOOL m_bHover = FALSE;
  BOOL m_bTracking = FALSE;
  std::vector<Group> m_groups;
};
