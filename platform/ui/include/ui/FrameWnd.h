// CFrameWnd: a top-level frame window.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

class KTN_UI_API CFrameWnd : public CWnd {
 public:
  BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
              const RECT& rect = RECT{40, 40, 680, 520}, CWnd* parent = nullptr, LPCWSTR menuName = nullptr,
              DWORD exStyle = 0);
  virtual void RecalcLayout(BOOL notify = TRUE);
  void ActivateFrame(int cmd = -1);
  // A frame created with new deletes itself when its window is gone.
  bool m_bAutoDelete = true;

 protected:
  void PostNcDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
};
