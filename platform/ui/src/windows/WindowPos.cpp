// Window geometry: rectangles, moving and sizing (also in deferred batches),
// showing, minimising, enabling, placement and system metrics.
#include "windows/WindowTable.h"

#include "windows/WindowHooks.h"

#include <ui/WinGdi.h>

#include <algorithm>
#include <cstdlib>

using namespace ktn::ui::detail;

// Returns fixed values for the listed metrics and 0 for any other index; only the maximum tracking
// size follows a display's screen.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return 1920;
    case SM_CYSCREEN:
      return 1080;
    case SM_CYFULLSCREEN:
      return 1080 - 23;
    case SM_CXVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHTHUMB:
    case SM_CYVTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return 3;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 20;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXMAXTRACK:
    case SM_CYMAXTRACK: {
      // a window may be sized as large as the screen with its frame: the display's screen
      // while one shows the windows
      SIZE screen{1920, 1080};
      // Leaves the 1920 x 1080 default in place when no display answers; then SM_CXMAXTRACK is
      // 1920 + 12 = 1932.
      ktn::ui::detail::PresenterScreenSize(screen);
      return (index == SM_CXMAXTRACK ? screen.cx : screen.cy) + 12;
    }
    case SM_CXMAXIMIZED:
      return 1920 + 8;
    case SM_CYMAXIMIZED:
      return 1080 - 40 + 8;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
  }
  return 0;
}

BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = RECT{l, t, rr, b};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
// A null rectangle counts as empty, as does one with zero or negative width or height.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL PtInRect(const RECT* r, POINT p) {
  // Half-open: the left and top edges are inside and the right and bottom edges are not, so the
  // point (right, bottom) misses.
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // With no overlap the destination is still written, as an empty rectangle, and FALSE tells the
  // caller.
  if (IsRectEmpty(&r)) {
    SetRectEmpty(d);
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty operand is ignored instead of widening the union towards it: {0,0,0,0} with
  // {10,10,20,20} gives {10,10,20,20}.
  if (IsRectEmpty(a)) {
    *d = *b;
  } else if (IsRectEmpty(b)) {
    *d = *a;
  } else {
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(d);
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
// Multiplies in 64 bits and rounds half away from zero; a zero denominator gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long v = static_cast<long long>(number) * numerator;
  long long half = std::llabs(denominator) / 2;
  // Half the denominator is moved towards the sign of the true quotient before the truncating
  // division: 7*1/2 gives (7+1)/2 = 4, -7*1/2 gives (-7-1)/2 = -4, and 7*1/-2 gives (7+1)/-2 = -4.
  long long r = ((v < 0) != (denominator < 0)) ? (v - ((v < 0) ? half : -half)) / denominator
                                               : (v + ((v < 0) ? -half : half)) / denominator;
  return static_cast<int>(r);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!IsWindow(hwnd) || !rect) return FALSE;
  *rect = WindowRectOnScreen(hwnd);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
  if (!IsWindow(hwnd) || !p) return FALSE;
  POINT o = ClientOriginOnScreen(hwnd);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
  if (!IsWindow(hwnd) || !p) return FALSE;
  POINT o = ClientOriginOnScreen(hwnd);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  // A null window stands for the screen, with origin (0, 0).
  POINT a = from ? ClientOriginOnScreen(from) : POINT{0, 0};
  POINT b = to ? ClientOriginOnScreen(to) : POINT{0, 0};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // The shift is packed as two 16-bit words: going from a client origin at (100, 50) to one at
  // (30, 20) adds (70, 30) to every point and returns MAKELONG(70, 30).
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int w, int h, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// Runs with the tree lock held. The list's front is the top of the Z order: HWND_BOTTOM appends,
// and a named sibling is followed directly by this window.
void MoveInZOrder(Window* w, HWND after) {
  Window* parent = w->parent ? Find(w->parent) : nullptr;
  // A parent handle that no longer resolves leaves the order unchanged.
  if (w->parent && !parent) return;
  std::vector<HWND>* list = parent ? &parent->children : &TopLevelList();
  auto it = std::find(list->begin(), list->end(), w->handle);
  if (it == list->end()) return;
  list->erase(it);
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list->insert(list->begin(), w->handle);
  } else if (after == HWND_BOTTOM) {
    list->push_back(w->handle);
  } else {
    auto pos = std::find(list->begin(), list->end(), after);
    // An insert-after window that is not in the same list puts this window on top.
    if (pos == list->end())
      list->insert(list->begin(), w->handle);
    else
      list->insert(pos + 1, w->handle);
  }
  // Owner ordering is kept among top-level windows only.
  if (parent) return;
  KeepOwnedInFront(*list, w->handle);
  if (w->owner) KeepOwnedInFront(*list, w->owner);  // never behind its own owner
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  // Negative sizes are clamped to 0 before any message sees them.
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  Window* w = nullptr;
  {
    std::lock_guard g(TreeLock());
    if (!(w = Find(hwnd))) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Fills in the current position and size for the parts the caller keeps, so
    // WM_WINDOWPOSCHANGING and the change test below see real values.
    if (flags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = w->rect.right - w->rect.left;
      wp.cy = w->rect.bottom - w->rect.top;
    }
    // A show or hide request for a window already in that state is dropped, so its effects below
    // never run twice.
    if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
  }
  // The handler may change wp; everything below works from wp, not from the arguments.
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  // The handler may have destroyed the window, so it is checked and looked up again.
  if (!IsWindow(hwnd)) return FALSE;
  RECT oldRect, oldClient;
  bool moved, sized, shown = false, hidden = false;
  {
    std::lock_guard g(TreeLock());
    if (!(w = Find(hwnd))) return FALSE;
    oldRect = w->rect;
    oldClient = w->client;
    // The old client rectangle is offset by the window's origin so that it can be compared with
    // the new one, which gets the same treatment below.
    OffsetRect(&oldClient, oldRect.left, oldRect.top);
    RECT nr{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    moved = nr.left != oldRect.left || nr.top != oldRect.top;
    sized = (nr.right - nr.left) != (oldRect.right - oldRect.left) ||
            (nr.bottom - nr.top) != (oldRect.bottom - oldRect.top);
    // NOMOVE and NOSIZE are set from the actual change, so WM_WINDOWPOSCHANGED receivers can rely
    // on them even when the caller left them out.
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
    w->rect = nr;
    // The normal rectangle follows the window only while it is neither minimised nor maximised, so
    // a restore returns to the last normal geometry.
    if (!w->minimized && !w->maximized) w->normalRect = nr;
    if (!(wp.flags & SWP_NOZORDER)) MoveInZOrder(w, wp.hwndInsertAfter);
    if (wp.flags & SWP_SHOWWINDOW) {
      w->style |= WS_VISIBLE;
      shown = true;
    }
    if (wp.flags & SWP_HIDEWINDOW) hidden = true;
  }
  // The old area is invalidated and input is given up before WS_VISIBLE is cleared.
  if (hidden) {
    InvalidateWindowArea(hwnd, &oldRect);
    LeaveWindowInput(hwnd);
    std::lock_guard g(TreeLock());
    if ((w = Find(hwnd))) w->style &= ~WS_VISIBLE;
  }
  // The client area is recomputed only when the size or the frame changed; a pure move keeps it.
  if (sized || (wp.flags & SWP_FRAMECHANGED)) ComputeClientRect(hwnd);
  if (sized) WindowResized(hwnd);
  {
    std::lock_guard g(TreeLock());
    if ((w = Find(hwnd))) {
      RECT nc = w->client;
      OffsetRect(&nc, w->rect.left, w->rect.top);
      // A window moved 10 pixels right at the same size keeps its client size, so SWP_NOCLIENTSIZE
      // is set but SWP_NOCLIENTMOVE is not.
      if (nc.right - nc.left == oldClient.right - oldClient.left &&
          nc.bottom - nc.top == oldClient.bottom - oldClient.top)
        wp.flags |= SWP_NOCLIENTSIZE;
      if (nc.left == oldClient.left && nc.top == oldClient.top) wp.flags |= SWP_NOCLIENTMOVE;
    }
  }
  // Both the area the window left and the window itself, frame and children included, are
  // repainted.
  if (!(wp.flags & SWP_NOREDRAW) && (moved || sized || shown || (wp.flags & SWP_FRAMECHANGED))) {
    InvalidateWindowArea(hwnd, &oldRect);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  }
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // Activation checks the caller's original flags; only top-level windows that were just shown are
  // activated.
  if (shown && !(flags & SWP_NOACTIVATE) && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) SetActiveWindow(hwnd);
  return TRUE;
}

namespace {
// One pending SetWindowPos per window, applied by EndDeferWindowPos in the order the windows were
// first deferred.
struct DeferBatch {
  std::vector<WINDOWPOS> moves;
  int capacity;
};
}  // namespace

// The count is only checked and stored; the batch grows as needed.
HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* b = new DeferBatch{{}, count};
  return reinterpret_cast<HDWP>(b);
}

