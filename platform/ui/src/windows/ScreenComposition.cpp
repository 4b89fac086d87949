// The composition of the screen from the windows' surfaces.
#include "windows/ScreenComposition.h"

#include "painting/GdiObjects.h"
#include "windows/WindowEffects.h"
#include "windows/WindowTable.h"

#include <algorithm>
#include <cstdint>

using namespace ktn::ui::detail;

namespace {

// The window's region on the screen (null without one; caller destroys).
cairo_region_t* RegionOnScreen(HWND hwnd) {
  // The region handle is read under the tree lock, and the region object behind it is fetched
  // after the lock is let go. Null comes back when the window, its region handle or that region
  // object is missing.
  HRGN region;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !w->region) return nullptr;
    region = w->region;
  }
  auto r = GetAs<RegionObj>(region, GdiKind::Region);
  if (!r || !r->region) return nullptr;
  // The stored region is relative to the window's top-left corner, so the copy is moved by the
  // window's screen origin. For a window at (100, 50), a region rectangle at (0, 0) of 10 by 10
  // becomes (100, 50) of 10 by 10 on the screen.
  cairo_region_t* copy = cairo_region_copy(r->region);
  RECT wr = WindowRectOnScreen(hwnd);
  cairo_region_translate(copy, wr.left, wr.top);
  return copy;
}

// The window's picture as seen: its own painting or its layered picture, the
// colour key made transparent. The caller destroys it.
cairo_surface_t* SeenPicture(HWND top, const LayeredLook& look) {
  // Both branches take a reference of their own, so the caller's single destroy balances either
  // one. The look's picture still holds its own reference, which the caller lets go separately.
  cairo_surface_t* from =
      look.picture ? cairo_surface_reference(look.picture) : cairo_surface_reference(WindowSurface(top));
  if (!look.keyed) return from;
  int w = cairo_image_surface_get_width(from), h = cairo_image_surface_get_height(from);
  // The copy has the same pixel size and ARGB32 format as the source, so the loop below reads and
  // writes the same x in both.
  cairo_surface_t* keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  double kx = 1, ky = 1;  // made at the pixel ratio of the window's own picture
  cairo_surface_get_device_scale(from, &kx, &ky);
  cairo_surface_set_device_scale(keyed, kx, ky);
  // Flushing makes pending drawing reach the memory read below. mark_dirty afterwards tells cairo
  // the pixels were written by hand.
  cairo_surface_flush(from);
  int fs = cairo_image_surface_get_stride(from), ks = cairo_image_surface_get_stride(keyed);
  const unsigned char* src = cairo_image_surface_get_data(from);
  unsigned char* dst = cairo_image_surface_get_data(keyed);
  // Each pixel is compared as a whole 32-bit word, alpha included, against the key as ToPixel
  // gives it. A pixel that matches becomes 0, which is wholly transparent; every other pixel is
  // copied unchanged. Each row is addressed with its own surface's stride.
  uint32_t key = ToPixel(look.key);
  for (int y = 0; y < h; ++y) {
    auto* in = reinterpret_cast<const uint32_t*>(src + y * fs);
    auto* out = reinterpret_cast<uint32_t*>(dst + y * ks);
    for (int x = 0; x < w; ++x) out[x] = in[x] == key ? 0u : in[x];
  }
  cairo_surface_mark_dirty(keyed);
  cairo_surface_destroy(from);
  return keyed;
}

void ComposeWindow(cairo_t* cr, HWND top, const RECT& area) {
  LayeredLook look = LookOf(top);
  RECT wr = WindowRectOnScreen(top);
  // The save and restore bracket both clips, so the next window starts unclipped.
  cairo_save(cr);
  if (cairo_region_t* region = RegionOnScreen(top)) {
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(region, i, &r);
      // Region rectangles are in screen coordinates, and cr's origin is the area's top-left
      // corner. With the area starting at (200, 100), a rectangle at (250, 130) is drawn at (50,
      // 30).
      cairo_rectangle(cr, r.x - area.left, r.y - area.top, r.width, r.height);
    }
    cairo_clip(cr);
    cairo_region_destroy(region);
  }
  cairo_surface_t* picture = SeenPicture(top, look);
  cairo_set_source_surface(cr, picture, wr.left - area.left, wr.top - area.top);
  double kx = 1, ky = 1;
  cairo_surface_get_device_scale(picture, &kx, &ky);
  // The clip is the picture's size in window units, which is its pixel size divided by the device
  // scale. An 800-pixel-wide picture at scale 2 covers 400 units.
  cairo_rectangle(cr, wr.left - area.left, wr.top - area.top, cairo_image_surface_get_width(picture) / kx,
                  cairo_image_surface_get_height(picture) / ky);
  cairo_clip(cr);
  // An alpha of 255 paints the window opaque, and 0 leaves it unseen.
  cairo_paint_with_alpha(cr, look.alpha / 255.0);
  cairo_surface_destroy(picture);
  // This lets go of the look's own reference to the layered picture; SeenPicture's reference was
  // released just above.
  if (look.picture) cairo_surface_destroy(look.picture);
  cairo_restore(cr);
}

}  // namespace

