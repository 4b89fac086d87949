#pragma once

#include "DeskhubApi.h"

#include <ui/WinGdi.h>

// The client's user-interface font: height -12, "宋体" on systems before 6.0
// and "微软雅黑" from 6.0 on, everything else zero. Returns its argument.
DESKHUB_API LOGFONTW* GetDefaultUIFont(LOGFONTW* font);
// The default face for a packed version (major * 65536 + minor * 256 +
// service pack).
DESKHUB_API const wchar_t* DefaultUIFaceFor(DWORD packedVersion);
// Whether the running system's default face is "宋体" (labels then sit two
// pixels lower).
DESKHUB_API bool IsSongTiDefaultFace();
