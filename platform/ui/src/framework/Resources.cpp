// The module resource tables, the chain that searches them, icons and cursors.
#include <ui/Resources.h>
#include <ui/ResourceData.h>

#include "painting/GdiObjects.h"
#include "painting/Images.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

using namespace ktn::ui;
using namespace ktn::ui::detail;

namespace {

// All registered resource tables and icon caches, guarded by the single mutex m. icons and cursors
// hold the LoadIcon and LoadCursor results by module and id, sized holds LoadImage results under
// the full key, and liveIcons lists every IconObj handed out so a handle can be checked.
struct Registry {
  std::mutex m;
  std::vector<std::pair<HINSTANCE, const ModuleResources*>> modules;
  std::map<std::pair<HINSTANCE, UINT>, HICON> icons, cursors;
  std::map<std::tuple<HINSTANCE, UINT, bool, int, int>, HICON> sized;  // LoadImage's shared icons of a size
  std::set<IconObj*> liveIcons;
};
// Created on first use and never deleted.
Registry& R() {
  static auto* r = new Registry;
  return *r;
}

// Searches the tables registered under module first, reporting the matching module through found.
// Only when module is null does it go on to search every registered table in registration order; a
// non-null module lacking the id gives null with no fallback.
template <class T, class Get>
const T* Search(HINSTANCE module, UINT id, HINSTANCE* found, Get get) {
  std::lock_guard g(R().m);
  auto look = [&](HINSTANCE h, const ModuleResources* res) -> const T* {
    for (const T& x : get(*res))
      if (x.id == id) {
        if (found) *found = h;
        return &x;
      }
    return nullptr;
  };
  for (auto& [h, res] : R().modules)
    if (h == module)
      if (const T* x = look(h, res)) return x;
  if (module) return nullptr;
  for (auto& [h, res] : R().modules)
    if (const T* x = look(h, res)) return x;
  return nullptr;
}

// Registers the new IconObj as live; the handle is the pointer itself.
HICON NewIcon(cairo_surface_t* s, POINT hot, bool shared, int systemId, bool cursor = false) {
  auto* ic = new IconObj{s, hot, shared, systemId, cursor};
  std::lock_guard g(R().m);
  R().liveIcons.insert(ic);
  return reinterpret_cast<HICON>(ic);
}

// The stand-in's own pictures of the system cursors and icons: a small arrow or a square.
// The system's icons (IDI_*): a round or three-cornered sign of the kind's
// colour with its white mark; IDI_APPLICATION a small window.
void DrawSystemIcon(cairo_t* cr, int id) {
  // Centres the text on the point (16, 17) of the 32-pixel picture, using its measured extents and
  // bearings.
  auto mark = [&](const char* text) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, 16 - e.width / 2 - e.x_bearing, 17 - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text);
  };
  switch (id) {
    case 32513:  // IDI_HAND, IDI_ERROR
      cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 3);
      cairo_move_to(cr, 10, 10);
      cairo_line_to(cr, 22, 22);
      cairo_move_to(cr, 22, 10);
      cairo_line_to(cr, 10, 22);
      cairo_stroke(cr);
      return;
    case 32514:  // IDI_QUESTION
    case 32516:  // IDI_ASTERISK, IDI_INFORMATION
      cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 0.1, 0.35, 0.8);
      cairo_fill(cr);
      mark(id == 32514 ? "?" : "i");
      return;
    case 32515:  // IDI_EXCLAMATION, IDI_WARNING
      cairo_move_to(cr, 16, 2);
      cairo_line_to(cr, 30, 29);
      cairo_line_to(cr, 2, 29);
      cairo_close_path(cr);
      cairo_set_source_rgb(cr, 0.95, 0.75, 0.1);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, 14.5, 10, 3, 11);
      cairo_rectangle(cr, 14.5, 23, 3, 3);
      cairo_fill(cr);
      return;
  }
  // Any id without a case above falls through to this window picture.
  cairo_rectangle(cr, 2, 4, 28, 24);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_rectangle(cr, 2, 4, 28, 6);
  cairo_fill(cr);
}

