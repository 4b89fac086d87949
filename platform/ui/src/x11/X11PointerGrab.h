// Pop-ups that close on a click anywhere (menus, open drop-down lists) take
// the display's pointer while they are open, so that a click outside every
// window of the process still reaches them.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace ktn::ui::detail::x11grab {

// Whether a top-level window of this class, with or without the property of
// an open drop-down list, is such a pop-up.
bool TakesThePointer(const std::wstring& className, bool dropDownList);

// Takes the pointer for a viewable window: the events of the process's own
// windows still go to them, every other press, release and move to it. False
// when the display refuses (another program holds the pointer, or the window
// is not viewable yet).
bool Grab(xcb_connection_t* conn, xcb_window_t window);
void Release(xcb_connection_t* conn);

}  // namespace ktn::ui::detail::x11grab
