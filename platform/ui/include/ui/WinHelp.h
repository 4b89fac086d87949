// Help asked for from a window: the caption's help button (WS_EX_CONTEXTHELP),
// the system command it sends and the WM_HELP that command's default answer sends.
#pragma once

#include <ui/WinUser.h>

// WM_NCHITTEST: the caption's help button
#ifndef HTHELP
#define HTHELP 21
#endif

// WM_SYSCOMMAND: help for the window
#ifndef SC_CONTEXTHELP
#define SC_CONTEXTHELP 0xF180
#endif

// WM_HELP's parameter: the window or menu item help was asked for.
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};
using LPHELPINFO = HELPINFO*;
