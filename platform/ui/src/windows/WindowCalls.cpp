// Creating and destroying windows, the window tree, window data, properties
// and text.
#include "windows/WindowTable.h"

#include "menus/SystemMenu.h"
#include "windows/MessageQueue.h"
#include "windows/WindowHooks.h"

#include <ui/WinHook.h>
#include <ui/WinMenu.h>

#include <algorithm>
#include <cstring>

using namespace ktn::ui::detail;

namespace ktn::ui::detail {
namespace {
// Called with each new window after the CBT hook has accepted it and before WM_NCCREATE is sent.
CreateHook g_createHook = nullptr;
}
void SetCreateHook(CreateHook hook) { g_createHook = hook; }
}  // namespace ktn::ui::detail

namespace {

// Given as x or width, this value asks for the default placement or size.
constexpr int kUseDefault = static_cast<int>(0x80000000);

std::wstring ClassNameOf(LPCWSTR name) {
  if (!name) return L"";
  // An integer atom becomes "#" followed by its number (atom 5 becomes "#5"), so atoms and strings
  // are looked up by name in one way.
  if (IS_INTRESOURCE(name)) {
    return L"#" + std::to_wstring(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
  }
  return name;
}

ATOM RegisterClassCommon(const WindowClass& c) {
  if (c.name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  EnsureBuiltinClasses();
  // A name is refused only when a class of that name exists with the same non-null instance;
  // otherwise it goes on to RegisterBuiltinClass.
  if (auto existing = FindClass(c.name); existing && existing->instance == c.instance && c.instance) {
    SetLastError(1410);  // class already exists
    return 0;
  }
  RegisterBuiltinClass(c);
  // Each successful registration gets the next counter value. Class lookups go by name, never by
  // this atom.
  static ATOM next = 0xC100;
  return next++;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || !wc->lpszClassName) return 0;
  WindowClass c;
  c.name = ClassNameOf(wc->lpszClassName);
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.wndExtra = wc->cbWndExtra;
  c.instance = wc->hInstance;
  c.icon = wc->hIcon;
  c.cursor = wc->hCursor;
  c.background = wc->hbrBackground;
  return RegisterClassCommon(c);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) return 0;
  // The fields are copied in order and the small icon is left null. RegisterClassExW does not read
  // cbClsExtra or lpszMenuName.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR, HINSTANCE) { return TRUE; }

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
  auto c = FindClass(ClassNameOf(className));
  // The class extra bytes come back as 0, and lpszClassName is the caller's own pointer.
  if (!c || !wc) return FALSE;
  *wc = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style,      c->proc, 0,         c->wndExtra, c->instance, c->icon,
                    c->cursor,           c->background, nullptr, className, nullptr};
  return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  auto cls = FindClass(ClassNameOf(className));
  if (!cls) {
    SetLastError(1407);  // cannot find window class
    return nullptr;
  }
  // A message-only window is never a child or visible, and it has no parent.
  bool messageOnly = parent == HWND_MESSAGE;
  if (messageOnly) {
    style &= ~(WS_CHILD | WS_VISIBLE);
    parent = nullptr;
  }
  // A child window needs an existing parent; otherwise nothing is created.
  if ((style & WS_CHILD) && !IsWindow(parent)) {
    SetLastError(1406);  // cannot create a top-level child window
    return nullptr;
  }
  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style;
  w->exStyle = exStyle;
  w->instance = instance;
  w->text = windowName ? windowName : L"";
  w->thread = std::this_thread::get_id();
  w->messageOnly = messageOnly;
  CurrentQueue();  // the thread has a queue from its first window on, so others can send to it at once
  // A negative wndExtra gives no extra bytes.
  w->extra.assign(static_cast<size_t>(std::max(cls->wndExtra, 0)), 0);
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child window, the menu argument carries its control id. A top-level window given a
    // parent is owned instead, by that parent's top-level window.
    w->id = reinterpret_cast<LONG_PTR>(menuOrId);
  } else if (parent) {
    w->owner = TopLevelOf(parent);
  }
  // A default x sets both x and y to 40, whatever y was passed. A default width gives 480 by 360,
  // whatever height was passed.
  if (x == kUseDefault) x = y = 40;
  if (width == kUseDefault) {
    width = 480;
    height = 360;
  }
  // Only the exStyle reported in CREATESTRUCTW gains WS_EX_WINDOWEDGE; w->exStyle was stored
  // above.
  if ((style & (WS_CHILD | WS_POPUP)) == 0) exStyle |= WS_EX_WINDOWEDGE;
  w->rect = RECT{x, y, x + width, y + height};
  w->normalRect = w->rect;
  HWND hwnd;
  {
    std::lock_guard g(TreeLock());
    // The window is linked into the table and into its parent's children under one lock, so other
    // threads never see it half linked.
    hwnd = Add(std::move(w));
    if (Window* pw = Find(parent); pw && (style & WS_CHILD)) pw->children.push_back(hwnd);  // bottom of the Z order
  }
  // The size and position fields hold the values after defaults were applied.
  CREATESTRUCTW cs{param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  // The window is already in the table while the CBT hook runs, so the hook can use its handle. A
  // nonzero answer unlinks and removes it without any message being sent.
  if (ktn::ui::detail::RunHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                                reinterpret_cast<LPARAM>(&cbt))) {
    // a hook refused the window
    {
      std::lock_guard g(TreeLock());
      if (Window* pw = Find(parent)) std::erase(pw->children, hwnd);
      Remove(hwnd);
    }
    return nullptr;
  }
  if (g_createHook) g_createHook(hwnd);
  // For a top-level window, a menu handle is kept as the "ktn.menu" property; for a child window,
  // the same argument is the id.
  if (!(style & WS_CHILD) && menuOrId && IsMenu(menuOrId)) SetPropW(hwnd, L"ktn.menu", menuOrId);  // its menu bar

  // If WM_NCCREATE answers 0 or WM_CREATE answers -1, the window is destroyed through
  // DestroyWindow and creation gives null.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The client rectangle is computed between the two creation messages, so WM_CREATE already sees
  // the client area.
  ComputeClientRect(hwnd);
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The window procedure may have destroyed the window while handling WM_CREATE.
  if (!IsWindow(hwnd)) return nullptr;
  RECT cr;
  GetClientRect(hwnd, &cr);
  // The client rectangle starts at (0, 0), so its right and bottom edges are the client width and
  // height.
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
  RECT wr;
  {
    std::lock_guard g(TreeLock());
    Window* pw = Find(hwnd);
    if (!pw) return nullptr;
    wr = pw->rect;
    // WM_MOVE carries the client area's corner, which is the window's corner plus the client
    // offset. A window at (40, 40) with its client area at (4, 23) gives (44, 63).
    wr.left += pw->client.left;
    wr.top += pw->client.top;
  }
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(wr.left, wr.top));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && parent)
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(reinterpret_cast<LONG_PTR>(menuOrId))),
                 reinterpret_cast<LPARAM>(hwnd));
  // The style bit is cleared first so that ShowWindow starts from a hidden window.
  if (style & WS_VISIBLE) {
    {
      std::lock_guard g(TreeLock());
      if (Window* pw = Find(hwnd)) pw->style &= ~WS_VISIBLE;
    }
    ShowWindow(hwnd, SW_SHOW);
  }
  // This gives null when anything done while showing destroyed the window.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

