// A window's system menu: the menu GetSystemMenu gives, shown by a click on
// the caption's icon (SC_MOUSEMENU) or Alt+Space (SC_KEYMENU with a blank),
// its choice posted back to the window as WM_SYSCOMMAND.
#pragma once

#include <ui/WinMenu.h>

namespace ktn::ui::detail {

// Tracks the window's system menu below its caption's icon (the window's
// top-left corner without a caption); the first item lit when `byKeyboard`.
void TrackSystemMenu(HWND hwnd, bool byKeyboard);
// The window is gone: its own copy of the system menu goes with it.
void ForgetSystemMenu(HWND hwnd);

}  // namespace ktn::ui::detail
