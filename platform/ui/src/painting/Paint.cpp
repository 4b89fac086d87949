// Invalid areas, painting, window device contexts, the surfaces of top-level
// windows and snapshots.
#include <ui/Snapshot.h>
#include <ui/PixelRatio.h>

#include "painting/GdiObjects.h"
#include "windows/MessageQueue.h"
#include "windows/ScreenComposition.h"
#include "windows/WindowEffects.h"
#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

using namespace ktn::ui::detail;

namespace {

// Guards the map of window surfaces.
std::mutex g_surfLock;

// The versions of the windows' pictures, from one clock: a surface made anew never has the
// version of one before it.
std::atomic<uint64_t> g_pictureClock{0};
// A version number attached to a window surface as Cairo user data; it is deleted together with
// the surface.
struct PictureStamp {
  std::atomic<uint64_t> version{0};
};
// Only its address matters: it is the key under which each stamp is attached.
const cairo_user_data_key_t kPictureStamp{};
PictureStamp* StampOf(cairo_surface_t* s) {
  // Null for a null surface and for any surface without a stamp, that is, any not made by
  // WindowSurface.
  return s ? static_cast<PictureStamp*>(cairo_surface_get_user_data(s, &kPictureStamp)) : nullptr;
}
// The map is never freed, so it stays usable while static objects are destroyed at exit.
std::map<HWND, cairo_surface_t*>& Surfaces() {
  static auto* m = new std::map<HWND, cairo_surface_t*>;
  return *m;
}

void MarkInvalid(HWND hwnd, const RECT* rc, bool erase, bool children);

// Marks the visible children that meet an area of their parent's client (all of
// them without one) as wholly invalid, with their own children.
void InvalidateChildren(const std::vector<HWND>& kids, const RECT* area) {
  // The tree lock is held only while each child is read and is released before MarkInvalid, which
  // takes it again.
  for (HWND k : kids) {
    RECT kr;
    {
      std::lock_guard g(TreeLock());
      Window* kw = Find(k);
      if (!kw || !(kw->style & WS_VISIBLE)) continue;
      kr = kw->rect;
    }
    RECT tmp;
    // With an area given, children outside it are skipped.
    if (area && !IntersectRect(&tmp, &kr, area)) continue;
    MarkInvalid(k, nullptr, true, true);
  }
}

// A window's thread waiting for its queue looks again: what it must paint is in no queue.
void WakeOwnerOf(HWND hwnd) {
  // The owner is read under the lock and woken outside it.
  std::thread::id owner;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return;
    owner = w->thread;
  }
  // The calling thread is already running, so only another thread needs waking.
  if (owner != std::this_thread::get_id()) WakeThread(owner);
}

// Clips rc to the client area (client coordinates, origin 0,0) and adds it to the pending invalid
// rectangle. It then flags painting and, if asked, erasing; a null rc means the whole client.
void MarkInvalid(HWND hwnd, const RECT* rc, bool erase, bool children) {
  std::vector<HWND> kids;
  bool elsewhere = false;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return;
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT r = client;
    if (rc) IntersectRect(&r, rc, &client);
    // An rc wholly outside the client changes nothing, but a null rc marks the window even when
    // its client is empty.
    if (IsRectEmpty(&r) && !(rc == nullptr)) return;
    // The first invalidation replaces whatever rectangle was left from before; later ones grow the
    // union.
    if (w->needPaint)
      UnionRect(&w->invalid, &w->invalid, &r);
    else
      w->invalid = r;
    w->needPaint = true;
    if (erase) w->needErase = true;
    if (children) kids = w->children;
    // This is decided under the lock, and the owner is woken after the lock is released.
    elsewhere = w->thread != std::this_thread::get_id();
  }
  if (elsewhere) WakeOwnerOf(hwnd);
  // Children receive the caller's rc unclipped, or all are marked when rc is null.
  InvalidateChildren(kids, rc);
}

}  // namespace