// WM_DESTROY reaches a parent before its children. The child list is copied after the parent's
// handler has run, and each child is checked again before its turn.
void SendDestroy(HWND hwnd) {
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    std::lock_guard g(TreeLock());
    if (Window* w = Find(hwnd)) kids = w->children;
  }
  for (HWND c : kids)
    if (IsWindow(c)) SendDestroy(c);
}

// Freeing runs bottom up: children get WM_NCDESTROY and are freed before their parent. The window
// is unlinked from its parent and removed under one lock.
void FreeWindow(HWND hwnd) {
  std::vector<HWND> kids;
  {
    std::lock_guard g(TreeLock());
    if (Window* w = Find(hwnd)) kids = w->children;
  }
  for (HWND c : kids) FreeWindow(c);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  ForgetSystemMenu(hwnd);
  KillWindowTimers(hwnd);
  ForgetWindowInput(hwnd);
  DropWindowSurface(hwnd);
  std::lock_guard g(TreeLock());
  if (Window* w = Find(hwnd)) {
    if (Window* p = Find(w->parent)) std::erase(p->children, hwnd);
  }
  Remove(hwnd);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    // A second call while the window is being destroyed returns TRUE without doing anything; an
    // unknown handle gives FALSE.
    if (!w || w->destroying) return w ? TRUE : FALSE;
  }
  // A CBT hook answering nonzero stops the destruction. The destroying flag is not set yet, so a
  // later call can try again.
  if (ktn::ui::detail::RunHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;
  bool topLevel;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return TRUE;
    // The flag is set before any message is sent, so a DestroyWindow made from a handler returns
    // at once.
    w->destroying = true;
    topLevel = !w->parent;
  }
  // owned top-level windows go first
  if (topLevel) {
    // Owned top-level windows are destroyed first. Each one is checked again before its turn,
    // since destroying one may already have destroyed another.
    std::vector<HWND> owned;
    {
      std::lock_guard g(TreeLock());
      for (HWND h : TopLevelList())
        if (Window* o = Find(h); o && o->owner == hwnd) owned.push_back(h);
    }
    for (HWND h : owned) {
      bool pending;
      {
        std::lock_guard g(TreeLock());
        Window* o = Find(h);
        pending = o && !o->destroying;
      }
      if (pending) DestroyWindow(h);
    }
  }
  // The parent hears of a child's end before the child is hidden.
  HWND parent;
  LONG_PTR id;
  bool notify;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return TRUE;
    parent = w->parent;
    id = w->id;
    notify = !(w->exStyle & WS_EX_NOPARENTNOTIFY);
  }
  // wParam carries only the low word of the child's id.
  if (parent && notify)
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, LOWORD(id)), reinterpret_cast<LPARAM>(hwnd));
  // The parent's handler may have destroyed the window.
  if (!IsWindow(hwnd)) return TRUE;
  bool visible;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    visible = w && (w->style & WS_VISIBLE);
  }
  // The window is hidden without being moved, sized, reordered or activated.
  if (visible)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  LeaveWindowInput(hwnd);
  SendDestroy(hwnd);
  // The WM_DESTROY handlers may already have freed the window.
  if (IsWindow(hwnd)) FreeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  // Only parent links are followed, so an owned popup is never a child of its owner.
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // A child window gives its parent and a popup gives its owner. An overlapped window gives null,
  // even when it is owned.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

