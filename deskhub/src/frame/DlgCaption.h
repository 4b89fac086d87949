#pragma once

#include "DeskhubApi.h"
#include "skin/SkinItemList.h"

#include <ui/Wnd.h>

// The skinned title bar of the main window: the program's name and version
// on the left; the close, maximise/restore, minimise, menu and skin buttons
// and the link "系统设置" on the right. Its items' commands (4000 to 4006) go
// to the parent; a press on the empty caption drags the main window and a
// double click there maximises or restores it.
class DESKHUB_API CDlgCaption : public CWnd {
 public:
  enum { kMaximizeItem = 1 };
  CDlgCaption() = default;
  ~CDlgCaption() override = default;

  CSkinItemList& Items() { return m_items; }
  // The item rectangles for a client width, in item order.
  static std::vector<CRect> ItemRects(int width);
  // The title as drawn: "<parent's text>: V<version>".
  CString Title() const;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CSkinItemList m_items;
};
