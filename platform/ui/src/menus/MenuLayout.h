// Where the items of a menu lie and how they are drawn: the rows of a pop-up
// menu (check marks, & underlines, accelerator text after a tab, submenu
// arrows, separators, grey disabled items, owner-drawn items measured and
// drawn by the owner) and the items of a frame's menu bar.
#pragma once

#include "menus/MenuData.h"

#include <ui/WinGdi.h>

#include <vector>

namespace ktn::ui::detail {

struct MenuItemBox {
  MenuItemView item;
  RECT rect{};  // in the client area of the pop-up, or in the frame's window rectangle for the bar
};

// The rows of a pop-up menu; owner-drawn items are measured by the owner
// (WM_MEASUREITEM). `size` receives the client size the rows need.
std::vector<MenuItemBox> LayoutPopup(HMENU menu, HWND owner, SIZE& size);

// Paints the rows of a pop-up menu, the row `hot` highlighted; owner-drawn
// rows are drawn by the owner (WM_DRAWITEM).
void PaintPopup(HDC dc, HMENU menu, const std::vector<MenuItemBox>& rows, int hot, HWND owner, const RECT& client);

// The height of a frame's menu bar (0 for a window without one).
int MenuBarHeight(HWND frame);

// The items of a frame's menu bar in its window rectangle's coordinates.
std::vector<MenuItemBox> LayoutBar(HWND frame);

// Paints the menu bar of a frame with the item `hot` highlighted (-1: none).
void PaintBar(HWND frame, int hot);

}  // namespace ktn::ui::detail
