// The window manager's calls: windows, classes, messages and queues, input,
// timers, rectangles. Declared with the names and values the suite is written
// against; the window system behind them is headless.
#pragma once
#include "UiApi.h"

#include <win/MessageBox.h>  // message boxes and their answers (IDOK ... IDNO)
#include <win/Process.h>     // show states (SW_...)
#include <win/Thread.h>
#include <win/Types.h>

// A window procedure's signature: every message for a window of a class goes through the procedure
// set in its class record or through GWLP_WNDPROC, and what it returns is the answer SendMessageW
// gives back.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// A dialog procedure returns INT_PTR rather than LRESULT, so its return value is a handled-or-not
// flag; a message's result goes through the DWLP_MSGRESULT slot instead.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
// The function SetTimer calls when the timer fires, in place of posting WM_TIMER; the UINT_PTR is
// the timer's id and the DWORD is a tick count.
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// A batch of window moves from BeginDeferWindowPos; each DeferWindowPos call returns the handle to
// pass to the next call, and EndDeferWindowPos applies the whole batch.
DECLARE_HANDLE(HDWP);

// ---- window styles -------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// WS_OVERLAPPED is zero, so a test of (style & WS_OVERLAPPED) is always false. An overlapped
// window is one whose style has neither WS_POPUP nor WS_CHILD.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000). A plain bitwise-and test also
// matches a bordered window without a caption, so compare (style & WS_CAPTION) == WS_CAPTION.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX (0x00020000 and
// 0x00010000). Which meaning applies depends on the window: controls in a dialog use the first
// pair, captioned frames the second.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
// Adds up to 0x00CF0000: 0x00C00000 for the caption, 0x00080000 for the system menu, 0x00040000
// for the sizing frame, and 0x00030000 for the two boxes.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
// Adds up to 0x80880000, a bordered pop-up with a system menu but no caption bar.
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

// Extended styles live in their own word (GWL_EXSTYLE and CreateWindowExW's first argument). Their
// values can therefore repeat WS_ values without clashing.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000
#define WS_EX_NOACTIVATE 0x08000000L  // never made the active window by the system

// Class styles go in the style field of WNDCLASSW or WNDCLASSEXW and apply to every window of the
// class, not to a single window.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// ---- messages ------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
// WM_KEYFIRST and WM_KEYLAST bound an inclusive range (0x0100 to 0x0109) for the filter arguments
// of GetMessageW and PeekMessageW. That range covers key-down, key-up, character and system-key
// messages.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_INITMENU 0x0116
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_UNINITMENUPOPUP 0x0125
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
// WM_MOUSEFIRST to WM_MOUSELAST is the filter range for client-area mouse messages. The non-client
// WM_NC... mouse messages at 0x00A0 lie outside it.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
// WM_MOUSELAST equals WM_MOUSEWHEEL, so a mouse-range filter also lets wheel messages through.
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
// Numbers from WM_USER up are private to a window class, and different classes reuse them.
// DM_GETDEFID and DM_SETDEFID below mean something only when sent to a dialog.
#define WM_USER 0x0400
// Numbers from WM_APP up are left to the application itself, so they do not collide with the
// private messages of the classes it uses.
#define WM_APP 0x8000

// WM_SIZE kinds
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_ACTIVATE states
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_SETICON kinds
#define ICON_SMALL 0
#define ICON_BIG 1
// mouse key states
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define WHEEL_DELTA 120
// Takes the high word of wParam as signed. For example, wParam 0xFF880000 gives a high word of
// 0xFF88, which as a short is -120: one WHEEL_DELTA notch the other way. Without the short cast it
// would read 65416.
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))

// WM_NCHITTEST codes
#define HTERROR (-2)
// Hit-test codes come back as an LRESULT, so the two negative codes must be compared as signed
// values and not cast to an unsigned type first.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
// HTSIZE is an alias, so a switch on hit-test codes may list only one of HTSIZE and HTGROWBOX.
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
// Every SC_ value ends in a zero hex digit. Comparisons against a WM_SYSCOMMAND wParam mask off
// the low four bits first, (wParam & 0xFFF0) == SC_CLOSE, so any bits carried there do not matter.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define SC_KEYMENU 0xF100
#define SC_MOUSEMENU 0xF090

