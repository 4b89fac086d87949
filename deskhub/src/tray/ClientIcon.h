#pragma once

#include "DeskhubApi.h"

#include <ui/WinUser.h>

// The client's icons from its resources (the window's 128, the notification
// area's 135), each at the size asked for.
namespace ClientIcon {

// A shared icon: the same handle every time, never destroyed.
DESKHUB_API HICON LoadShared(UINT id, int size);
// A new icon the caller owns and destroys; null when the client has no such icon.
DESKHUB_API HICON Load(UINT id, int size);

}  // namespace ClientIcon
