// The pixel ratio of an X11 display, and the way between the window system's
// units and the display's pixels.
#pragma once

#include <ui/WinUser.h>

#include <xcb/xcb.h>

#include <string_view>

namespace ktn::ui::detail::x11scale {

// The ratio an X resource database names through Xft.dpi (96 dots an inch
// each), rounded to a whole ratio from 1 to 4; 0 when it names none.
int FromResources(std::string_view resources);
// The ratio KTN_SCALE asks for (1 to 4); 0 when unset or not such a number.
int FromEnvironment();
// The display's ratio: KTN_SCALE, else the Xft.dpi of the screen's resource
// database (RESOURCE_MANAGER on its root window), else 1.
int OfDisplay(xcb_connection_t* conn, xcb_screen_t* screen);

// Units to display pixels and back (points round down to the unit they lie in).
inline RECT ToDisplay(const RECT& r, int k) { return RECT{r.left * k, r.top * k, r.right * k, r.bottom * k}; }
inline LONG FromDisplay(LONG v, int k) { return v >= 0 ? v / k : -((-v + k - 1) / k); }
inline POINT FromDisplay(LONG x, LONG y, int k) { return POINT{FromDisplay(x, k), FromDisplay(y, k)}; }
inline RECT FromDisplay(const RECT& r, int k) {
  return RECT{FromDisplay(r.left, k), FromDisplay(r.top, k), FromDisplay(r.right, k), FromDisplay(r.bottom, k)};
}

}  // namespace ktn::ui::detail::x11scale
