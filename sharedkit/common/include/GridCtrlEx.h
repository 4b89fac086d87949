// CGridCtrlEx: the grid control with an edit group: a strip of New, Delete,
// Up and Down buttons above the grid (a sibling of the grid, control id 400,
// 22 pixels high, taking the top of the rectangle the grid is given), the row
// operations behind those buttons, hooks for subclasses, and a hook on the
// parent window that hands the parent's WM_NOTIFY messages for the grid to
// ParentWndWndProc.
//
// The strip's commands go to the parent (the default) or to the grid, which
// then runs the operation itself. Up, Down and Delete act on the focus row;
// headings (fixed rows) are never moved or deleted.
#pragma once

#include "MyXTEditGroup.h"

#include <kits/GridCtrl.h>

// Posted by the grid to itself to make the strip once its window exists.
#define WM_GRIDEX_CREATE_EDITGROUP 0x1E0B

class AFX_EXT_CLASS CGridCtrlEx : public CGridCtrl {
 public:
  enum { IDC_EDIT_GROUP = 400, EDIT_GROUP_HEIGHT = 22 };

  CGridCtrlEx(HINSTANCE hInst, LPCTSTR lpszEditGroupCaption, int nRows, int nCols, int nFixedRows, int nFixedCols,
              bool bShowEditGroup);
  // Caption "编辑", the strip shown.
  CGridCtrlEx(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  ~CGridCtrlEx() override;

  CMyXTEditGroup& GetEditGroup() { return m_editGroup; }
  // Whether the strip's buttons send their commands at all.
  void EnableEditGroup(bool bEnable);
  void SetShowEditGroup(bool bShow);
  bool GetShowEditGroup() const { return m_bShowEditGroup; }
  // The strip's text, once it exists; the caption it is made with stays.
  void SetEidtGroupText(LPCTSTR lpszText);
  // 1: the strip's commands go to the parent; 0: to the grid. Takes effect
  // when the strip is made.
  void SetSendCommandMessage(int nSendToParent) { m_nSendToParent = nSendToParent; }

  // Focuses the cell, selects it (in list mode its row from the first
  // non-fixed column) and scrolls it into view.
  CCellID SetFocusCell(CCellID cell);
  CCellID SetFocusCell(int nRow, int nCol);

  // The strip's operations.
  void OnNewItem();
  void OnDeleteItem();
  void OnMoveItemUp();
  void OnMoveItemDown();

  // Hooks for subclasses.
  // The text of the new row's first cell; false cancels the new row.
  virtual bool OnBeginNewItem(CString& strText);
  virtual void OnEndNewItem(int nRow);
  // False keeps the row.
  virtual bool OnBeginDelItem(int nRow);
  virtual void OnEndDelItem();
  // Once, when the window exists: hooks the parent.
  virtual void OnInit();
  // A WM_NOTIFY of the parent for this grid, before the parent's own
  // handling; clearing bCallDefault answers it here.
  virtual LRESULT ParentWndWndProc(MSG* pMsg, int& bCallDefault);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void PreSubclassWindow() override;
  void OnDestroy() override;
  void OnWindowPosChanging(WINDOWPOS* wp) override;
  void OnWindowPosChanged(WINDOWPOS* wp) override;
  void OnEnable(BOOL bEnable) override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void StartInit();
  void CreateEditGroup();
  // Make-room form: the grid is given its own rectangle again, which moves
  // it below the strip; otherwise the strip is put above the grid.
  void PlaceEditGroup(bool bMakeRoom);
  bool EditGroupShown() const { return m_bShowEditGroup && m_editGroup.GetSafeHwnd(); }
  void MoveItem(bool bUp);
  void Unhook();

  CMyXTEditGroup m_editGroup;
  bool m_bShowEditGroup = true;
  CString m_strEditGroupCaption;
  int m_nSendToParent = 1;
  int m_nInitialised = 0;
  HWND m_hHookedParent = nullptr;
};
