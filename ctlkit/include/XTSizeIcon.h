// The size gripper in the lower right corner of a resizable window.
#pragma once
#include "CtlkitApi.h"

#include <ui/ScrollBar.h>

class CTLKIT_API CXTSizeIcon : public CScrollBar {
 public:
  CXTSizeIcon();
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnSetFocus(CWnd* oldWnd) override;

 protected:
  HCURSOR m_hCursor;
};
