// Drawing calls: device contexts, bitmaps, brushes, pens, fonts, regions,
// block transfers and text, with the names and values the suite uses. They
// draw with Cairo and Pango into the windows' surfaces and into bitmaps.
#pragma once
#include "UiApi.h"

#include <win/Types.h>

// ---- raster operations ------------------------------------------------------------
#define SRCCOPY 0x00CC0020
// These raster operation codes are the rop argument of BitBlt, StretchBlt and PatBlt.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
// PATCOPY, PATPAINT and PATINVERT bring in the pattern, which is the brush selected into the
// device context.
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// R2_ values are mix modes for SetROP2 and GetROP2, a separate set from the block-transfer codes
// above.
#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

// TRANSPARENT and OPAQUE are SetBkMode values; the next four are SetStretchBltMode values. Both
// sets reuse 1 and 2, so a bare number does not say which call it belongs to.
#define TRANSPARENT 1
#define OPAQUE 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// STRETCH_DELETESCANS is only another name for COLORONCOLOR.
#define STRETCH_DELETESCANS COLORONCOLOR

// These are index values for GetDeviceCaps.
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38

// CLR_INVALID is the all-ones COLORREF, GDI_ERROR the all-ones DWORD, and HGDI_ERROR the handle
// cast from -1.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

// objects
#define OBJ_PEN 1
// OBJ_ values are what GetObjectType answers and the type that GetCurrentObject takes.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// These are the indices for GetStockObject; brushes, pens, fonts and a palette share one
// numbering, and HOLLOW_BRUSH is the same object as NULL_BRUSH.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Pen styles are for CreatePen's style and LOGPEN's lopnStyle.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// BS_ values go in LOGBRUSH's lbStyle, with BS_HOLLOW equal to BS_NULL. HS_ values are
// CreateHatchBrush's style, or lbHatch with BS_HATCHED.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// fonts
#define LF_FACESIZE 32
// Weights are for lfWeight and CreateFontW's weight; FW_NORMAL and FW_REGULAR are the same 400.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
// DEFAULT_CHARSET is 1 and ANSI_CHARSET is 0, so a zeroed LOGFONTW asks for ANSI, not the default.
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
// The pitch takes the low bits of lfPitchAndFamily and the family is ORed above it: VARIABLE_PITCH
// | FF_SWISS gives 0x22.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0
#define FF_SWISS 0x20

// text
#define DT_TOP 0x00000000
// DT_TOP and DT_LEFT are 0, the defaults, so a mask test can never find them; the other DT_ flags
// are ORed into DrawTextW's format.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_WORD_ELLIPSIS 0x00040000
// ETO_ flags are ExtTextOutW's options and refer to its rect argument.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// TA_LEFT and TA_TOP are 0. TA_CENTER (6) holds TA_RIGHT's bit 2 and TA_BASELINE (24) holds
// TA_BOTTOM's bit 8, so test them with (align & TA_CENTER) == TA_CENTER, not by a single bit.
#define TA_LEFT 0
#define TA_TOP 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_BOTTOM 8
#define TA_BASELINE 24

// regions
#define ERROR 0
// With ERROR (0), these are the region-kind answers of the int-returning region and clip calls
// below.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
// RGN_ values are CombineRgn's mode; CRgn::CopyRgn uses RGN_COPY.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// system colours
#define COLOR_SCROLLBAR 0
// COLOR_ values index GetSysColor and GetSysColorBrush; 25 is not defined between COLOR_INFOBK and
// COLOR_HOTLIGHT.
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
// The 3D names are aliases of the button colours; COLOR_3DHIGHLIGHT and COLOR_3DHILIGHT are both
// 20.
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT

// frame controls and edges
#define DFC_CAPTION 1
// DFC_ values are DrawFrameControl's type and DFCS_ values its ORed state; DFCS_BUTTONCHECK is 0,
// so it is the button kind when no other is given.
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_CHECKED 0x0400
#define DFCS_PUSHED 0x0200
#define DFCS_INACTIVE 0x0100
// BDR_ bits make DrawEdge's edge, and each EDGE_ pairs one outer with one inner bit: EDGE_SUNKEN
// is 0x0002 | 0x0008 = 0x000A.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
// BF_ values pick the sides DrawEdge draws; BF_RECT is all four, 0x000F.
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
// DI_ values are DrawIconEx's flags; DI_NORMAL is DI_MASK | DI_IMAGE, 3.
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003

