// GDI objects and device contexts.
#include "painting/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include <win/HandleTable.h>

namespace ktn::ui::detail {

namespace {

// Built once, on the first call, as a 1x1 one-bit bitmap marked stock. Every memory DC starts with
// it selected, and zero-sized bitmap requests return it. Because stock objects are never counted
// or deleted, any number of DCs can hold it at once.
HBITMAP StockBitmap() {
  static HBITMAP b = [] {
    auto* o = new BitmapObj;
    o->width = o->height = 1;
    o->bpp = 1;
    o->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    o->stock = true;
    return static_cast<HBITMAP>(Register(o));
  }();
  return b;
}

// GDI handles have a value range of their own, apart from kernel handles and windows.
HandleTable<GdiObj>& Table() {
  static auto* table = new HandleTable<GdiObj>(0x40000);  // outlives every static destructor
  return *table;
}

// Guards what device contexts hold: the selection counts and deleted marks of
// the objects and which DC a bitmap is selected into. Taken before the table's own lock.
std::mutex g_selection;

// A DC (or a saved state of it) takes hold of an object; stock objects are never counted.
void HoldLocked(GdiObj& o) {
  // The caller must hold g_selection. Each DC slot and each saved state that names the object
  // counts once. For example, a pen selected in a DC that has been saved twice with it has
  // selections 3.
  if (!o.stock) ++o.selections;
}

// A DC lets go of an object; a deleted object that nothing holds any longer
// leaves the table, and is freed by the caller once the lock is released.
void LetGoLocked(HGDIOBJ h, std::vector<std::shared_ptr<GdiObj>>& dropped) {
  // A null handle, or one already gone from the table, is skipped by Find. The removed pointer
  // goes into `dropped`, which callers declare before their lock guard, so its destructor (and the
  // Cairo cleanup in it) runs after g_selection is released.
  std::shared_ptr<GdiObj> o = Table().Find(h);
  if (!o || o->stock) return;
  if (--o->selections == 0 && o->deleted) dropped.push_back(Table().Remove(h));
}

void LetGoStateLocked(const DcState& s, std::vector<std::shared_ptr<GdiObj>>& dropped) {
  // Releases only the four object slots of a state; the state's clip region is destroyed
  // separately by each caller.
  for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap}) LetGoLocked(h, dropped);
}

}  // namespace

BrushObj::~BrushObj() {
  if (pattern) cairo_surface_destroy(pattern);
}
BitmapObj::~BitmapObj() {
  if (surface) cairo_surface_destroy(surface);
}
RegionObj::~RegionObj() {
  if (region) cairo_region_destroy(region);
}
// Only the regions are freed here; the objects named in the DC's slots are released by DeleteDC
// through LetGoStateLocked.
DcObj::~DcObj() {
  if (clip) cairo_region_destroy(clip);
  for (auto& s : saved)
    if (s.clip) cairo_region_destroy(s.clip);
}

// A null handle returns null without touching the last error; an unknown one sets
// ERROR_INVALID_HANDLE. The returned pointer keeps the object alive even if another thread removes
// it from the table meanwhile.
std::shared_ptr<GdiObj> GetGdi(HGDIOBJ h) {
  if (!h) return nullptr;
  std::shared_ptr<GdiObj> o = Table().Find(h);
  if (!o) SetLastError(ERROR_INVALID_HANDLE);
  return o;
}

// The table takes ownership of `o` and chooses the handle value.
HGDIOBJ Register(GdiObj* o) { return Table().Add(std::shared_ptr<GdiObj>(o)); }

