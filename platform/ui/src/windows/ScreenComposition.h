// What the screen shows: the desktop and the top-level windows in their Z
// order, each through its window region and, when layered, without its colour
// key and at its alpha.
#pragma once

#include <ui/WinUser.h>

#include <cairo.h>

namespace ktn::ui::detail {

// Paints the screen's area onto cr (the area's top-left corner at cr's
// origin): the desktop, then the visible top-level windows from the bottom up,
// ending with `last` when it is given.
void ComposeScreen(cairo_t* cr, const RECT& area, HWND last = nullptr);
// Whether the mouse at a screen point meets the window there: inside its
// window region and, for a layered window, on a pixel that is not wholly
// transparent.
bool MeetsMouse(HWND hwnd, POINT screen);
// Whether the window's look differs from its painted surface (layered or
// with a window region).
bool SeenThrough(HWND top);

}  // namespace ktn::ui::detail