// ---- virtual keys --------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// VK_MENU is the Alt key; VK_SHIFT and VK_CONTROL are the other two modifiers read with
// GetKeyState.
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
// Digits and letters have no VK_ names. Their keys use the character codes of '0' to '9' and 'A'
// to 'Z', so the A key is 0x41.
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// Function keys run on from VK_F1 at 0x70, so F_n is 0x70 + n - 1. For example, F10 is 0x70 + 9 =
// 0x79.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F4 0x73
#define VK_F10 0x79
// These OEM keys are the punctuation keys, separate from the characters they type; the typed
// characters arrive in WM_CHAR.
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE

// ---- SetWindowPos and friends ----------------------------------------------
#define SWP_NOSIZE 0x0001
// Flags can be combined. SWP_NOSIZE and SWP_NOMOVE make SetWindowPos ignore cx/cy and x/y, so a
// call that only changes the z-order can pass zeros for all four.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
// The last two names are aliases of the flags above, not new bits.
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
// These handles are markers for insertAfter, not windows. HWND_TOP and HWND_DESKTOP are both zero,
// so the call's parameter decides which meaning applies.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_DESKTOP ((HWND)0)
// Used as the parent in CreateWindowExW to make a window that only receives messages.
#define HWND_MESSAGE ((HWND)-3)

// Commands for GetWindow: the first four walk siblings in z-order, GW_OWNER gives the owner, and
// GW_CHILD gives the top child.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
// Commands for GetAncestor. GA_PARENT stops at the direct parent, GA_ROOT follows parents to the
// top-level window, and GA_ROOTOWNER then also follows owners.
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// The negative indexes pick the system's own fields. Nonnegative offsets, such as the DWLP_ ones
// below, address a window's extra bytes.
#define GWL_WNDPROC (-4)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_USERDATA (-21)
// GWL_ID and GCLP_HCURSOR are both -12. There is no clash, because the first is read with
// GetWindowLong and the second with GetClassLongPtr.
#define GWL_ID (-12)
#define GWLP_ID (-12)
// The DWLP_ offsets step by 8 bytes (0, 8, 16), one pointer-sized slot each in a dialog window's
// extra bytes.
#define DWLP_MSGRESULT 0
#define DWL_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 30

// Flags for RedrawWindow come in opposing pairs: INVALIDATE and VALIDATE, INTERNALPAINT and
// NOINTERNALPAINT, ERASE and NOERASE, ALLCHILDREN and NOCHILDREN, FRAME and NOFRAME.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// PM_NOREMOVE is zero, so a PeekMessageW call without PM_REMOVE only looks at the message and
// leaves it queued for the next call.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Flags for SendMessageTimeoutW. SMTO_NORMAL is zero, the plain wait.
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002

// Flags for TRACKMOUSEEVENT.dwFlags. The two high bits, TME_QUERY and TME_CANCEL, modify a request
// rather than ask for an event.
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
// Placed in dwHoverTime to use the system's hover delay instead of a count of milliseconds.
#define HOVER_DEFAULT 0xFFFFFFFF

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
// The FIXEDFRAME and SIZEFRAME indexes repeat DLGFRAME (7, 8) and FRAME (32, 33). Either name
// reads the same metric.
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69

