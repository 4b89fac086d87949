/*
 * Binds C++ window objects to system window handles and routes each window's messages to virtual
 * handlers. A process-wide map ties a handle to the object that owns it, and FromHandle falls back
 * to a per-thread map of wrapper objects for handles no object owns. Creation passes through a
 * thread-local "object being created", which the create hook, installed at start-up, attaches and
 * subclasses with AfxWndProc when the system makes the next window on that thread. AfxWndProc
 * records the message on a per-thread stack and calls WindowProc, whose OnWndMsg decodes it into a
 * handler, offering control notifications to the sending child first. Unhandled messages and the
 * default handlers go through Default() to the replaced window procedure or the system default,
 * while most other members forward to the system call of the same name on m_hWnd.
 */
#include <ui/Wnd.h>

#include <ui/ClientDC.h>
#include <ui/DC.h>
#include <ui/FrameWnd.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/ScrollBar.h>
#include <ui/WindowDC.h>

#include "windows/MessageQueue.h"
#include "windows/WindowHooks.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Recursive because erasing a wrapper in FromHandle runs ~CWnd, which looks the handle up again
// while this thread already holds the lock.
std::recursive_mutex g_mapLock;
std::map<HWND, CWnd*>& Permanent() {
  // Allocated once and never deleted, so the destructors of static objects such as wndTop, run at
  // program exit, still find a live map.
  static auto* m = new std::map<HWND, CWnd*>;
  return *m;
}
// Temporary objects belong to the thread that asked for them, as the
// framework keeps them: another thread's clean-up never frees one in use here.
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
  // Owning pointers: erasing an entry deletes the wrapper, and since a wrapper is never in the
  // permanent map, its destructor leaves the window itself alone.
  thread_local std::map<HWND, std::unique_ptr<CWnd>> m;
  return m;
}

// Set just before the system creates a window; CreateHook takes it for the first window created on
// this thread afterwards.
thread_local CWnd* t_creating = nullptr;
// Stack of the messages AfxWndProc is dispatching on this thread, innermost last; a message sent
// from inside a handler is pushed above the one being handled.
thread_local std::vector<MSG> t_current;

// Pushes for the length of one dispatch and pops in the destructor, so the entry goes even when a
// handler leaves by exception.
struct CurrentMessage {
  explicit CurrentMessage(const MSG& m) { t_current.push_back(m); }
  ~CurrentMessage() { t_current.pop_back(); }
};

// Called with each new window's handle. Clearing t_creating first binds one announced object to
// exactly one window. The object is attached, then AfxWndProc replaces the window procedure and
// the replaced one is kept in m_pfnSuper for DefWindowProc; when the class procedure already was
// AfxWndProc it is not kept, so DefWindowProc falls to the system default instead of calling
// AfxWndProc again.
void CreateHook(HWND hwnd) {
  CWnd* w = t_creating;
  if (!w) return;
  t_creating = nullptr;
  w->Attach(hwnd);
  w->m_pfnSuper =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  if (w->m_pfnSuper == AfxWndProc) w->m_pfnSuper = nullptr;
}

// Offers a queued message to PreTranslateMessage of the owned objects from its target up through
// every parent, and returns true as soon as one of them takes it.
bool PreTranslateHook(MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE; }

// A global whose constructor runs during the program's static initialisation and installs both
// hooks there.
struct Installer {
  Installer() {
    ktn::ui::detail::SetCreateHook(CreateHook);
    ktn::ui::detail::SetPreTranslateHook(PreTranslateHook);
  }
} g_installer;

}  // namespace

namespace ktn::ui::detail {
// CDialog and others create through the system's calls; they announce the object first.
void SetCreatingWindow(CWnd* w) { t_creating = w; }
}  // namespace ktn::ui::detail

