// What the window system's menu code reads of a menu: its items as they stand,
// copied out, so that drawing and tracking never hold a menu while messages run.
#pragma once

#include <ui/WinMenu.h>

#include <string>
#include <vector>

namespace ktn::ui::detail {

struct MenuItemView {
  std::wstring text;  // with its & mnemonic and a tab before the accelerator text
  UINT id = 0;
  UINT flags = 0;  // MF_ state and kind bits
  HMENU popup = nullptr;
  ULONG_PTR data = 0;  // what an owner-drawn item was given

  bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Disabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
  bool OwnerDrawn() const { return (flags & MF_OWNERDRAW) != 0; }
};

// The items of a menu; empty for a handle that is not a menu.
std::vector<MenuItemView> MenuItems(HMENU menu);

// The mnemonic of an item's text: the upper-cased character after a single &, 0 without one.
wchar_t Mnemonic(const std::wstring& text);

}  // namespace ktn::ui::detail