// Cursor resources of the system (MAKEINTRESOURCE values).
#define IDC_ARROW ((LPCWSTR)(ULONG_PTR)32512)
// Cursor and icon IDs overlap (IDC_ARROW and IDI_APPLICATION are both 32512). Which resource is
// loaded depends on whether the ID goes to LoadCursorW or LoadIconW.
#define IDC_IBEAM ((LPCWSTR)(ULONG_PTR)32513)
#define IDC_WAIT ((LPCWSTR)(ULONG_PTR)32514)
#define IDC_CROSS ((LPCWSTR)(ULONG_PTR)32515)
#define IDC_SIZENWSE ((LPCWSTR)(ULONG_PTR)32642)
#define IDC_SIZENESW ((LPCWSTR)(ULONG_PTR)32643)
#define IDC_SIZEWE ((LPCWSTR)(ULONG_PTR)32644)
#define IDC_SIZENS ((LPCWSTR)(ULONG_PTR)32645)
#define IDC_SIZEALL ((LPCWSTR)(ULONG_PTR)32646)
#define IDC_NO ((LPCWSTR)(ULONG_PTR)32648)
#define IDC_HAND ((LPCWSTR)(ULONG_PTR)32649)
#define IDI_APPLICATION ((LPCWSTR)(ULONG_PTR)32512)
#define IDI_HAND ((LPCWSTR)(ULONG_PTR)32513)
#define IDI_QUESTION ((LPCWSTR)(ULONG_PTR)32514)
#define IDI_EXCLAMATION ((LPCWSTR)(ULONG_PTR)32515)
#define IDI_ASTERISK ((LPCWSTR)(ULONG_PTR)32516)
#define IDI_WINLOGO ((LPCWSTR)(ULONG_PTR)32517)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// Keeps only the low 16 bits of the ID, so MAKEINTRESOURCE(0x12345) becomes the pointer value
// 0x2345.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
// Any value below 0x10000 counts as an integer ID. For example, IDC_ARROW is 32512 = 0x7F00, and
// shifted right by 16 it gives 0. A real string pointer is never that low.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// Dialog codes
#define IDCLOSE 8
#define IDHELP 9
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L
#define DS_3DLOOK 0x0004L
#define DS_CONTROL 0x0400L
// DM_GETDEFID carries this value in the high word of its result when the dialog has a default
// button; the button's ID sits in the low word.
#define DC_HASDEFID 0x534B
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// DLGC_WANTMESSAGE and DLGC_WANTALLKEYS are the same bit, so they cannot be told apart in a
// WM_GETDLGCODE result.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- records ---------------------------------------------------------------
struct MSG {
  // Null for a message posted to the thread rather than to a window, as with PostThreadMessageW or
  // WM_QUIT.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // The time and cursor position when the message was queued; GetMessageTime and GetMessagePos
  // report these for the current message.
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

// Sent by pointer with WM_GETMINMAXINFO. A handler overwrites the sizes and positions it wants and
// leaves the rest unchanged.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
typedef MINMAXINFO* LPMINMAXINFO;

struct WINDOWPLACEMENT {
  // Filled with sizeof(WINDOWPLACEMENT) before GetWindowPlacement or SetWindowPlacement is called.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
// 3 UINTs (12 bytes) + 2 POINTs (16) + a RECT (16) = 44. A new field or a wider type would change
// the layout of placements already stored.
static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored placement record is 44 bytes");
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

// The lParam of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. flags carries SWP_ bits, including
// the SWP_NOCLIENTSIZE and SWP_NOCLIENTMOVE bits the system adds.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

// The lParam of WM_NCCALCSIZE when its wParam is TRUE; lppos points to the move that prompted the
// calculation.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

// The size and position fields run cy, cx, y, x, the reverse of CreateWindowExW's argument order.
// Brace-initialising the struct must follow this order.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTW CREATESTRUCT;
typedef CREATESTRUCTW* LPCREATESTRUCT;

// cbSize is set to sizeof(WNDCLASSEXW) before the struct is used. This record also adds hIconSm,
// the small icon, compared with WNDCLASSW.
struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};
typedef WNDCLASSEXW WNDCLASSEX;
// The shorter class record: no cbSize and no small icon. Both forms are registered through the
// calls below.
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
typedef WNDCLASSW WNDCLASS;

// WM_NOTIFY's lParam points at this header. A control's own notification records start with it, so
// the pointer can be cast once code has been checked.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR* LPNMHDR;

// cbSize is set to sizeof(TRACKMOUSEEVENT). dwHoverTime counts only with TME_HOVER.
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;

// Carried by WM_COPYDATA: dwData is a free number, and lpData points to cbData bytes.
struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  LPVOID lpData;
};

// Sent with WM_DRAWITEM for owner-drawn controls and menu items. CtlType holds an ODT_ value,
// itemAction ODA_ bits and itemState ODS_ bits.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
// ODA_ bits say what to draw, ODS_ bits what state the item is in. The two sets have overlapping
// values but fill different fields.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010
#define ODS_GRAYED 0x0002
#define ODS_CHECKED 0x0008

