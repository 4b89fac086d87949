// Image decoding: BMP and ICO/CUR read here, PNG through libpng, JPEG through
// libjpeg. Everything becomes a 32-bit bitmap (plus a transparency mask for
// icons).
#include <ui/BitmapFile.h>
#include <ui/Resources.h>

#include "painting/GdiObjects.h"
#include "painting/Images.h"

#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace ktn::ui::detail {

namespace {

uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A DIB (header, palette, bits); for icons the height counts the mask too.
bool DecodeDib(const unsigned char* d, size_t size, bool icon, Image& out) {
  // `d` points at the info header, after any BMP file header; 40 bytes is the smallest header
  // whose fields are read below.
  if (size < 40) return false;
  uint32_t hs = U32(d);
  // hs is the header's own size, and the palette or bitfield masks start right after it, so it
  // must lie inside the data.
  if (hs < 40 || hs > size) return false;
  int64_t declaredW = static_cast<int32_t>(U32(d + 4));
  int64_t declaredH = static_cast<int32_t>(U32(d + 8));  // wide enough to negate INT_MIN
  int bpp = U16(d + 14);
  uint32_t comp = U32(d + 16);
  uint32_t used = U32(d + 32);
  // Only uncompressed (0) and bitfields (3) data are read. For bitfields the masks are skipped
  // rather than applied, so pixels are read in the same byte order as uncompressed ones.
  if (comp != 0 && comp != 3) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // A positive height means rows are stored bottom-up; a negative one means top-down, and its
  // magnitude is the height.
  bool topDown = declaredH < 0;
  if (declaredH < 0) declaredH = -declaredH;
  // An icon's DIB height covers the colour rows and the mask rows together, for example 64 for a
  // 32×32 icon, so only half of it is the picture.
  if (icon) declaredH /= 2;
  // The 16384 limit is checked on the 64-bit values before they are narrowed to int.
  if (declaredW > 16384 || declaredH > 16384 || !ImageSizeAcceptable(declaredW, declaredH)) return false;
  const int w = static_cast<int>(declaredW), h = static_cast<int>(declaredH);
  const unsigned char* pal = d + hs;
  // A zero colours-used field means the full table for the depth: 2, 16 or 256 entries for 1, 4 or
  // 8 bits. Deeper pixels carry their own colour and have no table.
  size_t palCount = bpp <= 8 ? (used ? used : (size_t{1} << bpp)) : 0;
  if (palCount > size / 4) return false;  // a palette longer than the whole file
  // With bitfields, three 4-byte masks sit between a 40-byte header and the bits, and pal then
  // points past them.
  if (comp == 3) pal += 12;
  const unsigned char* bits = pal + palCount * 4;
  // Each row is padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72+31)/32 = 3
  // words, so 12 bytes.
  size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Every row must lie within the data before any pixel is read, and the unchecked row reads below
  // rely on this.
  if (static_cast<size_t>(bits - d) + stride * h > size) return false;
  out.width = w;
  out.height = h;
  // Every pixel is overwritten in the loop below.
  out.argb.assign(static_cast<size_t>(w) * h, 0xFF000000u);
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    // Output row y reads stored row y for top-down data; otherwise it counts back from the last
    // stored row.
    const unsigned char* row = bits + stride * (topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t px = 0;
      int idx = -1;
      switch (bpp) {
        case 1:
          // The leftmost pixel is in the most significant bit.
          idx = (row[x / 8] >> (7 - x % 8)) & 1;
          break;
        case 4:
          // The high nibble holds the even (left) pixel.
          idx = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
          break;
        case 8:
          idx = row[x];
          break;
        case 24:
          px = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
          break;
        case 32: {
          uint32_t a = row[x * 4 + 3];
          if (a) anyAlpha = true;
          px = (a << 24) | (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
          break;
        }
        default:
          return false;
      }
      if (idx >= 0) {
        // An index beyond the palette falls back to entry 0, so the read stays within the table
        // checked above; each palette entry is B, G, R, reserved.
        const unsigned char* q = pal + (static_cast<size_t>(idx) < palCount ? static_cast<size_t>(idx) : 0) * 4;
        px = 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
      }
      out.argb[static_cast<size_t>(y) * w + x] = px;
    }
  }
  // A 32-bit picture whose alpha bytes are all zero is taken as having no alpha and is made opaque
  // rather than invisible.
  if (bpp == 32 && !anyAlpha)
    for (auto& p : out.argb) p |= 0xFF000000u;
  if (icon) {
    // The AND mask follows the colour rows at 1 bit per pixel, with rows padded to 4 bytes, for
    // example 4 bytes a row for any width up to 32.
    const unsigned char* mask = bits + stride * h;
    size_t mstride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    // A mask cut off by the end of the data is ignored rather than refused, which leaves the
    // picture opaque.
    bool hasMask = static_cast<size_t>(mask - d) + mstride * h <= size;
    // A set mask bit makes its pixel transparent. A 32-bit picture with real alpha keeps its own
    // alpha and ignores the mask.
    if (hasMask && !(bpp == 32 && anyAlpha))
      for (int y = 0; y < h; ++y) {
        const unsigned char* row = mask + mstride * (topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x)
          if ((row[x / 8] >> (7 - x % 8)) & 1) out.argb[static_cast<size_t>(y) * w + x] &= 0x00FFFFFF;
      }
  }
  return true;
}

// Uses libpng's simplified API: the header is read first, so the size check happens before the
// pixel buffer is allocated.
bool DecodePng(const unsigned char* d, size_t size, Image& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, d, size)) return false;
  if (!ImageSizeAcceptable(img.width, img.height)) {
    png_image_free(&img);
    return false;
  }
  // BGRA asks libpng for straight-alpha bytes B, G, R, A whatever the source format, converting
  // palette, grey and 16-bit data.
  img.format = PNG_FORMAT_BGRA;
  std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
  // A row stride of 0 means the rows are packed back to back.
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  // Each 4-byte BGRA group is packed into one ARGB word.
  for (size_t i = 0; i < out.argb.size(); ++i)
    out.argb[i] =
        (static_cast<uint32_t>(buf[i * 4 + 3]) << 24) | (buf[i * 4 + 2] << 16) | (buf[i * 4 + 1] << 8) | buf[i * 4];
  return true;
}

