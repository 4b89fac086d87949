// The display presenter over X11 (xcb): each visible top-level window of the
// window system is an X11 window showing what the window painted, and what
// the person does to those windows comes back as the window system's input
// and messages.
#pragma once

#include <ui/WinUser.h>

#include "windows/DisplayConnection.h"

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ktn::ui::detail {
class X11Cursors;
class X11DragDrop;
}  // namespace ktn::ui::detail

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace ktn::ui::detail {

class X11Clipboard;
class X11InputMethod;
class X11TrayIcons;

class X11Presenter final : public DisplayConnection {
 public:
  // Connects to the display (null: DISPLAY); null, with the reason, when it cannot.
  static std::unique_ptr<X11Presenter> Open(const char* display, std::string* error);
  ~X11Presenter() override;
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Any thread: reads what the display sent and queues it as input for the
  // windows' threads (a thread of the presenter's own does it as it comes).
  void Poll() override;
  // The calling thread's windows: applies what the person did to them on the
  // display, makes, moves, titles, shows and hides their display windows and
  // shows what changed in their pictures. `force` ignores the pace limit.
  // In how many milliseconds it must run again; UINT64_MAX when only what the
  // display sends or the windows do calls for it (the thread is woken).
  uint64_t Idle(bool force = false) override;
  // The display's screen in units of the window system.
  bool ScreenSize(SIZE& size) const override;
  // A round trip: everything asked is done and everything sent is read.
  void Sync() override;

  // The CLIPBOARD selection: the process's text is offered to other programs
  // until one of them copies; their text is read (false: none of them holds it).
  void OfferClipboard(const std::wstring& text) override;
  bool ReadClipboard(std::wstring& text) override;

  // Drags files out of a window of the calling thread while a mouse button is
  // held on it; true when a window (of any program) took them.
  bool DragFiles(HWND source, const std::vector<std::wstring>& files) override;
  // The display's pixel ratio, as found when connecting (X11Scale.h).
  int Scale() const override { return m_displayScale; }
  unsigned long DisplayWindowOf(HWND top) override { return WindowOf(top); }
  HWND WindowOfDisplayWindow(unsigned long window) override { return WindowOfX(static_cast<xcb_window_t>(window)); }
  unsigned long TrayIconDisplayWindowOf(HWND hwnd, UINT id) override { return TrayIconWindowOf(hwnd, id); }

  xcb_window_t WindowOf(HWND top);
  HWND WindowOfX(xcb_window_t x);
  // The X window that shows a notification-area icon in the display's tray.
  xcb_window_t TrayIconWindowOf(HWND hwnd, UINT id);

  // The window's own frame (caption and borders) that the window manager's
  // frame replaces; none for a window without a caption.
  static RECT OwnFrame(DWORD style, DWORD exStyle);
  // A window with a caption is framed by the manager unless its caption holds more than the
  // manager's buttons (the help button): then it draws its own caption, moved and sized
  // through the manager (MoveResize).
  static bool FramedByManager(DWORD style, DWORD exStyle);
  // The manager moves (direction 8) or sizes (the _NET_WM_MOVERESIZE directions) a top-level
  // window of the calling thread with the pointer, its left button held; false when the
  // window is not shown here or the button is up already.
  bool MoveResize(HWND top, uint32_t direction) override;

 private:
  struct Shown;
  struct ModelWindow;
  X11Presenter() = default;
  bool Connect(const char* display, std::string* error);
  void SetUpKeyboard();
  void UpdateKeymap();
  void HandleEvent(xcb_generic_event_t* ev);
  // The events read already (by a round trip) and not yet handled.
  void HandleQueued();
  // The thread of the presenter's own: waits for the display's connection and
  // handles what comes, at once, whatever the windows' threads do.
  void Watch();
  // The display went away: its windows' threads are told to quit.
  void Lost();
  void Wake(const Shown& s);
  void HandleKey(xcb_window_t window, uint8_t keycode, bool down);
  void HandleXkbEvent(xcb_generic_event_t* ev);
  void SetUpInputMethod(int screenNumber);
  void TypeComposed(xcb_window_t window, const std::wstring& text);
  bool CaretSpot(xcb_window_t window, int16_t& x, int16_t& y);
  Shown* ByX(xcb_window_t x);
  void Create(Shown& s, const ModelWindow& m);
  void SetHints(Shown& s, const ModelWindow& m);
  void SetTitle(Shown& s, const std::wstring& title);
  void Present(Shown& s, bool layered);
  void Destroy(Shown& s);
  void Focus(Shown& s);
  void ShowExtras(Shown& s, const ModelWindow& m);
  void ShowCursor();
  bool UpdatePointerGrab();  // false while the pointer is still to be taken
  xcb_atom_t Atom(const char* name);

  std::recursive_mutex m_lock;  // everything below; taken before the window tree's lock
  xcb_connection_t* m_conn = nullptr;
  xcb_screen_t* m_screen = nullptr;
  xcb_visualtype_t* m_visual = nullptr;
  cairo_device_t* m_device = nullptr;  // Cairo's hold on the connection, let go before it closes
  std::map<std::string, xcb_atom_t> m_atoms;
  xkb_context* m_xkb = nullptr;
  xkb_keymap* m_keymap = nullptr;
  xkb_state* m_keyState = nullptr;
  int32_t m_keyboard = -1;
  uint8_t m_xkbEvent = 0;
  bool m_xkbEvents = false;  // the server tells the keyboard's state
  std::unique_ptr<X11InputMethod> m_inputMethod;  // none unless XMODIFIERS names one
  std::map<HWND, std::unique_ptr<Shown>> m_shown;
  xcb_window_t m_selectionWindow = 0;  // never shown: owns what the process copies
  std::unique_ptr<X11Clipboard> m_clipboard;
  std::unique_ptr<X11TrayIcons> m_trayIcons;
  std::map<std::thread::id, HWND> m_lastActive;  // per thread, as last brought to the display
  std::map<std::thread::id, uint64_t> m_lastIdle;
  std::unique_ptr<X11DragDrop> m_dragDrop;
  std::unique_ptr<X11Cursors> m_cursors;
  xcb_window_t m_pointerWindow = 0;  // the display window the pointer is in
  int m_displayScale = 1;                    // what the display asks for
  int m_scale = 1;                           // the window system's pixel ratio, as last seen: display pixels per unit
  xcb_visualtype_t* m_argbVisual = nullptr;  // for layered windows' own alpha, when the screen has it
  xcb_colormap_t m_argbColormap = 0;
  xcb_window_t m_grab = 0;  // the open menu or list that holds the pointer
  uint64_t m_grabTried = 0;
  bool m_lost = false;  // the connection broke: nothing more is asked of it
  std::thread m_watcher;
  int m_stopWatch[2] = {-1, -1};  // a pipe: written to end the watcher
};

}  // namespace ktn::ui::detail
