// A window's own scroll bars: their state, geometry, drawing (by the system or
// a skin's painter) and the tracking of presses on them.
#include "windows/WindowScrollBars.h"

#include <ui/ScrollBarPainter.h>

#include "painting/GdiObjects.h"
#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

using namespace ktn::ui;
using namespace ktn::ui::detail;

namespace {

// Layout never makes the thumb shorter than this many pixels, so a page that is tiny against a
// large range still leaves a thumb to grab.
constexpr int kMinThumb = 8;
// A held arrow or page area repeats after this delay, then at this interval.
constexpr UINT kRepeatDelay = 300;
constexpr UINT kRepeatInterval = 55;
// SetTimer gets no callback for this id, so its WM_TIMER arrives in the tracking loop of
// TrackWindowScrollBar, which picks it out by this id.
constexpr UINT_PTR kRepeatTimer = 0xFFFE;
// While the cursor is over a bar, this timer looks whether it has left it.
constexpr UINT kHoverInterval = 20;
// A separate id from the repeat timer, so hovering and tracking never stop each other's timer.
constexpr UINT_PTR kHoverTimer = static_cast<UINT_PTR>(-14);
// Dragging the thumb farther than this from its bar puts it back where it was.
constexpr int kDragSlackAlong = 400;
constexpr int kDragSlackAcross = 200;

// Guards Painter(): Draw copies the painter under this lock and calls the copy after letting go,
// so a painter can be swapped while drawing goes on.
std::mutex g_painterLock;
ScrollBarPainter& Painter() {
  // Allocated once and never deleted, so it stays usable however late a window is drawn.
  static auto* p = new ScrollBarPainter;
  return *p;
}

// Where a bar and its parts lie, in coordinates of the window rectangle.
struct BarLayout {
  RECT rect{};
  bool vertical = false;
  bool enabled = false;
  UINT arrows = 0;  // the disabled arrows
  int start = 0;    // where the bar begins along its length
  int length = 0;
  int arrow = 0;  // each arrow's length
  int track = 0;  // the track between the arrows
  // Whether a thumb is drawn; false when the bar is disabled or the thumb would fill the whole
  // track.
  bool thumb = false;
  int thumbStart = 0;  // from the start of the track
  int thumbLength = 0;
  // A copy of the window's bar state, taken under the tree lock, so hit testing and drawing work
  // on one consistent snapshot.
  WindowScrollBar info;
};

// The highest position at which a whole page still fits; a page of 0 counts as 1. Example: min 0,
// max 99, page 10 gives 90, and page 0 gives 99.
int MaxPos(const WindowScrollBar& s) { return s.max - static_cast<int>(std::max<UINT>(s.page, 1)) + 1; }
// True when there are at least two positions. Example: min 0, max 9, page 10 gives MaxPos 0, which
// is not above min, so the bar cannot scroll.
bool Scrollable(const WindowScrollBar& s) { return MaxPos(s) > s.min; }

// The order matters: max is raised to min first, so the range is at least 1; page is cut to the
// range; then pos is pulled into [min, MaxPos]. Example: min 0, max 99, page 200 becomes page 100
// and pos 0.
void Clamp(WindowScrollBar& s) {
  if (s.max < s.min) s.max = s.min;
  UINT range = static_cast<UINT>(s.max - s.min + 1);
  if (s.page > range) s.page = range;
  s.pos = std::clamp(s.pos, s.min, std::max(MaxPos(s), s.min));
}

// Maps pos linearly from [min, MaxPos] onto [0, room] pixels. Example: min 0, max 99, page 10
// gives span 90; track 200 with a 20-pixel thumb gives room 180; pos 45 then lies at offset 90.
int ThumbOffset(const BarLayout& l, int pos) {
  const WindowScrollBar& s = l.info;
  int span = s.max - s.min - static_cast<int>(std::max<UINT>(s.page, 1)) + 1;
  int room = l.track - l.thumbLength;
  // With no positions to move through, the thumb rests at the start of the track.
  if (span <= 0) return 0;
  return std::clamp(MulDiv(pos - s.min, room, span), 0, room);
}

// Does the inverse of ThumbOffset with the same span and room. In the example there, offset 90
// gives back 0 + 90·90/180 = 45; MulDiv rounds, so a drag lands on the nearest position.
int PosOfThumbOffset(const BarLayout& l, int offset) {
  const WindowScrollBar& s = l.info;
  int span = s.max - s.min - static_cast<int>(std::max<UINT>(s.page, 1)) + 1;
  int room = l.track - l.thumbLength;
  // A room of 0 would divide by zero, so it falls back to min.
  if (span <= 0 || room <= 0) return s.min;
  return std::clamp(s.min + MulDiv(offset, span, room), s.min, std::max(MaxPos(s), s.min));
}

// The client area in coordinates of the window rectangle.
RECT ClientInWindow(HWND hwnd) {
  RECT wr = WindowRectOnScreen(hwnd);
  POINT o = ClientOriginOnScreen(hwnd);
  RECT c;
  GetClientRect(hwnd, &c);
  OffsetRect(&c, o.x - wr.left, o.y - wr.top);
  return c;
}

// A minimized window shows no bars, whatever its style says.
bool Shown(HWND hwnd, int bar) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  return !IsIconic(hwnd) && (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL));
}