// An unknown or null new parent makes the window top-level. Either way it goes to the front of its
// new list, and WS_CHILD is left as it was. The old parent comes back, which is null when the
// window was top-level.
HWND SetParent(HWND hwnd, HWND newParent) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  HWND old = w->parent;
  if (Window* p = Find(old))
    std::erase(p->children, hwnd);
  else
    std::erase(TopLevelList(), hwnd);
  if (Window* p = Find(newParent)) {
    w->parent = newParent;
    // The front of a child list is the top of the Z order; new children are appended at its
    // bottom.
    p->children.insert(p->children.begin(), hwnd);
  } else {
    w->parent = nullptr;
    TopLevelList().insert(TopLevelList().begin(), hwnd);
  }
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent;
    case GA_ROOT:
      return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      // Owners are followed up from the top-level window until one has no owner.
      HWND h = TopLevelOf(hwnd);
      while (Window* t = Find(h)) {
        if (!t->owner) break;
        h = t->owner;
      }
      return h;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // GW_CHILD gives the front child, which is the top of its Z order.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  const std::vector<HWND>* siblings = nullptr;
  std::vector<HWND> topLevel;
  if (Window* p = Find(w->parent)) {
    siblings = &p->children;
  } else {
    topLevel = TopLevelWindows();  // in the Z order GetTopWindow starts: top-most windows first
    siblings = &topLevel;
  }
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  // A window that is not found among its siblings gives null.
  if (it == siblings->end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      return (it + 1) == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings->begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    auto tl = TopLevelWindows();
    return tl.empty() ? nullptr : tl.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

// No desktop window exists, so this always gives null.
HWND GetDesktopWindow() { return nullptr; }

// Only direct children are searched, from the top of the Z order, and the first whose id matches
// as an int is returned.
HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard g(TreeLock());
  Window* w = Find(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = Find(c); cw && static_cast<int>(cw->id) == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  std::lock_guard g(TreeLock());
  for (HWND h : TopLevelList()) {
    Window* w = Find(h);
    if (!w) continue;
    // The class name is compared without regard to case and the window name exactly. A null
    // argument matches any window, and the first match in top-level list order wins.
    if (className && !EqualNoCase(w->cls->name, ClassNameOf(className))) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::thread::id thread;
  {
    std::lock_guard g(TreeLock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    thread = w->thread;
  }
  // Every window reports process 1.
  if (processId) *processId = 1;
  std::shared_ptr<ThreadQueue> q = QueueOfThread(thread);
  // The thread id comes from the owning thread's queue, and is 0 once that thread has no queue.
  return q ? q->threadId : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID:
      return w->id;
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // This is the parent for a child window and the owner otherwise.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
  }
  // A non-negative index is a byte offset into the extra bytes, and a whole LONG_PTR must fit.
  // With 16 extra bytes and an 8-byte LONG_PTR, 8 is the highest index that works. memcpy also
  // reads unaligned offsets.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = nullptr;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The old value is read first, and that read takes and lets go of the lock itself.
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    // The WM_STYLECHANGING handler may rewrite newStyle, and the rewritten value is what gets
    // stored.
    struct {
      DWORD oldStyle, newStyle;
    } ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
    SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
      std::lock_guard g(TreeLock());
      // A window destroyed during WM_STYLECHANGING gives 0 and gets no WM_STYLECHANGED.
      if (!(w = Find(hwnd))) return 0;
      if (index == GWL_STYLE)
        w->style = ss.newStyle;
      else
        w->exStyle = ss.newStyle;
    }
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return old;
  }
  // The other indexes are set under the lock, and no message is sent.
  std::lock_guard g(TreeLock());
  if (!(w = Find(hwnd))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_ID:
      w->id = value;
      return old;
    case GWLP_USERDATA:
      w->userData = value;
      return old;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  LONG_PTR v = value;
  // Styles pass through DWORD so a high bit is not sign-extended: 0x80000000 stays 0x80000000
  // rather than filling the upper half.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) v = static_cast<LONG_PTR>(static_cast<DWORD>(value));
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, v));
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  const std::wstring& n = w->cls->name;
  // At most size - 1 characters are copied, then a terminator. With a size of 4, "Button" gives
  // "But" and returns 3.
  int count = std::min(static_cast<int>(n.size()), size - 1);
  std::wmemcpy(buffer, n.c_str(), count);
  buffer[count] = 0;
  return count;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  // Only GCLP_HCURSOR is answered; any other index gives 0.
  if (!w || index != GCLP_HCURSOR) return 0;
  return reinterpret_cast<ULONG_PTR>(w->cls->cursor);
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w || index != GCLP_HCURSOR) return 0;
  auto old = reinterpret_cast<ULONG_PTR>(w->cls->cursor);
  // The cursor is stored on the class, so every window of that class sees the change.
  w->cls->cursor = reinterpret_cast<HCURSOR>(value);
  return old;
}

namespace {
// A window's property by name (an atom or a string), without regard to case.
auto FindProp(Window* w, LPCWSTR name) {
  // Atom names become "#" strings as class names do, and names are compared without regard to
  // case.
  std::wstring key = ClassNameOf(name);
  return std::find_if(w->props.begin(), w->props.end(), [&](const auto& p) { return EqualNoCase(p.first, key); });
}
}  // namespace

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w || !name) return FALSE;
  // Setting a name that already exists replaces its data instead of adding a second entry.
  if (auto it = FindProp(w, name); it != w->props.end())
    it->second = data;
  else
    w->props.emplace_back(ClassNameOf(name), data);
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = FindProp(w, name);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = FindProp(w, name);
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  // A null text is sent as an empty string, and the handler's answer to WM_SETTEXT is returned.
  return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is emptied first, so an invalid window leaves an empty string in it.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // A missing control also leaves the buffer empty.
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, buffer, size));
}