// BeginPaint fills this record, and the same record goes back to EndPaint. rcPaint is the part of
// the client area that needs drawing.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// ---- classes and windows -----------------------------------------------------
KTN_UI_API ATOM RegisterClassExW(const WNDCLASSEXW* wc);
KTN_UI_API ATOM RegisterClassW(const WNDCLASSW* wc);
KTN_UI_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
KTN_UI_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc);
// For a WS_CHILD window, menuOrId carries the control ID instead of a menu. param arrives as
// lpCreateParams in the CREATESTRUCTW of WM_NCCREATE and WM_CREATE.
KTN_UI_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
KTN_UI_API BOOL DestroyWindow(HWND hwnd);
KTN_UI_API BOOL IsWindow(HWND hwnd);
KTN_UI_API BOOL IsChild(HWND parent, HWND hwnd);
KTN_UI_API HWND GetParent(HWND hwnd);
KTN_UI_API HWND SetParent(HWND hwnd, HWND newParent);
KTN_UI_API HWND GetAncestor(HWND hwnd, UINT flags);
KTN_UI_API HWND GetWindow(HWND hwnd, UINT cmd);
KTN_UI_API HWND GetTopWindow(HWND hwnd);
KTN_UI_API HWND GetDesktopWindow();
KTN_UI_API HWND GetDlgItem(HWND dialog, int id);
KTN_UI_API int GetDlgCtrlID(HWND hwnd);
KTN_UI_API HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
KTN_UI_API HWND WindowFromPoint(POINT screenPoint);
KTN_UI_API HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
KTN_UI_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// The LONG forms hold 32 bits. A procedure or pointer goes through the Ptr forms, which hold a
// LONG_PTR.
KTN_UI_API LONG GetWindowLongW(HWND hwnd, int index);
KTN_UI_API LONG SetWindowLongW(HWND hwnd, int index, LONG value);
KTN_UI_API LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
KTN_UI_API LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
KTN_UI_API int GetClassNameW(HWND hwnd, LPWSTR buffer, int size);
// The class of a window, shared by every window of that class: its cursor (GCLP_HCURSOR).
#define GCLP_HCURSOR (-12)
KTN_UI_API ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
KTN_UI_API ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
// Named handles attached to a window. RemovePropW hands the handle back; it does not free it.
KTN_UI_API BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
KTN_UI_API HANDLE GetPropW(HWND hwnd, LPCWSTR name);
KTN_UI_API HANDLE RemovePropW(HWND hwnd, LPCWSTR name);
KTN_UI_API BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
KTN_UI_API int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size);
KTN_UI_API int GetWindowTextLengthW(HWND hwnd);
KTN_UI_API BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
KTN_UI_API UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);

// ---- geometry and visibility ----------------------------------------------------
KTN_UI_API BOOL GetWindowRect(HWND hwnd, LPRECT rect);
KTN_UI_API BOOL GetClientRect(HWND hwnd, LPRECT rect);
KTN_UI_API BOOL ClientToScreen(HWND hwnd, LPPOINT point);
KTN_UI_API BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// Converts count points between two windows' client coordinates; a null window stands for the
// screen.
KTN_UI_API int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
KTN_UI_API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
KTN_UI_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
KTN_UI_API HDWP BeginDeferWindowPos(int count);
KTN_UI_API HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
KTN_UI_API BOOL EndDeferWindowPos(HDWP batch);
KTN_UI_API BOOL BringWindowToTop(HWND hwnd);
KTN_UI_API BOOL ShowWindow(HWND hwnd, int command);
KTN_UI_API BOOL IsWindowVisible(HWND hwnd);
KTN_UI_API BOOL IsIconic(HWND hwnd);
KTN_UI_API BOOL IsZoomed(HWND hwnd);
KTN_UI_API BOOL EnableWindow(HWND hwnd, BOOL enable);
KTN_UI_API BOOL IsWindowEnabled(HWND hwnd);
KTN_UI_API BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
KTN_UI_API BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
KTN_UI_API BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
KTN_UI_API int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
KTN_UI_API int GetWindowRgn(HWND hwnd, HRGN region);
// Takes one of the SM_ indexes above, some of which are aliases of each other.
KTN_UI_API int GetSystemMetrics(int index);

// ---- focus, activation, capture ---------------------------------------------------
KTN_UI_API HWND SetFocus(HWND hwnd);
KTN_UI_API HWND GetFocus();
// The thread's caret (client coordinates of its window); the window draws it.
KTN_UI_API BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
KTN_UI_API BOOL DestroyCaret();
KTN_UI_API BOOL SetCaretPos(int x, int y);
KTN_UI_API BOOL GetCaretPos(LPPOINT point);
KTN_UI_API HWND SetActiveWindow(HWND hwnd);
KTN_UI_API HWND GetActiveWindow();
KTN_UI_API BOOL SetForegroundWindow(HWND hwnd);
KTN_UI_API HWND GetForegroundWindow();
KTN_UI_API HWND SetCapture(HWND hwnd);
KTN_UI_API BOOL ReleaseCapture();
KTN_UI_API HWND GetCapture();
KTN_UI_API BOOL ClipCursor(const RECT* rect);
KTN_UI_API BOOL GetClipCursor(LPRECT rect);
KTN_UI_API BOOL GetCursorPos(LPPOINT point);
KTN_UI_API BOOL SetCursorPos(int x, int y);
KTN_UI_API HCURSOR SetCursor(HCURSOR cursor);
KTN_UI_API HCURSOR GetCursor();
KTN_UI_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
KTN_UI_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
KTN_UI_API BOOL DestroyIcon(HICON icon);
KTN_UI_API BOOL DestroyCursor(HCURSOR cursor);
KTN_UI_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
// The result is a SHORT whose high bit marks a key that is down, so (GetKeyState(VK_SHIFT) < 0)
// tests whether Shift is held.
KTN_UI_API SHORT GetKeyState(int virtualKey);
KTN_UI_API SHORT GetAsyncKeyState(int virtualKey);
KTN_UI_API UINT GetDoubleClickTime();
KTN_UI_API BOOL MessageBeep(UINT type);