// Fills l for one bar and returns false when that bar is not shown or the window is gone. The bar
// lies against the client's right edge (vertical) or bottom edge (horizontal), as thick as the
// system metric for that bar.
bool Layout(HWND hwnd, int bar, BarLayout& l) {
  if (!Shown(hwnd, bar)) return false;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return false;
    l.info = w->scroll[bar];
  }
  RECT c = ClientInWindow(hwnd);
  l.vertical = bar == SB_VERT;
  if (l.vertical) {
    l.rect = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
    l.start = c.top;
    l.length = c.bottom - c.top;
    l.arrow = GetSystemMetrics(SM_CYVSCROLL);
  } else {
    l.rect = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    l.start = c.left;
    l.length = c.right - c.left;
    l.arrow = GetSystemMetrics(SM_CXHSCROLL);
  }
  const WindowScrollBar& s = l.info;
  l.arrows = s.arrows;
  l.enabled = Scrollable(s) && s.arrows != ESB_DISABLE_BOTH;
  // Example: a bar 30 pixels long with 17-pixel arrows needs 34, so each arrow gets 15 pixels and
  // the track and thumb vanish.
  if (2 * l.arrow >= l.length) {
    // too short for a track: the arrows share the bar
    l.arrow = l.length / 2;
    l.track = 0;
    return true;
  }
  l.track = l.length - 2 * l.arrow;
  // The thumb takes the page's share of the range. Example: page 10 of 100 positions over a
  // 200-pixel track gives 20 pixels; a page of 0 makes the thumb as long as an arrow.
  l.thumbLength = s.page == 0 ? l.arrow : MulDiv(static_cast<int>(s.page), l.track, s.max - s.min + 1);
  l.thumbLength = std::max(l.thumbLength, kMinThumb);
  // A thumb must be strictly shorter than the track; otherwise there would be no room to drag it.
  l.thumb = l.enabled && l.thumbLength < l.track;
  // During a drag the thumb follows trackPos, so it moves even if the window never calls
  // SetScrollPos.
  if (l.thumb) l.thumbStart = ThumbOffset(l, s.tracking ? s.trackPos : s.pos);
  return true;
}

RECT Span(const BarLayout& l, int from, int to) {
  return l.vertical ? RECT{l.rect.left, from, l.rect.right, to} : RECT{from, l.rect.top, to, l.rect.bottom};
}

// The page areas are the pieces of the track before and after the thumb. Without a thumb, PageUp
// is empty and PageDown covers the whole track, so the track is still painted. Corner is always
// empty here, because PaintWindowScrollBars places the corner itself.
RECT PartRect(const BarLayout& l, ScrollPart part) {
  int t0 = l.start + l.arrow, t1 = t0 + l.track;
  switch (part) {
    case ScrollPart::LineUp:
      return Span(l, l.start, l.start + l.arrow);
    case ScrollPart::LineDown:
      return Span(l, l.start + l.length - l.arrow, l.start + l.length);
    case ScrollPart::PageUp:
      return Span(l, t0, l.thumb ? t0 + l.thumbStart : t0);
    case ScrollPart::PageDown:
      return Span(l, l.thumb ? t0 + l.thumbStart + l.thumbLength : t0, t1);
    case ScrollPart::Thumb:
      return l.thumb ? Span(l, t0 + l.thumbStart, t0 + l.thumbStart + l.thumbLength) : RECT{};
    case ScrollPart::Corner:
      break;
  }
  return RECT{};
}