// Draws a size-by-size ARGB picture for a system id that the caller owns. Ids get their own
// picture only at size 32: 32512 to 32517 as icons through DrawSystemIcon, other ids below 32700
// (or cursors) as a black arrow edged in white. Anything else is a blue square inset by 2 pixels.
cairo_surface_t* SystemPicture(int id, int size, bool cursor) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (!cursor && id >= 32512 && id <= 32517 && size == 32) {
    DrawSystemIcon(cr, id);
  } else if (id >= 32512 && id < 32700 && size == 32) {
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 1, 20);
    cairo_line_to(cr, 13, 13);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
  } else {
    cairo_rectangle(cr, 2, 2, size - 4, size - 4);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return s;
}

// Gives the shared handle for LoadIcon and LoadCursor, cached per module and id, so repeating a
// call returns the same handle. Names that are strings rather than integer ids give null.
HICON LoadIconLike(HINSTANCE module, LPCWSTR name, bool cursor) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  auto& cache = cursor ? R().cursors : R().icons;
  {
    std::lock_guard g(R().m);
    auto it = cache.find({module, id});
    if (it != cache.end()) return it->second;
  }
  HICON h = nullptr;
  if (!module) {
    // A null module serves only ids 32512 to 32700; the picture is not made here but on the first
    // GetIcon.
    if (id < 32512 || id > 32700) return nullptr;
    h = NewIcon(nullptr, POINT{1, 1}, true, static_cast<int>(id), cursor);  // drawn by GetIcon
  } else {
    const DataResource* d = cursor ? FindCursor(module, id) : FindIcon(module, id);
    if (!d) return nullptr;
    Image img;
    POINT hot{};
    // The decoder also supplies the hot spot.
    if (!DecodeImageBytes(d->data, d->size, img, &hot)) return nullptr;
    cairo_surface_t* surface = PremultipliedSurface(img);
    if (!surface) return nullptr;
    // Module pictures are made at once, so the cursor flag only matters for system pictures drawn
    // later.
    h = NewIcon(surface, hot, true, 0);
  }
  std::lock_guard g(R().m);
  cache[{module, id}] = h;
  return h;
}

// A picture drawn at another size: a new surface of w x h.
cairo_surface_t* Scaled(cairo_surface_t* from, int w, int h) {
  // Paints the source scaled by w and h over its own width and height; a 32-pixel picture taken to
  // 48 scales by 1.5. The caller owns the new surface.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, static_cast<double>(w) / cairo_image_surface_get_width(from),
              static_cast<double>(h) / cairo_image_surface_get_height(from));
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

// LoadImage of an icon or cursor at a size: the module's picture that fits the
// size best (the system's own picture), drawn at that size. Shared ones are
// kept and found again; others belong to the caller, who destroys them.
HICON LoadIconSized(HINSTANCE module, LPCWSTR name, bool cursor, int w, int h, bool shared) {
  // Both sides must be 1 to 256 pixels.
  if (!IS_INTRESOURCE(name) || w <= 0 || h <= 0 || w > 256 || h > 256) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  const auto key = std::make_tuple(module, id, cursor, w, h);
  // Only shared requests look in and fill the cache; unshared ones always get a new icon.
  if (shared) {
    std::lock_guard g(R().m);
    auto it = R().sized.find(key);
    if (it != R().sized.end()) return it->second;
  }
  cairo_surface_t* picture = nullptr;
  POINT hot{};
  if (!module) {
    if (id < 32512 || id > 32700) return nullptr;
    // System pictures are always drawn at 32 and scaled below to the size asked for.
    picture = SystemPicture(static_cast<int>(id), 32, cursor);
    hot = POINT{1, 1};
  } else {
    const DataResource* d = cursor ? FindCursor(module, id) : FindIcon(module, id);
    if (!d) return nullptr;
    Image img;
    // Asks the decoder for the picture that best fits the larger of the two sides.
    if (!DecodeImageBytesFor(d->data, d->size, std::max(w, h), img, &hot)) return nullptr;
    picture = PremultipliedSurface(img);
    if (!picture) return nullptr;
  }
  const int pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
  if (pw != w || ph != h) {
    cairo_surface_t* s = Scaled(picture, w, h);
    cairo_surface_destroy(picture);
    picture = s;
    // The hot spot scales with integer division: x 15 going from 32 to 48 pixels becomes 15 * 48 /
    // 32 = 22.
    hot = POINT{hot.x * w / pw, hot.y * h / ph};
  }
  HICON icon = NewIcon(picture, hot, shared, 0);
  if (shared) {
    std::lock_guard g(R().m);
    R().sized[key] = icon;
  }
  return icon;
}

}  // namespace

