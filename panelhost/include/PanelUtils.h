// The panel's copies of the client's skinned-window helpers: the default user
// interface font, the program folder, the "BackDC" background scheme (a
// window publishes a memory DC of its painted background; its descendants
// copy their part of it before they draw), and the client region without the
// child windows.
#pragma once

#include <win/Platform.h>

#include <ui/Afxwin.h>

namespace PanelUtils {

// The name of the window property that holds a published background DC.
inline constexpr const wchar_t* kBackDCProp = L"BackDC";
// What a window draws behind itself when no ancestor publishes a background.
inline constexpr COLORREF kPlainBackground = RGB(244, 246, 249);

// The font of the panel's texts: "微软雅黑" from Windows 6.0 on, else "宋体",
// 9 points.
AFX_EXT_CLASS void GetDefaultUIFont(LOGFONTW& lf);
// The running program's folder, with its separator.
AFX_EXT_CLASS CString GetExeDir();
// Publishes (or, with null, withdraws) the window's background DC.
AFX_EXT_CLASS void PublishBackDC(CWnd* pWnd, CDC* pDC);
// The nearest ancestor (not the window itself) that publishes a background DC.
AFX_EXT_CLASS CWnd* FindBackDCOwner(CWnd* pWnd);
// Copies the window's part of the nearest ancestor's background into the DC
// at the window's client origin; false (and the plain background drawn) when
// no ancestor publishes one.
AFX_EXT_CLASS bool DrawParentBackground(CWnd* pWnd, CDC* pDC);
// Copies a picture of the client area onto the DC, leaving the visible child
// windows' rectangles alone (they paint themselves).
AFX_EXT_CLASS void FillWithoutChildren(CWnd* pWnd, CDC* pDC, CDC* pPicture);
// The client area without the rectangles of the visible child windows.
AFX_EXT_CLASS void GetClientRgnWithoutChildren(CWnd* pWnd, CRgn& rgn);
// The hover state of an owner-drawn control that lights up under the mouse:
// a mouse move asks for the hover and leave notices, the hover notice lights
// it, the leave notice puts it out (each repainting it). Other messages leave
// it alone.
AFX_EXT_CLASS void FollowHover(CWnd* pWnd, UINT message, BOOL& bTracking, BOOL& bHover);
// Moves a window's vertical scroll position as its scroll bar asks (a line is
// `nLineStep`, a page the bar's page) and repaints it when it moved; the
// window takes the focus.
AFX_EXT_CLASS void ScrollByBar(CWnd* pWnd, UINT nCode, int nLineStep);
// Moves a window's vertical scroll position by a wheel's turn and repaints it.
AFX_EXT_CLASS void ScrollByWheel(CWnd* pWnd, short nDelta);
// A bare valid file name: not empty, no folder separator, no drive, not "."
// or "..", and no character a file name cannot hold.
AFX_EXT_CLASS bool IsBareFileName(LPCTSTR lpszName);

}  // namespace PanelUtils
