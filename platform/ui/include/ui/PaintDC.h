// CPaintDC: the device context of a window's paint pass.
#pragma once
#include "UiApi.h"

#include <ui/DC.h>

class KTN_UI_API CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};
