// Internal links between the parts of the window system.
#pragma once

#include <ui/WinUser.h>

namespace ktn::ui::detail {

// Called right after a window exists and before its first message, so that a
// framework object can take the window over (the MFC layer uses it).
using CreateHook = void (*)(HWND);
void SetCreateHook(CreateHook hook);

// Input state: a window leaving (hidden or being destroyed) gives up focus,
// capture, activation and tracking; a freed window is forgotten.
void LeaveWindowInput(HWND hwnd);
void ForgetWindowInput(HWND hwnd);

// Painting: a window's area became invalid or its size changed.
void InvalidateWindowArea(HWND hwnd, const RECT* windowRectInParent);
void WindowResized(HWND hwnd);
void DropWindowSurface(HWND hwnd);

}  // namespace ktn::ui::detail
