#pragma once

#include "DeskhubApi.h"

#include <ui/Wnd.h>

#include <vector>

// The band below the caption bar: one large button per page (its icon and
// name) and the product's logo at the right end. A click on a button selects
// it and sends WM_SELECT_PAGE with its index to the parent; a press beside
// the buttons drags the main window.
class DESKHUB_API CDlgHeader : public CWnd {
 public:
  static constexpr int kLeft = 3;
  static constexpr int kCellWidth = 74;
  static constexpr int kLogoSpace = 143;

  struct Page {
    CString name;
    CString icon;
  };

  CDlgHeader() = default;
  ~CDlgHeader() override { m_pages.clear(); }

  void AddPage(LPCWSTR name, LPCWSTR iconImageName);
  // Empties the pages and forgets the selection, the hot button and the mouse
  // tracking, then repaints.
  void RemoveAllPages();
  void SelectPage(int index);
  // No button selected (the frame's answer to a refused first page).
  void ClearSelection();
  int GetSelected() const { return m_nSelected; }
  int GetHot() const { return m_nHot; }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CString GetPageName(int index) const;
  // How many buttons are shown: the pages that fit.
  int ShownCount() const;
  // The shown button at a client point (x only), -1 when none.
  int HitTest(CPoint point) const;
  static CRect CellRect(int index) { return CRect(kLeft + kCellWidth * index, 0, 77 + kCellWidth * index, 83); }

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void InvalidateCell(int index);

  int m_nVisible = 0;
  int m_nSelected = -1;
  int m_nHot = -1;
  BOOL m_bHoverReported = FALSE;
  BOOL m_bTracking = FALSE;
  std::vector<Page> m_pages;
};