namespace ktn::ui::detail {

// Gives one ARGB surface per top-level window; the map owns it, so callers must not destroy it. It
// is made again whenever the window's size in device pixels changes; a 300×200 window at ratio 2
// needs 600×400.
cairo_surface_t* WindowSurface(HWND top) {
  RECT r = WindowRectOnScreen(top);
  // at the screen's pixel ratio: drawing in units lands on that many pixels each way
  int k = PixelRatio();
  // At least 1 pixel each way, so a zero-sized window still gets a surface.
  int w = std::max<int>(r.right - r.left, 1) * k, h = std::max<int>(r.bottom - r.top, 1) * k;
  std::lock_guard g(g_surfLock);
  cairo_surface_t*& s = Surfaces()[top];
  // The old picture is thrown away rather than scaled.
  if (s && (cairo_image_surface_get_width(s) != w || cairo_image_surface_get_height(s) != h)) {
    cairo_surface_destroy(s);
    s = nullptr;
  }
  if (!s) {
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_set_device_scale(s, k, k);
    auto* stamp = new PictureStamp;
    // A fresh clock value, so no version read from an earlier surface can match the new one.
    stamp->version = ++g_pictureClock;
    // Cairo calls this deleter when the surface is destroyed.
    cairo_surface_set_user_data(s, &kPictureStamp, stamp, [](void* p) { delete static_cast<PictureStamp*>(p); });
    cairo_t* cr = cairo_create(s);
    // A new surface shows the face colour until the windows paint it.
    SetSourceColor(cr, GetSysColor(COLOR_3DFACE));
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return s;
}

// Returns 0 for a surface without a stamp. Callers compare versions to tell whether a picture
// changed since they last read it.
uint64_t PictureVersion(cairo_surface_t* windowSurface) {
  PictureStamp* stamp = StampOf(windowSurface);
  return stamp ? stamp->version.load(std::memory_order_acquire) : 0;
}

void PictureChanged(cairo_surface_t* windowSurface) {
  // The release store pairs with the acquire load in PictureVersion, so drawing done before the
  // store is visible to a reader that sees the new version.
  if (PictureStamp* stamp = StampOf(windowSurface)) stamp->version.store(++g_pictureClock, std::memory_order_release);
}

void WindowDcReleased(HWND hwnd, cairo_surface_t* windowSurface) {
  // (drawn from another thread, the window's own shows it)
  PictureChanged(windowSurface);
  if (hwnd) WakeOwnerOf(hwnd);
}

void WindowResized(HWND hwnd) {
  // Only top-level windows have surfaces, and calling WindowSurface makes one at the new size at
  // once.
  if (!IsWindow(hwnd)) return;
  if (TopLevelOf(hwnd) == hwnd) WindowSurface(hwnd);
}

void InvalidateWindowArea(HWND hwnd, const RECT* inParent) {
  // the rectangle is in the parent's client coordinates already
  HWND parent = GetAncestor(hwnd, GA_PARENT);
  // Only the parent is marked; its children are left alone.
  if (parent && inParent) MarkInvalid(parent, inParent, true, false);
}

// Builds a DC that draws onto the top-level window's surface. base is where hwnd's client (or
// whole window) starts on that surface, limit is the part it may touch, and clip holds further
// exclusions. paintArea is in hwnd's client coordinates.
HDC MakeWindowDc(HWND hwnd, bool client, const RECT* paintArea) {
  HWND top = TopLevelOf(hwnd);
  if (!top) return nullptr;
  cairo_surface_t* surf = WindowSurface(top);
  RECT topRect = WindowRectOnScreen(top);
  DcObj* dc = NewDcObj(false);
  dc->hwnd = hwnd;
  dc->windowSurface = surf;
  RECT area;
  if (client) {
    POINT o = ClientOriginOnScreen(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    // The client rectangle is moved to screen coordinates, since GetClientRect's origin is 0,0.
    area = RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
  } else {
    area = WindowRectOnScreen(hwnd);
  }
  // With the top-level window at (100,100) on screen and the client at (108,130), base is (8,30).
  dc->base = POINT{area.left - topRect.left, area.top - topRect.top};
  // the ancestors' client areas limit what a window may touch
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  // Walks every ancestor up to the top-level window, which has no parent.
  for (HWND p = w ? w->parent : nullptr; p;) {
    POINT o = ClientOriginOnScreen(p);
    RECT c;
    GetClientRect(p, &c);
    OffsetRect(&c, o.x, o.y);
    IntersectRect(&area, &area, &c);
    Window* pw = Find(p);
    p = pw ? pw->parent : nullptr;
  }
  if (paintArea) {
    RECT pa = *paintArea;
    // paintArea is relative to the DC's origin, so adding base and the top-level window's corner
    // turns it into screen coordinates.
    OffsetRect(&pa, dc->base.x + topRect.left, dc->base.y + topRect.top);
    IntersectRect(&area, &area, &pa);
  }
  // limit ends up in top-surface coordinates, like base.
  OffsetRect(&area, -topRect.left, -topRect.top);
  dc->limit = area;
  dc->hasLimit = true;
  // Only client DCs of WS_CLIPCHILDREN windows cut out their visible children; transparent
  // children stay paintable.
  if (w && (w->style & WS_CLIPCHILDREN) && client) {
    cairo_rectangle_int_t all{area.left, area.top, std::max<int>(area.right - area.left, 0),
                              std::max<int>(area.bottom - area.top, 0)};
    dc->clip = cairo_region_create_rectangle(&all);
    for (HWND k : w->children) {
      Window* kw = Find(k);
      if (!kw || !(kw->style & WS_VISIBLE) || (kw->exStyle & WS_EX_TRANSPARENT)) continue;
      RECT kr = WindowRectOnScreen(k);
      // Child rectangles are moved from screen to top-surface coordinates.
      cairo_rectangle_int_t x{kr.left - topRect.left, kr.top - topRect.top, kr.right - kr.left, kr.bottom - kr.top};
      cairo_region_subtract_rectangle(dc->clip, &x);
    }
  }
  // A window region is stored relative to the window's corner. It is moved to surface coordinates
  // and then narrows the clip, or becomes the clip if there is none.
  if (w && w->region) {
    if (auto r = GetAs<RegionObj>(w->region, GdiKind::Region)) {
      RECT wr = WindowRectOnScreen(hwnd);
      cairo_region_t* reg = cairo_region_copy(r->region);
      cairo_region_translate(reg, wr.left - topRect.left, wr.top - topRect.top);
      if (dc->clip) {
        cairo_region_intersect(dc->clip, reg);
        cairo_region_destroy(reg);
      } else {
        dc->clip = reg;
      }
    }
  }
  // The DC is registered as a handle, and DeleteDC frees it.
  return static_cast<HDC>(Register(dc));
}

}  // namespace ktn::ui::detail

// Children are invalidated as well.
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  if (!IsWindow(hwnd)) return FALSE;
  MarkInvalid(hwnd, rc, erase != FALSE, true);
  return TRUE;
}

// The rectangle argument is not read: the whole window becomes valid.
BOOL ValidateRect(HWND hwnd, const RECT*) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  w->needPaint = false;
  w->needErase = false;
  w->invalid = RECT{};
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
  if (!IsWindow(hwnd)) return FALSE;
  RECT box;
  // A region is reduced to its bounding box.
  if (rgn && GetRgnBox(rgn, &box) != ERROR) rc = &box;
  // (the frame is painted again with the erased background, before the client area)
  if (flags & RDW_INVALIDATE)
    MarkInvalid(hwnd, rc, (flags & (RDW_ERASE | RDW_FRAME)) != 0, !(flags & RDW_NOCHILDREN));
  // Validation runs after invalidation, so both flags together leave the window valid.
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rc);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    // std::function lets the lambda call itself.
    std::function<void(HWND)> update = [&](HWND h) {
      UpdateWindow(h);
      if (!(flags & RDW_ALLCHILDREN)) return;
      std::vector<HWND> kids;
      {
        std::lock_guard g(TreeLock());
        if (Window* w = Find(h)) kids = w->children;
      }
      // Children are updated from the end of the list first.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) update(*it);
    };
    update(hwnd);
  }
  return TRUE;
}