namespace ktn::ui::detail {
// Returns the IconObj for a handle still in liveIcons, or null for any other handle, such as one
// already destroyed.
IconObj* GetIcon(HICON icon) {
  auto* ic = reinterpret_cast<IconObj*>(icon);
  std::lock_guard g(R().m);
  if (!R().liveIcons.count(ic)) return nullptr;
  // Written once under the lock every user takes to reach the icon.
  if (!ic->surface && ic->systemId) ic->surface = SystemPicture(ic->systemId, 32, ic->cursor);
  return ic;
}
}  // namespace ktn::ui::detail

namespace ktn::ui {

// A module already registered has its table replaced rather than gaining a second entry; a null
// table is ignored.
void RegisterModuleResources(HINSTANCE module, const ModuleResources* res) {
  if (!res) return;
  std::lock_guard g(R().m);
  for (auto& m : R().modules)
    if (m.first == module) {
      m.second = res;
      return;
    }
  R().modules.emplace_back(module, res);
}

// Icons already cached from this module's table stay in the caches.
void UnregisterModuleResources(HINSTANCE module) {
  std::lock_guard g(R().m);
  auto& v = R().modules;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& m) { return m.first == module; }), v.end());
}

const ModuleResources* ResourcesOf(HINSTANCE module) {
  std::lock_guard g(R().m);
  for (auto& m : R().modules)
    if (m.first == module) return m.second;
  return nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id, HINSTANCE* found) {
  return Search<DialogTemplate>(
      module, id, found, [](const ModuleResources& r) -> const auto& { return r.dialogs; });
}
const wchar_t* FindString(HINSTANCE module, UINT id, HINSTANCE* found) {
  const StringResource* s = Search<StringResource>(
      module, id, found, [](const ModuleResources& r) -> const auto& { return r.strings; });
  return s ? s->text : nullptr;
}
const DataResource* FindBitmap(HINSTANCE module, UINT id, HINSTANCE* found) {
  return Search<DataResource>(
      module, id, found, [](const ModuleResources& r) -> const auto& { return r.bitmaps; });
}
const DataResource* FindIcon(HINSTANCE module, UINT id, HINSTANCE* found) {
  return Search<DataResource>(
      module, id, found, [](const ModuleResources& r) -> const auto& { return r.icons; });
}
const MenuTemplate* FindMenuTemplate(HINSTANCE module, UINT id, HINSTANCE* found) {
  return Search<MenuTemplate>(
      module, id, found, [](const ModuleResources& r) -> const auto& { return r.menus; });
}
const DataResource* FindCursor(HINSTANCE module, UINT id, HINSTANCE* found) {
  return Search<DataResource>(
      module, id, found, [](const ModuleResources& r) -> const auto& { return r.cursors; });
}

// Maps a resource type to its table, with RT_ICON and RT_GROUP_ICON both searching the icon table;
// any other type gives null.
const void* FindResourceOfType(HINSTANCE module, UINT id, LPCWSTR type, HINSTANCE* found) {
  if (type == RT_BITMAP) return FindBitmap(module, id, found);
  if (type == RT_ICON || type == RT_GROUP_ICON) return FindIcon(module, id, found);
  if (type == RT_CURSOR) return FindCursor(module, id, found);
  if (type == RT_DIALOG) return FindDialogTemplate(module, id, found);
  if (type == RT_MENU) return FindMenuTemplate(module, id, found);
  if (type == RT_STRING) return FindString(module, id, found);
  return nullptr;
}

