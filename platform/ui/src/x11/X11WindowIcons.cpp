/*
 * Builds the _NET_WM_ICON value from icon handles. It skips null handles, repeated handles, icons
 * without a picture, and pictures outside 1 to 1024 pixels a side.
 */
#include "x11/X11WindowIcons.h"

#include "painting/Images.h"

#include <cairo.h>

#include <algorithm>

namespace ktn::ui::detail {

std::vector<uint32_t> NetWmIconOf(const std::vector<HICON>& icons) {
  std::vector<uint32_t> value;
  std::vector<HICON> done;
  for (HICON h : icons) {
    if (!h || std::find(done.begin(), done.end(), h) != done.end()) continue;
    done.push_back(h);
    IconObj* ic = GetIcon(h);
    if (!ic || !ic->surface) continue;
    // Flushes pending drawing, because the pixels are read straight from memory.
    cairo_surface_flush(ic->surface);
    int w = cairo_image_surface_get_width(ic->surface), ht = cairo_image_surface_get_height(ic->surface);
    if (w <= 0 || ht <= 0 || w > 1024 || ht > 1024) continue;
    int stride = cairo_image_surface_get_stride(ic->surface);
    const unsigned char* data = cairo_image_surface_get_data(ic->surface);
    value.push_back(static_cast<uint32_t>(w));
    value.push_back(static_cast<uint32_t>(ht));
    for (int y = 0; y < ht; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        uint32_t p = row[x], a = p >> 24;
        if (a == 0) {
          value.push_back(0);
          continue;
        }
        // Undoes premultiplication with rounding: a=128 and c=64 give (16320+64)/128 = 128, and
        // results above 255 are clamped.
        auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        value.push_back((a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
                        straight(p & 0xFF));
      }
    }
  }
  return value;
}

}  // namespace ktn::ui::detail
