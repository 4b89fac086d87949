// Layered-window attributes and pictures, and window animations.
#include "windows/WindowEffects.h"

#include "painting/GdiObjects.h"

#include <cstdint>
#include <map>
#include <mutex>

using namespace ktn::ui::detail;

namespace {
// Kept in two window properties: the colour key, and the alpha with the flags.
constexpr const wchar_t* kKey = L"ktn.layered.key";
constexpr const wchar_t* kAlpha = L"ktn.layered.alpha";
// Turns a packed integer into the HANDLE that SetPropW stores; GetLayeredWindowAttributes casts it
// back.
HANDLE AsHandle(uintptr_t v) { return reinterpret_cast<HANDLE>(v); }

// What UpdateLayeredWindow gave each window.
struct Picture {
  // Owned by the map entry: replacing or dropping the entry destroys it, and LookOf hands out
  // extra references only.
  cairo_surface_t* image = nullptr;
  bool keyed = false;
  COLORREF key = 0;
  BYTE alpha = 255;
};
std::mutex g_lock;
std::map<HWND, Picture>& Pictures() {
  // Allocated once and never freed, so the map stays usable however late during program exit a
  // window is dropped.
  static auto* m = new std::map<HWND, Picture>;
  return *m;
}

bool IsLayered(HWND hwnd) { return IsWindow(hwnd) && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED); }

}  // namespace

namespace ktn::ui::detail {

LayeredLook LookOf(HWND top) {
  LayeredLook look;
  DWORD ex = static_cast<DWORD>(GetWindowLongW(top, GWL_EXSTYLE));
  look.layered = (ex & WS_EX_LAYERED) != 0;
  // A window without WS_EX_LAYERED gets the defaults only, whatever properties or picture it still
  // holds.
  if (!look.layered) return look;
  look.clickThrough = (ex & WS_EX_TRANSPARENT) != 0;
  {
    std::lock_guard g(g_lock);
    auto it = Pictures().find(top);
    // A picture wins over the attributes. The two are kept apart: SetLayeredWindowAttributes drops
    // the picture, and UpdateLayeredWindow refuses a window that has the key property.
    if (it != Pictures().end()) {
      look.picture = cairo_surface_reference(it->second.image);
      look.keyed = it->second.keyed;
      look.key = it->second.key;
      look.alpha = it->second.alpha;
      return look;
    }
  }
  COLORREF key;
  BYTE alpha;
  DWORD flags;
  // Falls back to the properties SetLayeredWindowAttributes stored; without them the look stays
  // unkeyed with alpha 255.
  if (GetLayeredWindowAttributes(top, &key, &alpha, &flags)) {
    look.keyed = (flags & LWA_COLORKEY) != 0;
    look.key = key;
    if (flags & LWA_ALPHA) look.alpha = alpha;
  }
  return look;
}

void DropLayeredPicture(HWND hwnd) {
  std::lock_guard g(g_lock);
  auto it = Pictures().find(hwnd);
  if (it == Pictures().end()) return;
  cairo_surface_destroy(it->second.image);
  Pictures().erase(it);
}

}  // namespace ktn::ui::detail

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  if (!IsLayered(hwnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DropLayeredPicture(hwnd);
  // The bit above the 24 colour bits keeps the property non-null even for key 0 (stored as
  // 0x1000000). GetLayeredWindowAttributes treats a null property as never set, and masks the bit
  // off when reading.
  SetPropW(hwnd, kKey, AsHandle(0x1000000u | key));
  // Flags go above the alpha byte: flags 3 with alpha 128 are stored as 0x380, and read back as
  // 0x380 >> 8 = 3 and 0x380 & 0xFF = 128.
  SetPropW(hwnd, kAlpha, AsHandle((static_cast<uintptr_t>(flags) << 8) | alpha));
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto k = reinterpret_cast<uintptr_t>(IsWindow(hwnd) ? GetPropW(hwnd, kKey) : nullptr);
  if (!k) return FALSE;
  auto a = reinterpret_cast<uintptr_t>(GetPropW(hwnd, kAlpha));
  if (key) *key = static_cast<COLORREF>(k & 0xFFFFFF);
  if (alpha) *alpha = static_cast<BYTE>(a & 0xFF);
  if (flags) *flags = static_cast<DWORD>(a >> 8);
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* at, SIZE* size, HDC source, POINT* sourceAt, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
  // Refused once SetLayeredWindowAttributes has stored a key, and for any flag beyond the three
  // handled here.
  if (!IsLayered(hwnd) || GetPropW(hwnd, kKey) || (flags & ~(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int w = size ? size->cx : wr.right - wr.left, h = size ? size->cy : wr.bottom - wr.top;
  if (w <= 0 || h <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (at || size)
    SetWindowPos(hwnd, nullptr, at ? at->x : wr.left, at ? at->y : wr.top, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE | (at ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
  if (!source) return TRUE;  // moved or sized only: the picture stays
  auto dc = GetDc(source);
  cairo_surface_t* from = dc ? TargetOf(dc) : nullptr;
  if (!from) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  POINT o = DeviceOffset(dc);
  // Painting the source at (-sx, -sy) puts its pixel (sx, sy) at the picture's origin: sourceAt
  // (10, 5) with a device offset of (2, 0) copies from (12, 5).
  int sx = (sourceAt ? sourceAt->x : 0) + o.x, sy = (sourceAt ? sourceAt->y : 0) + o.y;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(image);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, from, -sx, -sy);
  cairo_paint(cr);
  cairo_destroy(cr);
  Picture p;
  p.image = image;
  bool perPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
  if (!perPixel) {
    // the picture is opaque: whatever alpha its pixels hold counts for nothing
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
    cairo_surface_mark_dirty(image);
  }
  p.alpha = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
  p.keyed = (flags & ULW_COLORKEY) != 0;
  p.key = key & 0xFFFFFF;
  {
    std::lock_guard g(g_lock);
    // operator[] creates the entry on first use; an earlier picture is destroyed before it is
    // overwritten.
    auto& slot = Pictures()[hwnd];
    if (slot.image) cairo_surface_destroy(slot.image);
    slot = p;
  }
  return TRUE;
}

// The duration is ignored: the window is shown or hidden at once. FALSE means it was already in
// the asked state.
BOOL AnimateWindow(HWND hwnd, DWORD, DWORD flags) {
  if (!IsWindow(hwnd)) return FALSE;
  bool visible = IsWindowVisible(hwnd) != FALSE;
  if ((flags & AW_HIDE) ? !visible : visible) return FALSE;  // already in the asked state
  ShowWindow(hwnd, (flags & AW_HIDE) ? SW_HIDE : ((flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA));
  return TRUE;
}

// Nothing is drawn; the result is TRUE only while the window is the active one.
BOOL FlashWindow(HWND hwnd, BOOL) { return IsWindow(hwnd) && GetActiveWindow() == hwnd; }