DcObj* NewDcObj(bool memory) {
  auto* dc = new DcObj;
  dc->memory = memory;
  // Only memory DCs get a bitmap; a window DC draws into its windowSurface instead.
  if (memory) dc->bitmap = StockBitmap();
  // Stock pen, brush and font need no HoldLocked, since stock objects are never counted.
  dc->pen = GetStockObject(BLACK_PEN);
  dc->brush = GetStockObject(WHITE_BRUSH);
  dc->font = GetStockObject(SYSTEM_FONT);
  return dc;
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
  // Each 0-255 channel is scaled to Cairo's 0-1 range; for example, RGB(128, 0, 255) becomes
  // 0.502, 0, 1.
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

cairo_surface_t* TargetOf(DcObj* dc) {
  if (!dc) return nullptr;
  // A memory DC draws into the surface of its selected bitmap; a bitmap that no longer resolves
  // gives null, and drawing fails.
  if (dc->memory) {
    auto b = GetBitmapObj(dc->bitmap);
    return b ? b->surface : nullptr;
  }
  // whatever is drawn through the window's device context may change what it shows
  if (dc->windowSurface) PictureChanged(dc->windowSurface);
  return dc->windowSurface;
}

bool IsMonoTarget(DcObj* dc) {
  // Since the stock bitmap is one-bit, a fresh memory DC counts as monochrome until a 32-bit
  // bitmap is selected into it.
  if (!dc || !dc->memory) return false;
  auto b = GetBitmapObj(dc->bitmap);
  return b && b->bpp == 1;
}

POINT DeviceOffset(DcObj* dc) {
  // Logical to device shift. For example, base (10,20), viewport (5,0) and window origin (3,4)
  // give (12,16).
  return POINT{dc->base.x + dc->viewport.x - dc->windowOrg.x, dc->base.y + dc->viewport.y - dc->windowOrg.y};
}

// The caller owns and destroys the returned region. It is in device units: the whole target, cut
// by the limit rectangle and then by the clip region.
cairo_region_t* EffectiveClip(DcObj* dc) {
  cairo_surface_t* s = TargetOf(dc);
  // in units: a window's surface at a pixel ratio above 1 has that many pixels to each
  double kx = 1, ky = 1;
  // For example, a 200x100 pixel surface at scale 2 yields a 100x50 unit area.
  if (s) cairo_surface_get_device_scale(s, &kx, &ky);
  cairo_rectangle_int_t all{0, 0, s ? static_cast<int>(cairo_image_surface_get_width(s) / kx) : 0,
                            s ? static_cast<int>(cairo_image_surface_get_height(s) / ky) : 0};
  cairo_region_t* r = cairo_region_create_rectangle(&all);
  if (dc->hasLimit) {
    cairo_rectangle_int_t l{dc->limit.left, dc->limit.top, dc->limit.right - dc->limit.left,
                            dc->limit.bottom - dc->limit.top};
    // An inverted limit rectangle clamps to zero size, so the intersection leaves nothing
    // drawable.
    if (l.width < 0) l.width = 0;
    if (l.height < 0) l.height = 0;
    cairo_region_intersect_rectangle(r, &l);
  }
  if (dc->clip) cairo_region_intersect(r, dc->clip);
  return r;
}

// Returns a context the caller must destroy, clipped to EffectiveClip and translated so drawing
// uses logical coordinates; null when the DC has no target.
cairo_t* CairoFor(DcObj* dc) {
  cairo_surface_t* s = TargetOf(dc);
  if (!s) return nullptr;
  cairo_t* cr = cairo_create(s);
  cairo_region_t* clip = EffectiveClip(dc);
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  // With no rectangles, a zero-size rectangle is the clip path, so nothing can be drawn.
  if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
  cairo_clip(cr);
  cairo_region_destroy(clip);
  // The clip is set before translating, because its rectangles are already in device units;
  // translating first would shift them by the offset.
  POINT o = DeviceOffset(dc);
  cairo_translate(cr, o.x, o.y);
  return cr;
}

}  // namespace ktn::ui::detail

using namespace ktn::ui::detail;

