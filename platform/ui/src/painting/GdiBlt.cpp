// Block transfers with raster operations, pixels and rectangle fills.
#include "painting/GdiObjects.h"

#include <algorithm>
#include <vector>

using namespace ktn::ui::detail;

namespace {

// The caller flushes the surface before reading through this pointer and marks it dirty after
// writing.
uint32_t* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

// Device pixels per unit of a target: a window's surface at the screen's pixel
// ratio has more than one; bitmaps have one.
int PixelsPerUnit(cairo_surface_t* s) {
  double kx = 1, ky = 1;
  cairo_surface_get_device_scale(s, &kx, &ky);
  // The device scale is truncated, so 1.5 counts as 1 and anything below 1 also gives 1.
  return std::max(1, static_cast<int>(kx));
}

// Evaluates a ternary raster operation on whole pixels at once: bit i of the
// operation's index byte gives the result for pattern (4), source (2) and
// destination (1) bits.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  // For example, PATCOPY's 0xF0 sets bits 4-7, all of which have the pattern bit, so the result is
  // p. 0xCC sets bits 2, 3, 6 and 7, giving s. The operation works on all 32 bits, so callers
  // force alpha afterwards.
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    uint32_t t = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= t;
  }
  return r;
}

// Compares each code bit with the bit that differs only in the source (or pattern) input.
// SRCCOPY's 0xCC gives (0x33 ^ 0xCC) & 0x33, which is nonzero, while PATCOPY's 0xF0 gives 0. For
// patterns, DSTINVERT's 0x55 gives (0x05 ^ 0x55) & 0x0F = 0.
bool UsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
bool UsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

uint32_t MonoOf(COLORREF c) {
  // Uses weighted luminance: RGB(128,128,128) gives 128 and becomes white, while 127 gives black.
  int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
}

// The pattern pixel of the DC's brush at a device point.
struct PatternSource {
  // At takes device coordinates in units. A null or BS_NULL brush gives white, and any other style
  // not handled below returns `solid`, which Blt sets for solid brushes.
  DcObj* dc;
  std::shared_ptr<BrushObj> brush;
  uint32_t solid = 0xFFFFFFFFu;
  bool dstMono;
  uint32_t At(int x, int y) const {
    if (!brush || brush->style == BS_NULL) return 0xFFFFFFFFu;
    if (brush->style == BS_PATTERN && brush->pattern) {
      int pw = cairo_image_surface_get_width(brush->pattern), ph = cairo_image_surface_get_height(brush->pattern);
      // The double modulo keeps negative offsets in range: x = -1, origin 0 and width 8 give 7.
      int px = ((x - dc->brushOrg.x) % pw + pw) % pw, py = ((y - dc->brushOrg.y) % ph + ph) % ph;
      uint32_t v = Row(brush->pattern, py)[px];
      // On a colour target, a mono pattern's non-black pixels take the background colour and its
      // black pixels take the text colour.
      if (brush->monoPattern && !dstMono) return (v & 0xFFFFFF) ? ToPixel(dc->bk) : ToPixel(dc->text);
      return v;
    }
    if (brush->style == BS_HATCHED) {
      bool on = false;
      // Hatches use an 8x8 cell at fixed device positions, not shifted by the brush origin.
      int hx = ((x % 8) + 8) % 8, hy = ((y % 8) + 8) % 8;
      switch (brush->hatch) {
        case HS_HORIZONTAL:
          on = hy == 4;
          break;
        case HS_VERTICAL:
          on = hx == 4;
          break;
        case HS_FDIAGONAL:
          on = hx == hy;
          break;
        case HS_BDIAGONAL:
          on = hx == 7 - hy;
          break;
        case HS_CROSS:
          on = hx == 4 || hy == 4;
          break;
        default:
          on = hx == hy || hx == 7 - hy;
          break;
      }
      return on ? (dstMono ? MonoOf(brush->color) : ToPixel(brush->color))
                : (dstMono ? MonoOf(dc->bk) : ToPixel(dc->bk));
    }
    return solid;
  }
};

