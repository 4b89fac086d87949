/*
 * Decides which top-level pop-ups take the display's pointer, takes it for one window with a
 * request whose reply is awaited, and lets it go again.
 */
#include "x11/X11PointerGrab.h"

#include <cstdlib>

namespace ktn::ui::detail::x11grab {

bool TakesThePointer(const std::wstring& className, bool dropDownList) {
  // "#32768" is the class of every open level of a menu
  return className == L"#32768" || dropDownList;
}

bool Grab(xcb_connection_t* conn, xcb_window_t window) {
  constexpr uint16_t kEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                               XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                               XCB_EVENT_MASK_LEAVE_WINDOW;
  // Owner events on: the process's own windows keep their events; neither pointer nor keyboard is
  // frozen, and the pointer is neither confined nor given another cursor.
  xcb_grab_pointer_reply_t* r =
      xcb_grab_pointer_reply(conn,
                             xcb_grab_pointer(conn, 1, window, kEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                              XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                             nullptr);
  // A failed request gives no reply, which counts as a refusal.
  bool ok = r && r->status == XCB_GRAB_STATUS_SUCCESS;
  free(r);
  return ok;
}

void Release(xcb_connection_t* conn) { xcb_ungrab_pointer(conn, XCB_CURRENT_TIME); }

}  // namespace ktn::ui::detail::x11grab