// WM_PAINT is sent synchronously, and only while something is invalid.
BOOL UpdateWindow(HWND hwnd) {
  bool need;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    need = w->needPaint;
  }
  if (need) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // The rectangle is empty when nothing waits to be painted.
  if (rc) *rc = w->needPaint ? w->invalid : RECT{};
  return w->needPaint;
}

// Takes the window's pending area and clears it under the lock. Any invalidation made while
// painting therefore starts a new area for the next WM_PAINT.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  RECT inv;
  bool erase;
  DWORD style, exStyle;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    inv = w->needPaint ? w->invalid : RECT{};
    erase = w->needErase;
    w->needPaint = false;
    w->needErase = false;
    w->invalid = RECT{};
    style = w->style;
    exStyle = w->exStyle;
  }
  RECT in = FrameInsets(style, exStyle);
  // The frame is drawn only when erasing and only if there is a frame or scroll bar to draw.
  if (erase && (in.left || in.top || (style & (WS_HSCROLL | WS_VSCROLL)))) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  if (!(style & WS_CLIPCHILDREN) && !IsRectEmpty(&inv)) {
    // What the parent paints covers its children there: they paint again after it.
    std::vector<HWND> kids;
    {
      std::lock_guard g(TreeLock());
      if (Window* w = Find(hwnd)) kids = w->children;
    }
    InvalidateChildren(kids, &inv);
  }
  // The DC is limited to the invalid area, so an empty area gives an empty limit.
  HDC dc = MakeWindowDc(hwnd, true, &inv);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  ps->rcPaint = inv;
  ps->fErase = TRUE;
  // fErase stays TRUE unless WM_ERASEBKGND was sent and returned nonzero, meaning the background
  // was erased.
  if (erase) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  // Deletes the DC that BeginPaint made.
  if (ps && ps->hdc) DeleteDC(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    // the screen: a memory surface the size of the screen is enough for measuring
    return CreateCompatibleDC(nullptr);
  }
  if (!IsWindow(hwnd)) return nullptr;
  return MakeWindowDc(hwnd, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  return MakeWindowDc(hwnd, false, nullptr);
}