// Hands out one class name per distinct combination of style, cursor, brush and icon, registering
// the class the first time. The name is built from the number of classes so far and the style: the
// first combination with style 3 becomes Afx:0:3, a second distinct one with style 3 Afx:1:3. The
// returned pointer points into the string held in the map, whose nodes never move, so it stays
// valid. These classes use DefWindowProcW; AfxWndProc comes in only through the create hook.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex m;
  static std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, std::wstring> names;
  std::lock_guard g(m);
  auto key = std::make_tuple(classStyle, cursor, background, icon);
  auto it = names.find(key);
  if (it != names.end()) return it->second.c_str();
  std::wstring name = L"Afx:" + std::to_wstring(names.size()) + L":" + std::to_wstring(classStyle);
  WNDCLASSEXW wc{sizeof(WNDCLASSEXW), classStyle, DefWindowProcW, 0,      0, nullptr, icon, cursor,
                 background,          nullptr,    name.c_str(),   nullptr};
  RegisterClassExW(&wc);
  return names.emplace(key, name).first->second.c_str();
}

namespace {
// Class CreateEx uses when no class name is given, registered on first use through the
// function-local static, with double-click messages, the arrow cursor and no background brush.
LPCWSTR DefaultClass() {
  static LPCWSTR name = [] {
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW),
                   CS_DBLCLKS,
                   DefWindowProcW,
                   0,
                   0,
                   nullptr,
                   nullptr,
                   LoadCursorW(nullptr, IDC_ARROW),
                   nullptr,
                   nullptr,
                   L"AfxWnd",
                   nullptr};
    RegisterClassExW(&wc);
    return L"AfxWnd";
  }();
  return name;
}
}  // namespace

// Window procedure of every object-backed window. A handle with no permanent object, such as one
// whose object has detached, gets the system default. The message is pushed for Default() with its
// time from GetMessageTime and an empty point.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  if (!w) return DefWindowProcW(hwnd, msg, wParam, lParam);
  CurrentMessage cur(MSG{hwnd, msg, wParam, lParam, GetMessageTime(), {}});
  LRESULT r = w->WindowProc(msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // the object may be gone now (PostNcDestroy); forget the handle in any case
    std::lock_guard g(g_mapLock);
    // Needed when the handler skipped OnNcDestroy's Detach; otherwise the key is already gone and
    // erase does nothing.
    Permanent().erase(hwnd);
  }
  return r;
}

// Objects whose handle is one of the special insert-after values, so SetWindowPos can pass
// after->m_hWnd for them; they are never attached.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;
// Wraps a handle without attaching it: the object is not in the permanent map, so its destructor
// leaves the window alone.
CWnd::CWnd(HWND h) { m_hWnd = h; }

CWnd::~CWnd() {
  // Only the owning object destroys the window. Derived parts are already destroyed here, so the
  // messages DestroyWindow sends reach CWnd's own handlers only.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    if (::IsWindow(h)) {
      // a window must not outlive its object
      ::DestroyWindow(h);
    }
    // Removes the entry in case the destruction path above did not.
    std::lock_guard g(g_mapLock);
    Permanent().erase(h);
  }
}

// Binds the handle to this object, replacing any object held for it before, and drops this
// thread's wrapper for it so FromHandle returns this object from now on. It does not subclass;
// CreateHook and SubclassWindow do that after attaching.
BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd) return FALSE;
  std::lock_guard g(g_mapLock);
  m_hWnd = hwnd;
  Permanent()[hwnd] = this;
  Temporary().erase(hwnd);
  return TRUE;
}

// Removes the entry only while it still names this object, so detaching never unbinds a handle
// that another object has attached since. The window itself is not destroyed.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    std::lock_guard g(g_mapLock);
    auto it = Permanent().find(h);
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard g(g_mapLock);
  auto it = Permanent().find(hwnd);
  return it == Permanent().end() ? nullptr : it->second;
}

// Returns the owning object if there is one, else this thread's wrapper for the handle, made on
// first request. A wrapper pointer is valid only on this thread, and only until a later miss here
// finds its window gone and erases it. Wrappers are plain CWnd, so a dynamic_cast to a derived
// class fails on them.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  std::lock_guard g(g_mapLock);
  auto& t = Temporary();
  if (auto it = t.find(hwnd); it != t.end()) return it->second.get();
  // before making another, drop the temporary objects of windows that are gone
  for (auto it = t.begin(); it != t.end();) it = ::IsWindow(it->first) ? std::next(it) : t.erase(it);
  return t.emplace(hwnd, std::make_unique<CWnd>(hwnd)).first->second.get();
}

CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
// No desktop window object exists here: always null.
CWnd* CWnd::GetDesktopWindow() { return nullptr; }
CWnd* CWnd::WindowFromPoint(POINT pt) { return FromHandle(::WindowFromPoint(pt)); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Always adds WS_CHILD, so this overload makes child windows only.
BOOL CWnd::Create(LPCWSTR className, LPCWSTR name, DWORD style, const RECT& r, CWnd* parent, UINT id, LPVOID param) {
  return CreateEx(0, className, name, style | WS_CHILD, r, parent, id, param);
}

// Converts the rectangle to position and size: {10,20,110,70} becomes x 10, y 20, width 100,
// height 50. The id goes in as the menu handle only for child styles, where the system reads it as
// the control id; other windows get a null menu.
BOOL CWnd::CreateEx(DWORD ex, LPCWSTR className, LPCWSTR name, DWORD style, const RECT& r, CWnd* parent, UINT id,
                    LPVOID param) {
  return CreateEx(ex, className, name, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  parent ? parent->m_hWnd : nullptr,
                  (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr, param);
}

// PreCreateWindow may change any field of cs, and the window is made from what it leaves. On
// refusal PostNcDestroy runs as after a destroyed window and nothing is created. t_creating is
// reset after the call so an announcement the hook never took cannot bind a later window to this
// object; m_hWnd is set by the hook, not from the returned handle.
BOOL CWnd::CreateEx(DWORD ex, LPCWSTR className, LPCWSTR name, DWORD style, int x, int y, int w, int h, HWND parent,
                    HMENU idOrMenu, LPVOID param) {
  CREATESTRUCT cs{param,
                  nullptr,
                  idOrMenu,
                  parent,
                  h,
                  w,
                  y,
                  x,
                  static_cast<LONG>(style),
                  name,
                  className ? className : DefaultClass(),
                  ex};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  t_creating = this;
  HWND hwnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  t_creating = nullptr;
  return hwnd != nullptr;
}

// FALSE without a handle; otherwise WM_NCDESTROY, reaching OnNcDestroy, detaches the object.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// Takes over an existing window: attach, let PreSubclassWindow run while the old procedure is
// still in place, then install AfxWndProc. The previous procedure is kept for DefWindowProc only
// when it differs from AfxWndProc, so subclassing twice does not make the window call itself.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return h ? SubclassWindow(h) : FALSE;
}

// Puts back the procedure saved at subclassing, if any, and detaches, returning the handle; a
// window whose class procedure was AfxWndProc keeps it.
HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* found = nullptr;
  // the outermost frame window among this window, its parents and owners
  for (HWND h = m_hWnd; h;) {
    // Only owned objects count. Each step goes to the parent, or from a top-level window to its
    // owner, and a frame found later replaces an earlier one: a view in a child frame inside a
    // main frame yields the main frame.
    if (auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) found = f;
    HWND p = ::GetParent(h);
    if (!p) p = ::GetWindow(h, GW_OWNER);
    h = p;
  }
  return found;
}

