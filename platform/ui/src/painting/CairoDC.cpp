/*
 * Hands out the cairo context behind a device context and saves a bitmap's cairo image surface as
 * an RGB PNG file through libpng, dropping the alpha byte of each pixel.
 */
#include <ui/CairoDC.h>

#include <png.h>

#include <cstdio>
#include <vector>

#include "painting/GdiObjects.h"

namespace {
// Writes opaque 0xFFRRGGBB pixels as an RGB PNG. Pictures of drawings are mostly flat colour, which
// compresses well at zlib's fastest level; the time of a large picture then goes to drawing it.
bool WriteRgbPng(const unsigned char* data, int width, int height, int stride, const char* file) {
  // The file is opened before any libpng state exists, so every later path has to reach the fclose
  // at the end.
  FILE* f = std::fopen(file, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  bool ok = false;
  // libpng reports errors by jumping back to this setjmp, which then returns nonzero, so `ok`
  // stays false and the cleanup below still runs.
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      // Rows are found by the surface's stride, which may be wider than width*4 bytes; only the
      // first `width` pixels of each row are read.
      const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        row[x * 3] = (px[x] >> 16) & 0xFF;
        row[x * 3 + 1] = (px[x] >> 8) & 0xFF;
        row[x * 3 + 2] = px[x] & 0xFF;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  // Null is passed for a part that was never created, so a failed create is cleaned up the same
  // way as a finished write.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // A failed close (for example, a failed final flush) also makes the save fail.
  return std::fclose(f) == 0 && ok;
}
}  // namespace

namespace ktn::ui {

cairo_t* CairoContextOf(HDC dc) {
  auto d = detail::GetDc(dc);
  return d ? detail::CairoFor(d) : nullptr;
}

bool SaveBitmapPng(HBITMAP bitmap, const char* file) {
  auto b = detail::GetBitmapObj(bitmap);
  if (!b || !b->surface || !file) return false;
  // Pending drawing is flushed first, so the bytes read below hold everything drawn so far.
  cairo_surface_flush(b->surface);
  const unsigned char* data = cairo_image_surface_get_data(b->surface);
  if (!data) return false;
  return WriteRgbPng(data, cairo_image_surface_get_width(b->surface), cairo_image_surface_get_height(b->surface),
                     cairo_image_surface_get_stride(b->surface), file);
}

}  // namespace ktn::ui
