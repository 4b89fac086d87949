#pragma once

#include "DeskhubApi.h"
#include "skin/DlgNoCancel.h"

// The client's own blank page (the built-in provider's first page) on dialog
// template 133: Enter and Esc do not close it; it shows the main frame's
// painted background with one vertical line of the skin's frame image near
// its right edge, and follows a change of skin by painting again.
class DESKHUB_API CDlgMainPage1 : public CDlgNoCancel<CDialog> {
 public:
  enum { IDD = 133 };
  CDlgMainPage1() = default;

  // Where the line stands: this far from the page's right edge.
  static constexpr int kLineFromRight = 266;

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