BOOL Blt(DcObj* d, int x, int y, int w, int h, DcObj* s, int sx, int sy, int sw, int sh, DWORD rop) {
  cairo_surface_t* dst = TargetOf(d);
  if (!dst) return FALSE;
  bool needSrc = UsesSource(rop);
  cairo_surface_t* src = needSrc ? TargetOf(s) : nullptr;
  if (needSrc && !src) return FALSE;
  // A zero size succeeds without drawing, even if the other side is negative.
  if (w == 0 || h == 0) return TRUE;
  if (w < 0 || h < 0 || (needSrc && (sw <= 0 || sh <= 0))) return FALSE;
  POINT od = DeviceOffset(d);
  POINT os = needSrc ? DeviceOffset(s) : POINT{0, 0};
  bool dstMono = IsMonoTarget(d), srcMono = needSrc && IsMonoTarget(s);
  // The brush is only looked up when the operation uses a pattern; otherwise pixels get pattern
  // value 0.
  PatternSource pat{d, UsesPattern(rop) ? GetBrush(d->brush) : nullptr, 0xFFFFFFFFu, dstMono};
  if (pat.brush && pat.brush->style == BS_SOLID)
    pat.solid = dstMono ? MonoOf(pat.brush->color) : ToPixel(pat.brush->color);

  cairo_surface_flush(dst);
  // Both sides in device pixels: kd and ks pixels to a unit (1 but for windows
  // at a pixel ratio above 1).
  int kd = PixelsPerUnit(dst), ks = needSrc ? PixelsPerUnit(src) : 1;
  // Copy the source area first: source and destination may be one surface.
  std::vector<uint32_t> sbuf;
  int srcW = 0, srcH = 0, srcX0 = 0, srcY0 = 0;
  int spw = sw * ks, sph = sh * ks;  // the source area's pixels
  // The source area is copied before any writing, so an overlapping copy within one surface reads
  // the original pixels. Points outside the source read as opaque black.
  if (needSrc) {
    cairo_surface_flush(src);
    srcW = cairo_image_surface_get_width(src);
    srcH = cairo_image_surface_get_height(src);
    srcX0 = (sx + os.x) * ks;
    srcY0 = (sy + os.y) * ks;
    sbuf.assign(static_cast<size_t>(spw) * sph, 0);
    for (int yy = 0; yy < sph; ++yy) {
      int py = srcY0 + yy;
      for (int xx = 0; xx < spw; ++xx) {
        int px = srcX0 + xx;
        uint32_t v = (px >= 0 && py >= 0 && px < srcW && py < srcH) ? Row(src, py)[px] : 0xFF000000u;
        // Mono to colour maps white to the destination's background and black to its text colour;
        // colour to mono makes pixels equal to the source's background white and all others black.
        if (srcMono && !dstMono)
          v = (v & 0xFFFFFF) ? ToPixel(d->bk) : ToPixel(d->text);
        else if (!srcMono && dstMono)
          v = ((v & 0xFFFFFF) == (ToPixel(s->bk) & 0xFFFFFF)) ? 0xFFFFFFFFu : 0xFF000000u;
        sbuf[static_cast<size_t>(yy) * spw + xx] = v;
      }
    }
  }
  cairo_region_t* clip = EffectiveClip(d);
  cairo_rectangle_int_t area{x + od.x, y + od.y, w, h};
  // Only pixels inside both the clip and the destination area are written.
  cairo_region_intersect_rectangle(clip, &area);
  int dx0 = area.x * kd, dy0 = area.y * kd, dpw = w * kd, dph = h * kd;  // the area's pixels
  uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  // a solid brush copied as it stands (PATCOPY, the fill of FillRect) sets whole runs of a row at once
  bool solidCopy = code == 0xF0 && pat.brush && pat.brush->style == BS_SOLID;
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, i, &r);
    r = cairo_rectangle_int_t{r.x * kd, r.y * kd, r.width * kd, r.height * kd};
    for (int py = r.y; py < r.y + r.height; ++py) {
      uint32_t* row = Row(dst, py);
      if (solidCopy) {
        std::fill(row + r.x, row + r.x + r.width, 0xFF000000u | (pat.solid & 0xFFFFFF));
        continue;
      }
      int ry = py - dy0;
      for (int px = r.x; px < r.x + r.width; ++px) {
        int rx = px - dx0;
        uint32_t sv = 0;
        if (needSrc) {
          // Nearest pixel by integer scaling: with a destination 4 wide and a source 2 wide, rx
          // 0-1 read column 0 and 2-3 read column 1.
          int ix = static_cast<int>(static_cast<long long>(rx) * spw / dpw);
          int iy = static_cast<int>(static_cast<long long>(ry) * sph / dph);
          sv = sbuf[static_cast<size_t>(iy) * spw + ix];
        }
        uint32_t pv = pat.brush ? pat.At(px / kd, py / kd) : 0;
        // Every pixel written is forced opaque.
        row[px] = 0xFF000000u | (Rop3(code, pv, sv, row[px]) & 0xFFFFFF);
      }
    }
  }
  cairo_region_destroy(clip);
  cairo_surface_mark_dirty(dst);
  return TRUE;
}

