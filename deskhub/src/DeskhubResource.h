/*
 * Numeric ids shared by the client's code and its resource scripts: the main frame, tray icon,
 * dialogs and page-list controls.
 */
#pragma once

// The ids of the client's resources (resources/*.rc).
#define IDR_MAINFRAME 128
#define IDD_CHILD 133
#define IDD_MAINPAGE1 133
#define IDI_TRAY 135
#define IDD_CFG_UIINFO 156
#define IDD_CONFIG 158
#define IDD_ABOUTBOX 159
#define IDC_SELECT_NONE 1143
#define IDC_SELECT_ALL 1144
#define IDC_MOVE_UP 1142
#define IDC_PAGE_LIST 1191
#define IDC_MOVE_DOWN 1192
#define IDC_INVERT 1193
