#pragma once

#include "DeskhubApi.h"
#include "skin/BackDC.h"
#include "tray/SkinMenuItem.h"

#include <ui/Wnd.h>

#include <vector>

class CDlgTrayMenu;

// The skinned sub-menu the tray menu opens beside an entry with sub-entries.
// A pick sends the sub-entry's command to the tray menu's owner after both
// menus have closed.
class DESKHUB_API CDlgChildMenu : public CWnd {
 public:
  static constexpr int kWidth = 146;
  static constexpr int kRowHeight = 23;

  CDlgChildMenu() = default;
  ~CDlgChildMenu() override = default;

  // Opens beside a screen point, or flipped to its left by its own width when
  // it would leave the screen on the right (its right edge then at flipRight).
  BOOL Open(CDlgTrayMenu* menu, const std::vector<SkinMenuItem>* items, CPoint at, int flipRight);
  // Closes the sub-menu once.
  void Close();
  BOOL IsClosing() const { return m_bClosing; }
  int HitTest(CPoint point) const;
  int GetHot() const { return m_nHot; }
  static int HeightFor(int count) { return kRowHeight * count + 6; }
  // The left edge for a wanted point, the screen width and the flip edge.
  static int PlaceX(int x, int width, int screenWidth, int flipRight);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  // A quick second click picks as well.
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnMouseHover(UINT, CPoint) override { m_bHoverReported = TRUE; }
  void OnMouseLeave() override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  void OnDestroy() override;

 private:
  void PaintBackground();
  void InvalidateEntry(int index);

  CBackDC m_back;
  int m_nHot = -1;
  BOOL m_bHoverReported = FALSE;
  BOOL m_bTracking = FALSE;
  BOOL m_bClosing = FALSE;
  const std::vector<SkinMenuItem>* m_pItems = nullptr;
  CDlgTrayMenu* m_pMenu = nullptr;
};
