// Decoded images and icons.
#pragma once

#include <ui/WinGdi.h>

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace ktn::ui::detail {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // straight alpha
};

bool DecodeImageBytes(const unsigned char* data, size_t size, Image& out, POINT* hotspot);
HBITMAP BitmapFromImage(const Image& img);
// A new Cairo surface holding the image with its alpha premultiplied.
cairo_surface_t* PremultipliedSurface(const Image& img);

// An icon or cursor: a premultiplied ARGB surface and its hot spot.
struct IconObj {
  cairo_surface_t* surface = nullptr;
  POINT hotspot{};
  bool shared = false;  // system and resource icons are never destroyed
  int systemId = 0;
};
IconObj* GetIcon(HICON icon);

}  // namespace ktn::ui::detail
