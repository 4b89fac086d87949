#pragma once

#include "DeskhubApi.h"
#include "skin/BackDC.h"
#include "tray/DlgChildMenu.h"
#include "tray/SkinMenuItem.h"

#include <ui/Wnd.h>

#include <vector>

// The skinned pop-up menu of the tray icon: the product's name as its title
// over a list of entries with icons. A pick closes the menu first and then
// sends the entry's command to the owner, so a command that runs a modal
// loop finds the menu already gone; clicking elsewhere closes it without a
// command. The object deletes itself when its window goes.
class DESKHUB_API CDlgTrayMenu : public CWnd {
 public:
  // What the sub-menu asks of the menu, posted so that the menu closes on its
  // own stack: pick (wParam = command) and close.
  static constexpr UINT WM_MENU_PICK = WM_USER + 201;
  static constexpr UINT WM_MENU_CLOSE = WM_USER + 202;
  enum { kWidth = 150, kHeight = 75, kTitleHeight = 42, kRowHeight = 25, kSeparatorHeight = 8, kExitCommand = 32791 };

  // Opens a menu at the cursor for that owner; extra entries follow "退出".
  static CDlgTrayMenu* Open(CWnd* owner, POINT cursor, std::vector<SkinMenuItem> extra = {});
  // The menu's top-left corner for a cursor and the screen width.
  static CPoint Placement(POINT cursor, int screenWidth);

  const std::vector<SkinMenuItem>& Items() const { return m_items; }
  CDlgChildMenu& SubMenu() { return m_subMenu; }
  int GetHot() const { return m_nHot; }
  CRect EntryRect(int index) const;
  int HitTest(CPoint point) const;
  // Closes the sub-menu and the menu, once.
  void Close();
  // Closes both menus, then sends the command to the owner while it is a window.
  void Pick(int commandId);
  BOOL IsClosing() const { return m_bClosing; }

 protected:
  CDlgTrayMenu(CWnd* owner, std::vector<SkinMenuItem> extra);
  ~CDlgTrayMenu() override = default;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  LRESULT OnNcHitTest(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  // A quick second click picks as well.
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnMouseHover(UINT, CPoint) override { m_bHoverReported = TRUE; }
  void OnMouseLeave() override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PaintBackground();
  void InvalidateEntry(int index);
  void CloseSubMenu();

  CBackDC m_back;
  int m_nHot = -1;
  BOOL m_bHoverReported = FALSE;
  BOOL m_bTracking = FALSE;
  HWND m_hOwner = nullptr;
  BOOL m_bClosing = FALSE;
  CDlgChildMenu m_subMenu;
  std::vector<SkinMenuItem> m_items;
};
