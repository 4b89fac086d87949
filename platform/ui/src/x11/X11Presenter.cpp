#include "x11/X11Presenter.h"
#include "x11/X11TrayIcons.h"

#include "windows/Caret.h"
#include "painting/GdiObjects.h"
#include "windows/MessageQueue.h"
#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"
#include "x11/X11Cursors.h"
#include "x11/X11DragDrop.h"
#include "x11/X11Clipboard.h"
#include "x11/X11InputMethod.h"
#include "x11/X11Keys.h"
#include "x11/X11WindowIcons.h"

#include <ui/DropFiles.h>
#include "x11/X11Layered.h"
#include "x11/X11PointerGrab.h"
#include "x11/X11Scale.h"

#include <win/CodePage.h>
#include <win/String.h>

#include <ui/PixelRatio.h>

#include <cairo-xcb.h>
// the XKB header names a field `explicit`, a word of C++
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <unistd.h>

namespace ktn::ui::detail {

// A top-level window as the display shows it.
struct X11Presenter::Shown {
  HWND hwnd = nullptr;
  std::thread::id thread;
  xcb_window_t xid = 0;
  bool overrideRedirect = false;
  RECT insets{};  // the window's own frame, left out of the display window
  RECT area{};    // the display window's place on the screen, as last asked or told
  bool mapped = false;
  bool viewable = false;
  bool iconic = false;  // minimised on the display (asked by either side)
  // minimised or restored by the person, for the window's thread to apply
  bool minimizedByDisplay = false, restoredByDisplay = false;
  // a map or unmap we asked for and have not yet heard of: not the person's doing
  int expectMaps = 0, expectUnmaps = 0;
  bool exposed = true;
  std::wstring title;
  cairo_surface_t* target = nullptr;
  int targetW = 0, targetH = 0;  // the size Cairo knows the display window by
  std::vector<uint32_t> pixels;  // what the display window shows
  int pixelsW = 0, pixelsH = 0;
  // what the person did on the display, for the window's own thread to apply
  bool movedByDisplay = false;
  RECT displayArea{};
  bool focusedByDisplay = false;
  bool takesFiles = false;
  std::vector<HICON> icons;
  HCURSOR cursor = nullptr;
  bool grabsPointer = false;  // an open menu or list: takes the pointer while shown
  bool argb = false;          // a layered window with pixels of its own alpha
  BYTE opacity = 255;         // the opacity hint as last set
  uint64_t version = 0;       // the version of the window's picture last shown
  std::vector<uint32_t> sizeHints;  // WM_NORMAL_HINTS as last set
  // destroyed on the display by another program (the window manager), for the window's thread
  bool destroyedByDisplay = false;
};

// What the window system holds of a top-level window, copied out at once.
struct X11Presenter::ModelWindow {
  HWND hwnd = nullptr;
  bool visible = false;
  bool minimized = false;
  RECT rect{};
  DWORD style = 0, exStyle = 0;
  HWND owner = nullptr;
  bool ownerEnabled = true;
  std::wstring title;
  POINT minTrack{}, maxTrack{};
  bool takesFiles = false;   // a window in it accepts dropped files
  std::vector<HICON> icons;  // its own big and small icons, its class's
  bool grabsPointer = false;
  x11layered::Look look;
};

namespace {

// The pace of the presenter is real time, whatever the platform's clock does.
uint64_t Ticks() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::string Utf8(const std::wstring& w) { return CString(w.c_str()).ToUtf8(); }

RECT Inside(const RECT& r, const RECT& insets) {
  return RECT{r.left + insets.left, r.top + insets.top, r.right - insets.right, r.bottom - insets.bottom};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int Width(const RECT& r) { return std::max<int>(r.right - r.left, 1); }
int Height(const RECT& r) { return std::max<int>(r.bottom - r.top, 1); }

// The window manager's protocol values (ICCCM and the extended hints).
constexpr uint32_t kUSPosition = 1, kUSSize = 2, kPPosition = 4, kPSize = 8, kPMinSize = 16, kPMaxSize = 32,
                   kPWinGravity = 512;
constexpr uint32_t kStaticGravity = 10;
// _MOTIF_WM_HINTS: which fields count, the manager's functions and its decorations.
constexpr uint32_t kMotifFunctions = 1, kMotifDecorations = 2;
constexpr uint32_t kMotifResize = 2, kMotifMove = 4, kMotifMinimize = 8, kMotifMaximize = 16, kMotifClose = 32;
constexpr uint32_t kMotifBorder = 2, kMotifResizeHandle = 4, kMotifTitle = 8, kMotifMenu = 16,
                   kMotifMinimizeButton = 32, kMotifMaximizeButton = 64;
// The least time between two looks at a thread's windows, and the time before a pointer grab
// refused (another program holds the pointer) is asked again.
constexpr uint64_t kPaceMs = 4, kGrabAgainMs = 50;

}  // namespace

RECT X11Presenter::OwnFrame(DWORD style, DWORD exStyle) { return ManagerFrameInsets(style, exStyle); }

bool X11Presenter::FramedByManager(DWORD style, DWORD exStyle) { return detail::FramedByManager(style, exStyle); }

std::unique_ptr<X11Presenter> X11Presenter::Open(const char* display, std::string* error) {
  std::unique_ptr<X11Presenter> p(new X11Presenter);
  if (!p->Connect(display, error)) return nullptr;
  return p;
}

bool X11Presenter::Connect(const char* display, std::string* error) {
  int screenNumber = 0;
  m_conn = xcb_connect(display, &screenNumber);
  if (!m_conn || xcb_connection_has_error(m_conn)) {
    if (error)
      *error = std::string("cannot open the display ") +
               (display ? display : (getenv("DISPLAY") ? getenv("DISPLAY") : "(DISPLAY is not set)"));
    if (m_conn) xcb_disconnect(m_conn);
    m_conn = nullptr;
    return false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  m_screen = it.data;
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(m_screen); d.rem && !m_visual; xcb_depth_next(&d))
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == m_screen->root_visual) {
        m_visual = v.data;
        break;
      }
  if (!m_visual) {
    if (error) *error = "the display's screen has no visual for its root window";
    xcb_disconnect(m_conn);
    m_conn = nullptr;
    return false;
  }
  m_displayScale = x11scale::OfDisplay(m_conn, m_screen);
  if ((m_argbVisual = x11layered::ArgbVisual(m_screen))) {
    m_argbColormap = xcb_generate_id(m_conn);
    xcb_create_colormap(m_conn, XCB_COLORMAP_ALLOC_NONE, m_argbColormap, m_screen->root, m_argbVisual->visual_id);
  }
  SetUpKeyboard();
  SetUpInputMethod(screenNumber);
  // a window of our own, never shown, owns what the process copies
  m_selectionWindow = xcb_generate_id(m_conn);
  xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_selectionWindow, m_screen->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, m_screen->root_visual, 0, nullptr);
  X11DragDrop::Host host;
  host.conn = m_conn;
  host.root = m_screen->root;
  host.own = m_selectionWindow;
  host.atom = [this](const char* name) { return Atom(name); };
  host.windowOf = [this](xcb_window_t x) {
    Shown* s = ByX(x);
    return s ? s->hwnd : nullptr;
  };
  m_cursors = std::make_unique<X11Cursors>(m_conn, m_screen);
  host.taken = m_cursors->Named({"dnd-copy", "copy", "plus"});
  host.refused = m_cursors->Named({"dnd-no-drop", "no-drop", "not-allowed", "circle"});
  host.isEscape = [this](uint8_t keycode) {
    return m_keyState && xkb_state_key_get_one_sym(m_keyState, keycode) == XKB_KEY_Escape;
  };
  m_dragDrop = std::make_unique<X11DragDrop>(std::move(host));
  m_clipboard = std::make_unique<X11Clipboard>(
      m_conn, m_selectionWindow, [this](const char* name) { return Atom(name); },
      [] {
        // waits for other programs take real time, whatever the platform's clock does
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
      });
  m_trayIcons = std::make_unique<X11TrayIcons>(
      m_conn, m_screen, screenNumber, [this](const char* name) { return Atom(name); },
      [] {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
      });
  if (pipe2(m_stopWatch, O_CLOEXEC) == 0) m_watcher = std::thread([this] { Watch(); });
  return true;
}