// The part under a point in window coordinates; -1 for none.
int PartAt(const BarLayout& l, POINT p) {
  if (!PtInRect(&l.rect, p)) return -1;
  int along = (l.vertical ? p.y : p.x) - l.start;
  if (along < l.arrow) return static_cast<int>(ScrollPart::LineUp);
  if (along >= l.length - l.arrow) return static_cast<int>(ScrollPart::LineDown);
  if (!l.thumb) return -1;
  along -= l.arrow;
  if (along < l.thumbStart) return static_cast<int>(ScrollPart::PageUp);
  if (along < l.thumbStart + l.thumbLength) return static_cast<int>(ScrollPart::Thumb);
  return static_cast<int>(ScrollPart::PageDown);
}

// A disabled bar disables every part; the arrow flags disable only their own arrow.
bool PartDisabled(const BarLayout& l, int part) {
  if (!l.enabled) return true;
  if (part == static_cast<int>(ScrollPart::LineUp)) return (l.arrows & ESB_DISABLE_LTUP) != 0;
  if (part == static_cast<int>(ScrollPart::LineDown)) return (l.arrows & ESB_DISABLE_RTDN) != 0;
  return false;
}

POINT ToWindow(HWND hwnd, POINT screen) {
  RECT wr = WindowRectOnScreen(hwnd);
  return POINT{screen.x - wr.left, screen.y - wr.top};
}

