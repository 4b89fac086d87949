// Focus, activation, capture, the cursor, hover tracking, key states and the
// translation of raw input into window messages.
#include <ui/Input.h>

#include <ui/GlobalMemory.h>
#include <win/CodePage.h>

#include "windows/MessageQueue.h"
#include "windows/ScreenComposition.h"

#include <ui/WinHook.h>
#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <algorithm>
#include <string_view>
#include <atomic>
#include <cstdlib>

using namespace ktn::ui::detail;

namespace {

// Input state of the whole desktop; the focus and the active window belong to
// each thread's queue instead.
struct InputState {
  // One capture slot serves the whole desktop, not each thread: the captured window gets every
  // mouse message wherever the pointer is.
  HWND capture = nullptr;
  // The last pointer position in screen coordinates; while clipping is on it is always kept inside
  // clip.
  POINT cursor{400, 300};
  bool clipped = false;
  RECT clip{};
  HCURSOR cursorShape = nullptr;
  // Indexed by virtual key: bit 0x80 is set while the key is held, and bit 1 flips on each
  // key-down. GetKeyState reads both bits.
  BYTE keys[256] = {};
  // double clicks
  HWND lastDownWnd = nullptr;
  // lastDownWnd, lastDownMsg, lastDownTime and lastDownPt describe the previous button press, and
  // the next press is compared with them to make a double click.
  UINT lastDownMsg = 0;
  uint64_t lastDownTime = 0;
  POINT lastDownPt{};
  // tracking
  HWND leaveTrack = nullptr;
  // hoverStart and hoverPt restart whenever the pointer moves more than 2 pixels. hoverPending
  // stays set until WM_MOUSEHOVER is posted.
  HWND hoverTrack = nullptr;
  DWORD hoverTime = 400;
  uint64_t hoverStart = 0;
  POINT hoverPt{};
  bool hoverPending = false;
  // The local clipboard text, used when the display has none to give.
  std::wstring clipboard;
  bool clipboardOpen = false;
  bool altAlone = false;  // Alt went down and no other key since
};
// Allocated once and never deleted, so the state stays usable even while other statics are being
// destroyed.
InputState& S() {
  static InputState* s = new InputState;
  return *s;
}
std::atomic<int> g_beeps{0};
std::atomic<HWND> g_foreground{nullptr};  // the active window of the thread last activated

// The queue of the thread that owns a window; null for a window that is gone.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
  // Only the thread id is read under the tree lock; QueueOfThread runs after the lock is released.
  std::thread::id thread;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    thread = w->thread;
  }
  return QueueOfThread(thread);
}

// Clears a slot of a thread's input state when it still names the window.
void ClearIfSame(std::atomic<HWND>& slot, HWND hwnd) {
  // The slot is cleared only if it still holds hwnd, so a value that another thread stored in the
  // meantime is kept.
  HWND expected = hwnd;
  slot.compare_exchange_strong(expected, nullptr);
}

// The point kept inside the cursor's clipping rectangle, when there is one.
POINT Clipped(const InputState& s, POINT p) {
  // The right and bottom edges are exclusive. Example: with clip {0,0,100,50}, the point (120,-5)
  // becomes (99,0).
  if (!s.clipped) return p;
  return POINT{std::min(std::max(p.x, s.clip.left), s.clip.right - 1),
               std::min(std::max(p.y, s.clip.top), s.clip.bottom - 1)};
}