namespace {

// Builds the object for one stock index, marked stock; an index with no case returns null without
// creating anything.
HGDIOBJ MakeStock(int index) {
  GdiObj* o = nullptr;
  auto brush = [](UINT style, COLORREF c) {
    auto* b = new BrushObj;
    b->style = style;
    b->color = c;
    return b;
  };
  auto pen = [](int style, COLORREF c) {
    auto* p = new PenObj;
    p->style = style;
    p->color = c;
    return p;
  };
  switch (index) {
    case WHITE_BRUSH:
      o = brush(BS_SOLID, RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      o = brush(BS_SOLID, RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      o = brush(BS_SOLID, RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      o = brush(BS_SOLID, RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      o = brush(BS_SOLID, 0);
      break;
    case NULL_BRUSH:
      o = brush(BS_NULL, 0);
      break;
    // DC_BRUSH and DC_PEN are built like the white brush and the black pen, as ordinary stock
    // objects.
    case DC_BRUSH:
      o = brush(BS_SOLID, RGB(255, 255, 255));
      break;
    case WHITE_PEN:
      o = pen(PS_SOLID, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
    case DC_PEN:
      o = pen(PS_SOLID, 0);
      break;
    case NULL_PEN:
      o = pen(PS_NULL, 0);
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
      auto* f = new FontObj;
      // A negative LOGFONT height gives the character height, so SYSTEM_FONT asks for 16 units and
      // the other stock fonts for 12.
      f->lf.lfHeight = index == SYSTEM_FONT ? -16 : -12;
      f->lf.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      f->lf.lfCharSet = GB2312_CHARSET;
      wcscpy(f->lf.lfFaceName, index == DEFAULT_GUI_FONT ? L"宋体" : L"System");
      if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT)
        f->lf.lfPitchAndFamily = FIXED_PITCH;
      o = f;
      break;
    }
    default:
      return nullptr;
  }
  // The stock flag keeps these objects out of selection counting and makes DeleteObject return
  // TRUE without removing them.
  o->stock = true;
  return Register(o);
}

// Indexed by GetSysColor. Its 31 entries match the 31 cached brushes of GetSysColorBrush.
const COLORREF kSysColors[] = {RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
                               RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
                               RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
                               RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
                               RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
                               RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
                               RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
                               RGB(215, 228, 242), RGB(0, 120, 215),   RGB(240, 240, 240)};

// A surface filled with one colour, or null when Cairo cannot make one (a side
// over 32767 pixels, or no memory for it).
cairo_surface_t* NewSurface(int w, int h, uint32_t fill) {
  // A width or height below 1 still gets a 1x1 surface. The fill is written straight into the
  // ARGB32 words, between a flush and mark_dirty so Cairo sees the change; 0xFF000000 is opaque
  // black.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < std::max(h, 1); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    std::fill(row, row + std::max(w, 1), fill);
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  static std::mutex m;
  // Created lazily under `m`, so threads asking for the same index get the same handle; an index
  // MakeStock rejects stays null and is retried on each call.
  static HGDIOBJ objs[20] = {};
  if (index < 0 || index >= 20) return nullptr;
  std::lock_guard g(m);
  if (!objs[index]) objs[index] = MakeStock(index);
  return objs[index];
}

DWORD GetSysColor(int index) {
  // Out-of-range indexes return 0, which reads as black.
  if (index < 0 || index >= static_cast<int>(sizeof kSysColors / sizeof kSysColors[0])) return 0;
  return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex m;
  // Each brush is cached per index like the stock objects and marked stock, so DeleteObject never
  // frees it.
  static HBRUSH brushes[31] = {};
  if (index < 0 || index >= 31) return nullptr;
  std::lock_guard g(m);
  if (!brushes[index]) {
    auto* b = new BrushObj;
    b->color = GetSysColor(index);
    b->stock = true;
    brushes[index] = static_cast<HBRUSH>(Register(b));
  }
  return brushes[index];
}

// The argument is not used: each call makes a memory DC holding the one-bit stock bitmap, so it
// counts as monochrome at first.
HDC CreateCompatibleDC(HDC) { return static_cast<HDC>(Register(NewDcObj(true))); }

BOOL DeleteDC(HDC h) {
  // `dc` and `dropped` are declared before the guard, so the DC and any objects it alone held are
  // destroyed after g_selection is released.
  std::shared_ptr<GdiObj> dc;  // freed, with what it alone held, once the lock is released
  std::vector<std::shared_ptr<GdiObj>> dropped;
  {
    std::lock_guard g(g_selection);
    if (!GetDc(h)) return FALSE;
    // Removing the handle under the lock stops other threads from finding the DC while its holds
    // are being released.
    dc = Table().Remove(h);
    if (!dc) return FALSE;
    auto* d = static_cast<DcObj*>(dc.get());
    // Clearing the mark lets DeleteObject delete the bitmap afterwards.
    if (auto b = GetBitmapObj(d->bitmap); b && b->selectedInto == h) b->selectedInto = nullptr;
    LetGoStateLocked(DcState{d->pen, d->brush, d->font, d->bitmap}, dropped);
    // Saved states each hold their own references, so each one is released as well.
    for (const DcState& saved : d->saved) LetGoStateLocked(saved, dropped);
  }
  auto* d = static_cast<DcObj*>(dc.get());
  // Reported after the lock is released, from the locally kept pointer.
  if (d->windowSurface) WindowDcReleased(d->hwnd, d->windowSurface);
  return TRUE;
}

// An object still selected into a device context stays usable until the last
// DC lets go of it; a bitmap selected into a DC cannot be deleted.
BOOL DeleteObject(HGDIOBJ h) {
  std::shared_ptr<GdiObj> o = GetGdi(h);
  // DC handles are refused here, so DeleteDC is the only way to free them.
  if (!o || o->kind == GdiKind::Dc) return FALSE;
  if (o->stock) return TRUE;
  std::lock_guard g(g_selection);
  // Deleting twice fails even while the object is still held and in the table.
  if (o->deleted) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->kind == GdiKind::Bitmap && static_cast<BitmapObj*>(o.get())->selectedInto) return FALSE;
  o->deleted = true;
  // A still-selected object stays in the table with its deleted mark, and LetGoLocked removes it
  // when the last hold ends.
  if (o->selections == 0) Table().Remove(h);
  return TRUE;  // `o` frees the object after the lock is released
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  auto dc = GetDc(h);
  std::shared_ptr<GdiObj> o = GetGdi(obj);
  if (!dc || !o) return nullptr;
  // A region is not held by the DC; SelectClipRgn's integer result is returned, cast to a handle.
  if (o->kind == GdiKind::Region)
    return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(h, static_cast<HRGN>(obj))));
  std::vector<std::shared_ptr<GdiObj>> dropped;
  std::lock_guard g(g_selection);
  if (o->deleted) {  // deleted while another DC still holds it: no new selections
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case GdiKind::Pen:
      slot = &dc->pen;
      break;
    case GdiKind::Brush:
      slot = &dc->brush;
      break;
    case GdiKind::Font:
      slot = &dc->font;
      break;
    case GdiKind::Bitmap: {
      // Only memory DCs take bitmaps. A non-stock bitmap already in another DC is refused; for
      // example, bitmap B in DC1 cannot also be selected into DC2. The stock bitmap may sit in
      // many DCs at once.
      if (!dc->memory) return nullptr;
      auto* b = static_cast<BitmapObj*>(o.get());
      if (b->selectedInto && b->selectedInto != h && !b->stock) return nullptr;
      if (auto ob = GetBitmapObj(dc->bitmap); ob && ob->selectedInto == h) ob->selectedInto = nullptr;
      b->selectedInto = b->stock ? nullptr : h;
      slot = &dc->bitmap;
      break;
    }
    default:
      return nullptr;
  }
  HGDIOBJ old = *slot;
  // Holding the new object before releasing the old keeps the count from reaching zero when the
  // object selected is the one already in the slot: it goes up one and back down.
  HoldLocked(*o);
  *slot = obj;
  LetGoLocked(old, dropped);
  return old;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  // The slot handles are returned as stored, without a hold being taken; any other type gives
  // null.
  auto dc = GetDc(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->pen;
    case OBJ_BRUSH:
      return dc->brush;
    case OBJ_FONT:
      return dc->font;
    case OBJ_BITMAP:
      return dc->bitmap;
  }
  return nullptr;
}

DWORD GetObjectType(HGDIOBJ h) {
  auto o = GetGdi(h);
  if (!o) return 0;
  // Other kinds return the numeric value of GdiKind as it stands.
  if (o->kind == GdiKind::Dc) return static_cast<DcObj*>(o.get())->memory ? OBJ_MEMDC : OBJ_DC;
  return static_cast<DWORD>(o->kind);
}

// With a null buffer, returns the size of the structure; otherwise copies at most `size` bytes and
// returns the count copied. Regions and DCs give 0.
int GetObjectW(HGDIOBJ h, int size, LPVOID buffer) {
  auto o = GetGdi(h);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Font:
      if (!buffer) return sizeof(LOGFONTW);
      std::memcpy(buffer, &static_cast<FontObj*>(o.get())->lf, std::min<size_t>(size, sizeof(LOGFONTW)));
      return std::min<int>(size, sizeof(LOGFONTW));
    case GdiKind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(o.get());
      // Mono rows are padded to 16-bit words: width 10 gives ((10 + 15) / 16) * 2 = 2 bytes.
      // 32-bit rows take width * 4 bytes. bmBits is always null.
      BITMAP bm{0,         b->width,
                b->height, b->bpp == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4,
                1,         static_cast<WORD>(b->bpp),
                nullptr};
      if (!buffer) return sizeof(BITMAP);
      std::memcpy(buffer, &bm, std::min<size_t>(size, sizeof(BITMAP)));
      return std::min<int>(size, sizeof(BITMAP));
    }
    case GdiKind::Brush: {
      auto* b = static_cast<BrushObj*>(o.get());
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      if (!buffer) return sizeof(LOGBRUSH);
      std::memcpy(buffer, &lb, std::min<size_t>(size, sizeof(LOGBRUSH)));
      return std::min<int>(size, sizeof(LOGBRUSH));
    }
    case GdiKind::Pen: {
      auto* p = static_cast<PenObj*>(o.get());
      // The pen width goes in lopnWidth.x, and y stays 0.
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      if (!buffer) return sizeof(LOGPEN);
      std::memcpy(buffer, &lp, std::min<size_t>(size, sizeof(LOGPEN)));
      return std::min<int>(size, sizeof(LOGPEN));
    }
    default:
      return 0;
  }
}