// The system's own drawing of a part.
void DrawPart(HDC dc, const RECT& r, ScrollPart part, ScrollPartState state, bool vertical) {
  if (IsRectEmpty(&r)) return;
  bool pressed = state == ScrollPartState::Pressed;
  switch (part) {
    case ScrollPart::PageUp:
    case ScrollPart::PageDown:
      FillRect(dc, &r, GetSysColorBrush(pressed ? COLOR_3DDKSHADOW : COLOR_SCROLLBAR));
      return;
    case ScrollPart::Corner:
      FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
      return;
    case ScrollPart::Thumb: {
      RECT t = r;
      DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
      return;
    }
    case ScrollPart::LineUp:
    case ScrollPart::LineDown:
      break;
  }
  RECT b = r;
  DrawFrameControl(dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  // the arrow: a triangle pointing away from the track
  int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  // h is a quarter of the shorter side and at least 1. Example: a 17×17 button gives h = 4, so the
  // triangle is 16 pixels wide and 4 tall.
  int h = std::max<int>(std::min(r.right - r.left, r.bottom - r.top) / 4, 1);
  bool first = part == ScrollPart::LineUp;
  POINT pts[3];
  if (vertical) {
    // The split d/2 and d − d/2 keeps the full height at d even when d is odd. Example: h = 3
    // pointing down puts the base at cy − 1 and the tip at cy + 2.
    int d = first ? -h : h;
    pts[0] = POINT{cx - 2 * h, cy - d / 2};
    pts[1] = POINT{cx + 2 * h, cy - d / 2};
    pts[2] = POINT{cx, cy + d - d / 2};
    if (first) std::swap(pts[0], pts[1]);
  } else {
    int d = first ? -h : h;
    pts[0] = POINT{cx - d / 2, cy - 2 * h};
    pts[1] = POINT{cx - d / 2, cy + 2 * h};
    pts[2] = POINT{cx + d - d / 2, cy};
  }
  COLORREF ink = GetSysColor(state == ScrollPartState::Disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  // The brush and pen are made for each arrow and deleted only after the old objects are selected
  // back, since a GDI object must not be deleted while selected.
  HBRUSH brush = CreateSolidBrush(ink);
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, pts, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// A painter that is set and returns true has drawn the part itself; otherwise the part falls back
// to DrawPart.
void Draw(HWND hwnd, HDC dc, const RECT& r, ScrollPart part, ScrollPartState state, int bar) {
  ScrollBarPainter painter;
  {
    std::lock_guard g(g_painterLock);
    painter = Painter();
  }
  if (painter && painter(ScrollPartDrawing{hwnd, dc, r, part, state, bar})) return;
  DrawPart(dc, r, part, state, bar == SB_VERT);
}

void PaintBar(HWND hwnd, HDC dc, const BarLayout& l, int bar) {
  const ScrollPart parts[] = {ScrollPart::LineUp, ScrollPart::LineDown, ScrollPart::PageUp, ScrollPart::PageDown,
                              ScrollPart::Thumb};
  for (ScrollPart p : parts) {
    RECT r = PartRect(l, p);
    if (IsRectEmpty(&r)) continue;
    // States take priority in this order: disabled, then pressed, then hot, then normal.
    ScrollPartState st = PartDisabled(l, static_cast<int>(p))    ? ScrollPartState::Disabled
                         : l.info.pressed == static_cast<int>(p) ? ScrollPartState::Pressed
                         : l.info.hot == static_cast<int>(p)     ? ScrollPartState::Hot
                                                                 : ScrollPartState::Normal;
    Draw(hwnd, dc, r, p, st, bar);
  }
}

// Draws straight into the window DC instead of invalidating the frame, so changes show at once,
// even while the tracking loop holds the thread. Hidden windows are skipped.
void RedrawBars(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) return;
  HDC dc = GetWindowDC(hwnd);
  PaintWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

// Changes a bar's state under the tree lock; false for a window that is gone.
template <class F>
bool Update(HWND hwnd, int bar, F&& change) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return false;
  w->scrollKept = true;
  change(w->scroll[bar]);
  return true;
}

// Adds or removes the style bits of bars and lays the frame out again when
// they changed.
void SetBarStyles(HWND hwnd, DWORD bits, bool show) {
  bool changed = false;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return;
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    changed = style != w->style;
    w->style = style;
    w->scrollKept = true;
  }
  if (changed)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool WindowBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

// The position travels in the high word of wParam, so only its low 16 bits arrive. Example: 70000
// arrives as 4464.
void Send(HWND hwnd, int bar, int code, int pos) {
  SendMessageW(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

// Makes the parts under a screen point hot (none when the point is on no bar)
// and draws the bars again when that changed; true while a part is hot.
bool SetHotParts(HWND hwnd, POINT screen) {
  POINT at = ToWindow(hwnd, screen);
  int hot[2] = {-1, -1};
  for (int bar : {SB_HORZ, SB_VERT}) {
    BarLayout l;
    if (Layout(hwnd, bar, l) && l.info.pressed < 0 && !l.info.tracking) {
      int part = PartAt(l, at);
      if (part >= 0 && !PartDisabled(l, part)) hot[bar] = part;
    }
  }
  bool changed = false;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return false;
    for (int bar : {SB_HORZ, SB_VERT}) {
      changed |= w->scroll[bar].hot != hot[bar];
      w->scroll[bar].hot = hot[bar];
    }
  }
  if (changed) RedrawBars(hwnd);
  return hot[SB_HORZ] >= 0 || hot[SB_VERT] >= 0;
}

// Runs every kHoverInterval while a part is hot; it stops its own timer once nothing is hot.
void CALLBACK HoverTimer(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  POINT cursor;
  GetCursorPos(&cursor);
  // the cursor counts only while this window is the one under it
  if (WindowFromPoint(cursor) != hwnd) cursor = POINT{-100000, -100000};
  if (!SetHotParts(hwnd, cursor)) KillTimer(hwnd, id);
}

}  // namespace

namespace ktn::ui {

// Swaps the painter under its lock and returns the old one. It then redraws the frames of every
// top-level window and its children, so the new look shows everywhere.
ScrollBarPainter SetScrollBarPainter(ScrollBarPainter painter) {
  ScrollBarPainter old;
  {
    std::lock_guard g(g_painterLock);
    old = std::exchange(Painter(), std::move(painter));
  }
  for (HWND h : TopLevelWindows()) RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  return old;
}

}  // namespace ktn::ui

namespace ktn::ui::detail {

void PaintWindowScrollBars(HWND hwnd, HDC dc) {
  BarLayout h, v;
  bool hs = Layout(hwnd, SB_HORZ, h), vs = Layout(hwnd, SB_VERT, v);
  if (hs) PaintBar(hwnd, dc, h, SB_HORZ);
  if (vs) PaintBar(hwnd, dc, v, SB_VERT);
  if (hs && vs) {
    // The box spans the vertical bar's width and the horizontal bar's height; the painter receives
    // it with SB_BOTH.
    RECT corner{v.rect.left, h.rect.top, v.rect.right, h.rect.bottom};
    Draw(hwnd, dc, corner, ScrollPart::Corner, ScrollPartState::Normal, SB_BOTH);
  }
}

void HoverWindowScrollBar(HWND hwnd, POINT screen) {
  // The timer is started only when a part is hot; calling SetTimer again with the same id restarts
  // it.
  if (SetHotParts(hwnd, screen)) SetTimer(hwnd, kHoverTimer, kHoverInterval, HoverTimer);
}

LRESULT HitWindowScrollBar(HWND hwnd, POINT screen) {
  POINT p = ToWindow(hwnd, screen);
  BarLayout l;
  // The corner box lies in neither bar's rectangle, so a point on it gives HTNOWHERE.
  if (Layout(hwnd, SB_VERT, l) && PtInRect(&l.rect, p)) return HTVSCROLL;
  if (Layout(hwnd, SB_HORZ, l) && PtInRect(&l.rect, p)) return HTHSCROLL;
  return HTNOWHERE;
}

// Runs a modal loop for the press. The part under the press is marked pressed and the mouse is
// captured. An arrow or page part sends one step at once and then repeats from a timer. The thumb
// sends SB_THUMBTRACK as it moves, then SB_THUMBPOSITION on release. Every press ends with
// SB_ENDSCROLL.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
  BarLayout l;
  if (!WindowBar(bar) || !Layout(hwnd, bar, l)) return;
  POINT at = ToWindow(hwnd, screen);
  int held = PartAt(l, at);
  if (held < 0 || PartDisabled(l, held)) return;
  bool thumb = held == static_cast<int>(ScrollPart::Thumb);
  int along = l.vertical ? at.y : at.x;
  // The offset of the press inside the thumb. It is kept during the drag so the thumb does not
  // jump to put its start under the cursor.
  int grab = along - (l.start + l.arrow + l.thumbStart);  // where the thumb was taken
  // The first step of a drag is sent wherever it lands, the press's own position included.
  int startPos = l.info.pos;
  std::optional<int> lastSent;
  Update(hwnd, bar, [&](WindowScrollBar& s) {
    s.pressed = held;
    s.hot = -1;
    s.tracking = thumb;
    s.trackPos = s.pos;
  });
  SetCapture(hwnd);
  RedrawBars(hwnd);
  if (!thumb) {
    // The held part's number goes out as the scroll code.
    Send(hwnd, bar, held, 0);
    // The first repeat waits kRepeatDelay; on its first firing the timer is reset to the shorter
    // kRepeatInterval.
    SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
  }
  bool repeating = false;
  POINT cursor = screen;
  // Ended without a release, the button counts as let go.
  MSG m;
  while (NextCapturedMessage(hwnd, m)) {
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
      if (!repeating) {
        repeating = true;
        SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
      }
      BarLayout now;
      // The layout is taken again because the page areas shrink as the thumb moves. Example:
      // holding PageDown stops repeating once the thumb reaches the cursor.
      if (!thumb && Layout(hwnd, bar, now) && PartAt(now, ToWindow(hwnd, cursor)) == held) Send(hwnd, bar, held, 0);
      continue;
    }
    if (m.message == WM_MOUSEMOVE) {
      cursor = m.pt;
      BarLayout now;
      if (!Layout(hwnd, bar, now)) break;
      POINT p = ToWindow(hwnd, cursor);
      if (thumb) {
        RECT slack = now.rect;
        // For a vertical bar the rectangle grows 200 pixels sideways and 400 up and down; a
        // horizontal bar gets the reverse.
        InflateRect(&slack, now.vertical ? kDragSlackAcross : kDragSlackAlong,
                    now.vertical ? kDragSlackAlong : kDragSlackAcross);
        int pos = startPos;
        if (PtInRect(&slack, p)) {
          // The thumb's start goes where the cursor is, less the grab offset, and is clamped to
          // the track's free room.
          int offset =
              std::clamp((now.vertical ? p.y : p.x) - grab - (now.start + now.arrow), 0, now.track - now.thumbLength);
          pos = PosOfThumbOffset(now, offset);
        }
        // trackPos changes on every move so the thumb is drawn there, but a message goes out only
        // when the position differs from the last one sent.
        Update(hwnd, bar, [&](WindowScrollBar& s) { s.trackPos = pos; });
        if (pos != lastSent) {
          lastSent = pos;
          Send(hwnd, bar, SB_THUMBTRACK, pos);
        }
      } else {
        // the held part looks pressed only while the cursor is on it
        int under = PartAt(now, p);
        Update(hwnd, bar, [&](WindowScrollBar& s) { s.pressed = under == held ? held : -1; });
      }
      RedrawBars(hwnd);
      continue;
    }
    // All other mouse and keyboard input is swallowed during the press. Everything else is
    // dispatched, so timers and painting keep running.
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
      continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  // If the window was destroyed during the loop, nothing more is sent.
  if (!IsWindow(hwnd)) return;
  Update(hwnd, bar, [&](WindowScrollBar& s) {
    s.pressed = -1;
    s.tracking = false;
  });
  if (thumb) Send(hwnd, bar, SB_THUMBPOSITION, lastSent.value_or(startPos));
  Send(hwnd, bar, SB_ENDSCROLL, 0);
  RedrawBars(hwnd);
}

}  // namespace ktn::ui::detail

// SB_CTL is passed to the control itself. The given fields are applied and clamped, and the
// clamped pos is returned. When range or page was given, a scrollable bar is shown and enabled. A
// bar that cannot scroll is hidden, unless SIF_DISABLENOSCROLL keeps it shown with both arrows
// disabled.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw) {
  if (!si) return 0;
  if (bar == SB_CTL)
    return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
  if (!WindowBar(bar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowScrollBar s;
  if (!Update(hwnd, bar, [&](WindowScrollBar& b) {
        if (si->fMask & SIF_RANGE) {
          b.min = si->nMin;
          b.max = si->nMax;
        }
        if (si->fMask & SIF_PAGE) b.page = si->nPage;
        if (si->fMask & SIF_POS) b.pos = si->nPos;
        Clamp(b);
        // A copy taken under the lock, for the checks that follow after it is released.
        s = b;
      }))
    return 0;
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    bool scrollable = Scrollable(s);
    if (scrollable || (si->fMask & SIF_DISABLENOSCROLL)) {
      Update(hwnd, bar, [&](WindowScrollBar& b) { b.arrows = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH; });
      SetBarStyles(hwnd, bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL, true);
    } else {
      SetBarStyles(hwnd, bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL, false);
    }
  }
  if (redraw) RedrawBars(hwnd);
  return s.pos;
}

// Fails with ERROR_NO_SCROLLBARS only when the bar has never been set and its style bit is off.
// Succeeds when any of the range, page, position or track-position flags was asked for.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
  if (!si) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w || !WindowBar(bar)) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!w->scrollKept && !(w->style & bit)) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  const WindowScrollBar& s = w->scroll[bar];
  if (si->fMask & SIF_RANGE) {
    si->nMin = s.min;
    si->nMax = s.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s.page;
  if (si->fMask & SIF_POS) si->nPos = s.pos;
  // trackPos differs from pos only while the thumb is being dragged.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.tracking ? s.trackPos : s.pos;
  return (si->fMask & SIF_ALL) != 0;
}

