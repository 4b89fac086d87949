// The debug trace channel: formatted text to a trace viewer, when one runs.
#pragma once

#include <win/Platform.h>

namespace DebugUtils {

// printf-style (%s takes wide text); cut to 4095 characters.
AFX_EXT_CLASS void DebugPrintf(LPCTSTR lpszFormat, ...);
AFX_EXT_CLASS void DebugPrintf(int n);
AFX_EXT_CLASS void DebugPrintf(double d);

}  // namespace DebugUtils