int GetDeviceCaps(HDC h, int index) {
  // Fixed values are returned for every index, even for an invalid DC; only BITSPIXEL looks at the
  // DC, through IsMonoTarget.
  auto dc = GetDc(h);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case HORZRES:
      return 1920;
    case VERTRES:
      return 1080;
    case BITSPIXEL:
      return IsMonoTarget(dc) ? 1 : 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return 0x7E99;
  }
  return 0;
}

HBITMAP CreateCompatibleBitmap(HDC h, int w, int hgt) {
  auto dc = GetDc(h);
  if (!dc || w < 0 || hgt < 0) return nullptr;
  // A zero side returns the shared stock bitmap rather than a new object, and negative sides give
  // null.
  if (w == 0 || hgt == 0) return StockBitmap();
  cairo_surface_t* surface = NewSurface(w, hgt, 0xFF000000u);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* b = new BitmapObj;
  b->width = w;
  b->height = hgt;
  // The depth follows the DC, so on a fresh memory DC still holding the one-bit stock bitmap the
  // result is recorded as 1 bpp. The surface is ARGB32 filled opaque black either way.
  b->bpp = IsMonoTarget(dc) ? 1 : 32;
  b->surface = surface;
  return static_cast<HBITMAP>(Register(b));
}

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
  // A zero side returns the stock bitmap, while a negative side returns null.
  if (w <= 0 || h <= 0) return w == 0 || h == 0 ? StockBitmap() : nullptr;
  cairo_surface_t* surface = NewSurface(w, h, 0xFF000000u);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* b = new BitmapObj;
  b->width = w;
  b->height = h;
  // Only bpp * planes == 1 is kept as one-bit; every other depth is recorded as 32.
  b->bpp = (bpp * planes) == 1 ? 1 : 32;
  b->surface = surface;
  if (bits) {
    cairo_surface_flush(b->surface);
    auto* data = cairo_image_surface_get_data(b->surface);
    int stride = cairo_image_surface_get_stride(b->surface);
    auto* src = static_cast<const BYTE*>(bits);
    if (b->bpp == 1) {
      // Mono rows are padded to an even byte count, most significant bit first, and a set bit
      // becomes white. For example, with w = 10 the stride is 2, and x = 9 reads byte 1, bit 6.
      int srcStride = ((w + 15) / 16) * 2;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          bool white = (src[y * srcStride + x / 8] >> (7 - x % 8)) & 1;
          reinterpret_cast<uint32_t*>(data + y * stride)[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
        }
    } else if (bpp == 32) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // 32-bit rows are tightly packed as B, G, R and an unused byte, and alpha is forced
          // opaque.
          const BYTE* p = src + (y * w + x) * 4;
          reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        }
    } else if (bpp == 24) {
      // 24-bit rows are padded to an even length: w = 3 gives 9 bytes of pixels, so a stride of
      // 10. Depths not handled keep the black fill.
      int srcStride = ((w * 3 + 1) / 2) * 2;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const BYTE* p = src + y * srcStride + x * 3;
          reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        }
    }
    cairo_surface_mark_dirty(b->surface);
  }
  return static_cast<HBITMAP>(Register(b));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (!info) return nullptr;
  // A negative height is taken as its absolute value, and rows are not reordered. The bitmap is
  // always created as 32-bit, whatever the header's bit count.
  int w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
  HBITMAP bmp = CreateBitmap(w, h, 1, 32, nullptr);
  if (bits) {
    auto b = GetBitmapObj(bmp);
    *bits = b ? cairo_image_surface_get_data(b->surface) : nullptr;
  }
  return bmp;
}