// Searches the parents only, starting above this window, so a frame never returns itself and
// owners are not followed.
CFrameWnd* CWnd::GetParentFrame() const {
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return f;
  return nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id.
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, id)); }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* ctl, BOOL prev) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, ctl ? ctl->m_hWnd : nullptr, prev));
}
BOOL CWnd::IsChild(const CWnd* w) const { return w && ::IsChild(m_hWnd, w->m_hWnd); }
// The old parent comes back as its object, or a wrapper when no object owns it.
CWnd* CWnd::SetParent(CWnd* p) { return FromHandle(::SetParent(m_hWnd, p ? p->m_hWnd : nullptr)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

// Applies remove then add, so a bit in both ends up set. When the value would not change nothing
// is written and FALSE is returned, e.g. 0x10 with remove 0x10 and add 0x10 stays 0x10. A nonzero
// flags value triggers a SetWindowPos that neither moves, sizes, reorders nor activates, so only
// those flags, such as SWP_FRAMECHANGED, take effect.
static BOOL Modify(HWND h, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD s = static_cast<DWORD>(::GetWindowLongW(h, index));
  DWORD n = (s & ~remove) | add;
  if (s == n) return FALSE;
  ::SetWindowLongW(h, index, static_cast<LONG>(n));
  if (flags) ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
BOOL CWnd::ModifyStyle(DWORD r, DWORD a, UINT f) { return Modify(m_hWnd, GWL_STYLE, r, a, f); }
BOOL CWnd::ModifyStyleEx(DWORD r, DWORD a, UINT f) { return Modify(m_hWnd, GWL_EXSTYLE, r, a, f); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

void CWnd::SetWindowText(LPCWSTR t) { ::SetWindowTextW(m_hWnd, t); }
int CWnd::GetWindowText(LPWSTR b, int n) const { return ::GetWindowTextW(m_hWnd, b, n); }
// The buffer is one longer than the reported length for the terminator, and the string is cut at
// the first null because the text can get shorter between the two calls.
void CWnd::GetWindowText(CString& t) const {
  int n = ::GetWindowTextLengthW(m_hWnd);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  ::GetWindowTextW(m_hWnd, s.data(), n + 1);
  s.resize(wcslen(s.c_str()));
  t = CString(s);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCWSTR t) { ::SetDlgItemTextW(m_hWnd, id, t); }
// Clears t first, so a missing control yields an empty string and 0; the text is read through the
// control's object or a wrapper.
int CWnd::GetDlgItemText(int id, CString& t) const {
  t.Empty();
  HWND c = ::GetDlgItem(m_hWnd, id);
  if (!c) return 0;
  FromHandle(c)->GetWindowText(t);
  return t.GetLength();
}
// Signed mode reinterprets the bits: 4294967295 is written as -1.
void CWnd::SetDlgItemInt(int id, UINT v, BOOL isSigned) {
  CString s;
  if (isSigned)
    s.Format(L"%d", static_cast<int>(v));
  else
    s.Format(L"%u", v);
  SetDlgItemText(id, s);
}
// Text is trimmed first. ok gets FALSE and 0 is returned for empty text, text with anything after
// the number, numbers beyond long long, or values outside the asked type. Signed "-5" gives
// 4294967291, the bits of -5, while unsigned "-5" and "12a" both fail.
UINT CWnd::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  wchar_t* end = nullptr;
  // wcstoll sets errno only on failure, so a stale ERANGE is cleared first.
  errno = 0;
  long long v = wcstoll(s, &end, 10);
  // the whole text is a number that the asked type holds
  bool good = !s.IsEmpty() && end && *end == 0 && errno != ERANGE &&
              (isSigned ? std::in_range<int>(v) : std::in_range<UINT>(v));
  if (ok) *ok = good;
  return good ? static_cast<UINT>(v) : 0;
}
void CWnd::CheckDlgButton(int id, UINT c) { ::CheckDlgButton(m_hWnd, id, c); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::SetFont(CFont* f, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(f ? f->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// A RECT is laid out as two POINTs, top-left then bottom-right, so mapping two points converts the
// whole rectangle.
void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2); }
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2); }
void CWnd::MapWindowPoints(CWnd* to, LPRECT r) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(r), 2);
}
void CWnd::MapWindowPoints(CWnd* to, LPPOINT p, UINT n) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, p, n);
}
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}
// Accepts the special values cast to a pointer as well as ordinary objects, including wndTop and
// the like, whose handle is the special value.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  HWND a = nullptr;
  if (after == reinterpret_cast<const CWnd*>(HWND_TOP) || after == reinterpret_cast<const CWnd*>(HWND_BOTTOM) ||
      after == reinterpret_cast<const CWnd*>(HWND_TOPMOST) || after == reinterpret_cast<const CWnd*>(HWND_NOTOPMOST))
    a = reinterpret_cast<HWND>(const_cast<CWnd*>(after));
  else
    a = after ? after->m_hWnd : nullptr;
  return ::SetWindowPos(m_hWnd, a, x, y, cx, cy, flags);
}
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::EnableWindow(BOOL e) { return ::EnableWindow(m_hWnd, e); }
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }
// Centres within the screen by default, within the owner (alt if given, else the system owner) for
// a top-level window, and within the parent's client area for a child, where alt is ignored. A 400
// by 300 window with no owner on a 1920 by 1080 screen moves to 760, 390; the size stays.
void CWnd::CenterWindow(CWnd* alt) {
  CRect r, o(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  GetWindowRect(&r);
  HWND owner = alt ? alt->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (GetStyle() & WS_CHILD) {
    owner = ::GetParent(m_hWnd);
    ::GetClientRect(owner, &o);
  } else if (owner) {
    ::GetWindowRect(owner, &o);
  }
  ::SetWindowPos(m_hWnd, nullptr, o.left + (o.Width() - r.Width()) / 2, o.top + (o.Height() - r.Height()) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
int CWnd::SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }
// Returns TRUE for any non-null info, whatever the system call did.
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  if (!info) return FALSE;
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  return TRUE;
}
// Fills cbSize and fMask itself, so callers supply only the mask.
BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
BOOL CWnd::EnableScrollBar(int bar, UINT arrows) { return ::EnableScrollBar(m_hWnd, static_cast<UINT>(bar), arrows); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
void CWnd::GotoDlgCtrl(CWnd* c) {
  if (c) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c->m_hWnd), TRUE);
}

