// The system's default handling of window messages: frames and hit testing,
// text, painting of the background and the frame, tracking limits, sizing and
// moving by the frame, activation and cursors.
#include "windows/Caption.h"
#include "painting/GdiObjects.h"
#include "menus/MenuTracker.h"
#include "menus/SystemMenu.h"
#include "windows/MessageQueue.h"
#include "windows/WindowHooks.h"
#include "windows/WindowScrollBars.h"
#include "windows/WindowTable.h"

#include <ui/WinGdi.h>
#include <ui/WinHelp.h>

#include <algorithm>
#include <cstring>

using namespace ktn::ui::detail;

namespace {

// Sizing edges as WM_SIZING takes them in wParam; WM_NCLBUTTONDOWN adds one to SC_SIZE and
// WM_SYSCOMMAND reads it back with wParam & 0xF, so each must stay below 16.
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

// 0 means the hit is not on a sizing border, and WM_NCLBUTTONDOWN then looks at the other parts.
int SizingEdgeOfHit(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
      return WMSZ_LEFT;
    case HTRIGHT:
      return WMSZ_RIGHT;
    case HTTOP:
      return WMSZ_TOP;
    case HTTOPLEFT:
      return WMSZ_TOPLEFT;
    case HTTOPRIGHT:
      return WMSZ_TOPRIGHT;
    case HTBOTTOM:
      return WMSZ_BOTTOM;
    case HTBOTTOMLEFT:
      return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
      return WMSZ_BOTTOMRIGHT;
  }
  return 0;
}

// Starting values handed to WM_GETMINMAXINFO for the window to change; only the two track sizes
// are read back, in WM_WINDOWPOSCHANGING.
MINMAXINFO DefaultMinMax(DWORD style, DWORD exStyle) {
  MINMAXINFO m{};
  RECT in = FrameInsets(style, exStyle);
  m.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN) + in.left + in.right,
                      GetSystemMetrics(SM_CYSCREEN) - 40 + in.left + in.right};
  m.ptMaxPosition = POINT{-in.left, -in.left};
  m.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  m.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return m;
}

