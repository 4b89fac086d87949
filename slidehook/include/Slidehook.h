// Skinned scroll bars: the scroll bars of a process's windows drawn from the
// current skin in place of the system's. The window system keeps running the
// bars (their state, geometry, hit tests, clicks, drags, repeats and scroll
// messages); this library gives it a painter that draws each part of the bars
// of the windows it skins from the skin service's images, and redraws those
// bars when the skin changes. Nothing of the system is patched. A part whose
// images the skins lack, and every part when the skin service cannot be
// loaded, is drawn by the system.
//
// The skin service is the Paintset library beside the running program, loaded
// on first use. The client calls InstallScrollBarHook and then InitSlidehook
// with no window once at start-up, on its user-interface thread.
#pragma once
#include "SlidehookApi.h"

#include <win/Platform.h>

extern "C" {

// Gives the window system the skin's painter (once; later calls change
// nothing) and returns 1.
SLIDEHOOK_API int InstallScrollBarHook();
// With a window: skins that window's bars (not its children's). With no
// window: skins every top-level window of the calling thread with all their
// child windows, and every window the thread creates from now on. Installs
// the painter when InstallScrollBarHook was not called.
SLIDEHOOK_API void InitSlidehook(HWND window);
// With a window: its bars are drawn by the system again. With no window,
// after InitSlidehook with no window: the thread's new windows are no longer
// skinned and neither are its windows and their children.
SLIDEHOOK_API void UninitSlidehook(HWND window);

}  // extern "C"

typedef int (*PFN_InstallScrollBarHook)();
typedef void (*PFN_InitSlidehook)(HWND);
typedef void (*PFN_UninitSlidehook)(HWND);