// BI_RGB goes in biCompression and DIB_RGB_COLORS in CreateDIBSection's usage.
#define BI_RGB 0
#define DIB_RGB_COLORS 0

// ---- records ----------------------------------------------------------------------
struct LOGFONTW {
  // Taken by CreateFontIndirectW, with the same fields that CreateFontW takes one by one.
  // lfFaceName holds LF_FACESIZE characters including the terminator, so 31 at most can be used.
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
// The unsuffixed names are the wide records, as everywhere in this file.
typedef LOGFONTW LOGFONT;
typedef LOGFONTW* LPLOGFONT;

// lbHatch is read as an HS_ style when lbStyle is BS_HATCHED.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
// bmWidthBytes is the bytes in one row, which may exceed bmWidth times the bytes per pixel.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
// The channels are in blue, green, red order, the reverse of a COLORREF's red in the low byte.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// bmiColors is declared with one entry; a longer colour table follows in the same allocation past
// the header.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
// Filled by GetTextMetricsW for the device context's selected font.
struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICW TEXTMETRIC;
typedef TEXTMETRICW* LPTEXTMETRIC;

// ---- calls -------------------------------------------------------------------------
KTN_UI_API HDC CreateCompatibleDC(HDC dc);
// DeleteDC frees a context from CreateCompatibleDC.
KTN_UI_API BOOL DeleteDC(HDC dc);
// The int from SaveDC is what RestoreDC takes back as saved.
KTN_UI_API int SaveDC(HDC dc);
KTN_UI_API BOOL RestoreDC(HDC dc, int saved);
// The handle answered is the object that was selected before; selecting it back lets the new
// object be deleted while no context holds it.
KTN_UI_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
KTN_UI_API HGDIOBJ GetCurrentObject(HDC dc, UINT type);
KTN_UI_API BOOL DeleteObject(HGDIOBJ obj);
// size is the bytes of buffer, which receives the record matching the object's kind (LOGFONTW,
// BITMAP, LOGPEN, LOGBRUSH).
KTN_UI_API int GetObjectW(HGDIOBJ obj, int size, LPVOID buffer);
KTN_UI_API DWORD GetObjectType(HGDIOBJ obj);
KTN_UI_API HGDIOBJ GetStockObject(int index);
KTN_UI_API int GetDeviceCaps(HDC dc, int index);

KTN_UI_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
KTN_UI_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// bits receives the address of the section's pixels.
KTN_UI_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset);
KTN_UI_API LONG GetBitmapBits(HBITMAP bmp, LONG size, LPVOID bits);
KTN_UI_API HBRUSH CreateSolidBrush(COLORREF color);
KTN_UI_API HBRUSH CreatePatternBrush(HBITMAP bmp);
KTN_UI_API HBRUSH CreateHatchBrush(int style, COLORREF color);
KTN_UI_API HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
KTN_UI_API HPEN CreatePen(int style, int width, COLORREF color);
KTN_UI_API HFONT CreateFontIndirectW(const LOGFONTW* lf);
KTN_UI_API HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                             DWORD quality, DWORD pitchAndFamily, LPCWSTR face);

// Background colour and mode, text colour, mix mode and alignment are per-context settings, each
// with a Set call and most with a Get call.
KTN_UI_API COLORREF SetBkColor(HDC dc, COLORREF color);
KTN_UI_API COLORREF GetBkColor(HDC dc);
KTN_UI_API COLORREF SetTextColor(HDC dc, COLORREF color);
KTN_UI_API COLORREF GetTextColor(HDC dc);
KTN_UI_API int SetBkMode(HDC dc, int mode);
KTN_UI_API int GetBkMode(HDC dc);
KTN_UI_API int SetROP2(HDC dc, int rop);
KTN_UI_API int GetROP2(HDC dc);
KTN_UI_API int SetStretchBltMode(HDC dc, int mode);
KTN_UI_API UINT SetTextAlign(HDC dc, UINT align);
// The viewport and window origins move where logical coordinates land on the device;
// OffsetViewportOrgEx adds to the current viewport origin.
KTN_UI_API BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
KTN_UI_API BOOL GetViewportOrgEx(HDC dc, LPPOINT org);
KTN_UI_API BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
KTN_UI_API BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
KTN_UI_API BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);

