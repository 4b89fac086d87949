// The pixel ratio of the screen: how many device pixels each side of a window's
// pixel takes. High-density screens show windows at 2 (or more) so that they
// keep their size; the window system then paints every top-level window at
// that many pixels per unit, text and lines drawn sharp, while windows,
// messages and device contexts keep counting in units as before.
#pragma once
#include "UiApi.h"

namespace ktn::ui {

// Sets the ratio (1 to 4; others are refused with false). Every top-level
// window is painted afresh at the new ratio; snapshots are then written at it
// (a window of 200 by 100 units makes a picture of 400 by 200 pixels at 2).
KTN_UI_API bool SetPixelRatio(int ratio);
KTN_UI_API int PixelRatio();

}  // namespace ktn::ui
