// The mouse cursors of the window system as cursors of an X11 display: the
// standard shapes by their names in the desktop's cursor theme (or the
// server's own cursor font where there is no theme), any other cursor from its
// picture. Made once per cursor and kept until the connection ends.
#pragma once

#include <ui/WinUser.h>

#include <xcb/xcb.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

struct xcb_cursor_context_t;

namespace ktn::ui::detail {

class X11Cursors {
 public:
  X11Cursors(xcb_connection_t* conn, xcb_screen_t* screen);
  ~X11Cursors();
  X11Cursors(const X11Cursors&) = delete;
  X11Cursors& operator=(const X11Cursors&) = delete;

  // The display's cursor for a cursor of the window system (XCB_NONE: the
  // parent window's, for a cursor it cannot show).
  xcb_cursor_t For(HCURSOR cursor);
  // The first of the names the theme (or the cursor font) has; XCB_NONE when none.
  xcb_cursor_t Named(const std::vector<const char*>& names);
  // The theme's names of a standard cursor (IDC_ARROW and the like), best first.
  static std::vector<const char*> NamesOf(int systemId);

 private:
  xcb_cursor_t FromPicture(HCURSOR cursor);

  xcb_connection_t* m_conn;
  xcb_screen_t* m_screen;
  xcb_cursor_context_t* m_context = nullptr;
  bool m_nameable = false;  // the server keeps cursors' names
  std::map<std::pair<HCURSOR, const void*>, xcb_cursor_t> m_made;
  std::map<std::string, xcb_cursor_t> m_named;
};

}  // namespace ktn::ui::detail