X11Presenter::~X11Presenter() {
  if (m_watcher.joinable()) {
    char stop = 1;
    while (write(m_stopWatch[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_watcher.join();
  }
  for (int fd : m_stopWatch)
    if (fd >= 0) close(fd);
  std::lock_guard g(m_lock);
  for (auto& [h, s] : m_shown) Destroy(*s);
  m_shown.clear();
  m_dragDrop.reset();
  m_cursors.reset();
  m_inputMethod.reset();
  m_clipboard.reset();
  m_trayIcons.reset();
  if (m_selectionWindow && m_conn) xcb_destroy_window(m_conn, m_selectionWindow);
  if (m_argbColormap && m_conn) xcb_free_colormap(m_conn, m_argbColormap);
  if (m_keyState) xkb_state_unref(m_keyState);
  if (m_keymap) xkb_keymap_unref(m_keymap);
  if (m_xkb) xkb_context_unref(m_xkb);
  if (m_device) {
    // Cairo keeps what it knows of a connection until told it ends
    cairo_device_finish(m_device);
    cairo_device_destroy(m_device);
  }
  if (m_conn) {
    xcb_flush(m_conn);
    xcb_disconnect(m_conn);
  }
}

xcb_atom_t X11Presenter::Atom(const char* name) {
  auto it = m_atoms.find(name);
  if (it != m_atoms.end()) return it->second;
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(r);
  m_atoms[name] = a;
  return a;
}

// ---- keyboard -----------------------------------------------------------

void X11Presenter::SetUpKeyboard() {
  m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!m_xkb) return;
  if (!xkb_x11_setup_xkb_extension(m_conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &m_xkbEvent, nullptr))
    return;
  m_keyboard = xkb_x11_get_core_keyboard_device_id(m_conn);
  if (m_keyboard < 0) return;
  UpdateKeymap();
  // the server tells every change of the keymap and of the keyboard's state
  uint16_t events =
      XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
  uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                      XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                      XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  xcb_xkb_select_events_details_t details{};
  details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
  details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
  details.affectState = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                        XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                        XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
  details.stateDetails = details.affectState;
  xcb_void_cookie_t c = xcb_xkb_select_events_aux_checked(m_conn, static_cast<xcb_xkb_device_spec_t>(m_keyboard),
                                                          events, 0, 0, mapParts, mapParts, &details);
  xcb_generic_error_t* e = xcb_request_check(m_conn, c);
  m_xkbEvents = e == nullptr;
  free(e);
}

void X11Presenter::UpdateKeymap() {
  xkb_keymap* km = xkb_x11_keymap_new_from_device(m_xkb, m_conn, m_keyboard, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!km) return;
  xkb_state* st = xkb_x11_state_new_from_device(km, m_conn, m_keyboard);
  if (!st) {
    xkb_keymap_unref(km);
    return;
  }
  if (m_keyState) xkb_state_unref(m_keyState);
  if (m_keymap) xkb_keymap_unref(m_keymap);
  m_keymap = km;
  m_keyState = st;
}

void X11Presenter::HandleXkbEvent(xcb_generic_event_t* ev) {
  // every XKB event starts alike: its kind is the second byte
  uint8_t kind = ev->pad0;
  switch (kind) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
      auto* e = reinterpret_cast<xcb_xkb_new_keyboard_notify_event_t*>(ev);
      if (e->deviceID == m_keyboard && (e->changed & XCB_XKB_NKN_DETAIL_KEYCODES)) UpdateKeymap();
      break;
    }
    case XCB_XKB_MAP_NOTIFY:
      UpdateKeymap();
      break;
    case XCB_XKB_STATE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_xkb_state_notify_event_t*>(ev);
      if (m_keyState)
        xkb_state_update_mask(m_keyState, e->baseMods, e->latchedMods, e->lockedMods,
                              static_cast<xkb_layout_index_t>(e->baseGroup),
                              static_cast<xkb_layout_index_t>(e->latchedGroup), e->lockedGroup);
      break;
    }
  }
}

