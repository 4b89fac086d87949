// What lies behind a device context for drawing code of the platform that
// needs more than the GDI calls give (fractional coordinates, anti-aliasing,
// text laid out by Pango): a Cairo context on the same surface.
#pragma once
#include "UiApi.h"

#include <win/Types.h>

typedef struct _cairo cairo_t;

namespace ktn::ui {

// A new Cairo context on what the device context draws on, with its clip and
// origin applied (user space is the DC's logical pixels, y down); null when
// the DC draws on nothing. The caller destroys it with cairo_destroy.
KTN_UI_API cairo_t* CairoContextOf(HDC dc);

// Writes a bitmap (as it is now) to a PNG file; false for a handle that is no
// bitmap or a file that cannot be written.
KTN_UI_API bool SaveBitmapPng(HBITMAP bitmap, const char* file);

}  // namespace ktn::ui
