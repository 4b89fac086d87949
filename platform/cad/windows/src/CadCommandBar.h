// The command line's place in the desktop frame: a bar docked at the frame's bottom edge, as high
// as the command line, that holds its windows. The frame lays its bars out (the applications'
// tool bars too) and gives the drawing view what they leave.
#pragma once

#include "cad/CadApi.h"
#include <ui/ControlBar.h>

class KTN_CAD_API CadCommandBar : public CControlBar {
 public:
  // Creates the bar in the frame and docks it at the bottom; false when it cannot be made.
  bool create(CWnd* frame, int height);
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
};
