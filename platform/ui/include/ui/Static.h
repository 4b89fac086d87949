// CStatic: a static text, frame or picture control.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

class KTN_UI_API CStatic : public CWnd {
 public:
  // WS_CHILD is always added to style; the id is 0xFFFF when the caller gives none.
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return CreateEx(0, WC_STATIC, text, style | WS_CHILD, rect, parent, id);
  }
  // The icon travels in wParam, while SetBitmap below sends its bitmap in lParam with wParam 0;
  // each returns the control's answer cast to the handle type.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
  HBITMAP SetBitmap(HBITMAP bmp) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bmp)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE)); }
};
