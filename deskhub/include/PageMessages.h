#pragma once

// Messages shared by the client and its extension libraries. The values are
// fixed: pages built apart from the client send and answer them.

#include <ui/WinUser.h>

// To the main frame: wParam = index in the displayed-page list.
#define WM_SELECT_PAGE (WM_APP + 100)
// To every window of the client after a skin change; skinned windows reload
// their images and repaint. wParam may carry a background DC; ignore it.
#define WM_SKIN_CHANGED (WM_APP + 101)
// To a page window: wParam = TRUE when it became current, FALSE when left.
#define WM_PAGE_ACTIVATE (WM_APP + 102)
// To a page window: wParam = BOOL* preset to TRUE, set to FALSE to refuse
// closing; lParam = the caller's argument unchanged.
#define WM_PAGE_QUERYCLOSE (WM_APP + 103)