KTN_UI_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
KTN_UI_API BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
KTN_UI_API BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
// transparent is the colour in src that is not copied.
KTN_UI_API BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                               UINT transparent);
KTN_UI_API COLORREF GetPixel(HDC dc, int x, int y);
KTN_UI_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// FillRect and FrameRect take a brush directly instead of using the selected one.
KTN_UI_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
KTN_UI_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
KTN_UI_API BOOL InvertRect(HDC dc, const RECT* rect);
KTN_UI_API BOOL Rectangle(HDC dc, int l, int t, int r, int b);
KTN_UI_API BOOL Ellipse(HDC dc, int l, int t, int r, int b);
// The part of the ellipse in the rectangle that runs anticlockwise (as seen on the screen) from
// the ray through the start point to the ray through the end point; the same rays draw it whole.
KTN_UI_API BOOL Arc(HDC dc, int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
KTN_UI_API BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h);
// MoveToEx sets the current position that LineTo draws from, and old receives the previous one.
KTN_UI_API BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
KTN_UI_API BOOL LineTo(HDC dc, int x, int y);
// count is the number of entries in pts.
KTN_UI_API BOOL Polyline(HDC dc, const POINT* pts, int count);
KTN_UI_API BOOL Polygon(HDC dc, const POINT* pts, int count);
KTN_UI_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
KTN_UI_API BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
KTN_UI_API BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
KTN_UI_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
KTN_UI_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int w, int h, UINT step, HBRUSH flicker, UINT flags);

// count is the number of characters of text to draw.
KTN_UI_API BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
KTN_UI_API BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                            const INT* dx);
KTN_UI_API int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
KTN_UI_API BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
// The glyph of each character in the DC's font (or a face the system falls
// back to for it); a character no installed face can draw gets 0xFFFF with
// GGI_MARK_NONEXISTING_GLYPHS, else the missing-glyph box's index 0.
#define GGI_MARK_NONEXISTING_GLYPHS 0x0001
KTN_UI_API DWORD GetGlyphIndicesW(HDC dc, LPCWSTR text, int count, WORD* glyphs, DWORD flags);
KTN_UI_API BOOL GetTextMetricsW(HDC dc, LPTEXTMETRIC tm);

// Region calls work on HRGN handles; the CRgn class wraps these same calls.
KTN_UI_API HRGN CreateRectRgn(int l, int t, int r, int b);
KTN_UI_API HRGN CreateRectRgnIndirect(const RECT* rect);
KTN_UI_API HRGN CreateEllipticRgn(int l, int t, int r, int b);
KTN_UI_API HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
KTN_UI_API int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
KTN_UI_API BOOL PtInRegion(HRGN rgn, int x, int y);
KTN_UI_API int GetRgnBox(HRGN rgn, LPRECT rect);
KTN_UI_API int OffsetRgn(HRGN rgn, int dx, int dy);
KTN_UI_API BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b);
KTN_UI_API BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
// The clip calls change the context's clipping and answer a region kind.
KTN_UI_API int SelectClipRgn(HDC dc, HRGN rgn);
KTN_UI_API int IntersectClipRect(HDC dc, int l, int t, int r, int b);
KTN_UI_API int ExcludeClipRect(HDC dc, int l, int t, int r, int b);
KTN_UI_API int GetClipBox(HDC dc, LPRECT rect);

KTN_UI_API DWORD GetSysColor(int index);
KTN_UI_API HBRUSH GetSysColorBrush(int index);
KTN_UI_API BOOL GdiFlush();

// The unsuffixed names map to the wide versions of the calls.
#define GetObject GetObjectW
#define CreateFontIndirect CreateFontIndirectW
#define CreateFont CreateFontW
#define TextOut TextOutW
#define ExtTextOut ExtTextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetGlyphIndices GetGlyphIndicesW
#define GetTextMetrics GetTextMetricsW
