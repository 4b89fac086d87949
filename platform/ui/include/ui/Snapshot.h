// Pictures of windows as a person would see them.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

namespace ktn::ui {

// Paints the window and its visible children afresh and writes them to a PNG
// file, with the pop-ups of its top-level window (an open list, a tooltip, a
// menu) over them where they lie. A layered window, or one with a window
// region, is pictured over what lies beneath it on the screen.
KTN_UI_API bool snapshot(HWND hwnd, const char* file);

// Paints every visible top-level window of the process afresh and writes the
// whole screen, as they lie one over another, to a PNG file.
KTN_UI_API bool snapshotScreen(const char* file);

// The colour on screen at a point of a window's client area, as last painted.
KTN_UI_API COLORREF PixelOf(HWND hwnd, int clientX, int clientY);

// The colour the screen shows at a point: the desktop and the top-level
// windows as last painted, composed through their regions and layered looks.
KTN_UI_API COLORREF ScreenPixel(POINT screen);

}  // namespace ktn::ui