// Copies the bitmap into an icon image where pixels whose RGB equals the transparent key keep
// alpha 0 and all others become fully opaque. The icon is unshared, so the caller destroys it.
HICON IconFromBitmap(HBITMAP colour, COLORREF transparent, POINT hot) {
  auto b = GetBitmapObj(colour);
  if (!b) return nullptr;
  Image img;
  img.width = b->width;
  img.height = b->height;
  img.argb.resize(static_cast<size_t>(img.width) * img.height);
  // Flushes so that drawing still pending on the surface is in the data read directly below.
  cairo_surface_flush(b->surface);
  auto* data = cairo_image_surface_get_data(b->surface);
  int stride = cairo_image_surface_get_stride(b->surface);
  uint32_t key = ToPixel(transparent) & 0xFFFFFF;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint32_t p = reinterpret_cast<uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
      img.argb[static_cast<size_t>(y) * img.width + x] = p == key ? p : (p | 0xFF000000u);
    }
  cairo_surface_t* surface = PremultipliedSurface(img);
  return surface ? NewIcon(surface, hot, false, 0) : nullptr;
}

}  // namespace ktn::ui

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) { return LoadIconLike(module, name, true); }
HICON LoadIconW(HINSTANCE module, LPCWSTR name) { return LoadIconLike(module, name, false); }

// A shared icon survives and still reports success; only an unshared one is freed, after which its
// handle fails every lookup.
BOOL DestroyIcon(HICON icon) {
  IconObj* ic = GetIcon(icon);
  if (!ic) return FALSE;
  if (ic->shared) return TRUE;
  {
    std::lock_guard g(R().m);
    R().liveIcons.erase(ic);
  }
  cairo_surface_destroy(ic->surface);
  delete ic;
  return TRUE;
}
BOOL DestroyCursor(HCURSOR c) { return DestroyIcon(c); }

BOOL GetIconSize(HICON icon, SIZE* size) {
  IconObj* ic = GetIcon(icon);
  if (!ic || !size) return FALSE;
  *size = SIZE{cairo_image_surface_get_width(ic->surface), cairo_image_surface_get_height(ic->surface)};
  return TRUE;
}

HICON CreateIconFromBitmap(HBITMAP colour, HBITMAP) { return IconFromBitmap(colour, CLR_INVALID, POINT{}); }

// A w or hh of zero or less means the icon's own width or height; the picture is scaled to fill w
// by hh at (x, y). The step, brush and flags are not used.
BOOL DrawIconEx(HDC h, int x, int y, HICON icon, int w, int hh, UINT, HBRUSH, UINT) {
  auto dc = GetDc(h);
  IconObj* ic = GetIcon(icon);
  if (!dc || !ic) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  int iw = cairo_image_surface_get_width(ic->surface), ih = cairo_image_surface_get_height(ic->surface);
  if (w <= 0) w = iw;
  if (hh <= 0) hh = ih;
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(w) / iw, static_cast<double>(hh) / ih);
  cairo_set_source_surface(cr, ic->surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL DrawIcon(HDC h, int x, int y, HICON icon) { return DrawIconEx(h, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// Looks in the registered bitmap table first, then among the kDataBitmap records in the module
// file's ktn_rsrc section; module paths of 1024 characters or more are not searched.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  if (const DataResource* d = FindBitmap(module, id)) return DecodeImage(d->data, d->size);
  // bitmaps the module carries as data in its file
  if (module) {
    wchar_t file[1024];
    DWORD n = GetModuleFileNameW(module, file, 1024);
    if (n > 0 && n < 1024)
      for (const auto& r : ReadDataResources(std::wstring(file, n)))
        if (r.type == kDataBitmap && r.id == id) return DecodeImage(r.bytes.data(), r.bytes.size());
  }
  SetLastError(1814);  // resource name not found
  return nullptr;
}

HRSRC FindResourceW(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  // The handle is the found record's address; it is null for a string name or when nothing
  // matches.
  return static_cast<HRSRC>(const_cast<void*>(ktn::ui::FindResourceOfType(module, id, type)));
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (flags & LR_LOADFROMFILE) return nullptr;  // files are read through the file layer by the caller
  switch (type) {
    case IMAGE_BITMAP:
      return LoadBitmapW(module, name);
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      const bool cursor = type == IMAGE_CURSOR;
      // no size asked: the resource's own picture, as LoadIcon and LoadCursor give it
      if (cx == 0 && cy == 0 && !(flags & LR_DEFAULTSIZE)) return cursor ? LoadCursorW(module, name) : LoadIconW(module, name);
      // A zero side takes the system metric for icons or cursors, so LR_DEFAULTSIZE with both
      // sides zero uses the metrics for both.
      const int w = cx ? cx : GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
      const int h = cy ? cy : GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
      return LoadIconSized(module, name, cursor, w, h, (flags & LR_SHARED) != 0);
    }
  }
  return nullptr;
}
