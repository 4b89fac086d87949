// The area of a specialty page in which the current tag view is shown. It
// hands every command to the page first and draws no background of its own.
#pragma once

#include <win/Platform.h>

#include "DlgNoCancel.h"

class AFX_EXT_CLASS CDlgChildPos : public CDlgNoCancel<CDialog> {
 public:
  explicit CDlgChildPos(CWnd* pParent = nullptr);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override { return FALSE; }
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
};
