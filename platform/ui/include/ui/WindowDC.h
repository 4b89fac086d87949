// CWindowDC: a device context on a whole window, frame included.
#pragma once
#include "UiApi.h"

#include <ui/DC.h>

class KTN_UI_API CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