// Moving or sizing with the mouse until the button comes up; Escape puts the
// window back where it was.
void TrackSizeMove(HWND hwnd, bool sizing, int edge) {
  // on a display the window manager moves and sizes top-level windows, as it does those it frames
  if (GetAncestor(hwnd, GA_ROOT) == hwnd && PresenterMoveResize(hwnd, sizing, edge)) return;
  // Mapped into the parent's client coordinates, which SetWindowPos takes; with no parent the
  // rectangle stays in screen coordinates.
  RECT start;
  GetWindowRect(hwnd, &start);
  HWND parent = GetAncestor(hwnd, GA_PARENT);
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&start), 2);
  POINT origin;
  GetCursorPos(&origin);
  SetCapture(hwnd);
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  bool cancel = false;
  for (;;) {
    MSG m;
    // WM_QUIT ends the drag and is posted again, so the caller's message loop still sees it.
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // Losing the capture, for instance to WM_CANCELMODE, ends the drag where it is.
    if (GetCapture() != hwnd) break;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      cancel = true;
      break;
    }
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_MOUSEMOVE) {
      POINT p;
      GetCursorPos(&p);
      // Each move applies the total offset from the starting cursor to the start rectangle, so
      // earlier WM_SIZING changes do not pile up. Worked example: dragging the left edge from x =
      // 100 by dx = -20 gives left = 80 with right unchanged.
      int dx = p.x - origin.x, dy = p.y - origin.y;
      RECT r = start;
      if (!sizing) {
        OffsetRect(&r, dx, dy);
      } else {
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += dx;
        if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += dx;
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += dy;
        if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += dy;
        // WM_SIZING may change r in place before it is applied; a move sends no such message.
        SendMessageW(hwnd, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
      }
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    // Other input is swallowed during the drag; everything else is dispatched so the window keeps
    // painting.
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) continue;
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // Escape puts back the rectangle from before the drag; WM_EXITSIZEMOVE follows in every case to
  // pair with WM_ENTERSIZEMOVE.
  if (cancel)
    SetWindowPos(hwnd, nullptr, start.left, start.top, start.right - start.left, start.bottom - start.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Tests in order: outside the window, client area, sizing border, menu bar, caption, scroll bars;
// whatever else lies in the window rectangle is HTBORDER.
LRESULT HitTest(HWND hwnd, POINT pt) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  if (!PtInRect(&wr, pt)) return HTNOWHERE;
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  POINT co{0, 0};
  ClientToScreen(hwnd, &co);
  RECT cr;
  GetClientRect(hwnd, &cr);
  OffsetRect(&cr, co.x, co.y);
  if (PtInRect(&cr, pt)) return HTCLIENT;
  // A maximised window has no sizing border, so its edges fall through to the later tests.
  if ((style & WS_THICKFRAME) && !IsZoomed(hwnd)) {
    int b = GetSystemMetrics(SM_CXSIZEFRAME);
    int corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = pt.x < wr.left + b, right = pt.x >= wr.right - b;
    bool top = pt.y < wr.top + b, bottom = pt.y >= wr.bottom - b;
    // Corners reach a caption height along each edge. Worked example with a 4 pixel border and a
    // 20 pixel caption: 2 pixels below the top and 10 from the left is HTTOPLEFT, and so is 10
    // below the top and 2 from the left.
    bool nearLeft = pt.x < wr.left + corner, nearRight = pt.x >= wr.right - corner;
    bool nearTop = pt.y < wr.top + corner, nearBottom = pt.y >= wr.bottom - corner;
    if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (int bar = MenuBarHeight(hwnd)) {
    RECT in = FrameInsets(style, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    // The menu bar is the band directly under the top inset, which already includes the caption.
    if (pt.y >= wr.top + in.top && pt.y < wr.top + in.top + bar) return HTMENU;
  }
  if (LRESULT caption = HitCaption(hwnd, pt); caption != HTNOWHERE) return caption;
  if (LRESULT bar = HitWindowScrollBar(hwnd, pt); bar != HTNOWHERE) return bar;
  return HTBORDER;
}

void PaintFrame(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  RECT in = FrameInsets(style, ex);
  // A window with no frame insets only gets its scroll bars drawn, if it has any.
  if (!in.left && !in.top) {
    if (style & (WS_HSCROLL | WS_VSCROLL)) {
      HDC dc = GetWindowDC(hwnd);
      PaintWindowScrollBars(hwnd, dc);
      ReleaseDC(hwnd, dc);
    }
    return;
  }
  HDC dc = GetWindowDC(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  // the frame only: the client area and the children in it keep what they painted
  RECT c;
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  // ExcludeClipRect takes window-relative coordinates, so the client origin is moved from screen
  // space to window space.
  ExcludeClipRect(dc, o.x - wr.left, o.y - wr.top, o.x - wr.left + c.right, o.y - wr.top + c.bottom);
  bool active = GetActiveWindow() == hwnd;
  HBRUSH frame = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
  // The whole window is filled with the border colour first; the edge, the caption and the scroll
  // bars are then drawn over it, so this order must stay.
  FillRect(dc, &r, frame);
  DeleteObject(frame);
  if (ex & WS_EX_CLIENTEDGE) {
    // The sunken edge surrounds the client area, two pixels out from the insets.
    RECT e{in.left - 2, in.top - 2, r.right - in.right + 2, r.bottom - in.bottom + 2};
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  } else if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
    HBRUSH line = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, line);
    DeleteObject(line);
  }
  PaintCaption(hwnd, dc, active);
  PaintWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

}  // namespace

// Windows not in the table get 0 for every message, as do messages not handled below.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // What the default handling reads of the window, copied under the tree lock:
  // another thread may destroy the window once the lock is let go.
  struct {
    DWORD style, exStyle;
    HWND parent;
    // The shared_ptr copy keeps the class alive, so its background, cursor and icon stay readable
    // after the lock is released.
    std::shared_ptr<WindowClass> cls;
    bool minimized, maximized;
  } win;
  Window* w = nullptr;
  {
    std::lock_guard g(TreeLock());
    w = Find(hwnd);
    if (!w) return 0;
    win = {w->style, w->exStyle, w->parent, w->cls, w->minimized, w->maximized};
  }
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // A name given as a resource ordinal is not text and is not copied; the window is looked up
      // again since w may be stale once the lock was released.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard g(TreeLock());
        if ((w = Find(hwnd))) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
      if (!p) return 0;
      RECT& r = p->rgrc[0];
      // A minimised window gets an empty client rectangle at its top left.
      if (IsIconic(hwnd)) {
        r.right = r.left;
        r.bottom = r.top;
        return 0;
      }
      RECT in = FrameInsets(win.style, win.exStyle);
      r.left += in.left;
      r.top += in.top;
      r.right -= in.right;
      r.bottom -= in.bottom;
      // The menu bar height is taken after the insets, so the client area starts below both the
      // caption and the bar.
      r.top += MenuBarHeight(hwnd);
      if (win.style & WS_VSCROLL) r.right -= GetSystemMetrics(SM_CXVSCROLL);
      if (win.style & WS_HSCROLL) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCMOUSEMOVE:
      // the part of a scroll bar under the cursor is drawn hot
      if (win.style & (WS_HSCROLL | WS_VSCROLL))
        HoverWindowScrollBar(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SETTEXT: {
      {
        std::lock_guard g(TreeLock());
        if ((w = Find(hwnd))) w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      }
      // Top-level windows redraw their frame because the caption shows the text; a null lParam
      // sets empty text.
      if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPWSTR>(lParam);
      int size = static_cast<int>(wParam);
      if (!buf || size <= 0) return 0;
      std::lock_guard g(TreeLock());
      if (!(w = Find(hwnd))) return 0;
      // At most size - 1 characters are copied and the buffer is always terminated. Worked
      // example: size 5 and an 11-character text copy 4, put the null at buf[4] and return 4.
      int n = std::min(static_cast<int>(w->text.size()), size - 1);
      std::wmemcpy(buf, w->text.c_str(), n);
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard g(TreeLock());
      return (w = Find(hwnd)) ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint validate the update region, so WM_PAINT is not sent again for it.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT:
      PaintFrame(hwnd);
      PaintMenuBar(hwnd);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH b = win.cls->background;
      // Without a class brush nothing is erased, and the 0 tells the caller that the background is
      // still to be erased.
      if (!b) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, b);
      return 1;
    }
    case WM_ICONERASEBKGND:
      // Handled as WM_ERASEBKGND with the same DC.
      return DefWindowProcW(hwnd, WM_ERASEBKGND, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      DWORD style = win.style;
      // Limits apply only when the size changes, to windows neither minimised nor maximised, and
      // only to sizing frames or windows that are neither popup nor child. Worked example: a
      // minimum width of 100 and a maximum of 1000 turn cx = 50 into 100.
      if (wp && !(wp->flags & SWP_NOSIZE) && !win.minimized && !win.maximized &&
          ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)))) {
        MINMAXINFO mmi = DefaultMinMax(style, win.exStyle);
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        wp->cx = std::min<int>(std::max<int>(wp->cx, mmi.ptMinTrackSize.x), mmi.ptMaxTrackSize.x);
        wp->cy = std::min<int>(std::max<int>(wp->cy, mmi.ptMinTrackSize.y), mmi.ptMaxTrackSize.y);
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // WM_MOVE carries the client origin in the parent's client coordinates, or in screen
      // coordinates without a parent; WM_SIZE carries the client size and whether the window is
      // minimised, maximised or restored.
      if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        if (HWND p = GetAncestor(hwnd, GA_PARENT)) ScreenToClient(p, &o);
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
      }
      if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        RECT c;
        GetClientRect(hwnd, &c);
        WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(c.right, c.bottom));
      }
      return 0;
    }
    case WM_GETMINMAXINFO:
      // Leaves the values from DefaultMinMax as they are.
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETCURSOR: {
      // A child first asks its parent; a TRUE answer means the parent set the cursor and ends the
      // handling here.
      if ((win.style & WS_CHILD) && win.parent) {
        if (SendMessageW(win.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      // The hit code is the signed low word, so negative codes such as HTERROR stay negative.
      LRESULT hit = static_cast<short>(LOWORD(lParam));
      switch (hit) {
        case HTCLIENT:
          // The class cursor, if the class has one, is set for the client area.
          if (win.cls->cursor) SetCursor(win.cls->cursor);
          return FALSE;
        case HTLEFT:
        case HTRIGHT:
          SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
          return TRUE;
        case HTTOP:
        case HTBOTTOM:
          SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
          return TRUE;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
          SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
          return TRUE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
          SetCursor(LoadCursorW(nullptr, IDC_SIZENESW));
          return TRUE;
      }
      // Every other part of the window gets the arrow.
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if ((win.style & WS_CHILD) && win.parent) {
        // A nonzero answer from the parent wins; otherwise the window is activated.
        LRESULT r = SendMessageW(win.parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return 1;  // MA_ACTIVATE
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimised; the focus moves only on activation of a
      // window that is not, and not when the focus is already on the window or a descendant.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND f = GetFocus();
        if (f != hwnd && !IsChild(hwnd, f)) SetFocus(hwnd);
      }
      return 0;
    case WM_NCACTIVATE:
      // The frame is redrawn so the caption and the border take the active or inactive colours.
      RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    case WM_NCLBUTTONDOWN: {
      // Each press becomes a WM_SYSCOMMAND whose lParam carries the screen point, with the WMSZ
      // edge added to SC_SIZE; without WS_THICKFRAME a press on a border does nothing. Caption
      // buttons and the menu bar are tracked directly.
      int edge = SizingEdgeOfHit(static_cast<LRESULT>(wParam));
      if (edge && (win.style & WS_THICKFRAME))
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE + edge, lParam);
      else if (wParam == HTCAPTION)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE + 2, lParam);
      else if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON || wParam == HTHELP)
        TrackCaptionButton(hwnd, static_cast<LRESULT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      else if (wParam == HTVSCROLL)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lParam);
      else if (wParam == HTHSCROLL)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lParam);
      else if (wParam == HTSYSMENU)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
      else if (wParam == HTMENU)
        TrackMenuBarByMouse(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      // a double click on a bar or a caption button is a second press
      if (wParam == HTVSCROLL || wParam == HTHSCROLL || wParam == HTCLOSE || wParam == HTMINBUTTON ||
          wParam == HTMAXBUTTON || wParam == HTHELP)
        return DefWindowProcW(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
      // Double clicking the icon closes the window; double clicking the caption toggles maximise
      // only when the window has a maximise box.
      if (wParam == HTSYSMENU) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      if (wParam == HTCAPTION && (win.style & WS_MAXIMIZEBOX))
        SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    // Alt or F10 pressed and let go alone, or Alt with a letter, open the top-level window's menu bar
    case WM_SYSKEYUP:
      if ((wParam == VK_MENU && AltPressedAlone()) || wParam == VK_F10)
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // Alt+Space: the system menu
      if (wParam >= L' ')
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off, so SC_SIZE + edge and the other composed commands match
      // their base value; SC_SIZE reads the edge back from them.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_SIZE:
          TrackSizeMove(hwnd, true, static_cast<int>(wParam & 0xF));
          return 0;
        case SC_MOVE:
          TrackSizeMove(hwnd, false, 0);
          return 0;
        case SC_VSCROLL:
        case SC_HSCROLL:
          TrackWindowScrollBar(hwnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                               POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return 0;
        case SC_KEYMENU:
          // VK_SPACE and the space character share a value, so Alt+Space opens the system menu;
          // other characters, and the 0 from WM_SYSKEYUP, go to the menu bar.
          if (lParam == VK_SPACE)
            TrackSystemMenu(hwnd, true);
          else
            TrackMenuBarByKey(hwnd, static_cast<wchar_t>(lParam));
          return 0;
        case SC_MOUSEMENU:
          TrackSystemMenu(hwnd, false);
          return 0;
        case SC_CONTEXTHELP: {
          // Help is asked for the window itself, at the point of the press.
          HELPINFO info{};
          info.cbSize = sizeof info;
          info.iContextType = HELPINFO_WINDOW;
          info.iCtrlId = GetDlgCtrlID(hwnd);
          info.hItemHandle = hwnd;
          info.MousePos = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
          SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
          return 0;
        }
      }
      return 0;
    // A child that does not answer for help passes the question to its parent.
    case WM_HELP:
      if ((win.style & WS_CHILD) && win.parent) return SendMessageW(win.parent, msg, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      // Releasing the capture also ends TrackSizeMove, which stops once the window loses it.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      // Each child passes the wheel to its parent, so it climbs until a window handles it or a
      // top-level window returns 0.
      if ((win.style & WS_CHILD) && win.parent) return SendMessageW(win.parent, msg, wParam, lParam);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      // System colour brushes are returned, which callers must not delete.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_3DFACE));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    case WM_SETICON: {
      std::lock_guard g(TreeLock());
      if (!(w = Find(hwnd))) return 0;
      // ICON_BIG selects the big icon and any other wParam the small one; the previous handle is
      // returned.
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      std::lock_guard g(TreeLock());
      if (!(w = Find(hwnd))) return 0;
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    case WM_SETFONT: {
      {
        std::lock_guard g(TreeLock());
        if (!(w = Find(hwnd))) return 0;
        w->font = reinterpret_cast<HFONT>(wParam);
      }
      // A nonzero low word of lParam invalidates the whole client area, with its background to be
      // erased.
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard g(TreeLock());
      if (!(w = Find(hwnd))) return 0;
      return reinterpret_cast<LRESULT>(w->font);
    }
    case WM_DROPFILES:
      DropOnHandler(hwnd, reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_QUERYDRAGICON:
      // The class icon serves as the drag icon.
      return reinterpret_cast<LRESULT>(win.cls->icon);
    case WM_PRINTCLIENT:
    case WM_PRINT:
      return 0;
  }
  return 0;
}
