// CFont: a font owned by the framework.
#pragma once
#include "UiApi.h"

#include <ui/GdiObject.h>

class CDC;

// Creation goes through Attach, so a failed creation returns FALSE and leaves the held handle as
// it was.
class KTN_UI_API CFont : public CGdiObject {
 public:
  // Only meaningful after a font has been attached; otherwise it yields a null HFONT.
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT h);
  BOOL CreateFontIndirect(const LOGFONTW* lf) { return Attach(::CreateFontIndirectW(lf)); }
  BOOL CreateFont(int height, int width, int esc, int orient, int weight, BYTE italic, BYTE underline, BYTE strike,
                  BYTE charSet, BYTE outPrec, BYTE clipPrec, BYTE quality, BYTE pitch, LPCWSTR face) {
    return Attach(::CreateFontW(height, width, esc, orient, weight, italic, underline, strike, charSet, outPrec,
                                clipPrec, quality, pitch, face));
  }
  // Height in tenths of a point.
  BOOL CreatePointFont(int tenthsOfPoint, LPCWSTR face, CDC* dc = nullptr);
  // Returns the number of bytes GetObjectW stored into lf, 0 when it fails.
  int GetLogFont(LOGFONTW* lf) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), lf); }
};