// Builds the MK_ flags of the wParam of mouse messages from the held bits in keys.
WPARAM KeyFlags() {
  WPARAM f = 0;
  if (S().keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (S().keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (S().keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (S().keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (S().keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// The deepest visible window under the point that does not call itself transparent.
HWND HitWindow(HWND h, POINT pt) {
  // The child list is copied under the lock, so the recursion and the WM_NCHITTEST sends run
  // without holding it.
  std::vector<HWND> kids;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(h);
    if (!w) return nullptr;
    kids = w->children;
  }
  POINT o = ClientOriginOnScreen(h);
  RECT c;
  GetClientRect(h, &c);
  OffsetRect(&c, o.x, o.y);
  // Children are searched only when the point lies in the client area; a point on the frame
  // returns h itself. The first matching child in the children list wins.
  if (PtInRect(&c, pt)) {
    for (HWND k : kids) {
      if (!IsWindowVisible(k)) continue;
      RECT r = WindowRectOnScreen(k);
      if (!PtInRect(&r, pt) || !MeetsMouse(k, pt)) continue;
      if (SendMessageW(k, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTTRANSPARENT) continue;
      // The result is null only if k has vanished in the meantime, and then the next child is
      // tried.
      if (HWND deeper = HitWindow(k, pt)) return deeper;
    }
  }
  return h;
}

// Only the left and right button messages and moves have non-client forms here; other messages are
// returned unchanged.
UINT NcMessage(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
      return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN:
      return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP:
      return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK:
      return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN:
      return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP:
      return WM_NCRBUTTONUP;
  }
  return msg;
}

void PostLeave(HWND h) {
  if (IsWindow(h)) PostMessageW(h, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

namespace ktn::ui::detail {

// Takes capture, focus and activation away from hwnd and its descendants: capture is released,
// focus goes to a visible parent or to nobody, and activation passes to the owner or to another
// top-level window.
void LeaveWindowInput(HWND hwnd) {
  InputState& s = S();
  if (s.capture && (s.capture == hwnd || IsChild(hwnd, s.capture))) ReleaseCapture();
  std::shared_ptr<ThreadQueue> owner = QueueOfWindow(hwnd);
  ThreadQueue& q = CurrentQueue();
  // For a window of another thread, that queue's slots are cleared with compare-exchange only, and
  // no messages are sent.
  if (owner && owner.get() != &q) {
    // A window of another thread: its queue lets go of it without messages.
    if (HWND f = owner->focus; f && (f == hwnd || IsChild(hwnd, f))) ClearIfSame(owner->focus, f);
    ClearIfSame(owner->active, hwnd);
    ClearIfSame(g_foreground, hwnd);
  }
  if (HWND f = q.focus; f && (f == hwnd || IsChild(hwnd, f))) {
    HWND parent = GetAncestor(hwnd, GA_PARENT);
    SetFocus(parent && IsWindowVisible(parent) ? parent : nullptr);
  }
  if (q.active == hwnd) {
    HWND next = nullptr;
    HWND owned = nullptr;
    {
      std::lock_guard g(TreeLock());
      if (Window* w = Find(hwnd)) owned = w->owner;
    }
    // The owner is preferred. Otherwise the first visible, enabled top-level window without
    // WS_EX_NOACTIVATE is chosen, in the order of the list that SetActiveWindow moves activated
    // windows to the front of.
    if (owned && IsWindowVisible(owned) && IsWindowEnabled(owned)) next = owned;
    if (!next)
      for (HWND h : TopLevelWindows())
        if (h != hwnd && IsWindowVisible(h) && IsWindowEnabled(h) &&
            !(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
          next = h;
          break;
        }
    if (next)
      SetActiveWindow(next);
    else {
      // With nothing else to activate, hwnd is told it is inactive, and no window becomes active.
      ClearIfSame(q.active, hwnd);
      ClearIfSame(g_foreground, hwnd);
      SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
      SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  }
  if (s.leaveTrack == hwnd) s.leaveTrack = nullptr;
  if (s.hoverTrack == hwnd) s.hoverTrack = nullptr;
}

// Unlike LeaveWindowInput, this clears only slots that name hwnd itself (not its descendants) and
// sends no messages.
void ForgetWindowInput(HWND hwnd) {
  InputState& s = S();
  if (std::shared_ptr<ThreadQueue> owner = QueueOfWindow(hwnd)) {
    ClearIfSame(owner->focus, hwnd);
    ClearIfSame(owner->active, hwnd);
  }
  ClearIfSame(g_foreground, hwnd);
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.leaveTrack == hwnd) s.leaveTrack = nullptr;
  if (s.hoverTrack == hwnd) s.hoverTrack = nullptr;
  if (s.lastDownWnd == hwnd) s.lastDownWnd = nullptr;
}

bool AltPressedAlone() { return S().altAlone; }
void ForgetAltPressed() { S().altAlone = false; }

// Returns the time at which the pending hover fires, or UINT64_MAX when none is pending, so a
// caller can wait until then.
uint64_t HoverDue() {
  InputState& s = S();
  if (!s.hoverTrack || !s.hoverPending) return UINT64_MAX;
  return s.hoverStart + s.hoverTime;
}

void CheckHover() {
  InputState& s = S();
  if (!s.hoverTrack || !s.hoverPending) return;
  // Example: hoverStart 1000 and hoverTime 400 fire once Now() reaches 1400. Hover fires once:
  // tracking ends, and the window must call TrackMouseEvent again.
  if (Now() - s.hoverStart < s.hoverTime) return;
  s.hoverPending = false;
  HWND h = s.hoverTrack;
  s.hoverTrack = nullptr;
  POINT p = s.cursor;
  ScreenToClient(h, &p);
  PostMessageW(h, WM_MOUSEHOVER, KeyFlags(), MAKELPARAM(p.x, p.y));
}

// Turns one raw input into a message for the calling thread, or returns false when it is dropped.
// Keys go to the focus or else the active window; mouse input goes to the capture or else the
// window under the pointer.
bool TranslateRawInput(const RawInput& in, MSG& out) {
  InputState& s = S();
  ThreadQueue& q = CurrentQueue();
  DWORD now = static_cast<DWORD>(Now());
  if (in.kind == WM_KEYDOWN || in.kind == WM_KEYUP || in.kind == WM_CHAR) {
    if (in.kind == WM_KEYDOWN) {
      // Alt is "pressed alone" until another key goes down while it is held
      if (in.wParam == VK_MENU)
        s.altAlone = !(s.keys[VK_MENU] & 0x80) || s.altAlone;
      else
        s.altAlone = false;
      // Auto-repeats flip the toggle too. Example: keys 0x00 becomes 0x81 on the press, 0x01 after
      // release, and 0x80 on the next press.
      s.keys[in.wParam & 0xFF] = static_cast<BYTE>((s.keys[in.wParam & 0xFF] ^ 1) | 0x80);
      // Recorded so that TranslateMessage uses the character the keyboard layout gave for this
      // key.
      q.displayKey = in.fromDisplay;
      q.displayVk = static_cast<UINT>(in.wParam);
      q.displayChar = in.ch;
    }
    if (in.kind == WM_KEYUP) s.keys[in.wParam & 0xFF] &= ~0x80;
    // A release that the display saw outside this program's windows only updates the key state.
    if (in.kind == WM_KEYUP && in.letGoElsewhere) {
      if (in.wParam == VK_MENU) s.altAlone = false;  // not Alt let go alone: no menu bar
      return false;
    }
    HWND target = q.focus.load();
    if (!target) target = q.active;
    if (!target) return false;
    // The repeat count is 1; a key-up also sets the previous-state and transition bits (30 and
    // 31).
    LPARAM lp = 1;
    if (in.kind == WM_KEYUP) lp |= 0xC0000000;
    UINT kind = in.kind;
    // keys with Alt held, Alt itself and F10 are the system's keys (menus)
    bool alt = (s.keys[VK_MENU] & 0x80) != 0 || (in.kind == WM_KEYUP && in.wParam == VK_MENU);
    bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
    // Alt held together with Ctrl stays an ordinary key message. Bit 29 is the context code, set
    // when Alt is down.
    if (kind != WM_CHAR && ((alt && !ctrl) || in.wParam == VK_F10)) {
      kind = kind == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
      if (alt) lp |= 0x20000000;
    }
    out = MSG{target, kind, in.wParam, lp, now, s.cursor};
    return true;
  }
  // mouse
  POINT pt = Clipped(s, in.pt);
  s.cursor = pt;
  UINT msg = in.kind;
  switch (msg) {
    case WM_LBUTTONDOWN:
      s.keys[VK_LBUTTON] |= 0x80;
      break;
    case WM_LBUTTONUP:
      s.keys[VK_LBUTTON] &= ~0x80;
      break;
    case WM_RBUTTONDOWN:
      s.keys[VK_RBUTTON] |= 0x80;
      break;
    case WM_RBUTTONUP:
      s.keys[VK_RBUTTON] &= ~0x80;
      break;
    case WM_MBUTTONDOWN:
      s.keys[VK_MBUTTON] |= 0x80;
      break;
    case WM_MBUTTONUP:
      s.keys[VK_MBUTTON] &= ~0x80;
      break;
  }
  if (msg == WM_MOUSEWHEEL) {
    // the wheel turns what lies under the pointer (a list or grid not clicked yet), when it is
    // one of this thread's windows that takes input; else what has the focus
    HWND target = s.capture;
    if (!target) {
      HWND under = WindowFromPoint(pt);
      HWND root = under ? GetAncestor(under, GA_ROOT) : nullptr;
      if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId() && IsWindowEnabled(root) &&
          IsWindowEnabled(under))
        target = under;
    }
    if (!target) target = q.focus.load();
    if (!target) target = WindowFromPoint(pt);
    if (!target) return false;
    out = MSG{target,
              WM_MOUSEWHEEL,
              MAKEWPARAM(KeyFlags(), static_cast<WORD>(static_cast<short>(in.wParam))),
              MAKELPARAM(pt.x, pt.y),
              now,
              pt};
    return true;
  }
  HWND target = s.capture;
  LRESULT hit = HTCLIENT;
  if (!target) {
    target = WindowFromPoint(pt);
    if (!target) {
      if (s.leaveTrack) {
        PostLeave(s.leaveTrack);
        s.leaveTrack = nullptr;
      }
      return false;
    }
    // Hit testing is done only without capture, so a captured window always gets client messages.
    hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  }
  if (!IsWindow(target)) return false;
  bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
  // a disabled window, or one under a modal loop, only beeps
  HWND top = TopLevelOf(target);
  // Dropped moves are silent; only dropped presses beep.
  if (!s.capture && (!IsWindowEnabled(target) || !IsWindowEnabled(top))) {
    if (down) MessageBeep(0);
    return false;
  }
  // The hit code goes in the low word and the mouse message in the high word.
  if (!s.capture) SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, msg));
  if (down && top && q.active != top) {
    // For WM_MOUSEACTIVATE, 3 and 4 mean do not activate, and 2 and 4 mean the press is eaten.
    LRESULT ma = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, msg));
    if (ma != 3 /*MA_NOACTIVATE*/ && ma != 4) SetActiveWindow(top);
    if (ma == 4 /*MA_NOACTIVATEANDEAT*/ || ma == 2 /*MA_ACTIVATEANDEAT*/) return false;
  }
  // Activation sends messages whose handlers may destroy the target.
  if (!IsWindow(target)) return false;
  // leave tracking
  if (s.leaveTrack && (s.leaveTrack != target || hit != HTCLIENT)) {
    PostLeave(s.leaveTrack);
    s.leaveTrack = nullptr;
  }
  if (s.hoverTrack) {
    if (s.hoverTrack != target) {
      s.hoverTrack = nullptr;
    } else if (std::abs(pt.x - s.hoverPt.x) > 2 || std::abs(pt.y - s.hoverPt.y) > 2) {
      s.hoverPt = pt;
      s.hoverStart = Now();
    }
  }
  // double clicks
  if (down) {
    bool dblClass = false;
    {
      std::lock_guard g(TreeLock());
      Window* w = Find(target);
      dblClass = w && (w->cls->style & CS_DBLCLKS);
    }
    bool dbl = dblClass && s.lastDownWnd == target && s.lastDownMsg == msg &&
               Now() - s.lastDownTime <= GetDoubleClickTime() &&
               std::abs(pt.x - s.lastDownPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(pt.y - s.lastDownPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
      msg += 2;  // WM_xBUTTONDBLCLK
      s.lastDownWnd = nullptr;
    } else {
      s.lastDownWnd = target;
      s.lastDownMsg = msg;
      s.lastDownTime = Now();
      s.lastDownPt = pt;
    }
  }
  // Client messages carry client coordinates and the key flags; non-client ones carry screen
  // coordinates and the hit code.
  if (hit == HTCLIENT) {
    POINT c = pt;
    ScreenToClient(target, &c);
    out = MSG{target, msg, KeyFlags(), MAKELPARAM(c.x, c.y), now, pt};
  } else {
    out = MSG{target, NcMessage(msg), static_cast<WPARAM>(hit), MAKELPARAM(pt.x, pt.y), now, pt};
  }
  return true;
}

}  // namespace ktn::ui::detail

// Returns the deepest window under the point inside the first top-level window in list order that
// contains the point and accepts the mouse there.
HWND WindowFromPoint(POINT pt) {
  for (HWND h : TopLevelWindows()) {
    if (!IsWindowVisible(h)) continue;
    RECT r = WindowRectOnScreen(h);
    if (!PtInRect(&r, pt) || !MeetsMouse(h, pt)) continue;  // through a hole: the window below
    return HitWindow(h, pt);
  }
  return nullptr;
}

// cp is in the parent's client coordinates. Only direct children are tested, hidden ones too,
// against their stored rect. Returns null outside the client area, and the parent itself when no
// child is hit.
HWND ChildWindowFromPoint(HWND parent, POINT cp) {
  std::vector<HWND> kids;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(parent);
    if (!w) return nullptr;
    kids = w->children;
  }
  RECT c;
  GetClientRect(parent, &c);
  if (!PtInRect(&c, cp)) return nullptr;
  for (HWND k : kids) {
    std::lock_guard g(TreeLock());
    Window* kw = Find(k);
    if (kw && PtInRect(&kw->rect, cp)) return k;
  }
  return parent;
}

namespace {
// Whether the window belongs to the calling thread: focus and activation only
// move between windows of the caller's own queue.
bool OfThisThread(HWND hwnd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  return w && w->thread == std::this_thread::get_id();
}
}  // namespace

// Works only on the calling thread's windows, and a WH_CBT hook can refuse the change. Activating
// the new window's top-level can itself move the focus, so the old focus is read again afterwards,
// and the call returns early if the focus already landed on hwnd.
HWND SetFocus(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old = q.focus;
  if (hwnd && !OfThisThread(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (RunHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old))) return nullptr;
  if (hwnd) {
    HWND top = TopLevelOf(hwnd);
    if (top != q.active) {
      SetActiveWindow(top);
      if (q.focus == hwnd) return old;
      old = q.focus;
    }
  }
  q.focus = hwnd;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere, in which case WM_SETFOCUS is not
  // sent.
  if (hwnd && IsWindow(hwnd) && q.focus == hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return CurrentQueue().focus; }

// Acts on hwnd's top-level window. The steps run in order: the old window is deactivated, any
// focus inside it is dropped, the new window moves to the front of the top-level list with its
// owned windows kept before it, and then it is activated.
HWND SetActiveWindow(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND top = hwnd ? TopLevelOf(hwnd) : nullptr;
  if (top && !OfThisThread(top)) return nullptr;
  HWND old = q.active;
  if (top == old) return old;
  if (top && RunHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(top), 0)) return nullptr;
  q.active = top;
  // The foreground follows the window last activated, and is cleared only if it still names the
  // window being deactivated.
  if (top)
    g_foreground = top;
  else if (old)
    ClearIfSame(g_foreground, old);
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(top));
  }
  if (HWND f = q.focus; f && old && (f == old || IsChild(old, f))) {
    q.focus = nullptr;
    if (IsWindow(f)) SendMessageW(f, WM_KILLFOCUS, 0, 0);
  }
  if (top && IsWindow(top)) {
    {
      std::lock_guard g(TreeLock());
      auto& tl = TopLevelList();
      auto it = std::find(tl.begin(), tl.end(), top);
      if (it != tl.end()) {
        tl.erase(it);
        tl.insert(tl.begin(), top);
        KeepOwnedInFront(tl, top);
      }
    }
    SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(top)), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return CurrentQueue().active; }
BOOL SetForegroundWindow(HWND hwnd) {
  return SetActiveWindow(hwnd) != hwnd || CurrentQueue().active == TopLevelOf(hwnd);
}
HWND GetForegroundWindow() { return g_foreground; }

// Capture is taken only for an existing window; the previous holder gets WM_CAPTURECHANGED with
// the new one in lParam.
HWND SetCapture(HWND hwnd) {
  InputState& s = S();
  HWND old = s.capture;
  if (!IsWindow(hwnd)) return old;
  s.capture = hwnd;
  if (old && old != hwnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  InputState& s = S();
  HWND old = s.capture;
  s.capture = nullptr;
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return S().capture; }

// A null rectangle lifts the clip. A new clip pulls the current pointer inside it at once.
BOOL ClipCursor(const RECT* r) {
  InputState& s = S();
  if (!r) {
    s.clipped = false;
    return TRUE;
  }
  s.clipped = true;
  s.clip = *r;
  s.cursor = Clipped(s, s.cursor);
  return TRUE;
}

// Without a clip, reports the whole screen from the system metrics.
BOOL GetClipCursor(LPRECT r) {
  if (!r) return FALSE;
  InputState& s = S();
  *r = s.clipped ? s.clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = S().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  InputState& s = S();
  s.cursor = Clipped(s, POINT{x, y});
  return TRUE;
}

HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = S().cursorShape;
  S().cursorShape = c;
  return old;
}
HCURSOR GetCursor() { return S().cursorShape; }

// A query reports the tracked windows and flags, and a cancel clears only the matching kinds. A
// leave request for a window not under the pointer posts WM_MOUSELEAVE at once.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT t) {
  if (!t || t->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InputState& s = S();
  if (t->dwFlags & TME_QUERY) {
    t->dwFlags = 0;
    t->hwndTrack = s.leaveTrack ? s.leaveTrack : s.hoverTrack;
    if (s.leaveTrack) t->dwFlags |= TME_LEAVE;
    if (s.hoverTrack) t->dwFlags |= TME_HOVER;
    t->dwHoverTime = s.hoverTime;
    return TRUE;
  }
  if (!IsWindow(t->hwndTrack)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (t->dwFlags & TME_CANCEL) {
    if ((t->dwFlags & TME_LEAVE) && s.leaveTrack == t->hwndTrack) s.leaveTrack = nullptr;
    if ((t->dwFlags & TME_HOVER) && s.hoverTrack == t->hwndTrack) s.hoverTrack = nullptr;
    return TRUE;
  }
  HWND under = WindowFromPoint(s.cursor);
  if (t->dwFlags & TME_LEAVE) {
    if (under != t->hwndTrack)
      PostLeave(t->hwndTrack);  // the mouse is not over it: the leave comes at once
    else
      s.leaveTrack = t->hwndTrack;
  }
  if (t->dwFlags & TME_HOVER) {
    s.hoverTrack = t->hwndTrack;
    // HOVER_DEFAULT becomes 400 ms, the same value hoverTime starts with.
    s.hoverTime = t->dwHoverTime == HOVER_DEFAULT ? 400 : t->dwHoverTime;
    s.hoverStart = Now();
    s.hoverPt = s.cursor;
    s.hoverPending = true;
  }
  return TRUE;
}

// The result has 0x8000 set while the key is held and 1 set while it is toggled.
SHORT GetKeyState(int vk) {
  BYTE k = S().keys[vk & 0xFF];
  SHORT r = 0;
  if (k & 0x80) r |= static_cast<SHORT>(0x8000);
  if (k & 1) r |= 1;
  return r;
}
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk) & static_cast<SHORT>(0x8000); }
UINT GetDoubleClickTime() { return 500; }
// Beeps are only counted; BeepCount reads the total.
BOOL MessageBeep(UINT) {
  ++g_beeps;
  return TRUE;
}