// The decoder's error state, and the buffer of one row: it lives here, made
// before the jump point, so that a jump out of the decoder does not skip its
// destructor.
struct JpegError {
  // mgr must stay the first member: error_exit receives a pointer to it and casts that pointer
  // back to the whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  std::vector<unsigned char> row;
};

// libjpeg reports fatal errors by calling error_exit, which longjmps back to the setjmp below;
// every failure path ends with jpeg_destroy_decompress.
bool DecodeJpeg(const unsigned char* d, size_t size, Image& out) {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  // The lambda has no captures, so it converts to the plain function pointer libjpeg expects.
  err.mgr.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  // Warnings and messages are silenced instead of being printed.
  err.mgr.output_message = [](j_common_ptr) {};
  // setjmp returns nonzero only when error_exit jumped here, and cinfo is destroyed whatever stage
  // decoding had reached.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(d), static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (!ImageSizeAcceptable(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // RGB output makes every source, grey or YCbCr, arrive as 3 components per pixel.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  std::vector<unsigned char>& row = err.row;
  row.resize(static_cast<size_t>(out.width) * cinfo.output_components);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW r = row.data();
    // The line number is taken before reading, because jpeg_read_scanlines advances
    // output_scanline.
    int y = static_cast<int>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, &r, 1);
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* p = row.data() + x * cinfo.output_components;
      out.argb[static_cast<size_t>(y) * out.width + x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

// The product is computed in 64 bits, and with both sides at most 32767 it cannot overflow.
bool ImageSizeAcceptable(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide &&
         width * height <= kMaxImagePixels;
}

// A want of 0 takes the largest picture from icon files.
bool DecodeImageBytes(const unsigned char* d, size_t size, Image& out, POINT* hotspot) {
  return DecodeImageBytesFor(d, size, 0, out, hotspot);
}

// The format is chosen by signature: PNG, JPEG's FF D8, or "BM", whose 14-byte file header is
// skipped. Anything else is tried as an icon or cursor directory. 8 bytes is the least any of
// these checks reads.
bool DecodeImageBytesFor(const unsigned char* d, size_t size, int want, Image& out, POINT* hotspot) {
  if (!d || size < 8) return false;
  if (std::memcmp(d, "\x89PNG", 4) == 0) return DecodePng(d, size, out);
  if (d[0] == 0xFF && d[1] == 0xD8) return DecodeJpeg(d, size, out);
  if (d[0] == 'B' && d[1] == 'M' && size > 14) return DecodeDib(d + 14, size - 14, false, out);
  // The directory holds a reserved word of 0, type 1 for icons or 2 for cursors, and the entry
  // count; all of its 16-byte entries must fit in the data.
  uint16_t type = U16(d + 2), count = U16(d + 4);
  if (U16(d) == 0 && (type == 1 || type == 2) && count > 0 && size >= 6u + 16u * count) {
    int best = -1;
    auto side = [&](int i) {
      const unsigned char* e = d + 6 + 16 * i;
      // These are the width and height bytes of an entry; 0 stands for 256.
      return std::max(e[0] ? e[0] : 256, e[1] ? e[1] : 256);
    };
    // colours of an icon's picture: its bit count (cursors keep the hot spot there), else its palette size
    auto depth = [&](int i) {
      const unsigned char* e = d + 6 + 16 * i;
      // For icons this is the entry's bit count when nonzero. Otherwise a nonzero colour count
      // scores 0 and a zero one scores 8, so entries without a palette rank above paletted ones.
      return type == 1 && U16(e + 6) ? static_cast<int>(U16(e + 6)) : (e[2] ? 0 : 8);
    };
    // Take want 32 and sides 16, 32, 48: 32 and 48 fit, and the smaller fitting side wins, giving
    // 32. With want 64 none fits, and the larger, 48, wins. Equal sides are settled by depth, and
    // full ties keep the earlier entry.
    auto better = [&](int i, int b) {
      const int s = side(i), t = side(b);
      if (want <= 0) return s * s > t * t;  // the largest, the first of its size
      if (s != t) {
        const bool sFits = s >= want, tFits = t >= want;
        if (sFits != tFits) return sFits;
        return sFits ? s < t : s > t;
      }
      return depth(i) > depth(b);
    };
    for (int i = 0; i < count; ++i)
      if (best < 0 || better(i, best)) best = i;
    const unsigned char* e = d + 6 + 16 * best;
    uint32_t len = U32(e + 8), off = U32(e + 12);
    // The check is written so that off + len cannot overflow: the entry's data must lie inside the
    // file.
    if (off >= size || len > size - off) return false;
    // In cursor entries, the two fields that icons use for planes and bit count hold the hot
    // spot's x and y.
    if (hotspot && type == 2) *hotspot = POINT{U16(e + 4), U16(e + 6)};
    // An entry may hold a whole PNG file instead of a DIB.
    if (len >= 8 && std::memcmp(d + off, "\x89PNG", 4) == 0) return DecodePng(d + off, len, out);
    return DecodeDib(d + off, len, true, out);
  }
  return false;
}

// The caller owns the returned surface.
cairo_surface_t* PremultipliedSurface(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // The surface is flushed before its data is touched directly and marked dirty afterwards, as
  // Cairo requires for direct pixel access.
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint32_t p = img.argb[static_cast<size_t>(y) * img.width + x];
      uint32_t a = p >> 24;
      // Premultiplication truncates: 0x80FF4000 gives a = 128, r = 255·128/255 = 128, g =
      // 64·128/255 = 32, b = 0.
      uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
      // Cairo's stride may exceed width·4, so each row is addressed through it.
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  cairo_surface_mark_dirty(s);
  return s;
}

// The bitmap drops alpha: every pixel is forced opaque.
HBITMAP BitmapFromImage(const Image& img) {
  HBITMAP bmp = CreateBitmap(img.width, img.height, 1, 32, nullptr);
  auto b = GetBitmapObj(bmp);
  // Null when no bitmap object could be had for the new handle.
  if (!b) return nullptr;
  cairo_surface_flush(b->surface);
  auto* data = cairo_image_surface_get_data(b->surface);
  int stride = cairo_image_surface_get_stride(b->surface);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
          img.argb[static_cast<size_t>(y) * img.width + x] | 0xFF000000u;
  cairo_surface_mark_dirty(b->surface);
  return bmp;
}

}  // namespace ktn::ui::detail