// Writes 4 bytes per pixel (B, G, R, 0), row by row, and stops before a pixel that would not fit,
// returning the bytes written. For example, size 10 yields 2 pixels and returns 8. One-bit bitmaps
// are also written this way.
LONG GetBitmapBits(HBITMAP h, LONG size, LPVOID bits) {
  auto b = GetBitmapObj(h);
  if (!b || !bits) return 0;
  cairo_surface_flush(b->surface);
  auto* data = cairo_image_surface_get_data(b->surface);
  int stride = cairo_image_surface_get_stride(b->surface);
  LONG n = 0;
  auto* out = static_cast<BYTE*>(bits);
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width && n + 4 <= size; ++x, n += 4) {
      uint32_t p = reinterpret_cast<uint32_t*>(data + y * stride)[x];
      out[n] = p & 0xFF;
      out[n + 1] = (p >> 8) & 0xFF;
      out[n + 2] = (p >> 16) & 0xFF;
      out[n + 3] = 0;
    }
  return n;
}

HBRUSH CreateSolidBrush(COLORREF c) {
  auto* b = new BrushObj;
  // The top byte of the COLORREF is dropped, keeping only the RGB channels.
  b->color = c & 0xFFFFFF;
  return static_cast<HBRUSH>(Register(b));
}