void CWnd::Invalidate(BOOL e) { ::InvalidateRect(m_hWnd, nullptr, e); }
void CWnd::InvalidateRect(LPCRECT r, BOOL e) { ::InvalidateRect(m_hWnd, r, e); }
void CWnd::ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, HRGN rgn, UINT f) { return ::RedrawWindow(m_hWnd, r, rgn, f); }
// Allocates a CDC on every call; it must come back through ReleaseDC, which releases the device
// context and deletes the object.
CDC* CWnd::GetDC() {
  auto* dc = new CDC;
  dc->Attach(::GetDC(m_hWnd));
  return dc;
}
CDC* CWnd::GetWindowDC() {
  auto* dc = new CDC;
  dc->Attach(::GetWindowDC(m_hWnd));
  return dc;
}
int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  int r = ::ReleaseDC(m_hWnd, dc->Detach());
  delete dc;
  return r;
}
// Returns the previous icon of that size, as WM_SETICON answers.
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL));
}

LRESULT CWnd::SendMessage(UINT m, WPARAM w, LPARAM l) const { return ::SendMessageW(m_hWnd, m, w, l); }
BOOL CWnd::PostMessage(UINT m, WPARAM w, LPARAM l) const { return ::PostMessageW(m_hWnd, m, w, l); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT m, WPARAM w, LPARAM l) const {
  return ::SendMessageW(::GetDlgItem(m_hWnd, id), m, w, l);
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// ---- modal loops --------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD) {
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  HWND self = m_hWnd;
  // The loop watches the copied handle: once the window is gone it ends without calling
  // ContinueModal, since the object may be gone as well. PreTranslateMessage is offered only from
  // the message's window up to this one.
  ktn::ui::RunModalLoop(
      self, [this, self] { return !::IsWindow(self) || !ContinueModal(); },
      [self](MSG* m) { return WalkPreTranslateTree(self, m) != FALSE; });
  // Touches the object only while its window still exists, for the same reason.
  if (::IsWindow(self)) m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// Always records the result. Only the first call while the loop runs clears the flag and posts
// WM_NULL, a message with no effect, so the window's thread has something to process after the
// change; later calls only replace the result.
void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
  }
}

// ---- the message path -----------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(msg, wParam, lParam, &r)) r = DefWindowProc(msg, wParam, lParam);
  return r;
}

// Passes on to the procedure replaced at subclassing, else to the system default.
LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, msg, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

// Innermost message being dispatched on this thread, null outside any; the pointer is into the
// stack and becomes invalid once a nested message is pushed.
const MSG* CWnd::GetCurrentMessage() { return t_current.empty() ? nullptr : &t_current.back(); }

