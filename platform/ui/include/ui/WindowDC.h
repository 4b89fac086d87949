// CWindowDC: a device context on a whole window, frame included.
#pragma once

#include <ui/DC.h>

class KTN_API CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
