#pragma once

// The main frame's own messages. Pages of the client's process send them to
// the frame; texts passed by pointer are valid only while the message is being
// sent, and the frame honours pointer-carrying messages only when they are sent
// from its own thread.

#include <ui/WinUser.h>

// Shows and raises the main frame. wParam = lParam = 0.
#define WM_SHOW_MAINWND (WM_APP + 500)
// Makes the named displayed page current and shows the frame.
// wParam = page name (const wchar_t*); lParam = 0, or a value handed on to the page.
#define WM_OPEN_PAGE (WM_APP + 501)
// wParam = page name (const wchar_t*); lParam = HWND* receiving the page window.
// Answers 0 when the page is displayed, 1 when not.
#define WM_GET_PAGEWND (WM_APP + 502)
// Shows a toast. wParam = text (const wchar_t*).
#define WM_SHOW_NOTIFY (WM_APP + 503)
// The tray icon's mouse notifications: wParam = icon id, lParam = mouse message.
#define WM_TRAY_NOTIFY (WM_APP + 1000)