// Replays default processing for the current message with its original arguments, ignoring what a
// handler passes or changes. The copy is taken because DefWindowProc can send nested messages
// whose push may move the vector's elements. Returns 0 outside a dispatch, such as when OnWndMsg
// is called directly.
LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  if (!m) return 0;
  MSG copy = *m;
  return DefWindowProc(copy.message, copy.wParam, copy.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Asks each owned object in turn from the message's window up through its parents, skipping
// windows without one; the stop window is asked before the walk ends, and a null stop walks to the
// top-level window.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = FromHandlePermanent(h))
      if (w->PreTranslateMessage(msg)) return TRUE;
    if (h == stop) break;
  }
  return FALSE;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
// By default a child answers a notification it sent only through its reflected handlers.
BOOL CWnd::OnChildNotify(UINT msg, WPARAM w, LPARAM l, LRESULT* r) { return ReflectChildNotify(msg, w, l, r); }
BOOL CWnd::OnReflectedCommand(UINT, LRESULT*) { return FALSE; }
BOOL CWnd::OnReflectedNotify(NMHDR*, LRESULT*) { return FALSE; }
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }
BOOL CWnd::OnReflectedDrawItem(LPDRAWITEMSTRUCT) { return FALSE; }

// Hands a child's notification to the child's own handlers. The colour type is the offset from
// WM_CTLCOLORMSGBOX, which matches the CTLCOLOR_ values: WM_CTLCOLORSTATIC gives 6,
// CTLCOLOR_STATIC. A null brush means not handled, so the parent still processes the message.
BOOL CWnd::ReflectChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_COMMAND:
      return OnReflectedCommand(HIWORD(wParam), result);
    case WM_NOTIFY:
      return OnReflectedNotify(reinterpret_cast<NMHDR*>(lParam), result);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORMSGBOX: {
      CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
      HBRUSH b = CtlColor(dc, msg - WM_CTLCOLORMSGBOX);
      if (!b) return FALSE;
      if (result) *result = reinterpret_cast<LRESULT>(b);
      return TRUE;
    }
    case WM_DRAWITEM:
      return OnReflectedDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  }
  return FALSE;
}