// Only one open at a time is allowed, whichever window asks; no owner is recorded.
BOOL OpenClipboard(HWND) {
  if (S().clipboardOpen) return FALSE;
  S().clipboardOpen = true;
  return TRUE;
}
BOOL CloseClipboard() {
  S().clipboardOpen = false;
  return TRUE;
}
BOOL EmptyClipboard() {
  S().clipboard.clear();
  return TRUE;
}
// Requires an open clipboard and a text format. The text is read up to the first NUL or the end of
// the block, the block is freed, and the text goes through SetClipboardText.
HANDLE SetClipboardData(UINT format, HANDLE memory) {
  if (!S().clipboardOpen || !memory || (format != CF_TEXT && format != CF_UNICODETEXT)) return nullptr;
  const SIZE_T bytes = GlobalSize(memory);
  const auto* data = static_cast<const char*>(GlobalLock(memory));
  if (!data) return nullptr;
  std::wstring text;
  if (format == CF_TEXT) {
    const std::string_view ansi(data, bytes);
    text = CodePage::FromAnsi(ansi.substr(0, std::min(ansi.find('\0'), ansi.size())));
  } else {
    const auto* wide = reinterpret_cast<const wchar_t*>(data);
    const size_t chars = bytes / sizeof(wchar_t);
    text.assign(wide, std::find(wide, wide + chars, L'\0'));
  }
  GlobalUnlock(memory);
  GlobalFree(memory);
  ktn::ui::SetClipboardText(text);
  return memory;
}
BOOL IsClipboardFormatAvailable(UINT f) {
  return (f == CF_TEXT || f == CF_UNICODETEXT) && !ktn::ui::GetClipboardText().empty();
}

