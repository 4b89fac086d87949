#pragma once

#include "DeskhubApi.h"
#include "chooser/SkinListEntry.h"
#include "skin/SkinScrollBar.h"

#include <ISkinInfo.h>

#include <ui/Wnd.h>

#include <vector>

// The skin chooser's scrollable grid: three columns of thumbnails, the
// current skin framed and marked, and a last cell that asks for more skins.
// A click on a thumbnail sends its command to the parent, which marks it as
// the current skin once it has loaded; the add cell sends 2999.
class DESKHUB_API CDlgSkinList : public CWnd {
 public:
  enum { kColumns = 3, kCellWidth = 109, kRowHeight = 100, kBarWidth = 13, kAddCommand = 2999 };

  CDlgSkinList() = default;
  ~CDlgSkinList() override = default;

  // Appends a skin and sets the scroll range; returns its index.
  int AddEntry(const CString& name, const CString& thumbnailPath, int commandId);
  // Marks an entry (or the add cell) as the current skin; -1 or the marked
  // one changes nothing.
  void SelectEntry(int index);
  // Scrolls the marked entry into view when the content is higher than the grid.
  void EnsureSelectedVisible();
  // The cell under a client point (thumbnail band only), -1 when none.
  int HitTest(CPoint point) const;
  int ContentHeight() const { return kRowHeight * (Count() / kColumns) + kRowHeight; }
  int Count() const { return static_cast<int>(m_entries.size()); }
  int GetSelected() const { return m_nSelected; }
  int GetHot() const { return m_nHot; }
  const SkinListEntry& Entry(int index) const { return m_entries[index]; }
  CSkinScrollBar& ScrollBar() { return m_scrollBar; }
  CRect CellRect(int index) const;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FetchImages();
  void InvalidateCell(int index);
  void InvalidateGrid();

  int m_nSelected = -1;
  int m_nHot = -1;
  BOOL m_bHoverReported = FALSE;
  BOOL m_bTracking = FALSE;
  SkinImagePtr m_pFrame;
  SkinImagePtr m_pMark;
  SkinImagePtr m_pAdd;
  CSkinScrollBar m_scrollBar;
  std::vector<SkinListEntry> m_entries;
};
