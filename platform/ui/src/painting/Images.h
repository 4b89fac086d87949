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

// Cairo's image surfaces are at most this many pixels wide and high.
constexpr int kMaxSurfaceSide = 32767;
// The most pixels a decoded picture may have (256 MB of 32-bit pixels); pictures declaring more are
// refused before anything is allocated for them.
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;
// Whether a picture of this size may be decoded: both sides positive and within a surface, the
// pixel count within the limit.
bool ImageSizeAcceptable(int64_t width, int64_t height);

bool DecodeImageBytes(const unsigned char* data, size_t size, Image& out, POINT* hotspot);
// The same, choosing from an icon or cursor file the picture that fits `want`
// pixels best: that size, else the smallest larger one, else the largest
// (among pictures of one size the one with the most colours). A `want` of 0
// takes the largest picture, as DecodeImageBytes does.
bool DecodeImageBytesFor(const unsigned char* data, size_t size, int want, Image& out, POINT* hotspot);
HBITMAP BitmapFromImage(const Image& img);
// A new Cairo surface holding the image with its alpha premultiplied; null when Cairo refuses one
// of that size.
cairo_surface_t* PremultipliedSurface(const Image& img);

// An icon or cursor: a premultiplied ARGB surface and its hot spot.
struct IconObj {
  // The picture. The system's own icons and cursors (systemId) are drawn when GetIcon first
  // hands them out, so a program that never shows one never draws it.
  cairo_surface_t* surface = nullptr;
  POINT hotspot{};
  bool shared = false;  // system and resource icons are never destroyed
  int systemId = 0;
  bool cursor = false;  // of a system picture: drawn as a cursor rather than an icon
};
IconObj* GetIcon(HICON icon);

}  // namespace ktn::ui::detail