// The target's pixel at a logical point, flushed for reading or writing;
// null when the DC has no target or the point is clipped away. `k` gets the
// pixels per unit: the point is the k by k pixels from the one returned.
uint32_t* PixelAt(const std::shared_ptr<DcObj>& d, int x, int y, int* k = nullptr) {
  // Clipping is tested in units before the point is scaled to device pixels.
  cairo_surface_t* s = TargetOf(d);
  if (!s) return nullptr;
  POINT o = DeviceOffset(d);
  x += o.x;
  y += o.y;
  cairo_region_t* clip = EffectiveClip(d);
  bool inside = cairo_region_contains_point(clip, x, y);
  cairo_region_destroy(clip);
  if (!inside) return nullptr;
  cairo_surface_flush(s);
  int n = PixelsPerUnit(s);
  if (k) *k = n;
  return Row(s, y * n) + x * n;
}

}  // namespace

namespace ktn::ui::detail {
// The brush is swapped into the slot without being held and then put back, so it is never counted
// as selected.
void FillWithBrush(DcObj* dc, const RECT& r, HBRUSH brush, DWORD rop) {
  HGDIOBJ old = dc->brush;
  dc->brush = brush;
  Blt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, 0, 0, 0, 0, rop);
  dc->brush = old;
}
}  // namespace ktn::ui::detail

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  auto d = GetDc(dst);
  if (!d) return FALSE;
  // Both sides have the same size. An invalid source DC passes null, which Blt rejects only when
  // the operation reads the source.
  return Blt(d.get(), x, y, w, h, GetDc(src).get(), sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  auto d = GetDc(dst);
  if (!d) return FALSE;
  return Blt(d.get(), x, y, w, h, GetDc(src).get(), sx, sy, sw, sh, rop);
}

BOOL PatBlt(HDC h, int x, int y, int w, int hgt, DWORD rop) {
  auto d = GetDc(h);
  if (!d || UsesSource(rop)) return FALSE;
  // Negative sizes are turned around: x = 10 with w = -4 becomes x = 6 with w = 4.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (hgt < 0) {
    y += hgt;
    hgt = -hgt;
  }
  return Blt(d.get(), x, y, w, hgt, nullptr, 0, 0, 0, 0, rop);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT key) {
  auto d = GetDc(dst);
  auto s = GetDc(src);
  cairo_surface_t* ds = TargetOf(d);
  cairo_surface_t* ss = TargetOf(s);
  // Unlike Blt, there is no mono or colour conversion, and source pixels outside the surface are
  // skipped rather than read as black.
  if (!ds || !ss || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  POINT od = DeviceOffset(d), os = DeviceOffset(s);
  cairo_surface_flush(ds);
  cairo_surface_flush(ss);
  int srcW = cairo_image_surface_get_width(ss), srcH = cairo_image_surface_get_height(ss);
  int kd = PixelsPerUnit(ds), ks = PixelsPerUnit(ss);
  cairo_region_t* clip = EffectiveClip(d);
  cairo_rectangle_int_t area{x + od.x, y + od.y, w, h};
  cairo_region_intersect_rectangle(clip, &area);
  uint32_t keyPx = ToPixel(key) & 0xFFFFFF;
  for (int i = 0; i < cairo_region_num_rectangles(clip); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, i, &r);
    r = cairo_rectangle_int_t{r.x * kd, r.y * kd, r.width * kd, r.height * kd};
    for (int py = r.y; py < r.y + r.height; ++py)
      for (int px = r.x; px < r.x + r.width; ++px) {
        // Maps each device pixel back into the source by integer scaling, relative to the source
        // origin in source pixels.
        int ix = (sx + os.x) * ks + static_cast<int>(static_cast<long long>(px - area.x * kd) * sw * ks / (w * kd));
        int iy = (sy + os.y) * ks + static_cast<int>(static_cast<long long>(py - area.y * kd) * sh * ks / (h * kd));
        if (ix < 0 || iy < 0 || ix >= srcW || iy >= srcH) continue;
        uint32_t v = Row(ss, iy)[ix];
        // Only the RGB channels are compared with the key; pixels that differ are copied opaque.
        if ((v & 0xFFFFFF) != keyPx) Row(ds, py)[px] = v | 0xFF000000u;
      }
  }
  cairo_region_destroy(clip);
  cairo_surface_mark_dirty(ds);
  return TRUE;
}