// ---- messages -----------------------------------------------------------------
KTN_UI_API LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
typedef DWORD_PTR* PDWORD_PTR;
// Like SendMessageW, but with SMTO_ flags and a time limit in milliseconds. The message's answer
// is written to *result rather than returned.
KTN_UI_API LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                       UINT timeoutMs, PDWORD_PTR result);
// To a window of the calling thread as SendMessage; to another thread's window
// queued with the sent messages, returning at once (nobody waits for the result).
KTN_UI_API BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KTN_UI_API BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KTN_UI_API BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
KTN_UI_API void PostQuitMessage(int exitCode);
// Returns zero when the message taken is WM_QUIT, which is how a loop of while (GetMessageW(...))
// ends.
KTN_UI_API BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
KTN_UI_API BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
KTN_UI_API BOOL WaitMessage();
KTN_UI_API LRESULT DispatchMessageW(const MSG* msg);
KTN_UI_API BOOL TranslateMessage(const MSG* msg);
KTN_UI_API BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
KTN_UI_API LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KTN_UI_API LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
KTN_UI_API DWORD GetMessageTime();
KTN_UI_API DWORD GetMessagePos();
KTN_UI_API BOOL InSendMessage();
KTN_UI_API UINT RegisterWindowMessageW(LPCWSTR name);

// ---- timers ---------------------------------------------------------------------
KTN_UI_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
KTN_UI_API BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- painting -----------------------------------------------------------------
KTN_UI_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
KTN_UI_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
KTN_UI_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
KTN_UI_API BOOL UpdateWindow(HWND hwnd);
KTN_UI_API BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Calls come in pairs with EndPaint and the same PAINTSTRUCT, and only while handling WM_PAINT.
KTN_UI_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
KTN_UI_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
KTN_UI_API HDC GetDC(HWND hwnd);
KTN_UI_API HDC GetWindowDC(HWND hwnd);
KTN_UI_API int ReleaseDC(HWND hwnd, HDC dc);

// ---- dialogs --------------------------------------------------------------------
KTN_UI_API BOOL EndDialog(HWND dialog, INT_PTR result);
KTN_UI_API LONG GetDialogBaseUnits();
KTN_UI_API BOOL MapDialogRect(HWND dialog, LPRECT rect);
KTN_UI_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
KTN_UI_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
KTN_UI_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
KTN_UI_API UINT IsDlgButtonChecked(HWND dialog, int id);

// ---- rectangles -------------------------------------------------------------------
KTN_UI_API BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
KTN_UI_API BOOL SetRectEmpty(LPRECT rect);
KTN_UI_API BOOL CopyRect(LPRECT dst, const RECT* src);
KTN_UI_API BOOL IsRectEmpty(const RECT* rect);
KTN_UI_API BOOL PtInRect(const RECT* rect, POINT point);
KTN_UI_API BOOL OffsetRect(LPRECT rect, int dx, int dy);
KTN_UI_API BOOL InflateRect(LPRECT rect, int dx, int dy);
KTN_UI_API BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
KTN_UI_API BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
KTN_UI_API BOOL EqualRect(const RECT* a, const RECT* b);
KTN_UI_API int MulDiv(int number, int numerator, int denominator);

// ---- clipboard (process-wide, text only) -------------------------------------------
#define CF_TEXT 1
// CF_TEXT is narrow text, CF_UNICODETEXT wide text; these are the only formats named here.
#define CF_UNICODETEXT 13
KTN_UI_API BOOL OpenClipboard(HWND owner);
KTN_UI_API BOOL CloseClipboard();
KTN_UI_API BOOL EmptyClipboard();
KTN_UI_API BOOL IsClipboardFormatAvailable(UINT format);