void X11Presenter::HandleKey(xcb_window_t window, uint8_t keycode, bool down) {
  Shown* s = ByX(window);
  if (!s || !m_keymap || !m_keyState) return;
  const xkb_keysym_t* syms = nullptr;
  xkb_layout_index_t layout = xkb_state_key_get_layout(m_keyState, keycode);
  if (layout == XKB_LAYOUT_INVALID) layout = 0;
  int n = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, 0, &syms);
  xkb_keysym_t first = n > 0 ? syms[0] : xkb_state_key_get_one_sym(m_keyState, keycode);
  UINT vk = x11keys::VirtualKeyOf(first);
  if (vk == 0xE7) {
    // a key bound for a while to a symbol of its own (typed text): its symbol says it
    vk = x11keys::VirtualKeyOf(xkb_state_key_get_one_sym(m_keyState, keycode));
  }
  RawInput in{down ? static_cast<UINT>(WM_KEYDOWN) : static_cast<UINT>(WM_KEYUP), {}, vk};
  in.fromDisplay = true;
  if (down) in.ch = x11keys::CharacterOf(xkb_state_key_get_utf32(m_keyState, keycode));
  if (!m_xkbEvents) xkb_state_update_key(m_keyState, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  PostRawInputFor(s->hwnd, in);
}

// ---- the input method -------------------------------------------------------

void X11Presenter::SetUpInputMethod(int screenNumber) {
  X11InputMethod::Handlers h;
  h.key = [this](const xcb_key_press_event_t& e) {
    HandleKey(e.event, e.detail, (e.response_type & 0x7F) == XCB_KEY_PRESS);
  };
  h.text = [this](xcb_window_t w, const std::wstring& text) { TypeComposed(w, text); };
  h.spot = [this](xcb_window_t w, int16_t& x, int16_t& y) { return CaretSpot(w, x, y); };
  m_inputMethod = X11InputMethod::Open(m_conn, screenNumber, std::move(h));
}

void X11Presenter::TypeComposed(xcb_window_t window, const std::wstring& text) {
  // composed text reaches the focused control as the characters it types
  Shown* s = ByX(window);
  if (!s) return;
  for (wchar_t c : text) PostRawInputFor(s->hwnd, RawInput{WM_CHAR, {}, static_cast<WPARAM>(c)});
}

bool X11Presenter::CaretSpot(xcb_window_t window, int16_t& x, int16_t& y) {
  // the caret of the window's thread, when it lies in this window: the text
  // being composed is shown from the foot of it
  Shown* s = ByX(window);
  CaretPlace caret;
  if (!s || !CaretOfThread(s->thread, caret) || TopLevelOf(caret.hwnd) != s->hwnd) return false;
  POINT pt{caret.pos.x, caret.pos.y + caret.size.cy};
  ClientToScreen(caret.hwnd, &pt);
  x = static_cast<int16_t>(pt.x - s->area.left);
  y = static_cast<int16_t>(pt.y - s->area.top);
  return true;
}

// ---- events ---------------------------------------------------------------

X11Presenter::Shown* X11Presenter::ByX(xcb_window_t x) {
  for (auto& [h, s] : m_shown)
    if (s->xid == x) return s.get();
  return nullptr;
}

void X11Presenter::Poll() {
  std::lock_guard g(m_lock);
  if (!m_conn || m_lost) return;
  while (xcb_generic_event_t* ev = xcb_poll_for_event(m_conn)) {
    HandleEvent(ev);
    free(ev);
  }
  if (xcb_connection_has_error(m_conn)) Lost();
}

void X11Presenter::HandleQueued() {
  if (!m_conn || m_lost) return;
  while (xcb_generic_event_t* ev = xcb_poll_for_queued_event(m_conn)) {
    HandleEvent(ev);
    free(ev);
  }
  if (xcb_connection_has_error(m_conn)) Lost();
}

