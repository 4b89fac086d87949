// Pictures of windows as a person would see them.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

namespace ktn::ui {

// Paints the window and its visible children afresh and writes them to a PNG file.
KTN_UI_API bool snapshot(HWND hwnd, const char* file);

// The colour on screen at a point of a window's client area, as last painted.
KTN_UI_API COLORREF PixelOf(HWND hwnd, int clientX, int clientY);

}  // namespace ktn::ui