COLORREF GetPixel(HDC h, int x, int y) {
  // Reads the top-left pixel of the point's block; gives CLR_INVALID when there is no target or
  // the point is clipped.
  uint32_t* p = PixelAt(GetDc(h), x, y);
  return p ? FromPixel(*p) : CLR_INVALID;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF c) {
  auto d = GetDc(h);
  int k = 1;
  uint32_t* p = PixelAt(d, x, y, &k);
  if (!p) return CLR_INVALID;
  // Every pixel of the k by k block is set. A mono target gets black or white by MonoOf, and the
  // stride is converted from bytes to 32-bit words.
  uint32_t v = IsMonoTarget(d) ? MonoOf(c) : ToPixel(c);
  int stride = cairo_image_surface_get_stride(TargetOf(d)) / 4;
  for (int j = 0; j < k; ++j)
    std::fill(p + static_cast<ptrdiff_t>(j) * stride, p + static_cast<ptrdiff_t>(j) * stride + k, v);
  cairo_surface_mark_dirty(TargetOf(d));
  // Returns the colour as passed, not the value stored.
  return c;
}

int FillRect(HDC h, const RECT* r, HBRUSH brush) {
  auto d = GetDc(h);
  if (!d || !r) return 0;
  // (HBRUSH)(COLOR_xxx + 1) names a system colour
  auto v = reinterpret_cast<uintptr_t>(brush);
  // For example, a brush value of 6 becomes GetSysColorBrush(5).
  if (v > 0 && v <= 31) brush = GetSysColorBrush(static_cast<int>(v - 1));
  if (!GetBrush(brush)) return 0;
  // An empty or inverted rectangle succeeds without drawing.
  if (r->right <= r->left || r->bottom <= r->top) return 1;
  // PATCOPY with a solid brush takes Blt's fast path that fills whole runs of each row.
  FillWithBrush(d, *r, brush, PATCOPY);
  return 1;
}

int FrameRect(HDC h, const RECT* r, HBRUSH brush) {
  auto d = GetDc(h);
  if (!d || !r || !GetBrush(brush)) return 0;
  if (r->right <= r->left || r->bottom <= r->top) return 1;
  // Four strips one unit thick. The corners are filled twice, which PATCOPY leaves unchanged, and
  // small values are not treated as system colours here.
  FillWithBrush(d, RECT{r->left, r->top, r->right, r->top + 1}, brush, PATCOPY);
  FillWithBrush(d, RECT{r->left, r->bottom - 1, r->right, r->bottom}, brush, PATCOPY);
  FillWithBrush(d, RECT{r->left, r->top, r->left + 1, r->bottom}, brush, PATCOPY);
  FillWithBrush(d, RECT{r->right - 1, r->top, r->right, r->bottom}, brush, PATCOPY);
  return 1;
}

BOOL InvertRect(HDC h, const RECT* r) {
  if (!r) return FALSE;
  // DSTINVERT uses neither source nor pattern, and PatBlt turns around inverted rectangles.
  return PatBlt(h, r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}
