// The CAD host's colour index and RGB colours.
#pragma once

#include <win/Platform.h>

namespace AcadUtils {

AFX_EXT_CLASS COLORREF CADColorIndexToRGB(int nIndex);
AFX_EXT_CLASS COLORREF GetRGB(int nIndex);
// The first index whose colour is exactly this one, or -1.
AFX_EXT_CLASS int IsStandardCADColor(COLORREF clr);
AFX_EXT_CLASS int GetCADColorIndexNearest(long lRed, long lGreen, long lBlue);
AFX_EXT_CLASS int GetCADColorIndexNearest(COLORREF clr);
AFX_EXT_CLASS CString GetColor(int nIndex);

}  // namespace AcadUtils
