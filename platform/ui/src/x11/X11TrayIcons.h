// The notification area's icons on a display's system tray (the freedesktop
// system-tray protocol over XEmbed): each icon of the process is a small X
// window that the tray (the owner of the selection _NET_SYSTEM_TRAY_S<screen>)
// embeds. Presses and releases on it reach the icon's window as its callback
// message, as the shell's notification area sends them. A tray that starts (or
// starts again) announces itself with MANAGER on the root window and gets every
// icon docked anew; without a tray the icons wait for one.
#pragma once

#include <ui/TrayIcon.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ktn::ui::detail {

class X11TrayIcons {
 public:
  using Atoms = std::function<xcb_atom_t(const char*)>;
  using Clock = std::function<uint64_t()>;  // milliseconds

  X11TrayIcons(xcb_connection_t* conn, xcb_screen_t* screen, int screenNumber, Atoms atom, Clock now);
  ~X11TrayIcons();
  X11TrayIcons(const X11TrayIcons&) = delete;
  X11TrayIcons& operator=(const X11TrayIcons&) = delete;

  // Brings the docked windows in step with the process's icons (new ones made
  // and docked, changed ones drawn again, removed ones destroyed); scale: the
  // display pixels of one unit of the window system.
  void Update(int scale);
  // An event of the display: true when it was for an icon or the tray.
  bool Handle(xcb_generic_event_t* ev);
  // Whether a tray runs on the display now.
  bool HasTray();
  // The X window of an icon (0 when none), for tests.
  xcb_window_t WindowOf(HWND hwnd, UINT id) const;

 private:
  struct Icon {
    HWND hwnd;
    UINT id;
    UINT callback;
    HICON icon;
    xcb_window_t xid = 0;
    uint64_t lastPress = 0;
    uint8_t lastButton = 0;
  };
  xcb_window_t Manager();
  void Dock(Icon& icon);
  void Draw(const Icon& icon);
  Icon* ByX(xcb_window_t x);
  void Post(const Icon& icon, UINT mouseMessage);

  xcb_connection_t* m_conn;
  xcb_screen_t* m_screen;
  xcb_atom_t m_selection;
  Atoms m_atom;
  Clock m_now;
  std::vector<Icon> m_icons;
  int m_scale = 1;
};

}  // namespace ktn::ui::detail