// Returns TRUE with the handler's answer in *result when result is non-null; FALSE leaves result
// untouched and the message to DefWindowProc. Messages from a control are offered first to that
// control's own object, if it has one other than this, through OnChildNotify; a child that handles
// one ends processing here.
BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  // Reads signed coordinates, so points left of or above the origin stay negative.
  auto pt = [&] { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); };
  switch (msg) {
    case WM_COMMAND: {
      // Menu and accelerator commands carry no control handle and go straight to OnCommand.
      HWND ctl = reinterpret_cast<HWND>(lParam);
      if (ctl)
        if (CWnd* child = FromHandlePermanent(ctl); child && child != this)
          if (child->OnChildNotify(msg, wParam, lParam, &r)) break;
      if (!OnCommand(wParam, lParam)) return FALSE;
      break;
    }
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      if (nm && nm->hwndFrom)
        if (CWnd* child = FromHandlePermanent(nm->hwndFrom); child && child != this)
          if (child->OnChildNotify(msg, wParam, lParam, &r)) break;
      if (!OnNotify(wParam, lParam, &r)) return FALSE;
      break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORMSGBOX: {
      HWND ctl = reinterpret_cast<HWND>(lParam);
      if (ctl && ctl != m_hWnd)
        if (CWnd* child = FromHandlePermanent(ctl))
          if (child->OnChildNotify(msg, wParam, lParam, &r)) break;
      // Colour messages count as handled in every case: without a child's answer the brush comes
      // from OnCtlColor, whose default asks default processing.
      r = reinterpret_cast<LRESULT>(
          OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(ctl), msg - WM_CTLCOLORMSGBOX));
      break;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      if (dis && dis->hwndItem && dis->CtlType != ODT_MENU)  // a menu's item names its menu, not a window
        if (CWnd* child = FromHandlePermanent(dis->hwndItem); child && child != this)
          if (child->OnChildNotify(msg, wParam, lParam, &r)) {
            // A reflected drawing answers TRUE whatever the child's handler put in r.
            r = TRUE;
            break;
          }
      OnDrawItem(static_cast<int>(wParam), dis);
      r = TRUE;
      break;
    }
    case WM_MEASUREITEM:
      OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      r = TRUE;
      break;
    case WM_CREATE:
      r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_NCDESTROY:
      OnNcDestroy();
      break;
    case WM_CLOSE:
      OnClose();
      break;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case WM_SIZING:
      OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));
      r = TRUE;
      break;
    case WM_MOVE:
      // Cast through short so a position left of or above the origin stays negative: x -10 arrives
      // as 0xFFF6 and becomes -10.
      OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_ERASEBKGND:
      r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
      break;
    case WM_NCPAINT:
      OnNcPaint();
      break;
    case WM_NCHITTEST:
      r = OnNcHitTest(pt());
      break;
    case WM_TIMER:
      OnTimer(wParam);
      break;
    case WM_SHOWWINDOW:
      OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      break;
    case WM_SETFOCUS:
      OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      break;
    case WM_KILLFOCUS:
      OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      break;
    case WM_ENABLE:
      OnEnable(static_cast<BOOL>(wParam));
      break;
    case WM_SETCURSOR:
      r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), pt());
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<UINT>(wParam), pt());
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<UINT>(wParam), pt());
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(static_cast<UINT>(wParam), pt());
      break;
    case WM_RBUTTONDOWN:
      OnRButtonDown(static_cast<UINT>(wParam), pt());
      break;
    case WM_RBUTTONUP:
      OnRButtonUp(static_cast<UINT>(wParam), pt());
      break;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(static_cast<UINT>(wParam), pt());
      break;
    case WM_MBUTTONDOWN:
      OnMButtonDown(static_cast<UINT>(wParam), pt());
      break;
    case WM_MBUTTONUP:
      OnMButtonUp(static_cast<UINT>(wParam), pt());
      break;
    case WM_MOUSEWHEEL:
      // The delta is the signed high word, e.g. -120 for one notch towards the user.
      r = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt());
      break;
    case WM_MOUSEHOVER:
      OnMouseHover(static_cast<UINT>(wParam), pt());
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
      break;
    case WM_NCLBUTTONDOWN:
      OnNcLButtonDown(static_cast<UINT>(wParam), pt());
      break;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_GETDLGCODE:
      r = OnGetDlgCode();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The window's own scroll bars send lParam 0 and wrappers are plain CWnd, so bar is non-null
      // only for a scroll-bar control with its own CScrollBar object.
      auto* bar = dynamic_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam)));
      if (msg == WM_HSCROLL)
        OnHScroll(LOWORD(wParam), HIWORD(wParam), bar);
      else
        OnVScroll(LOWORD(wParam), HIWORD(wParam), bar);
      break;
    }
    case WM_QUERYDRAGICON:
      r = reinterpret_cast<LRESULT>(OnQueryDragIcon());
      break;
    case WM_SYSCOMMAND:
      OnSysCommand(static_cast<UINT>(wParam), lParam);
      break;
    case WM_CONTEXTMENU:
      OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), pt());
      break;
    case WM_COPYDATA:
      r = OnCopyData(FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
      break;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HANDLE>(wParam));
      break;
    default:
      return FALSE;
  }
  if (result) *result = r;
  return TRUE;
}

// ---- default handlers: the window's own processing -----------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Each default handler ignores its arguments and calls Default(), which replays the current
// message, so a derived handler that changes its arguments before calling the base version does
// not pass the changes on.
void CWnd::OnDestroy() { Default(); }
// Order matters: default processing runs while the window is still subclassed, then the old
// procedure is put back, the object detached, and PostNcDestroy called last, since the object may
// not exist after it and nothing here touches it again.
void CWnd::OnNcDestroy() {
  Default();
  HWND h = m_hWnd;
  if (m_pfnSuper) {
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
  }
  Detach();
  PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcPaint() { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// Sends WM_DRAWITEM on to default processing; OnWndMsg answers TRUE regardless.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnDropFiles(HANDLE) { Default(); }
