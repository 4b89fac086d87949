// SkinnedScrollBars: which windows have skinned scroll bars, and the painter
// the window system asks for every part of every window's bars. A skinned
// window carries the property "SlidehookSkinned"; the bars of other windows
// are left to the painter that was there before (the system's, as a rule).
// A thread that asked for all its windows gets a call-window-procedure hook
// that skins each new window at its WM_CREATE.
#pragma once

#include <win/Platform.h>

namespace SkinnedScrollBars {

// Registers the painter and the redraw at a change of skin; once.
void Install();
bool IsInstalled();

// Skins or unskins one window (its frame is drawn again).
void Skin(HWND hwnd);
void Unskin(HWND hwnd);
bool IsSkinned(HWND hwnd);

// The calling thread's windows and their children, and its windows to come.
void SkinThread();
// Nothing when SkinThread was not called on this thread.
void UnskinThread();

}  // namespace SkinnedScrollBars
