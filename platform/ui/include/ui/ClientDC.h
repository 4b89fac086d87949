// CClientDC: a device context on a window's client area.
#pragma once
#include "UiApi.h"

#include <ui/DC.h>

class KTN_UI_API CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};
