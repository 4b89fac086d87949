// The resource ids of Menuhost: the top bar's two templates and its four glyphs.
#pragma once

#define IDD_TOPBAR_INNER 104
#define IDD_TOPBAR 105
#define IDB_CLOSE_HOT 106
#define IDB_CLOSE 107
#define IDB_SIDE_HOT 108
#define IDB_SIDE 109