// Uses the character that the display's layout recorded only when the virtual key matches, and
// only once. Other keys fall back to a fixed table. The character message is pushed to the front
// of the posted queue, so it is read before anything posted earlier.
BOOL TranslateMessage(const MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  UINT vk = static_cast<UINT>(m->wParam);
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  wchar_t ch = 0;
  ThreadQueue& kq = CurrentQueue();
  if (kq.displayKey && kq.displayVk == vk) {
    // a key of the real keyboard: its layout said what it types
    kq.displayKey = false;
    ch = kq.displayChar;
  } else if (vk >= 'A' && vk <= 'Z')
    ch = ctrl ? static_cast<wchar_t>(vk - 'A' + 1) : static_cast<wchar_t>(shift ? vk : vk + 32);
  else if (vk >= '0' && vk <= '9' && !ctrl)
    ch = shift ? L")!@#$%^&*("[vk - '0'] : static_cast<wchar_t>(vk);
  else if (vk == VK_SPACE)
    ch = L' ';
  else if (vk == VK_BACK)
    ch = 8;
  else if (vk == VK_RETURN)
    ch = 13;
  else if (vk == VK_ESCAPE)
    ch = 27;
  else if (vk == VK_TAB)
    ch = 9;
  else if (vk == VK_OEM_MINUS)
    ch = shift ? L'_' : L'-';
  else if (vk == VK_OEM_PLUS)
    ch = shift ? L'+' : L'=';
  else if (vk == VK_OEM_PERIOD)
    ch = shift ? L'>' : L'.';
  else if (vk == VK_OEM_COMMA)
    ch = shift ? L'<' : L',';
  if (!ch) return FALSE;
  ThreadQueue& q = CurrentQueue();
  std::lock_guard g(q.m);
  UINT charMsg = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  q.posted.push_front(MSG{m->hwnd, charMsg, static_cast<WPARAM>(ch), m->lParam, m->time, m->pt});
  return TRUE;
}

