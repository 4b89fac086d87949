/*
 * Keeps the process-wide registry behind one recursive mutex: a handle table of windows, the
 * top-level stacking list and the window classes. TreeLock exposes that mutex, so callers can hold
 * it across several lookups; the Window pointers that Find returns stay valid under it until
 * Remove. Geometry helpers walk the parent chain from that data: each window's rectangle is
 * relative to its parent's client area, and the client rectangle is relative to the window's own
 * rectangle. ComputeClientRect fills that client rectangle from the window's WM_NCCALCSIZE answer.
 */
#include "windows/WindowTable.h"

#include "controls/Controls.h"

#include <algorithm>

#include <win/HandleTable.h>
#include <win/String.h>

namespace ktn::ui::detail {

namespace {
struct Tables {
  // Recursive, so helpers such as Find and ClientOriginOnScreen can lock again while a caller
  // already holds TreeLock.
  std::recursive_mutex lock;
  HandleTable<Window> windows{0x10000};  // changed only under `lock`
  // The first entry is the front window; Add puts each new top-level window at the front.
  std::vector<HWND> topLevel;
  std::map<std::wstring, std::shared_ptr<WindowClass>> classes;  // upper-cased names
};
Tables& T() {
  static Tables* t = new Tables;  // lives until exit; windows may outlive static destructors
  return *t;
}
}  // namespace

// Only ASCII letters are folded, so class names differing in case elsewhere are different keys.
std::wstring Upper(const std::wstring& s) {
  std::wstring r = s;
  for (auto& c : r)
    if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
  return r;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

std::recursive_mutex& TreeLock() { return T().lock; }

Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard g(T().lock);
  return T().windows.Find(hwnd).get();  // the table keeps it until Remove, under the same lock
}

// The handle is stored in the window once the table has assigned it. Windows without a parent that
// are not message-only join the front of the top-level list.
HWND Add(std::unique_ptr<Window> w) {
  std::lock_guard g(T().lock);
  Window& added = *w;
  auto h = static_cast<HWND>(T().windows.Add(std::move(w)));
  added.handle = h;
  if (!added.parent && !added.messageOnly) T().topLevel.insert(T().topLevel.begin(), h);
  return h;
}

void Remove(HWND hwnd) {
  std::lock_guard g(T().lock);
  std::erase(T().topLevel, hwnd);
  T().windows.Remove(hwnd);
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard g(T().lock);
  std::vector<HWND> all = T().topLevel;
  // top-most windows stay above the others whatever was activated last
  std::stable_partition(all.begin(), all.end(), [](HWND h) {
    Window* w = Find(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
  });
  return all;
}

// Takes no lock and hands out the live list; it is edited under TreeLock, as Add and Remove do.
std::vector<HWND>& TopLevelList() { return T().topLevel; }

namespace {
// Whether the top-level window is owned by the owner, directly or through its own owners.
bool IsOwnedBy(HWND h, HWND owner) {
  // The limit of 64 steps ends the walk if an owner chain loops back on itself.
  for (int depth = 0; depth < 64; ++depth) {
    Window* w = Find(h);
    if (!w || !w->owner) return false;
    if (w->owner == owner) return true;
    h = w->owner;
  }
  return false;
}
}  // namespace

// Moves every window owned by owner to just before it, keeping their order. Example: [O, X, W]
// with W owned by O becomes [W, O, X]. If owner is not in the list, the owned windows go to the
// end.
void KeepOwnedInFront(std::vector<HWND>& list, HWND owner) {
  std::vector<HWND> owned;
  for (HWND h : list)
    if (IsOwnedBy(h, owner)) owned.push_back(h);
  if (owned.empty()) return;
  std::erase_if(list, [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); });
  auto at = std::find(list.begin(), list.end(), owner);
  list.insert(at, owned.begin(), owned.end());
}

std::shared_ptr<WindowClass> FindClass(const std::wstring& name) {
  // The built-in control classes are registered on the first lookup of any class.
  EnsureBuiltinClasses();
  std::lock_guard g(T().lock);
  auto it = T().classes.find(Upper(name));
  return it == T().classes.end() ? nullptr : it->second;
}

void RegisterBuiltinClass(const WindowClass& cls) {
  std::lock_guard g(T().lock);
  T().classes[Upper(cls.name)] = std::make_shared<WindowClass>(cls);
}

void EnsureBuiltinClasses() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterControlClasses(); });
}

// A thick frame comes first, then a fixed frame, then a one-pixel border; the edge styles add to
// that. Example: a captioned, sizable window with a client edge gets the size frame + 2 on each
// side and the caption's height more on top.
RECT FrameInsets(DWORD style, DWORD exStyle) {
  RECT r{0, 0, 0, 0};
  int b = 0;
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXSIZEFRAME);
  else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = GetSystemMetrics(SM_CXFIXEDFRAME);
  else if (style & WS_BORDER)
    b = 1;
  if (exStyle & WS_EX_CLIENTEDGE) b += 2;
  if (exStyle & WS_EX_STATICEDGE) b += 1;
  r.left = r.right = r.top = r.bottom = b;
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += GetSystemMetrics(SM_CYCAPTION);
  return r;
}

// Each level adds its window's position in its parent's client area plus its client offset, until
// a window without a parent.
POINT ClientOriginOnScreen(HWND hwnd) {
  std::lock_guard g(T().lock);
  POINT p{0, 0};
  for (HWND h = hwnd; h;) {
    Window* w = Find(h);
    if (!w) break;
    p.x += w->rect.left + w->client.left;
    p.y += w->rect.top + w->client.top;
    h = w->parent;
  }
  return p;
}

RECT WindowRectOnScreen(HWND hwnd) {
  std::lock_guard g(T().lock);
  Window* w = Find(hwnd);
  if (!w) return RECT{0, 0, 0, 0};
  RECT r = w->rect;
  if (w->parent) {
    POINT o = ClientOriginOnScreen(w->parent);
    OffsetRect(&r, o.x, o.y);
  }
  return r;
}

// Returns nullptr when the chain reaches a handle not in the table.
HWND TopLevelOf(HWND hwnd) {
  std::lock_guard g(T().lock);
  HWND h = hwnd;
  while (Window* w = Find(h)) {
    if (!w->parent) return h;
    h = w->parent;
  }
  return nullptr;
}

bool IsVisibleChain(HWND hwnd) {
  std::lock_guard g(T().lock);
  for (HWND h = hwnd; h;) {
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) return false;
    h = w->parent;
  }
  return hwnd != nullptr;
}

// The lock is released around SendMessageW so the window procedure can run freely. The window is
// looked up again afterwards, in case it was destroyed meanwhile. The result is clamped to a
// non-negative size and stored relative to the window rectangle. Example: window {100,100,300,200}
// with answer {104,130,296,196} stores {4,30,196,96}.
void ComputeClientRect(HWND hwnd) {
  RECT wr;
  {
    std::lock_guard g(T().lock);
    Window* w = Find(hwnd);
    if (!w) return;
    wr = w->rect;
  }
  NCCALCSIZE_PARAMS p{};
  p.rgrc[0] = wr;
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p));
  std::lock_guard g(T().lock);
  if (Window* w = Find(hwnd)) {
    RECT c = p.rgrc[0];
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    OffsetRect(&c, -wr.left, -wr.top);
    w->client = c;
  }
}

}  // namespace ktn::ui::detail
