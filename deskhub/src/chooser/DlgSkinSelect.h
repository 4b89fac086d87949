#pragma once

#include "DeskhubApi.h"
#include "chooser/DlgSkinList.h"
#include "skin/BackDC.h"
#include "skin/SkinItemList.h"

#include <ui/Wnd.h>

#include <functional>
#include <vector>

// The skin chooser: a small skinned pop-up titled "更换皮肤" over the main
// frame with every installed skin in a grid. Choosing one loads it, marks it
// in the grid once it has loaded, stores it as the profile's "Select Skin"
// and tells the pop-up, its parent and the other top-level windows with
// WM_SKIN_CHANGED. It closes as soon as it loses activation and deletes
// itself.
class DESKHUB_API CDlgSkinSelect : public CWnd {
 public:
  enum { kGridId = 4001, kFirstSkinCommand = 3000, kAddCommand = 2999, kWidth = 400, kHeight = 320 };

  // Opens a chooser over the parent. currentSkin is the client's current skin
  // name, which a choice updates; others get WM_SKIN_CHANGED after a choice
  // (the floating window).
  static CDlgSkinSelect* Open(CWnd* parent, CString* currentSkin, std::vector<HWND> others = {});

  CDlgSkinList& Grid() { return m_grid; }
  const std::vector<CString>& SkinNames() const { return m_names; }
  CSkinItemList& Items() { return m_items; }
  HDC GetBackgroundDC() const { return m_back.GetSafeHdc(); }
  // Chooses the skin of position i: TRUE when it is now current.
  BOOL ChooseSkin(int index);
  // The pop-up's place for the parent's window rectangle and the work area.
  static CPoint Placement(const CRect& parent, const CRect& workArea);

 protected:
  CDlgSkinSelect(CString* currentSkin, std::vector<HWND> others);
  ~CDlgSkinSelect() override = default;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT, CPoint point) override { m_items.OnLButtonDown(this, point); }
  void OnLButtonUp(UINT, CPoint point) override { m_items.OnLButtonUp(point); }
  void OnMouseHover(UINT, CPoint) override { m_items.OnMouseHover(); }
  void OnMouseLeave() override { m_items.OnMouseLeave(); }
  void OnDestroy() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PaintBackground();
  void ScanSkins();

  CSkinItemList m_items;
  BOOL m_bClosing = FALSE;
  CDlgSkinList m_grid;
  CBackDC m_back;
  std::vector<CString> m_names;
  BOOL m_bAddBoxOpen = FALSE;
  CString* m_pCurrentSkin;
  std::vector<HWND> m_others;
};
