// Layered windows on an X11 display: their constant alpha as the window
// manager's opacity hint (a compositing manager blends by it), and their
// per-pixel alpha (an UpdateLayeredWindow picture, a colour key) through a
// window of 32-bit ARGB pixels where the screen has such a visual.
#pragma once

#include <ui/WinUser.h>

#include <cairo.h>
#include <xcb/xcb.h>

namespace ktn::ui::detail::x11layered {

// What the presenter needs of a layered window, read from the window system.
struct Look {
  bool layered = false;
  BYTE alpha = 255;
  bool perPixel = false;  // a picture of its own or a colour key
};
Look LookOfWindow(HWND top);

// The screen's 32-bit TrueColor visual, null when it has none.
xcb_visualtype_t* ArgbVisual(xcb_screen_t* screen);

// _NET_WM_WINDOW_OPACITY: set for an alpha under 255, taken away at 255.
void SetOpacity(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t opacityAtom, BYTE alpha);

// What a layered window shows instead of its own painting, at the pixel ratio
// of `painted` (its surface): its UpdateLayeredWindow picture, or its
// painting with the colour key made transparent when `withAlpha`. Null: it
// shows its painting as it is. The caller destroys what it gets.
cairo_surface_t* PictureToShow(HWND top, cairo_surface_t* painted, bool withAlpha);

}  // namespace ktn::ui::detail::x11layered