// Each generic name maps only to the W call, so every string passed through them is wide
// (LPCWSTR).
#define SendMessage SendMessageW
#define PostMessage PostMessageW
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW
#define DefWindowProc DefWindowProcW
#define CallWindowProc CallWindowProcW
#define CreateWindowEx CreateWindowExW
#define RegisterClass RegisterClassW
#define RegisterClassEx RegisterClassExW
#define GetClassName GetClassNameW
#define GetClassLongPtr GetClassLongPtrW
#define SetClassLongPtr SetClassLongPtrW
#define SetWindowText SetWindowTextW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define SetProp SetPropW
#define GetProp GetPropW
#define RemoveProp RemovePropW
#define LoadCursor LoadCursorW
#define LoadIcon LoadIconW
#define FindWindow FindWindowW
#define SendMessageTimeout SendMessageTimeoutW
#define PostThreadMessage PostThreadMessageW
#define SendNotifyMessage SendNotifyMessageW
#define IsDialogMessage IsDialogMessageW
#define RegisterWindowMessage RegisterWindowMessageW
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW

// Flags the system adds to WM_WINDOWPOSCHANGED when the client area kept its
// size or its place.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

// ---- layered windows and window effects ------------------------------------------
#define LWA_COLORKEY 0x00000001
// LWA_ flags go to SetLayeredWindowAttributes and ULW_ flags to UpdateLayeredWindow. The two sets
// share the values 1 and 2 but are not interchangeable.
#define LWA_ALPHA 0x00000002
// AnimateWindow's direction bits sit in the low word and its mode bits (HIDE, ACTIVATE, SLIDE,
// BLEND) in the high word, and they combine.
#define AW_HOR_POSITIVE 0x00000001
#define AW_HOR_NEGATIVE 0x00000002
#define AW_VER_POSITIVE 0x00000004
#define AW_VER_NEGATIVE 0x00000008
#define AW_CENTER 0x00000010
#define AW_HIDE 0x00010000
#define AW_ACTIVATE 0x00020000
#define AW_SLIDE 0x00040000
#define AW_BLEND 0x00080000
#define ULW_COLORKEY 0x00000001
#define ULW_ALPHA 0x00000002
#define ULW_OPAQUE 0x00000004
// BLENDFUNCTION.BlendOp is AC_SRC_OVER. AlphaFormat AC_SRC_ALPHA uses each pixel's own alpha, on
// top of SourceConstantAlpha.
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
// A layered window (WS_EX_LAYERED) is seen through: the screen shows it
// without the pixels of its colour key and at its alpha (LWA_COLORKEY,
// LWA_ALPHA), or shows the picture last given to UpdateLayeredWindow with that
// picture's own alpha per pixel (ULW_ALPHA with AC_SRC_ALPHA: premultiplied
// ARGB). Clicks go through where it is wholly transparent. The two ways
// exclude each other: UpdateLayeredWindow fails on a window given attributes,
// and giving attributes drops the picture.
KTN_UI_API BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
KTN_UI_API BOOL UpdateLayeredWindow(HWND hwnd, HDC screenDc, POINT* at, SIZE* size, HDC source, POINT* sourceAt,
                                    COLORREF key, BLENDFUNCTION* blend, DWORD flags);
KTN_UI_API BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
// Shows or hides at once (no animation frames in a headless run).
KTN_UI_API BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags);
KTN_UI_API BOOL FlashWindow(HWND hwnd, BOOL invert);

// ---- system parameters and monitors -------------------------------------------------
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETICONTITLELOGFONT 0x001F
#define SPI_GETWORKAREA 0x0030
#define SPI_GETDRAGFULLWINDOWS 0x0026
DECLARE_HANDLE(HMONITOR);
// What MonitorFromWindow and MonitorFromPoint return when no monitor matches: null, the primary
// monitor, or the nearest monitor.
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
// cbSize is set to sizeof(MONITORINFO). rcWork is rcMonitor minus the taskbar, and dwFlags carries
// MONITORINFOF_PRIMARY for the primary monitor.
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
// The screen is 1920 by 1080 with a taskbar of 40 pixels at the bottom.
KTN_UI_API BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);
KTN_UI_API HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
KTN_UI_API HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
KTN_UI_API BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
#define SystemParametersInfo SystemParametersInfoW
#define GetMonitorInfo GetMonitorInfoW
