// The desktop frame's status bar: a bar docked at the frame's very bottom edge, below the command
// line, whose message pane shows the frame's message text (CFrameWnd::SetMessageText finds it by
// its id, AFX_IDW_STATUS_BAR, and gives it the text as its window text). With no application's
// text the pane is empty, as the host has no texts of its own there.
#pragma once

#include "cad/CadApi.h"
#include <ui/ControlBar.h>

class KTN_CAD_API CadStatusBar : public CControlBar {
 public:
  // The height of the bar, in pixels.
  static constexpr int kHeight = 22;
  // Creates the bar in the frame, showing the message text the frame holds, and docks it at the
  // bottom; false when it cannot be made. Dock it before the bars that are to lie above it.
  bool create(CWnd* frame);
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
};