// Returns 1 when the DC was deleted, else 0.
int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

namespace ktn::ui {

namespace {
// Repaints h and its descendants at once: each window is marked wholly invalid and sent WM_PAINT
// before its children. A child is skipped only when its own WS_VISIBLE is off, so a hidden
// ancestor does not stop it, and the root is painted even when hidden.
void PaintTree(HWND h, bool root) {
  if (!root && !IsWindowVisible(h)) {
    std::lock_guard g(TreeLock());
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
  }
  MarkInvalid(h, nullptr, true, false);
  SendMessageW(h, WM_PAINT, 0, 0);
  std::vector<HWND> kids;
  {
    std::lock_guard g(TreeLock());
    if (Window* w = Find(h)) kids = w->children;
  }
  // Children are painted from the end of the list first.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) PaintTree(*it, false);
}

// Whether a top-level window is owned by `top`, directly or through other owned windows.
bool OwnedBy(HWND h, HWND top) {
  std::lock_guard g(TreeLock());
  // At most 64 steps, so an owner cycle ends in false.
  for (int depth = 0; depth < 64; ++depth) {
    Window* w = Find(h);
    if (!w || !w->owner) return false;
    if (w->owner == top) return true;
    h = w->owner;
  }
  return false;
}

// Paints the visible top-level windows afresh and composes an area of the
// screen from them as it shows them.
cairo_surface_t* Compose(RECT area) {
  // Painting first brings each window's surface up to date.
  for (HWND t : TopLevelWindows())
    if (IsWindowVisible(t)) PaintTree(t, true);
  int w = std::max<int>(area.right - area.left, 1), h = std::max<int>(area.bottom - area.top, 1);
  int k = PixelRatio();  // at the pixels the windows are painted in
  // RGB24, because the composed screen carries no alpha; the caller owns the surface.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * k, h * k);
  cairo_surface_set_device_scale(out, k, k);
  cairo_t* cr = cairo_create(out);
  ComposeScreen(cr, area);
  cairo_destroy(cr);
  return out;
}

// Takes ownership: the surface is destroyed whether or not the write succeeded.
bool WritePng(cairo_surface_t* s, const char* file) {
  bool ok = cairo_surface_write_to_png(s, file) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}
}  // namespace

// Paints hwnd's tree and cuts hwnd's rectangle out of its top-level window's picture, so a child's
// snapshot includes whatever its top-level window shows there.
bool snapshot(HWND hwnd, const char* file) {
  if (!IsWindow(hwnd) || !file) return false;
  HWND top = TopLevelOf(hwnd);
  PaintTree(hwnd, true);
  cairo_surface_t* s = WindowSurface(top);
  RECT tr = WindowRectOnScreen(top), wr = WindowRectOnScreen(hwnd);
  int w = std::max<int>(wr.right - wr.left, 1), h = std::max<int>(wr.bottom - wr.top, 1);
  int k = PixelRatio();  // pictured at the pixels it is painted in
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * k, h * k);
  cairo_surface_set_device_scale(out, k, k);
  cairo_t* cr = cairo_create(out);
  if (SeenThrough(top)) {
    // what shows through it is part of the picture
    ComposeScreen(cr, wr, top);
  } else {
    // The offsets are in units; the device scale on both surfaces maps them to pixels.
    cairo_set_source_surface(cr, s, tr.left - wr.left, tr.top - wr.top);
    cairo_paint(cr);
  }
  // the pop-ups of the window's top-level window (open lists, tooltips, menus) over it
  std::vector<HWND> tops = TopLevelWindows();
  // Walked from the end of the list, skipping the window itself and windows not owned by it.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    HWND p = *it;
    if (p == top || !IsWindowVisible(p) || !OwnedBy(p, top)) continue;
    PaintTree(p, true);
    RECT pr = WindowRectOnScreen(p);
    cairo_set_source_surface(cr, WindowSurface(p), pr.left - wr.left, pr.top - wr.top);
    // Filling only the pop-up's rectangle keeps its surface from being drawn beyond it.
    cairo_rectangle(cr, pr.left - wr.left, pr.top - wr.top, pr.right - pr.left, pr.bottom - pr.top);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return WritePng(out, file);
}

