// CBrush: a brush owned by the framework.
#pragma once
#include "UiApi.h"

#include <ui/GdiObject.h>

class CBitmap;

class KTN_UI_API CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Makes a solid brush at once; whether it was made is not returned, so check the handle.
  explicit CBrush(COLORREF c) { CreateSolidBrush(c); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH h);
  BOOL CreateSolidBrush(COLORREF c) { return Attach(::CreateSolidBrush(c)); }
  BOOL CreateHatchBrush(int style, COLORREF c) { return Attach(::CreateHatchBrush(style, c)); }
  BOOL CreatePatternBrush(CBitmap* bmp);
  // Takes the system colour as it is now; the brush keeps that colour if the system colour changes
  // later.
  BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(::GetSysColor(index)); }
  int GetLogBrush(LOGBRUSH* lb) const { return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), lb); }
};
