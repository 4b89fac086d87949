// Menus: bars and pop-up menus with their items, loaded from the module's
// resources or built in code. A tracked pop-up menu and a frame's menu bar are
// drawn and follow the mouse and the keys; a menu left open with nothing more
// to do is answered by the menu driver, then by the menu responder.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

#include <functional>

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_POPUP 0x00000010L
#define MF_OWNERDRAW 0x00000100L
#define MF_HILITE 0x00000080L
#define MF_MOUSESELECT 0x00008000L
#define TPM_LEFTALIGN 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

KTN_UI_API HMENU CreateMenu();
KTN_UI_API HMENU CreatePopupMenu();
KTN_UI_API BOOL DestroyMenu(HMENU menu);
KTN_UI_API BOOL IsMenu(HMENU menu);
KTN_UI_API HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
KTN_UI_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
KTN_UI_API BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
KTN_UI_API BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
KTN_UI_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
KTN_UI_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
KTN_UI_API int GetMenuItemCount(HMENU menu);
KTN_UI_API UINT GetMenuItemID(HMENU menu, int position);
KTN_UI_API HMENU GetSubMenu(HMENU menu, int position);
KTN_UI_API int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
KTN_UI_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
KTN_UI_API BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
KTN_UI_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
KTN_UI_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// The window's system menu (null without WS_SYSMENU): its own copy, made on
// first use, that items can be added to; `revert` goes back to the default
// menu and returns null.
KTN_UI_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
KTN_UI_API BOOL SetMenu(HWND hwnd, HMENU menu);
KTN_UI_API HMENU GetMenu(HWND hwnd);
KTN_UI_API BOOL DrawMenuBar(HWND hwnd);

#define LoadMenu LoadMenuW
#define AppendMenu AppendMenuW
#define InsertMenu InsertMenuW
#define ModifyMenu ModifyMenuW
#define GetMenuString GetMenuStringW

namespace ktn::ui {
// Chooses the command of a tracked pop-up menu that has no more input to act
// on (0: the menu is dismissed). Without a responder such a menu is dismissed.
KTN_UI_API void SetMenuResponder(std::function<UINT(HMENU menu, POINT at)> responder);

// Called when an open menu (a tracked pop-up or the menu bar's) has no more
// input to act on, with the window of its deepest open level: the driver looks
// at it (snapshots) and queues what a person does (keys, clicks), returning
// true; returning false, or having no driver, leaves the menu to the responder.
KTN_UI_API void SetMenuDriver(std::function<bool(HWND menuWindow)> driver);
}  // namespace ktn::ui