namespace ktn::ui {
// Null when the bytes are not a readable picture; otherwise the caller owns the bitmap.
HBITMAP DecodeImage(const unsigned char* data, size_t size) {
  detail::Image img;
  if (!detail::DecodeImageBytes(data, size, img, nullptr)) return nullptr;
  return detail::BitmapFromImage(img);
}

// Writes a 24-bit uncompressed BMP: a 14-byte file header, a 40-byte info header, then bottom-up
// B, G, R rows.
std::vector<unsigned char> BitmapFileBytes(int width, int height,
                                           const std::function<COLORREF(int x, int y)>& colourAt) {
  // An empty picture gives no bytes at all.
  if (width <= 0 || height <= 0) return {};
  // Rows are padded to 4 bytes: width 5 needs 15 bytes, rounded up to 16.
  const size_t rowBytes = ((static_cast<size_t>(width) * 3 + 3) / 4) * 4;
  const size_t pixels = rowBytes * static_cast<size_t>(height);
  // The buffer is zero-filled, so the fields not written below (compression, resolution, colour
  // counts) are 0.
  std::vector<unsigned char> f(54 + pixels, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 54);  // the bits follow both headers
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height declares bottom-up rows, which is why the row index below counts from the
  // end.
  put32(22, static_cast<uint32_t>(height));
  f[26] = 1;   // planes
  f[28] = 24;  // bits per pixel
  put32(34, static_cast<uint32_t>(pixels));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colourAt(x, y);
      // Row y of the picture is stored at row height-1-y of the file.
      unsigned char* p = &f[54 + (static_cast<size_t>(height - 1 - y)) * rowBytes + static_cast<size_t>(x) * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  return f;
}
}  // namespace ktn::ui
