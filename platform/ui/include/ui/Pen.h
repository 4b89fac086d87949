// CPen: a pen owned by the framework.
#pragma once
#include "UiApi.h"

#include <ui/GdiObject.h>

class KTN_UI_API CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF c) { CreatePen(style, width, c); }
  // A temporary pen object for a pen handle (a stock pen or one selected out of a DC).
  static CPen* FromHandle(HPEN h);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF c) { return Attach(::CreatePen(style, width, c)); }
  int GetLogPen(LOGPEN* lp) const { return ::GetObjectW(m_hObject, sizeof(LOGPEN), lp); }
};