// The bitmap's pixels are copied into a surface the brush owns, so later drawing into or deleting
// the bitmap leaves the brush unchanged. The SOURCE operator replaces pixels rather than blending
// them.
HBRUSH CreatePatternBrush(HBITMAP bmp) {
  auto src = GetBitmapObj(bmp);
  if (!src) return nullptr;
  auto* b = new BrushObj;
  b->style = BS_PATTERN;
  b->monoPattern = src->bpp == 1;
  b->pattern = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src->width, src->height);
  cairo_t* cr = cairo_create(b->pattern);
  cairo_set_source_surface(cr, src->surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateHatchBrush(int style, COLORREF c) {
  auto* b = new BrushObj;
  b->style = BS_HATCHED;
  b->hatch = style;
  b->color = c;
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  // BS_NULL returns the stock null brush, and BS_PATTERN takes its bitmap handle from lbHatch.
  // Every other style becomes a solid brush.
  if (lb->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (lb->lbStyle == BS_HATCHED) return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
  if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
  return CreateSolidBrush(lb->lbColor);
}

HPEN CreatePen(int style, int width, COLORREF c) {
  auto* p = new PenObj;
  p->style = style;
  p->width = width;
  p->color = c & 0xFFFFFF;
  return static_cast<HPEN>(Register(p));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  auto* f = new FontObj;
  f->lf = *lf;
  return static_cast<HFONT>(Register(f));
}

HFONT CreateFontW(int height, int width, int esc, int orient, int weight, DWORD italic, DWORD underline, DWORD strike,
                  DWORD charSet, DWORD outPrec, DWORD clipPrec, DWORD quality, DWORD pitch, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = esc;
  lf.lfOrientation = orient;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strike);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrec);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrec);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch);
  // Copying at most LF_FACESIZE - 1 characters keeps the last element zero from `lf{}`, so a
  // longer face name is cut but still terminated.
  if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

// Each use generates a setter that returns the previous value and a getter; both return 0 for an
// invalid DC.
#define KTN_DC_FIELD(getter, setter, type, field) \
  type setter(HDC h, type v) {                    \
    auto dc = GetDc(h);                           \
    if (!dc) return static_cast<type>(0);         \
    type old = dc->field;                         \
    dc->field = v;                                \
    return old;                                   \
  }                                               \
  type getter(HDC h) {                            \
    auto dc = GetDc(h);                           \
    return dc ? dc->field : static_cast<type>(0); \
  }
KTN_DC_FIELD(GetBkColor, SetBkColor, COLORREF, bk)
KTN_DC_FIELD(GetTextColor, SetTextColor, COLORREF, text)
KTN_DC_FIELD(GetBkMode, SetBkMode, int, bkMode)
KTN_DC_FIELD(GetROP2, SetROP2, int, rop2)
#undef KTN_DC_FIELD

int SetStretchBltMode(HDC h, int mode) {
  auto dc = GetDc(h);
  if (!dc) return 0;
  int old = dc->stretch;
  dc->stretch = mode;
  return old;
}

