// CBmpGridCtrlHelper: the window of a thumbnail grid (CBmpGridCtrl): an editable grid whose
// cells draw their item's thumbnail with its text below, and which hands its mouse, font,
// size and edit-strip events to its owner. Its own keyboard and wheel handling is off, and a
// click on a cell behind the last item neither selects nor focuses anything.
#pragma once

#include "GridCtrlEx.h"

class CBmpGridCtrl;

class AFX_EXT_CLASS CBmpGridCtrlHelper : public CGridCtrlEx {
 public:
  CBmpGridCtrlHelper(HINSTANCE hInst, CBmpGridCtrl* pOwner);
  ~CBmpGridCtrlHelper() override;

  void OnInit() override;
  LRESULT ParentWndWndProc(MSG* pMsg, int& bCallDefault) override;
  bool OnIsSelFocus(const CCellID& cell) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void DrawCell(CDC* pDC, int nRow, int nCol, const CRect& rect) override;

 private:
  CBmpGridCtrl* m_pOwner;
};