void X11Presenter::Watch() {
  const int fd = xcb_get_file_descriptor(m_conn);
  for (;;) {
    pollfd wait[2] = {{fd, POLLIN, 0}, {m_stopWatch[0], POLLIN, 0}};
    if (poll(wait, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (wait[1].revents) return;
    if (!wait[0].revents) continue;
    Poll();
    std::lock_guard g(m_lock);
    if (m_lost) return;
  }
}

void X11Presenter::Lost() {
  if (m_lost) return;
  m_lost = true;
  // every thread that showed windows on it ends its loop, as when its last window closes
  std::set<std::thread::id> threads;
  for (auto& [h, s] : m_shown) threads.insert(s->thread);
  for (auto& [t, when] : m_lastIdle) threads.insert(t);
  PresenterLost(std::vector<std::thread::id>(threads.begin(), threads.end()));
}

void X11Presenter::Wake(const Shown& s) {
  // what the display did to a window waits for its thread's next idle moment: now
  WakeThread(s.thread);
}

void X11Presenter::HandleEvent(xcb_generic_event_t* ev) {
  uint8_t type = ev->response_type & 0x7F;
  if (type == 0) return;  // an error of an asynchronous request: nothing waits for it
  if (m_inputMethod && m_inputMethod->Filter(ev)) return;
  if (m_clipboard && m_clipboard->Handle(ev)) return;
  if (m_trayIcons && m_trayIcons->Handle(ev)) return;
  if (m_xkbEvent && type == m_xkbEvent) {
    HandleXkbEvent(ev);
    return;
  }
  if (m_dragDrop && m_dragDrop->HandleEvent(ev)) return;
  if (type == XCB_MOTION_NOTIFY || type == XCB_ENTER_NOTIFY)
    m_pointerWindow = reinterpret_cast<xcb_motion_notify_event_t*>(ev)->event;
  else if (type == XCB_LEAVE_NOTIFY && reinterpret_cast<xcb_leave_notify_event_t*>(ev)->event == m_pointerWindow)
    m_pointerWindow = 0;
  switch (type) {
    case XCB_EXPOSE: {
      auto* e = reinterpret_cast<xcb_expose_event_t*>(ev);
      if (Shown* s = ByX(e->window)) {
        s->exposed = true;
        Wake(*s);
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
      Shown* s = ByX(e->window);
      if (!s || e->event != e->window) break;
      // where the window manager put it, on the root window
      int16_t x = e->x, y = e->y;
      if (!s->overrideRedirect) {
        xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
            m_conn, xcb_translate_coordinates(m_conn, s->xid, m_screen->root, 0, 0), nullptr);
        if (r) {
          x = r->dst_x;
          y = r->dst_y;
          free(r);
        }
      }
      RECT now{x, y, x + e->width, y + e->height};
      if (!SameRect(now, s->area)) {
        s->movedByDisplay = true;
        s->displayArea = now;
        s->area = now;
        Wake(*s);
      }
      break;
    }
    case XCB_MAP_NOTIFY: {
      auto* e = reinterpret_cast<xcb_map_notify_event_t*>(ev);
      if (Shown* s = ByX(e->window)) {
        s->viewable = true;
        s->exposed = true;
        m_lastActive.erase(s->thread);  // its activation may now reach the display
        if (s->expectMaps > 0) {
          --s->expectMaps;
        } else if (s->iconic) {
          // the person brought it back from its icon
          s->iconic = false;
          s->minimizedByDisplay = false;
          s->restoredByDisplay = true;
        }
        Wake(*s);
      }
      break;
    }
    case XCB_UNMAP_NOTIFY: {
      auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(ev);
      if (Shown* s = ByX(e->window)) {
        s->viewable = false;
        if (s->expectUnmaps > 0) {
          --s->expectUnmaps;
        } else if (s->mapped && !s->iconic && !s->overrideRedirect) {
          // unmapped by the manager, not by us: the person minimised it
          s->iconic = true;
          s->restoredByDisplay = false;
          s->minimizedByDisplay = true;
          Wake(*s);
        }
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(ev);
      Shown* s = e->event == e->window ? ByX(e->window) : nullptr;
      if (!s) break;
      // destroyed by another program (the window manager): the window it showed goes too, on
      // its own thread; nothing more is asked of the display window
      if (s->xid == m_grab) m_grab = 0;
      if (m_inputMethod) m_inputMethod->Forget(s->xid);
      if (s->target) cairo_surface_destroy(s->target);
      s->target = nullptr;
      if (m_pointerWindow == s->xid) m_pointerWindow = 0;
      s->xid = 0;
      s->mapped = s->viewable = false;
      s->destroyedByDisplay = true;
      Wake(*s);
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      Shown* s = ByX(e->window);
      if (!s || e->type != Atom("WM_PROTOCOLS") || e->data.data32[0] != Atom("WM_DELETE_WINDOW")) break;
      // the close button of the window manager's frame: a window that takes no
      // input (under a modal dialog) refuses it
      if (IsWindowEnabled(s->hwnd))
        PostMessageW(s->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      else
        MessageBeep(0);
      break;
    }
    case XCB_FOCUS_IN: {
      auto* e = reinterpret_cast<xcb_focus_in_event_t*>(ev);
      if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB) break;
      if (e->detail == XCB_NOTIFY_DETAIL_POINTER || e->detail >= XCB_NOTIFY_DETAIL_POINTER_ROOT) break;
      if (Shown* s = ByX(e->event)) {
        s->focusedByDisplay = true;
        Wake(*s);
        // a modifier let go while the keys went elsewhere is up again
        if (m_xkbEvents)
          for (UINT vk : x11keys::ModifiersLetGo(m_keyState)) {
            RawInput up{WM_KEYUP, {}, vk};
            up.letGoElsewhere = true;
            PostRawInputFor(s->hwnd, up);
          }
        if (m_inputMethod) m_inputMethod->FocusIn(s->xid);
      }
      break;
    }
    case XCB_FOCUS_OUT: {
      auto* e = reinterpret_cast<xcb_focus_out_event_t*>(ev);
      if (e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB) break;
      if (e->detail == XCB_NOTIFY_DETAIL_POINTER || e->detail >= XCB_NOTIFY_DETAIL_POINTER_ROOT) break;
      if (m_inputMethod && ByX(e->event)) m_inputMethod->FocusOut(e->event);
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* e = reinterpret_cast<xcb_button_press_event_t*>(ev);
      Shown* s = ByX(e->event);
      if (!s) break;
      bool down = type == XCB_BUTTON_PRESS;
      POINT pt = x11scale::FromDisplay(s->area.left + e->event_x, s->area.top + e->event_y, m_scale);
      RawInput in{};
      in.pt = pt;
      switch (e->detail) {
        case 1:
          in.kind = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          break;
        case 2:
          in.kind = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          break;
        case 3:
          in.kind = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          break;
        case 4:
        case 5:
          if (!down) return;  // the wheel's notches come as presses and releases
          in.kind = WM_MOUSEWHEEL;
          in.wParam = static_cast<WPARAM>(e->detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
          break;
        default:
          return;
      }
      PostRawInputFor(s->hwnd, RawInput{WM_MOUSEMOVE, pt, 0});
      PostRawInputFor(s->hwnd, in);
      break;
    }
    case XCB_MOTION_NOTIFY: {
      auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
      if (Shown* s = ByX(e->event))
        PostRawInputFor(
            s->hwnd, RawInput{WM_MOUSEMOVE,
                              x11scale::FromDisplay(s->area.left + e->event_x, s->area.top + e->event_y, m_scale), 0});
      break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(ev);
      Shown* s = ByX(e->event);
      if (!s || e->mode != XCB_NOTIFY_MODE_NORMAL || e->detail == XCB_NOTIFY_DETAIL_INFERIOR) break;
      // the pointer went elsewhere on the screen: the window system sees it
      // there (over another of its windows, or over none: leave tracking ends)
      POINT pt = type == XCB_ENTER_NOTIFY
                     ? x11scale::FromDisplay(s->area.left + e->event_x, s->area.top + e->event_y, m_scale)
                     : x11scale::FromDisplay(e->root_x, e->root_y, m_scale);
      PostRawInputFor(s->hwnd, RawInput{WM_MOUSEMOVE, pt, 0});
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      auto* e = reinterpret_cast<xcb_key_press_event_t*>(ev);
      // the input method has the keys of the windows it serves; what it does
      // not take comes back to HandleKey. Shortcuts (keys with Ctrl or Alt held) are the
      // application's: an input method would type them or keep them. Ctrl+Space, its own
      // switch, stays with it.
      const bool shortcut = (e->state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) &&
                            !(m_keyState && xkb_state_key_get_one_sym(m_keyState, e->detail) == XKB_KEY_space);
      if (m_inputMethod && !shortcut && ByX(e->event) && m_inputMethod->Key(*e)) break;
      HandleKey(e->event, e->detail, type == XCB_KEY_PRESS);
      break;
    }
    default:
      break;
  }
}

// ---- the clipboard --------------------------------------------------------

void X11Presenter::OfferClipboard(const std::wstring& text) {
  std::lock_guard g(m_lock);
  if (!m_conn || xcb_connection_has_error(m_conn)) return;
  m_clipboard->Offer(Utf8(text));
  xcb_flush(m_conn);
}

bool X11Presenter::ReadClipboard(std::wstring& text) {
  std::lock_guard g(m_lock);
  if (!m_conn || xcb_connection_has_error(m_conn) || m_clipboard->Owned()) return false;
  std::string bytes;
  const bool read = m_clipboard->Read(bytes, [this](xcb_generic_event_t* ev) { HandleEvent(ev); });
  HandleQueued();
  if (!read) return false;
  text = CodePage::FromUtf8(bytes);
  return true;
}

// ---- display windows ------------------------------------------------------

void X11Presenter::Create(Shown& s, const ModelWindow& m) {
  s.insets = OwnFrame(m.style, m.exStyle);
  // pop-ups without a caption that belong to another window or float over
  // everything (menus, lists, tooltips) are placed by us, not by the manager
  s.overrideRedirect = (m.style & WS_CAPTION) != WS_CAPTION && (m.style & WS_POPUP) &&
                       (m.owner || (m.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE)));
  s.area = x11scale::ToDisplay(Inside(m.rect, s.insets), m_scale);
  s.xid = xcb_generate_id(m_conn);
  // a layered window gets pixels with their own alpha where the screen has them
  s.argb = m.look.layered && m_argbVisual;
  uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS |
                    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                    XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                    XCB_EVENT_MASK_FOCUS_CHANGE;
  uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
  // (values in the order of their bits)
  std::vector<uint32_t> values = {XCB_BACK_PIXMAP_NONE,  // what shows is always our picture: no clearing, no flicker
                                  XCB_GRAVITY_NORTH_WEST, s.overrideRedirect ? 1u : 0u, events};
  if (s.argb) {
    mask |= XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP;
    values.insert(values.begin() + 1, 0u);  // a border pixel of the window's own depth
    values.push_back(m_argbColormap);
  }
  xcb_visualtype_t* visual = s.argb ? m_argbVisual : m_visual;
  xcb_create_window(m_conn, s.argb ? 32 : XCB_COPY_FROM_PARENT, s.xid, m_screen->root,
                    static_cast<int16_t>(s.area.left), static_cast<int16_t>(s.area.top),
                    static_cast<uint16_t>(Width(s.area)), static_cast<uint16_t>(Height(s.area)), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, visual->visual_id, mask, values.data());
  s.target = cairo_xcb_surface_create(m_conn, s.xid, visual, Width(s.area), Height(s.area));
  s.targetW = Width(s.area);
  s.targetH = Height(s.area);
  if (m.look.alpha != 255) {
    x11layered::SetOpacity(m_conn, s.xid, Atom("_NET_WM_WINDOW_OPACITY"), m.look.alpha);
    s.opacity = m.look.alpha;
  }
  if (!m_device) m_device = cairo_device_reference(cairo_surface_get_device(s.target));
  if (!s.overrideRedirect) {
    xcb_atom_t protocols[] = {Atom("WM_DELETE_WINDOW")};
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1, protocols);
    const char* prog = program_invocation_short_name;
    std::string cls = std::string(prog) + '\0' + "Kestran" + '\0';
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(cls.size()), cls.data());
    uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    // WM_HINTS: takes input, starts normal
    uint32_t hints[9] = {1 | 2, 1, 1, 0, 0, 0, 0, 0, 0};
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_atom_t type = Atom(m.owner ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    if (m.owner) {
      auto it = m_shown.find(m.owner);
      if (it != m_shown.end() && it->second->xid)
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &it->second->xid);
      if (!m.ownerEnabled) {
        xcb_atom_t modal = Atom("_NET_WM_STATE_MODAL");
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &modal);
      }
    }
    // a window that draws its own frame (a skin, a caption with a help button) gets none from
    // the manager; a framed one only the buttons and borders its style asks for
    uint32_t motif[5] = {kMotifDecorations, 0, 0, 0, 0};
    if (FramedByManager(m.style, m.exStyle)) {
      motif[0] |= kMotifFunctions;
      const struct {
        DWORD style;
        uint32_t function, decoration;
      } parts[] = {{WS_CAPTION, kMotifMove, kMotifBorder | kMotifTitle},
                   {WS_SYSMENU, kMotifClose, kMotifMenu},
                   {WS_THICKFRAME, kMotifResize, kMotifResizeHandle},
                   {WS_MINIMIZEBOX, kMotifMinimize, kMotifMinimizeButton},
                   {WS_MAXIMIZEBOX, kMotifMaximize, kMotifMaximizeButton}};
      for (const auto& part : parts)
        if ((m.style & part.style) == part.style) {
          motif[1] |= part.function;
          motif[2] |= part.decoration;
        }
    }
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, Atom("_MOTIF_WM_HINTS"), Atom("_MOTIF_WM_HINTS"), 32, 5,
                        motif);
    SetHints(s, m);
  }
  SetTitle(s, m.title);
  ShowExtras(s, m);
}