// Returns the previous position and clamps the new one; unlike SetScrollInfo it never shows or
// hides the bar. A failure also returns 0.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETPOS, pos, redraw));
  if (!WindowBar(bar)) return 0;
  int old = 0;
  if (!Update(hwnd, bar, [&](WindowScrollBar& s) {
        old = s.pos;
        s.pos = pos;
        Clamp(s);
      }))
    return 0;
  if (redraw) RedrawBars(hwnd);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// Goes through SetScrollInfo, so a range that cannot scroll hides the bar.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, minPos, maxPos);
    return TRUE;
  }
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos};
  if (!IsWindow(hwnd) || !WindowBar(bar)) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  if (!minPos || !maxPos) return FALSE;
  SCROLLINFO si{sizeof si, SIF_RANGE};
  if (!GetScrollInfo(hwnd, bar, &si)) {
    *minPos = *maxPos = 0;
    return FALSE;
  }
  *minPos = si.nMin;
  *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetBarStyles(hwnd, bits, show != FALSE);
  return TRUE;
}

// Keeps only the ESB_DISABLE_BOTH bits. Returns FALSE without an error code when no bar changed,
// including when the window has no entry in the table.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (!IsWindow(hwnd)) return FALSE;
  if (bar == SB_CTL) {
    EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH);
    return TRUE;
  }
  if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && static_cast<int>(bar) != b) continue;
    Update(hwnd, b, [&](WindowScrollBar& s) {
      changed |= s.arrows != (arrows & ESB_DISABLE_BOTH);
      s.arrows = arrows & ESB_DISABLE_BOTH;
    });
  }
  if (!changed) return FALSE;  // already so
  RedrawBars(hwnd);
  return TRUE;
}