namespace ktn::ui::detail {

void ComposeScreen(cairo_t* cr, const RECT& area, HWND last) {
  // The desktop colour fills the whole area first, so any part no window covers shows it.
  SetSourceColor(cr, GetSysColor(COLOR_BACKGROUND));
  cairo_paint(cr);
  std::vector<HWND> windows = TopLevelWindows();  // topmost first
  size_t top = 0;
  if (last) {
    auto it = std::find(windows.begin(), windows.end(), last);
    // When `last` is not a top-level window, only the desktop is painted.
    if (it == windows.end()) return;
    top = static_cast<size_t>(it - windows.begin());
  }
  // The list is topmost first, so counting down from its end paints the lowest windows first and
  // paints later ones over them. The count stops at `top`: with `last` at index 2 of five windows,
  // indices 4, 3 and 2 are painted and the windows above it are left out.
  for (size_t i = windows.size(); i-- > top;) {
    HWND h = windows[i];
    if (!IsWindowVisible(h)) continue;
    RECT wr = WindowRectOnScreen(h), meet;
    // Windows outside the area are skipped before their pictures are made.
    if (!IntersectRect(&meet, &wr, &area)) continue;
    ComposeWindow(cr, h, area);
  }
}

bool MeetsMouse(HWND hwnd, POINT p) {
  // A window region decides first: a point outside it misses, even for a child window.
  if (cairo_region_t* region = RegionOnScreen(hwnd)) {
    bool in = cairo_region_contains_point(region, p.x, p.y);
    cairo_region_destroy(region);
    if (!in) return false;
  }
  // Past the region check, a child window always meets the mouse; only top-level windows are
  // tested for layering.
  if (TopLevelOf(hwnd) != hwnd) return true;
  LayeredLook look = LookOf(hwnd);
  if (!look.layered) return true;
  // A click-through layered window, or one at alpha 0, never meets the mouse. Otherwise, when it
  // has a colour key or a layered picture, the pixel under the point decides.
  bool seen = !look.clickThrough && look.alpha > 0;
  if (seen && (look.keyed || look.picture)) {
    cairo_surface_t* picture = SeenPicture(hwnd, look);
    RECT wr = WindowRectOnScreen(hwnd);
    double kx = 1, ky = 1;
    cairo_surface_get_device_scale(picture, &kx, &ky);
    // The point's offset from the window's corner is scaled to pixels: at scale 2, a point 10
    // units right of the corner reads pixel column 20. A point outside the picture keeps the
    // answer given by style and alpha.
    int x = static_cast<int>((p.x - wr.left) * kx), y = static_cast<int>((p.y - wr.top) * ky);
    cairo_surface_flush(picture);
    if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(picture) && y < cairo_image_surface_get_height(picture)) {
      auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                    y * cairo_image_surface_get_stride(picture));
      // Only the top byte, which is alpha in ARGB32, is read. Keyed pixels, which were set to 0,
      // and wholly transparent ones let the mouse through.
      seen = (row[x] >> 24) != 0;
    }
    cairo_surface_destroy(picture);
  }
  // This lets go of the look's own picture reference, as ComposeWindow does.
  if (look.picture) cairo_surface_destroy(look.picture);
  return seen;
}

bool SeenThrough(HWND top) {
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(top);
    if (!w) return false;
    // A window region makes the window seen through at once. The extended style is read after the
    // block ends, since GetWindowLongW takes the tree lock itself.
    if (w->region) return true;
  }
  return (GetWindowLongW(top, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

}  // namespace ktn::ui::detail
