#pragma once

#include "DeskhubApi.h"

#include <win/Types.h>

// The kinds of the client's message windows and what stands beside their text.
namespace MessageKind {

enum { kInformation = 0, kError = 1, kWarning = 2, kSuccess = 3, kQuestion = 4 };

// The skin image of a kind, and the plain colour drawn for it until the
// skinned drawing takes over.
DESKHUB_API const wchar_t* ImageName(int kind);
DESKHUB_API COLORREF PlainColour(int kind);

// The plain frame of both windows: the caption band and the border.
constexpr COLORREF kCaptionColour = RGB(0x1E, 0x6F, 0xC8);
constexpr COLORREF kBodyColour = RGB(0xFF, 0xFF, 0xFF);
constexpr int kCaptionHeight = 28;

}  // namespace MessageKind
