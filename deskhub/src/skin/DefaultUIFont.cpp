/*
 * Builds the client's default user-interface font, picking its face from the running system's
 * version packed into one number, so one comparison with 0x60000 (6.0) decides it.
 */
#include "skin/DefaultUIFont.h"

#include "system/OSVersionInfo.h"

#include <cstring>
#include <cwchar>

namespace {
DWORD RunningVersion() {
  return static_cast<DWORD>(OSVersionInfo::GetMajorVersion()) * 65536 +
         static_cast<DWORD>(OSVersionInfo::GetMinorVersion()) * 256 +
         static_cast<DWORD>(OSVersionInfo::GetServicePackMajor());
}
}  // namespace

const wchar_t* DefaultUIFaceFor(DWORD packedVersion) { return packedVersion < 0x60000 ? L"宋体" : L"微软雅黑"; }

LOGFONTW* GetDefaultUIFont(LOGFONTW* font) {
  std::memset(font, 0, sizeof(LOGFONTW));
  font->lfHeight = -12;
  // LF_FACESIZE - 1 leaves the last character of the zeroed buffer as the terminator.
  std::wcsncpy(font->lfFaceName, DefaultUIFaceFor(RunningVersion()), LF_FACESIZE - 1);
  return font;
}

bool IsSongTiDefaultFace() { return RunningVersion() < 0x60000; }
