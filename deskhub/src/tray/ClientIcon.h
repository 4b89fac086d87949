#pragma once

#include "DeskhubApi.h"

#include <ui/WinUser.h>

// The client's icon, drawn until the icon resources come with the skinned
// windows: a blue square with a white bar. The caller owns it.
namespace ClientIcon {

constexpr COLORREF kColour = RGB(0x1E, 0x6F, 0xC8);
DESKHUB_API HICON Create(int size = 16);

}  // namespace ClientIcon
