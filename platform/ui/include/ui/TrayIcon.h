// The notification area ("tray"): icons that programs add, change and remove,
// each reporting the mouse to its window with the program's callback message.
// The process has a tray area window at the right end of the taskbar that
// draws the icons and takes the mouse like the shell's: a press or release on
// an icon posts the callback message (wParam the icon's id, lParam the mouse
// message), resting the mouse on an icon shows its tip, and a balloon (NIF_INFO)
// shows its title and text above the icons until clicked or timed out.
// Icons set to NOTIFYICON_VERSION or later hear of their balloon (NIN_BALLOON*).
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

#include <string>
#include <vector>

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010
#define NIIF_NONE 0x00000000
#define NIIF_INFO 0x00000001
#define NIIF_WARNING 0x00000002
#define NIIF_ERROR 0x00000003
#define NOTIFYICON_VERSION 3
#define NIN_SELECT (WM_USER + 0)
#define NIN_BALLOONSHOW (WM_USER + 2)
#define NIN_BALLOONHIDE (WM_USER + 3)
#define NIN_BALLOONTIMEOUT (WM_USER + 4)
#define NIN_BALLOONUSERCLICK (WM_USER + 5)

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  UINT uVersion;  // NIM_SETVERSION: the version; NIM_ADD and NIM_MODIFY: the balloon's time-out (ms)
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
};
typedef NOTIFYICONDATAW NOTIFYICONDATA;

KTN_UI_API BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);
#define Shell_NotifyIcon Shell_NotifyIconW

namespace ktn::ui {

struct TrayIcon {
  HWND hwnd;
  UINT id;
  UINT callbackMessage;
  HICON icon;
  std::wstring tip;
  std::wstring balloonTitle;  // the last balloon shown
  std::wstring balloonText;
  DWORD balloonFlags = NIIF_NONE;
  UINT version = 0;
};

KTN_UI_API std::vector<TrayIcon> TrayIcons();
// What a click on an icon does: the icon's window receives the callback
// message with the icon's id and the mouse message (WM_LBUTTONUP, WM_RBUTTONUP,
// WM_LBUTTONDBLCLK...). False when there is no such icon.
KTN_UI_API bool ClickTrayIcon(HWND hwnd, UINT id, UINT mouseMessage);
// The tray area window (null before the first icon), the screen point of an
// icon's centre in it (x = -1 when there is no such icon), and the pop-ups it
// shows: the tip of the icon under the mouse and the balloon, null when none.
KTN_UI_API HWND TrayAreaWindow();
KTN_UI_API POINT TrayIconPoint(HWND hwnd, UINT id);
KTN_UI_API HWND TrayTipWindow();
KTN_UI_API HWND TrayBalloonWindow();
// The taskbar restarting: every top-level window hears the registered message
// "TaskbarCreated" and the icons are gone until added again.
KTN_UI_API void RestartTaskbar();

}  // namespace ktn::ui