// A null batch stays null, so once a batch is abandoned every later call in the chain fails too.
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto* b = reinterpret_cast<DeferBatch*>(batch);
  if (!b) return nullptr;
  if (!IsWindow(hwnd)) {
    // the whole batch is abandoned, as the system does
    delete b;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A second deferral for the same window replaces the first one whole, flags included; nothing is
  // merged.
  for (auto& m : b->moves) {
    if (m.hwnd == hwnd) {
      m = WINDOWPOS{hwnd, after, x, y, cx, cy, flags};
      return batch;
    }
  }
  b->moves.push_back(WINDOWPOS{hwnd, after, x, y, cx, cy, flags});
  return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
  auto* b = reinterpret_cast<DeferBatch*>(batch);
  if (!b) return FALSE;
  BOOL ok = TRUE;
  // Every move is tried even after one fails; the result is FALSE if any failed, and the batch is
  // freed either way.
  for (auto& m : b->moves)
    if (!SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags)) ok = FALSE;
  delete b;
  return ok;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window was visible before the call.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = nullptr;
  BOOL wasVisible;
  bool child;
  {
    std::lock_guard g(TreeLock());
    if (!(w = Find(hwnd))) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    child = (w->style & WS_CHILD) != 0;
  }
  switch (cmd) {
    case SW_HIDE:
      // Hiding a hidden window sends nothing and returns FALSE.
      if (!wasVisible) return FALSE;
      SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      // WM_SHOWWINDOW goes out only when the window was hidden. The normal rectangle is saved
      // unless the window is maximised, so maximise, minimise, then restore goes back to the
      // rectangle from before maximising.
      if (!wasVisible) SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
      {
        std::lock_guard g(TreeLock());
        if (!(w = Find(hwnd))) return wasVisible;
        if (!w->minimized) {
          if (!w->maximized) w->normalRect = w->rect;
          w->minimized = true;
          w->style |= WS_MINIMIZE;
          w->style &= ~WS_MAXIMIZE;
        }
      }
      // The minimised window goes to a fixed spot at the screen's left: y = 1080 - 40 = 1040, size
      // 160 x 28.
      int x = 0, y = GetSystemMetrics(SM_CYSCREEN) - 40;
      SetWindowPos(hwnd, nullptr, x, y, 160, 28, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
      return wasVisible;
    }
    case SW_MAXIMIZE: {
      if (!wasVisible) SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
      {
        std::lock_guard g(TreeLock());
        if (!(w = Find(hwnd))) return wasVisible;
        if (!w->minimized && !w->maximized) w->normalRect = w->rect;
        w->minimized = false;
        w->maximized = true;
        w->style &= ~WS_MINIMIZE;
        w->style |= WS_MAXIMIZE;
      }
      // WM_GETMINMAXINFO lets the window adjust the maximised size and position before they are
      // applied; WM_WINDOWPOSCHANGING is then skipped.
      MINMAXINFO mmi{};
      mmi.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
      mmi.ptMaxPosition = {-4, -4};
      mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      SetWindowPos(hwnd, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y,
                   SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT: {
      bool wasMinOrMax;
      RECT normal;
      {
        std::lock_guard g(TreeLock());
        if (!(w = Find(hwnd))) return wasVisible;
        wasMinOrMax = w->minimized || w->maximized;
        normal = w->normalRect;
        w->minimized = w->maximized = false;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      }
      if (!wasVisible) SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
      // Only a minimised or maximised window moves back to its normal rectangle; a normal one is
      // just shown in place. Child windows are never activated.
      if (wasMinOrMax) {
        SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | (child ? SWP_NOACTIVATE : 0));
      } else {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (child ? SWP_NOACTIVATE : 0));
      }
      return wasVisible;
    }
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    default: {
      if (wasVisible) return TRUE;
      SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
      UINT f = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
      // Only SW_SHOW on a top-level window activates it; SW_SHOWNA, SW_SHOWNOACTIVATE and any
      // unknown command do not.
      if (cmd != SW_SHOW || child) f |= SWP_NOACTIVATE;
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, f);
      return wasVisible;
    }
  }
}