void X11Presenter::ShowExtras(Shown& s, const ModelWindow& m) {
  if (s.overrideRedirect) return;
  if (s.takesFiles != m.takesFiles) {
    s.takesFiles = m.takesFiles;
    m_dragDrop->SetAware(s.xid, m.takesFiles);
  }
  if (s.icons != m.icons) {
    s.icons = m.icons;
    std::vector<uint32_t> icon = NetWmIconOf(m.icons);
    if (icon.empty())
      xcb_delete_property(m_conn, s.xid, Atom("_NET_WM_ICON"));
    else
      xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                          static_cast<uint32_t>(icon.size()), icon.data());
  }
}

void X11Presenter::ShowCursor() {
  // the cursor the window system shows now, on the display window the pointer is in
  Shown* s = m_pointerWindow ? ByX(m_pointerWindow) : nullptr;
  if (!s || s->thread != std::this_thread::get_id()) return;
  HCURSOR c = GetCursor();
  if (!c || c == s->cursor) return;
  s->cursor = c;
  uint32_t cursor = m_cursors->For(c);
  xcb_change_window_attributes(m_conn, s->xid, XCB_CW_CURSOR, &cursor);
}

void X11Presenter::SetHints(Shown& s, const ModelWindow& m) {
  if (s.overrideRedirect) return;
  // WM_NORMAL_HINTS: our place (the client window stays where it is asked to
  // be, the manager's frame goes around it) and the sizes it may take
  int dw = s.insets.left + s.insets.right, dh = s.insets.top + s.insets.bottom, k = m_scale;
  int minW = std::max<int>((m.minTrack.x - dw) * k, 1), minH = std::max<int>((m.minTrack.y - dh) * k, 1);
  int maxW = std::max<int>((m.maxTrack.x - dw) * k, minW), maxH = std::max<int>((m.maxTrack.y - dh) * k, minH);
  // the size the window system gave the window stands, whatever its limits say (the program
  // may size it past them)
  minW = std::min(minW, Width(s.area));
  minH = std::min(minH, Height(s.area));
  maxW = std::max(maxW, Width(s.area));
  maxH = std::max(maxH, Height(s.area));
  if (!(m.style & WS_THICKFRAME)) {
    minW = maxW = Width(s.area);
    minH = maxH = Height(s.area);
  }
  std::vector<uint32_t> h(18, 0);
  h[0] = kUSPosition | kUSSize | kPPosition | kPSize | kPMinSize | kPMaxSize | kPWinGravity;
  h[1] = static_cast<uint32_t>(s.area.left);
  h[2] = static_cast<uint32_t>(s.area.top);
  h[3] = static_cast<uint32_t>(Width(s.area));
  h[4] = static_cast<uint32_t>(Height(s.area));
  h[5] = static_cast<uint32_t>(minW);
  h[6] = static_cast<uint32_t>(minH);
  h[7] = static_cast<uint32_t>(maxW);
  h[8] = static_cast<uint32_t>(maxH);
  h[17] = kStaticGravity;
  if (h == s.sizeHints) return;
  s.sizeHints = h;
  xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                      h.data());
}

