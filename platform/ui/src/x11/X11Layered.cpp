/*
 * Turns a top-level window's layered look into what an X11 display needs: a 32-bit ARGB visual,
 * the opacity property for whole-window alpha, and, for a per-pixel look, an ARGB picture with
 * colour-keyed pixels cleared. Each function calls LookOf afresh and destroys any picture it
 * returns.
 */
#include "x11/X11Layered.h"

#include "painting/GdiObjects.h"
#include "windows/WindowEffects.h"

#include <cstdint>

namespace ktn::ui::detail::x11layered {

Look LookOfWindow(HWND top) {
  LayeredLook l = LookOf(top);
  Look look;
  look.layered = l.layered;
  look.alpha = l.alpha;
  // Per-pixel when a picture or a colour key is set; the picture is only checked for, so it is
  // released at once.
  look.perPixel = l.picture != nullptr || l.keyed;
  if (l.picture) cairo_surface_destroy(l.picture);
  return look;
}

xcb_visualtype_t* ArgbVisual(xcb_screen_t* screen) {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    // Only a depth-32 true-colour visual with 8-bit red, green and blue masks is taken; null when
    // the screen lists none.
    if (d.data->depth != 32) continue;
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
          v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF)
        return v.data;
  }
  return nullptr;
}

void SetOpacity(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t opacityAtom, BYTE alpha) {
  // Fully opaque needs no property, so it is removed.
  if (alpha == 255) {
    xcb_delete_property(conn, window, opacityAtom);
    return;
  }
  // 0 to 0xFFFFFFFF for transparent to opaque
  uint32_t v = static_cast<uint32_t>(alpha) * 0x01010101u;
  // Repeating the byte spans the full range: alpha 0x80 gives 0x80808080.
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, opacityAtom, XCB_ATOM_CARDINAL, 32, 1, &v);
}

cairo_surface_t* PictureToShow(HWND top, cairo_surface_t* painted, bool withAlpha) {
  LayeredLook l = LookOf(top);
  // Null unless the window is layered and has a picture, or a colour key where alpha can be shown;
  // the caller owns a returned surface.
  if (!l.layered || (!l.picture && !(l.keyed && withAlpha))) {
    if (l.picture) cairo_surface_destroy(l.picture);
    return nullptr;
  }
  cairo_surface_t* from = l.picture ? l.picture : cairo_surface_reference(painted);
  double kx = 1, ky = 1;
  cairo_surface_get_device_scale(painted, &kx, &ky);
  int w = cairo_image_surface_get_width(painted), h = cairo_image_surface_get_height(painted);
  // the picture at the pixels of the window's surface, transparent where it gives nothing
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_set_device_scale(out, kx, ky);
  cairo_t* cr = cairo_create(out);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(from);
  // Cairo needs a flush before pixels are touched directly and mark_dirty after.
  cairo_surface_flush(out);
  unsigned char* data = cairo_image_surface_get_data(out);
  int stride = cairo_image_surface_get_stride(out);
  uint32_t key = ToPixel(l.key) & 0xFFFFFF;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // Only fully opaque pixels can match, as ARGB32 colour bits are premultiplied.
      if (l.keyed && (row[x] & 0xFFFFFF) == key && (row[x] >> 24) == 0xFF)
        row[x] = 0;  // the colour key shows what lies beneath
      else if (!withAlpha)
        row[x] |= 0xFF000000u;
    }
  }
  cairo_surface_mark_dirty(out);
  return out;
}

}  // namespace ktn::ui::detail::x11layered
