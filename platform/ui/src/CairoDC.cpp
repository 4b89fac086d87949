/*
 * Reaches cairo from the drawing layer: the context behind a device context, and PNG saving of a
 * bitmap's surface after flushing pending drawing.
 */
#include <ui/CairoDC.h>

#include "GdiObjects.h"

namespace ktn::ui {

cairo_t* CairoContextOf(HDC dc) {
  auto d = detail::GetDc(dc);
  return d ? detail::CairoFor(d) : nullptr;
}

bool SaveBitmapPng(HBITMAP bitmap, const char* file) {
  auto b = detail::GetBitmapObj(bitmap);
  if (!b || !b->surface || !file) return false;
  cairo_surface_flush(b->surface);
  return cairo_surface_write_to_png(b->surface, file) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ktn::ui
