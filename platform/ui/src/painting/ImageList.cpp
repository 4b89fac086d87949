/*
 * Manages image lists whose handles are the addresses of heap objects; every call first checks the
 * handle against a locked set of live lists, so a destroyed or unknown handle gets a failure
 * result. Adding cuts a bitmap into cx-wide ARGB surfaces, with keyed or masked pixels cleared.
 * ReplaceIcon scales an icon into a list-sized surface, and drawing paints one surface onto a DC
 * with an optional tint. The list owns each surface and frees it on removal or destroy.
 */
#include <ui/ImageList.h>

#include <ui/DC.h>

#include "painting/GdiObjects.h"
#include "painting/Images.h"

#include <mutex>
#include <set>
#include <vector>

using namespace ktn::ui::detail;

namespace {

struct ListObj {
  // Size of every image in the list; each surface in images is cx by cy.
  int cx, cy;
  std::vector<cairo_surface_t*> images;  // premultiplied ARGB
};

// Guards the live set only.
std::mutex g_lock;
std::set<ListObj*>& Live() {
  // The set is never deleted, so it remains usable for the program's whole run.
  static auto* s = new std::set<ListObj*>;
  return *s;
}

// A handle is only turned back into a list if it is still in the live set.
ListObj* L(HIMAGELIST h) {
  auto* l = reinterpret_cast<ListObj*>(h);
  std::lock_guard g(g_lock);
  return Live().count(l) ? l : nullptr;
}

uint32_t PixelOfBitmap(const std::shared_ptr<BitmapObj>& b, int x, int y) {
  // Reads the 32-bit pixel at column x of row y through the surface's stride.
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface) +
                                     y * cairo_image_surface_get_stride(b->surface))[x];
}

// Cuts the bitmap into images; a pixel is transparent where the mask is white or the colour is the key.
int AddImages(ListObj* l, HBITMAP image, HBITMAP mask, bool keyed, COLORREF key) {
  auto b = GetBitmapObj(image);
  if (!b) return -1;
  auto m = GetBitmapObj(mask);
  // Surfaces are flushed before their pixel memory is read directly.
  cairo_surface_flush(b->surface);
  if (m) cairo_surface_flush(m->surface);
  int first = static_cast<int>(l->images.size());
  // One image per full cx-wide strip, but at least one: a 48-px bitmap with cx 16 adds three, and
  // the return is the first new index. A bitmap narrower than cx still adds one image, its missing
  // pixels left as created.
  int count = std::max(1, b->width / l->cx);
  for (int n = 0; n < count; ++n) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, l->cx, l->cy);
    cairo_surface_flush(s);
    for (int y = 0; y < l->cy && y < b->height; ++y)
      for (int x = 0; x < l->cx && n * l->cx + x < b->width; ++x) {
        // The alpha byte is forced opaque, so every kept pixel is fully opaque and cleared pixels
        // are zero.
        uint32_t p = PixelOfBitmap(b, n * l->cx + x, y) | 0xFF000000u;
        bool clear =
            (keyed && (p & 0xFFFFFF) == (ToPixel(key) & 0xFFFFFF)) ||
            (m && y < m->height && n * l->cx + x < m->width && (PixelOfBitmap(m, n * l->cx + x, y) & 0xFFFFFF));
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] =
            clear ? 0 : p;
      }
    // Marked dirty because pixels were written outside cairo.
    cairo_surface_mark_dirty(s);
    l->images.push_back(s);
  }
  return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
  // Flags, initial count and growth are ignored. A non-positive size returns null.
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new ListObj{cx, cy, {}};
  std::lock_guard g(g_lock);
  Live().insert(l);
  return reinterpret_cast<HIMAGELIST>(l);
}

BOOL ImageList_Destroy(HIMAGELIST h) {
  ListObj* l = L(h);
  if (!l) return FALSE;
  {
    std::lock_guard g(g_lock);
    // The list leaves the live set before it is freed, so later lookups fail instead of using
    // freed memory.
    Live().erase(l);
  }
  for (auto* s : l->images) cairo_surface_destroy(s);
  delete l;
  return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
  ListObj* l = L(h);
  return l ? AddImages(l, image, mask, false, 0) : -1;
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF key) {
  ListObj* l = L(h);
  // CLR_NONE means no key, so nothing is cleared.
  return l ? AddImages(l, image, nullptr, key != CLR_NONE, key) : -1;
}

int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon) {
  ListObj* l = L(h);
  IconObj* ic = GetIcon(icon);
  if (!l || !ic) return -1;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, l->cx, l->cy);
  cairo_t* cr = cairo_create(s);
  // The icon is stretched to the list size: a 32x32 icon into a 16x16 list gives a scale of 0.5.
  double sx = static_cast<double>(l->cx) / cairo_image_surface_get_width(ic->surface);
  double sy = static_cast<double>(l->cy) / cairo_image_surface_get_height(ic->surface);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, ic->surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // An index out of range appends and returns the new last index. Otherwise the old surface is
  // freed and replaced in place.
  if (index < 0 || index >= static_cast<int>(l->images.size())) {
    l->images.push_back(s);
    return static_cast<int>(l->images.size()) - 1;
  }
  cairo_surface_destroy(l->images[static_cast<size_t>(index)]);
  l->images[static_cast<size_t>(index)] = s;
  return index;
}

BOOL ImageList_Remove(HIMAGELIST h, int index) {
  ListObj* l = L(h);
  if (!l) return FALSE;
  // An index of −1 removes every image.
  if (index == -1) {
    for (auto* s : l->images) cairo_surface_destroy(s);
    l->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  cairo_surface_destroy(l->images[static_cast<size_t>(index)]);
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
  ListObj* l = L(h);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  ListObj* l = L(h);
  if (!l) return FALSE;
  if (cx) *cx = l->cx;
  if (cy) *cy = l->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC hdc, int x, int y, UINT style) {
  ListObj* l = L(h);
  auto dc = GetDc(hdc);
  if (!l || !dc || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  cairo_set_source_surface(cr, l->images[static_cast<size_t>(index)], x, y);
  cairo_paint(cr);
  // A selected image gets a half-transparent blue wash over its full cell.
  if (style & ILD_SELECTED) {
    cairo_rectangle(cr, x, y, l->cx, l->cy);
    cairo_set_source_rgba(cr, 0, 0.47, 0.84, 0.5);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return TRUE;
}

// Forwards to ImageList_Draw with this object's list handle and the DC's handle. A null dc returns
// FALSE.
BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
  return dc ? ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style) : FALSE;
}