bool snapshotScreen(const char* file) {
  if (!file) return false;
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return WritePng(Compose(screen), file);
}

// x and y are in hwnd's client coordinates. The colour is read from the painted top-level surface,
// and CLR_INVALID is returned outside it.
COLORREF PixelOf(HWND hwnd, int x, int y) {
  HWND top = TopLevelOf(hwnd);
  if (!top) return CLR_INVALID;
  cairo_surface_t* s = WindowSurface(top);
  RECT tr = WindowRectOnScreen(top);
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  // (the first device pixel of the unit at a pixel ratio above 1)
  double kx = 1, ky = 1;
  cairo_surface_get_device_scale(s, &kx, &ky);
  // At ratio 2, a point 10 units right of the window's corner reads device pixel 20.
  p.x = static_cast<LONG>((p.x - tr.left) * kx);
  p.y = static_cast<LONG>((p.y - tr.top) * ky);
  if (p.x < 0 || p.y < 0 || p.x >= cairo_image_surface_get_width(s) || p.y >= cairo_image_surface_get_height(s))
    return CLR_INVALID;
  cairo_surface_flush(s);
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + p.y * cairo_image_surface_get_stride(s));
  return FromPixel(row[p.x]);
}

COLORREF ScreenPixel(POINT screen) {
  // One device pixel at ratio 1, since no device scale is set.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(out);
  ComposeScreen(cr, RECT{screen.x, screen.y, screen.x + 1, screen.y + 1});
  cairo_destroy(cr);
  cairo_surface_flush(out);
  COLORREF c = FromPixel(*reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out)));
  cairo_surface_destroy(out);
  return c;
}

}  // namespace ktn::ui

namespace ktn::ui::detail {
// The stamp goes with the surface through its user-data deleter.
void DropWindowSurface(HWND hwnd) {
  DropLayeredPicture(hwnd);
  std::lock_guard g(g_surfLock);
  auto it = Surfaces().find(hwnd);
  if (it != Surfaces().end()) {
    cairo_surface_destroy(it->second);
    Surfaces().erase(it);
  }
}
}  // namespace ktn::ui::detail
