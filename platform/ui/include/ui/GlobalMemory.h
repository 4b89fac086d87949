// Global memory blocks and the clipboard's data calls that take them.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
KTN_UI_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
KTN_UI_API LPVOID GlobalLock(HGLOBAL memory);
KTN_UI_API BOOL GlobalUnlock(HGLOBAL memory);
KTN_UI_API SIZE_T GlobalSize(HGLOBAL memory);
KTN_UI_API HGLOBAL GlobalFree(HGLOBAL memory);

// Text only: CF_TEXT in the ANSI code page or CF_UNICODETEXT, each up to its zero. The clipboard
// must be open; it takes the block (and frees it, having read the text).
KTN_UI_API HANDLE SetClipboardData(UINT format, HANDLE memory);