namespace ktn::ui {

// These helpers synthesize device input through PostRawInput, so it passes through
// TranslateRawInput like the display's input.
void MouseMove(POINT p) { PostRawInput(RawInput{WM_MOUSEMOVE, p, 0}); }
void MouseDown(POINT p, UINT button) {
  UINT m = button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  PostRawInput(RawInput{m, p, 0});
}
void MouseUp(POINT p, UINT button) {
  UINT m = button == VK_RBUTTON ? WM_RBUTTONUP : button == VK_MBUTTON ? WM_MBUTTONUP : WM_LBUTTONUP;
  PostRawInput(RawInput{m, p, 0});
}
void Click(POINT p, UINT button) {
  MouseMove(p);
  MouseDown(p, button);
  MouseUp(p, button);
}
void Wheel(POINT p, int delta) { PostRawInput(RawInput{WM_MOUSEWHEEL, p, static_cast<WPARAM>(delta)}); }
void KeyDown(UINT vk) { PostRawInput(RawInput{WM_KEYDOWN, {}, vk}); }
void KeyUp(UINT vk) { PostRawInput(RawInput{WM_KEYUP, {}, vk}); }
void PressKey(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

// Letters, digits and a few signs are typed as key presses, with Shift held for capitals and '+'.
// Every other character is posted as raw WM_CHAR input.
void TypeText(const wchar_t* text) {
  for (const wchar_t* p = text; p && *p; ++p) {
    wchar_t c = *p;
    UINT vk = 0;
    bool shift = false;
    if (c >= L'a' && c <= L'z')
      vk = c - 32;
    else if (c >= L'A' && c <= L'Z')
      vk = c, shift = true;
    else if (c >= L'0' && c <= L'9')
      vk = c;
    else if (c == L' ')
      vk = VK_SPACE;
    else if (c == L'-')
      vk = VK_OEM_MINUS;
    else if (c == L'.')
      vk = VK_OEM_PERIOD;
    else if (c == L'+')
      vk = VK_OEM_PLUS, shift = true;
    if (vk) {
      if (shift) KeyDown(VK_SHIFT);
      PressKey(vk);
      if (shift) KeyUp(VK_SHIFT);
    } else {
      PostRawInput(RawInput{WM_CHAR, {}, static_cast<WPARAM>(c)});
    }
  }
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

// Drains the calling thread's queue without blocking. A WM_QUIT is posted again and ends the loop.
// The pre-translate hook may consume a message. Returns the count of messages taken, not counting
// WM_QUIT.
int PumpMessages() {
  int n = 0;
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // leave it for the loop that owns it
      break;
    }
    ++n;
    auto hook = GetPreTranslateHook();
    if (hook && hook(&m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return n;
}

int BeepCount() { return g_beeps.load(); }
// Keeps a local copy and offers the text to the display; GetClipboardText prefers the display's
// text and falls back to this copy.
void SetClipboardText(const std::wstring& t) {
  S().clipboard = t;
  PresenterOfferClipboard(t);
}
std::wstring GetClipboardText() {
  std::wstring other;
  if (PresenterReadClipboard(other)) return other;
  return S().clipboard;
}

}  // namespace ktn::ui