BOOL IsWindowVisible(HWND hwnd) { return IsVisibleChain(hwnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND hwnd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  return w && w->maximized;
}

// Returns whether the window was disabled before the call, not whether the call changed anything.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  BOOL wasDisabled;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // When enabling, the style is cleared before WM_ENABLE is sent, so the handler sees the window
    // enabled.
    if (enable && wasDisabled) w->style &= ~WS_DISABLED;
  }
  if (enable && wasDisabled) {
    SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  } else if (!enable && !wasDisabled) {
    // When disabling, WM_CANCELMODE goes out while the window is still enabled. Then the style is
    // set, focus on the window or any descendant is cleared, and WM_ENABLE comes last.
    SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
    {
      std::lock_guard g(TreeLock());
      if (Window* w = Find(hwnd)) w->style |= WS_DISABLED;
    }
    if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(nullptr);
    SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  // A null placement gets the same error as a bad handle.
  if (!w || !p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  p->showCmd = w->minimized ? SW_SHOWMINIMIZED : (w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  // Minimised and maximised positions are not tracked and always report (-1, -1).
  p->ptMinPosition = POINT{-1, -1};
  p->ptMaxPosition = POINT{-1, -1};
  // While minimised or maximised the saved normal rectangle is reported, otherwise the current
  // one.
  p->rcNormalPosition = (w->minimized || w->maximized) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  if (!p || !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The caller must set length before the call.
  if (p->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& r = p->rcNormalPosition;
  {
    std::lock_guard g(TreeLock());
    // The normal rectangle is stored first, so the ShowWindow calls below restore to it.
    if (Window* w = Find(hwnd)) w->normalRect = r;
  }
  switch (p->showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMAXIMIZED:
      ShowWindow(hwnd, static_cast<int>(p->showCmd));
      break;
    case SW_HIDE:
      // A hidden placement is moved to its normal rectangle, then hidden.
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(hwnd, SW_HIDE);
      break;
    default:
      // Otherwise the window is restored first and then moved to the rectangle. It is shown with
      // the given command unless that command is SW_SHOWNA or SW_SHOWNOACTIVATE, or the window is
      // already visible.
      if (IsIconic(hwnd) || IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (p->showCmd != SW_SHOWNA && p->showCmd != SW_SHOWNOACTIVATE && !IsWindowVisible(hwnd))
        ShowWindow(hwnd, static_cast<int>(p->showCmd));
      break;
  }
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = FrameInsets(style, exStyle);
  rect->left -= in.left;
  // Grows the client rectangle outwards by the frame insets, and the top by the menu height as
  // well: {0,0,100,100} with zero insets and a menu becomes {0,-20,100,100}.
  rect->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

// The window takes over the region and deletes the one it held before, unless the same handle is
// passed again. The result is 0 only for an unknown window.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  HRGN old;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    old = w->region;
    w->region = region;
  }
  if (old && old != region) DeleteObject(old);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  HRGN r;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w || !w->region) return ERROR;
    r = w->region;
  }
  // The window keeps its own region and the caller's region receives a copy; ERROR comes back when
  // the window has none.
  return CombineRgn(region, r, nullptr, RGN_COPY);
}
