// Where the top-level windows are shown. By default nowhere: the window system
// runs headless (tests, scripts, CI) and pictures come from snapshots. A
// program that wants its windows on a desktop starts the display presenter,
// which shows every top-level window as a window of an X11 display and turns
// what the person does there into the input and messages of the window system.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

#include <string>

namespace ktn::ui {

// Starts showing windows on an X11 display (null: the one DISPLAY names).
// False, with the reason in `error`, when no display can be opened; the window
// system then stays headless. Windows already visible appear at the next idle
// moment of their thread's message loop.
KTN_UI_API bool StartDisplayPresenter(const char* display = nullptr, std::string* error = nullptr);

// Takes every window off the display and closes the connection: the window
// system is headless again.
KTN_UI_API void StopDisplayPresenter();

// Whether a display shows the windows. While it does, modal loops, menus and
// presses wait for the person instead of ending when nothing is queued.
KTN_UI_API bool DisplayPresenterRunning();

// Whether the display went away while it showed the windows (the X server
// ended or the connection broke). The window system is headless from then on
// and every thread that showed windows there got WM_QUIT, as a program gets
// when its last window closes. Cleared by the next StartDisplayPresenter.
KTN_UI_API bool DisplayLost();

// Brings the display and the calling thread's windows in step at once: what
// the display sent so far becomes queued input, changed windows are shown, and
// the display has handled every request when it returns.
KTN_UI_API void SyncDisplay();

// The X11 window that shows a top-level window (0 when none), and the window
// shown by an X11 window (null when none).
KTN_UI_API unsigned long DisplayWindowOf(HWND top);
// The X11 window that shows a notification-area icon in the display's system
// tray (0 when none).
KTN_UI_API unsigned long DisplayTrayIconOf(HWND hwnd, UINT id);
KTN_UI_API HWND WindowOfDisplayWindow(unsigned long xwindow);

// The part of a top-level window the display window shows, in screen
// coordinates: the whole window for one without a caption, the window within
// its caption and borders for one the window manager frames.
KTN_UI_API RECT DisplayedArea(HWND top);

}  // namespace ktn::ui
