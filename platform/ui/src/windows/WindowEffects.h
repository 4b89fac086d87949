// How the screen shows a layered window: what SetLayeredWindowAttributes and
// UpdateLayeredWindow gave it.
#pragma once

#include <ui/WinUser.h>

#include <cairo.h>

namespace ktn::ui::detail {

struct LayeredLook {
  bool layered = false;       // WS_EX_LAYERED
  bool clickThrough = false;  // WS_EX_TRANSPARENT as well: the mouse never stops on it
  bool keyed = false;
  COLORREF key = 0;
  BYTE alpha = 255;
  // The picture given to UpdateLayeredWindow (premultiplied ARGB; referenced:
  // the caller destroys it), null when the window shows its own painting.
  cairo_surface_t* picture = nullptr;
};

LayeredLook LookOf(HWND top);
void DropLayeredPicture(HWND hwnd);

}  // namespace ktn::ui::detail