UINT SetTextAlign(HDC h, UINT a) {
  auto dc = GetDc(h);
  // Unlike the other setters here, a bad DC gives GDI_ERROR rather than 0.
  if (!dc) return GDI_ERROR;
  UINT old = dc->align;
  dc->align = a;
  return old;
}

BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->viewport;
  dc->viewport = POINT{x, y};
  return TRUE;
}
BOOL GetViewportOrgEx(HDC h, LPPOINT p) {
  auto dc = GetDc(h);
  if (!dc || !p) return FALSE;
  *p = dc->viewport;
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, LPPOINT old) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->viewport;
  // For example, a viewport at (5,5) offset by (-2,3) ends at (3,8).
  dc->viewport.x += dx;
  dc->viewport.y += dy;
  return TRUE;
}
BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT old) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->windowOrg;
  dc->windowOrg = POINT{x, y};
  return TRUE;
}
BOOL SetBrushOrgEx(HDC h, int x, int y, LPPOINT old) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->brushOrg;
  dc->brushOrg = POINT{x, y};
  return TRUE;
}

int SaveDC(HDC h) {
  auto dc = GetDc(h);
  if (!dc) return 0;
  std::lock_guard g(g_selection);
  // Each saved state holds its own reference to the four objects, so an object deleted while only
  // a saved state names it stays alive until that state is restored or discarded.
  for (HGDIOBJ held : {dc->pen, dc->brush, dc->font, dc->bitmap})
    if (std::shared_ptr<GdiObj> o = Table().Find(held)) HoldLocked(*o);
  // The clip is copied so later clip changes on the DC leave the saved state unchanged; the state
  // owns the copy.
  dc->saved.push_back(DcState{dc->pen, dc->brush, dc->font, dc->bitmap, dc->text, dc->bk, dc->bkMode, dc->rop2,
                              dc->stretch, dc->align, dc->viewport, dc->windowOrg, dc->pos, dc->brushOrg,
                              dc->clip ? cairo_region_copy(dc->clip) : nullptr});
  // Returns the new depth, 1 for the first save.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  std::vector<std::shared_ptr<GdiObj>> dropped;
  std::lock_guard g(g_selection);
  int n = static_cast<int>(dc->saved.size());
  // A negative level counts from the top: with n = 3, -1 gives 3 and -3 gives 1. Anything outside
  // 1..n fails.
  if (level < 0) level = n + 1 + level;
  if (level <= 0 || level > n) return FALSE;
  // States above the chosen level are discarded, together with their holds and clips.
  while (static_cast<int>(dc->saved.size()) > level) {
    LetGoStateLocked(dc->saved.back(), dropped);
    if (dc->saved.back().clip) cairo_region_destroy(dc->saved.back().clip);
    dc->saved.pop_back();
  }
  DcState s = dc->saved.back();
  dc->saved.pop_back();
  // The saved state's hold on its objects passes to the DC.
  LetGoStateLocked(DcState{dc->pen, dc->brush, dc->font, nullptr}, dropped);
  dc->pen = s.pen;
  dc->brush = s.brush;
  dc->font = s.font;
  HGDIOBJ unused = s.bitmap;
  if (dc->memory && s.bitmap != dc->bitmap) {
    auto b = GetBitmapObj(s.bitmap);
    // The saved bitmap is restored only under the same rule as SelectObject. When it is restored,
    // the DC's old bitmap is released; otherwise the saved state's hold on its bitmap is released,
    // and the DC keeps its current one.
    if (b && !(b->selectedInto && b->selectedInto != h && !b->stock)) {
      if (auto ob = GetBitmapObj(dc->bitmap); ob && ob->selectedInto == h) ob->selectedInto = nullptr;
      b->selectedInto = b->stock ? nullptr : h;
      unused = dc->bitmap;
      dc->bitmap = s.bitmap;
    }
  }
  LetGoLocked(unused, dropped);
  dc->text = s.text;
  dc->bk = s.bk;
  dc->bkMode = s.bkMode;
  dc->rop2 = s.rop2;
  dc->stretch = s.stretch;
  dc->align = s.align;
  dc->viewport = s.viewport;
  dc->windowOrg = s.windowOrg;
  dc->pos = s.pos;
  dc->brushOrg = s.brushOrg;
  if (dc->clip) cairo_region_destroy(dc->clip);
  // Ownership of the saved clip passes to the DC.
  dc->clip = s.clip;
  return TRUE;
}

// Returns TRUE without doing anything.
BOOL GdiFlush() { return TRUE; }
