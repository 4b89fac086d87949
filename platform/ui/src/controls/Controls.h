// The built-in window classes and the messages their controls pass among themselves.
#pragma once

#include <ui/CommCtrl.h>

namespace ktn::ui::detail {

// Registers "Static", "Button", "Edit" and the other built-in classes, the dialog's among them.
void RegisterControlClasses();

LRESULT CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);

// Messages the built-in controls and their classes pass among themselves.
constexpr UINT kHeaderCount = WM_USER + 0x7F0;  // to a list view from its header: how many columns
constexpr UINT kSetCheck = WM_USER + 0x7F1;     // to a list box: an item's check state (wParam item, lParam state)
constexpr UINT kGetCheck = WM_USER + 0x7F2;     // to a list box: an item's check state (wParam item)

}  // namespace ktn::ui::detail