void X11Presenter::SetTitle(Shown& s, const std::wstring& title) {
  s.title = title;
  std::string t = Utf8(title);
  xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8,
                      static_cast<uint32_t>(t.size()), t.data());
  xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, s.xid, XCB_ATOM_WM_NAME, Atom("UTF8_STRING"), 8,
                      static_cast<uint32_t>(t.size()), t.data());
}

void X11Presenter::Destroy(Shown& s) {
  if (s.xid && s.xid == m_grab) {
    x11grab::Release(m_conn);
    m_grab = 0;
  }
  if (m_inputMethod && s.xid) m_inputMethod->Forget(s.xid);
  if (s.target) cairo_surface_destroy(s.target);
  s.target = nullptr;
  if (s.xid && m_conn) xcb_destroy_window(m_conn, s.xid);
  s.xid = 0;
}

void X11Presenter::Focus(Shown& s) {
  if (!s.viewable) return;
  if (!s.overrideRedirect) {
    // ask the manager (as a pager would, so that it obeys), and the server
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = s.xid;
    e.type = Atom("_NET_ACTIVE_WINDOW");
    e.data.data32[0] = 2;
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_conn, 0, m_screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_set_input_focus(m_conn, XCB_INPUT_FOCUS_PARENT, s.xid, XCB_CURRENT_TIME);
  }
  uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(m_conn, s.xid, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void X11Presenter::Present(Shown& s, bool layeredLook) {
  if (!s.mapped || !s.target) return;
  cairo_surface_t* src = WindowSurface(s.hwnd);
  // nothing drawn on the window since it was last shown, the display window as it was: no work
  const uint64_t version = PictureVersion(src);
  if (!layeredLook && !s.exposed && version == s.version && s.pixelsW == Width(s.area) &&
      s.pixelsH == Height(s.area))
    return;
  s.version = version;
  // a layered window's own picture, or its colour key cut out, in place of its painting
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> layered(x11layered::PictureToShow(s.hwnd, src, s.argb),
                                                                       cairo_surface_destroy);
  if (layered) src = layered.get();
  cairo_surface_flush(src);
  int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
  int w = Width(s.area), h = Height(s.area);
  // the picture's pixels per unit (the pixel ratio it was painted at)
  double kx = 1, ky = 1;
  cairo_surface_get_device_scale(src, &kx, &ky);
  int k = std::max(1, static_cast<int>(kx));
  cairo_surface_set_device_scale(s.target, k, k);
  if (s.targetW != w || s.targetH != h) {
    // sized by the program or by the person
    cairo_xcb_surface_set_size(s.target, w, h);
    s.targetW = w;
    s.targetH = h;
  }
  bool changed = s.exposed || s.pixelsW != w || s.pixelsH != h;
  {
    // what the display window would show now, from the window's picture
    std::vector<uint32_t> now(static_cast<size_t>(w) * h, 0);
    const unsigned char* data = cairo_image_surface_get_data(src);
    int stride = cairo_image_surface_get_stride(src);
    for (int y = 0; y < h; ++y) {
      int sy = y + s.insets.top * k;
      if (sy < 0 || sy >= sh) continue;
      auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(sy) * stride);
      int x0 = s.insets.left * k, n = std::min(w, sw - x0);
      if (n > 0) std::memcpy(&now[static_cast<size_t>(y) * w], row + x0, static_cast<size_t>(n) * 4);
    }
    if (!changed && now == s.pixels) return;
    s.pixels = std::move(now);
  }
  s.pixelsW = w;
  s.pixelsH = h;
  s.exposed = false;
  // one copy of a finished picture: the person never sees it half drawn
  cairo_t* cr = cairo_create(s.target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, src, -s.insets.left, -s.insets.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s.target);
}

// ---- keeping in step --------------------------------------------------------

uint64_t X11Presenter::Idle(bool force) {
  std::thread::id me = std::this_thread::get_id();
  uint64_t now = Ticks();
  struct Move {
    HWND hwnd;
    RECT rect;
  };
  std::vector<Move> moves;
  std::vector<HWND> focused, minimized, restored;
  std::vector<HWND> unknown, destroyed;
  {
    std::lock_guard g(m_lock);
    if (!m_conn || m_lost) return UINT64_MAX;
    uint64_t& last = m_lastIdle[me];
    if (!force && now - last < kPaceMs) return kPaceMs - (now - last);
    last = now;
    m_scale = PixelRatio();
    for (auto it = m_shown.begin(); it != m_shown.end();) {
      if (it->second->thread == me && it->second->destroyedByDisplay) {
        destroyed.push_back(it->first);
        it = m_shown.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [h, s] : m_shown) {
      if (s->thread != me) continue;
      if (s->movedByDisplay) {
        s->movedByDisplay = false;
        RECT r = x11scale::FromDisplay(s->displayArea, m_scale);
        moves.push_back({h, RECT{r.left - s->insets.left, r.top - s->insets.top, r.right + s->insets.right,
                                 r.bottom + s->insets.bottom}});
      }
      if (s->focusedByDisplay) {
        s->focusedByDisplay = false;
        focused.push_back(h);
      }
      if (s->minimizedByDisplay) minimized.push_back(h);
      if (s->restoredByDisplay) restored.push_back(h);
      s->minimizedByDisplay = s->restoredByDisplay = false;
    }
  }
  // What the person did reaches the windows as the messages they expect.
  for (HWND h : destroyed)
    if (IsWindow(h)) DestroyWindow(h);
  for (const Move& mv : moves) {
    RECT cur;
    GetWindowRect(mv.hwnd, &cur);
    if (SameRect(cur, mv.rect)) continue;
    SetWindowPos(mv.hwnd, nullptr, mv.rect.left, mv.rect.top, mv.rect.right - mv.rect.left,
                 mv.rect.bottom - mv.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (HWND h : minimized)
    if (IsWindow(h) && !IsIconic(h)) SendMessageW(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  for (HWND h : restored)
    if (IsWindow(h) && IsIconic(h)) SendMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  for (HWND h : focused) {
    if (!IsWindow(h) || !IsWindowEnabled(h) || GetActiveWindow() == TopLevelOf(h)) continue;
    if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_NOACTIVATE) continue;
    SetActiveWindow(h);
    std::lock_guard g(m_lock);
    m_lastActive[me] = GetActiveWindow();  // the display knows already
  }
  // What the window system holds now, bottom-most first so that owners come first.
  std::vector<ModelWindow> model;
  {
    std::vector<HWND> tops = TopLevelWindows();
    HWND tray = TrayAreaWindow();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      std::lock_guard g(TreeLock());
      Window* w = Find(*it);
      if (!w || w->thread != me || w->messageOnly) continue;
      // The icons show in the display's own tray, not in the process's tray area.
      if (*it == tray) continue;
      ModelWindow m;
      m.hwnd = *it;
      m.visible = (w->style & WS_VISIBLE) && w->rect.right > w->rect.left && w->rect.bottom > w->rect.top;
      m.minimized = w->minimized;
      m.rect = w->rect;
      m.style = w->style;
      m.exStyle = w->exStyle;
      m.owner = w->owner;
      m.title = w->text;
      m.takesFiles = X11DragDrop::TakesFiles(w);
      m.icons = {w->iconBig, w->iconSmall, w->cls ? w->cls->icon : nullptr};
      bool dropList = std::any_of(w->props.begin(), w->props.end(), [](auto& p) { return p.first == L"ktn.combo"; });
      m.grabsPointer = w->cls && x11grab::TakesThePointer(w->cls->name, dropList);
      model.push_back(std::move(m));
    }
  }
  {
    std::lock_guard g(m_lock);
    for (auto& m : model)
      if (m.visible && !m_shown.count(m.hwnd)) unknown.push_back(m.hwnd);
  }
  // the sizes the windows may take now, asked outside the presenter's lock
  for (auto& m : model) {
    if (!m.visible) continue;
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(m.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    m.minTrack = mmi.ptMinTrackSize;
    m.maxTrack = mmi.ptMaxTrackSize;
    if (m.owner) m.ownerEnabled = IsWindowEnabled(m.owner);
  }
  for (auto& m : model)
    if (m.visible) m.look = x11layered::LookOfWindow(m.hwnd);
  HWND active = GetActiveWindow();
  std::lock_guard g(m_lock);
  if (!m_conn || m_lost) return UINT64_MAX;
  if (xcb_connection_has_error(m_conn)) {
    Lost();
    return UINT64_MAX;
  }
  if (m_trayIcons) m_trayIcons->Update(m_scale);
  // windows gone from the window system leave the display
  for (auto it = m_shown.begin(); it != m_shown.end();) {
    Shown& s = *it->second;
    bool gone = s.thread == me ? std::none_of(model.begin(), model.end(), [&](auto& m) { return m.hwnd == s.hwnd; })
                               : !IsWindow(s.hwnd);
    if (gone) {
      Destroy(s);
      it = m_shown.erase(it);
    } else {
      ++it;
    }
  }
  for (const ModelWindow& m : model) {
    auto it = m_shown.find(m.hwnd);
    if (it == m_shown.end()) {
      if (!m.visible || std::find(unknown.begin(), unknown.end(), m.hwnd) == unknown.end()) continue;
      auto s = std::make_unique<Shown>();
      s->hwnd = m.hwnd;
      s->thread = me;
      s->grabsPointer = m.grabsPointer;
      Create(*s, m);
      it = m_shown.emplace(m.hwnd, std::move(s)).first;
    }
    Shown& s = *it->second;
    if (m.minimized) {
      // a minimised window keeps its place: the manager shows it as an icon
      if (s.mapped && !s.iconic && !s.overrideRedirect) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = s.xid;
        e.type = Atom("WM_CHANGE_STATE");
        e.data.data32[0] = 3;  // IconicState
        xcb_send_event(m_conn, 0, m_screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        s.iconic = true;
        if (s.viewable) ++s.expectUnmaps;
      }
      continue;
    }
    if (s.iconic && m.visible) {
      xcb_map_window(m_conn, s.xid);  // restored by the program (or it refused to be minimised)
      s.iconic = false;
      if (!s.viewable) ++s.expectMaps;
    }
    RECT want = x11scale::ToDisplay(Inside(m.rect, s.insets), m_scale);
    const bool moved = !SameRect(want, s.area);
    if (moved) s.area = want;
    // the sizes it may take, as the window system has them now (before a new size is asked)
    SetHints(s, m);
    if (moved) {
      uint32_t v[] = {static_cast<uint32_t>(want.left), static_cast<uint32_t>(want.top),
                      static_cast<uint32_t>(Width(want)), static_cast<uint32_t>(Height(want))};
      xcb_configure_window(
          m_conn, s.xid, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
          v);
    }
    if (m.title != s.title) SetTitle(s, m.title);
    ShowExtras(s, m);
    if (m.visible && m.look.alpha != s.opacity) {
      x11layered::SetOpacity(m_conn, s.xid, Atom("_NET_WM_WINDOW_OPACITY"), m.look.alpha);
      s.opacity = m.look.alpha;
    }
    if (m.visible && !s.mapped) {
      xcb_map_window(m_conn, s.xid);
      ++s.expectMaps;
      s.mapped = true;
      s.exposed = true;
    } else if (!m.visible && s.mapped) {
      xcb_unmap_window(m_conn, s.xid);
      if (s.viewable) ++s.expectUnmaps;
      s.mapped = false;
      s.viewable = false;
    }
    if (s.viewable) Present(s, m.look.layered);
  }
  // the active window is the display's focus and lies on top
  auto last = m_lastActive.find(me);
  if (active && (last == m_lastActive.end() || last->second != active)) {
    auto it = m_shown.find(active);
    // (a window shown as an icon is not brought back by its activation)
    if (it != m_shown.end() && it->second->viewable && !it->second->iconic) {
      Focus(*it->second);
      m_lastActive[me] = active;
    }
  }
  ShowCursor();
  const bool grabbed = UpdatePointerGrab();
  xcb_flush(m_conn);
  // what the round trips above read before its time
  HandleQueued();
  return grabbed ? UINT64_MAX : kGrabAgainMs;
}

bool X11Presenter::DragFiles(HWND source, const std::vector<std::wstring>& files) {
  {
    std::lock_guard g(m_lock);
    if (!m_conn || xcb_connection_has_error(m_conn)) return false;
    auto it = m_shown.find(TopLevelOf(source));
    if (it == m_shown.end() || !it->second->viewable) return false;
    if (!m_dragDrop->BeginDrag(it->second->xid, UriListOf(files))) return false;
  }
  // the drag's own loop: both sides of the protocol run in the presenter's events
  for (;;) {
    Poll();
    {
      std::lock_guard g(m_lock);
      m_dragDrop->Tick();
      if (!m_dragDrop->Dragging() || xcb_connection_has_error(m_conn)) break;
    }
    usleep(2000);
  }
  std::lock_guard g(m_lock);
  // the button let go is up for the window system too (the window hears of it, as of any release)
  POINT at{};
  static const UINT kUps[] = {0, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
  uint8_t button = m_dragDrop->ReleasedButton(&at);
  if (button >= 1 && button <= 3 && IsWindow(source))
    PostRawInputFor(TopLevelOf(source), RawInput{kUps[button], at, 0});
  return m_dragDrop->Taken();
}

bool X11Presenter::MoveResize(HWND top, uint32_t direction) {
  std::lock_guard g(m_lock);
  if (!m_conn || m_lost || xcb_connection_has_error(m_conn)) return false;
  auto it = m_shown.find(top);
  if (it == m_shown.end() || !it->second->viewable || it->second->overrideRedirect ||
      it->second->thread != std::this_thread::get_id())
    return false;
  xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(m_conn, xcb_query_pointer(m_conn, m_screen->root), nullptr);
  if (!p) return false;
  const int16_t x = p->root_x, y = p->root_y;
  const bool held = (p->mask & XCB_BUTTON_MASK_1) != 0;
  free(p);
  if (!held) return false;  // a click, not a drag: the window system's own loop ends it at once
  // the manager takes the pointer from the press we hold (EWMH: the client lets it go first)
  xcb_ungrab_pointer(m_conn, XCB_CURRENT_TIME);
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = it->second->xid;
  e.type = Atom("_NET_WM_MOVERESIZE");
  e.data.data32[0] = static_cast<uint32_t>(x);
  e.data.data32[1] = static_cast<uint32_t>(y);
  e.data.data32[2] = direction;
  e.data.data32[3] = 1;  // the left button
  e.data.data32[4] = 1;  // asked by an application
  xcb_send_event(m_conn, 0, m_screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(m_conn);
  // the release goes to the manager: the window system lets the button go now
  POINT at{};
  GetCursorPos(&at);
  PostRawInputFor(top, RawInput{WM_LBUTTONUP, at, 0});
  return true;
}

bool X11Presenter::UpdatePointerGrab() {
  // the last shown of the open menus and lists holds the pointer
  xcb_window_t want = 0;
  for (auto& [h, s] : m_shown)
    if (s->grabsPointer && s->viewable && s->overrideRedirect) want = s->xid;
  if (want == m_grab) return true;
  if (!want) {
    x11grab::Release(m_conn);
    m_grab = 0;
    return true;
  }
  // (refused while another program holds the pointer: asked again a little later)
  uint64_t now = Ticks();
  if (m_grabTried && now - m_grabTried < kGrabAgainMs) return false;
  m_grabTried = now;
  if (x11grab::Grab(m_conn, want)) {
    m_grab = want;
    m_grabTried = 0;
    return true;
  }
  return false;
}

bool X11Presenter::ScreenSize(SIZE& size) const {
  if (!m_screen) return false;
  const int k = std::max(1, PixelRatio());
  size = SIZE{m_screen->width_in_pixels / k, m_screen->height_in_pixels / k};
  return true;
}

void X11Presenter::Sync() {
  auto roundTrip = [this] {
    std::lock_guard g(m_lock);
    if (!m_conn || xcb_connection_has_error(m_conn)) return;
    free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
  };
  roundTrip();
  Poll();
  Idle(true);
  roundTrip();
  Poll();
}

xcb_window_t X11Presenter::WindowOf(HWND top) {
  std::lock_guard g(m_lock);
  auto it = m_shown.find(top);
  return it == m_shown.end() ? 0 : it->second->xid;
}

xcb_window_t X11Presenter::TrayIconWindowOf(HWND hwnd, UINT id) {
  std::lock_guard g(m_lock);
  return m_trayIcons ? m_trayIcons->WindowOf(hwnd, id) : 0;
}

HWND X11Presenter::WindowOfX(xcb_window_t x) {
  std::lock_guard g(m_lock);
  Shown* s = ByX(x);
  return s ? s->hwnd : nullptr;
}

}  // namespace ktn::ui::detail
