#pragma once

#include "DeskhubApi.h"
#include "skin/SkinItemList.h"

#include <ui/Wnd.h>

// The skinned bar at the bottom of the main window: the installed version on
// the left, the link "检查更新" (command 4005 to the parent) in the middle and
// the maker's contact line on the right.
class DESKHUB_API CDlgStatus : public CWnd {
 public:
  enum { kUpdateCommand = 4005 };
  static constexpr const wchar_t* kContactLine = L"Kestran 技术支持：support@kestran.example";

  CDlgStatus() = default;
  ~CDlgStatus() override = default;

  CSkinItemList& Items() { return m_items; }
  static std::vector<CRect> ItemRects(int width, int height);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(UINT flags, CPoint point) override { m_items.OnMouseMove(this, point); }
  void OnLButtonDown(UINT, CPoint point) override { m_items.OnLButtonDown(this, point); }
  void OnLButtonUp(UINT, CPoint point) override { m_items.OnLButtonUp(point); }
  void OnMouseHover(UINT, CPoint) override { m_items.OnMouseHover(); }
  void OnMouseLeave() override { m_items.OnMouseLeave(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CSkinItemList m_items;
};
