// A window's icons as a display's window manager takes them: the value of
// _NET_WM_ICON, each icon's width and height followed by its pixels as
// straight (not premultiplied) ARGB, row by row.
#pragma once

#include <ui/WinUser.h>

#include <cstdint>
#include <vector>

namespace ktn::ui::detail {

// The icons in order, each once; empty when none of them is an icon.
std::vector<uint32_t> NetWmIconOf(const std::vector<HICON>& icons);

}  // namespace ktn::ui::detail
