// The caption bar of framed windows.
#include "windows/Caption.h"

#include <ui/WinGdi.h>
#include <ui/WinHelp.h>

#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <algorithm>
#include <mutex>

using namespace ktn::ui::detail;

namespace {

// The button held down while its press is tracked (one press at a time), and
// whether the cursor is on it.
std::mutex g_lock;
HWND g_pressedWindow = nullptr;
// HTNOWHERE while no press is tracked; PaintCaption draws a button pressed only when
// g_pressedWindow is the window it paints.
LRESULT g_pressedButton = HTNOWHERE;

// The small icon is preferred, then the big one, then the class icon; the tree lock is taken only
// for the class lookup, not around the sends.
HICON CaptionIcon(HWND hwnd) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  if (!icon) {
    std::lock_guard g(TreeLock());
    if (Window* w = Find(hwnd)) icon = w->cls->icon;
  }
  return icon;
}

// Maps a caption button hit to its WM_SYSCOMMAND; the maximise button restores a window that is
// already maximised, and any other hit gives 0.
UINT CommandOf(HWND hwnd, LRESULT hit) {
  switch (hit) {
    case HTCLOSE:
      return SC_CLOSE;
    case HTMINBUTTON:
      return SC_MINIMIZE;
    case HTMAXBUTTON:
      return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    case HTHELP:
      return SC_CONTEXTHELP;
  }
  return 0;
}

// Close and help count when laid out; minimise and maximise are laid out as a pair even when the
// style has only one, so their flags decide.
bool Usable(const CaptionLayout& l, LRESULT hit) {
  switch (hit) {
    case HTCLOSE:
      return !IsRectEmpty(&l.close);
    case HTMINBUTTON:
      return l.canMinimize;
    case HTMAXBUTTON:
      return l.canMaximize;
    case HTHELP:
      return !IsRectEmpty(&l.help);
  }
  return false;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A button's face and its sign: a cross, a window, two windows, a bar, a question mark.
void DrawButton(HDC dc, RECT r, LRESULT which, bool pressed, bool enabled, bool zoomed) {
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  int off = pressed ? 1 : 0;
  int w = r.right - r.left, h = r.bottom - r.top;
  // Worked example: an 18 by 14 button gives s = max(7, 4) = 7, and the sign starts 5 pixels from
  // the left and 3 from the top, one more each way when pressed.
  int s = std::max<int>(std::min(w, h) / 2, 4);  // the sign's size
  int x = r.left + (w - s) / 2 + off, y = r.top + (h - s) / 2 + off;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  switch (which) {
    case HTCLOSE:
      // Each diagonal is drawn twice, one pixel apart, for a cross two pixels thick.
      for (int k = 0; k < 2; ++k) {
        Line(dc, x + k, y, x + s + k, y + s);
        Line(dc, x + s - 1 + k, y, x - 1 + k, y + s);
      }
      break;
    case HTMAXBUTTON:
      if (zoomed) {
        // With s = 7, q = 4: the top and right edges of a back window show behind a framed front
        // window of side 4 at the lower left.
        int q = s * 2 / 3;
        Line(dc, x + s - q, y, x + s, y);
        Line(dc, x + s - 1, y, x + s - 1, y + q);
        RECT front{x, y + s - q, x + q, y + s};
        FrameRect(dc, &front, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      } else {
        RECT box{x, y, x + s, y + s};
        FrameRect(dc, &box, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        Line(dc, x, y + 1, x + s, y + 1);
      }
      break;
    case HTMINBUTTON:
      Line(dc, x, y + s - 1, x + s, y + s - 1);
      Line(dc, x, y + s - 2, x + s, y + s - 2);
      break;
    case HTHELP: {
      // A hook over a stem and a dot, two pixels thick.
      int mid = x + s / 2 - 1, bend = y + s / 2;
      for (int k = 0; k < 2; ++k) {
        Line(dc, x + 2, y + k, x + s - 2, y + k);                  // the top
        Line(dc, x + k, y + 1, x + k, y + 3);                      // its left end
        Line(dc, x + s - 2 + k, y + 1, x + s - 2 + k, bend);       // the right side down
        Line(dc, mid + 2, bend - 1 + k, x + s - 1, bend - 1 + k);  // back to the middle
        Line(dc, mid + k, bend - 1, mid + k, y + s - 2);           // the stem
        Line(dc, mid + k, y + s, mid + k, y + s + 2);              // the dot
      }
      break;
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void RedrawFrame(HWND hwnd) {
  // WM_NCPAINT is sent synchronously with wParam 1, so the whole frame is repainted at once;
  // hidden windows are skipped.
  if (IsWindowVisible(hwnd)) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
}

}  // namespace

namespace ktn::ui::detail {

bool LayoutCaption(HWND hwnd, CaptionLayout& l) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  // WS_CAPTION is two bits; a window with only a border or only a dialog frame has no caption.
  if ((style & WS_CAPTION) != WS_CAPTION) return false;
  RECT in = FrameInsets(style, ex);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int b = in.left, right = wr.right - wr.left - in.right;
  l = CaptionLayout{};
  // The bar lies just above the top inset, so the insets include the caption height; coordinates
  // are relative to the window's top left.
  l.bar = RECT{b, in.top - GetSystemMetrics(SM_CYCAPTION), right, in.top};
  l.text = l.bar;
  l.text.left += 4;
  if (style & WS_SYSMENU) {
    int bw = GetSystemMetrics(SM_CXSIZE), top = l.bar.top + 2, bottom = l.bar.bottom - 2;
    int x = l.bar.right - 2;
    // Worked example: bar.right = 300 and SM_CXSIZE = 18 put close at 280 to 298, maximise at 260
    // to 278 and minimise at 242 to 260, and the title ends at 240.
    l.close = RECT{x - bw, top, x, bottom};
    x -= bw + 2;
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
      l.maximize = RECT{x - bw, top, x, bottom};
      l.minimize = RECT{x - 2 * bw, top, x - bw, bottom};
      l.canMinimize = (style & WS_MINIMIZEBOX) != 0;
      l.canMaximize = (style & WS_MAXIMIZEBOX) != 0;
      x -= 2 * bw;
    } else if (ex & WS_EX_CONTEXTHELP) {
      l.help = RECT{x - bw, top, x, bottom};
      x -= bw;
    }
    l.text.right = x - 2;
    // Dialog-frame and tool windows get no icon; the handle is kept in the layout so PaintCaption
    // need not ask for it again.
    if (!(ex & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW)) && (l.iconHandle = CaptionIcon(hwnd))) {
      int sz = GetSystemMetrics(SM_CXSMICON);
      int y = l.bar.top + (l.bar.bottom - l.bar.top - sz) / 2;
      l.icon = RECT{l.bar.left + 2, y, l.bar.left + 2 + sz, y + sz};
      l.text.left = l.icon.right + 4;
    }
  }
  return true;
}

void PaintCaption(HWND hwnd, HDC dc, bool active) {
  CaptionLayout l;
  if (!LayoutCaption(hwnd, l)) return;
  HBRUSH capBrush = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  FillRect(dc, &l.bar, capBrush);
  DeleteObject(capBrush);
  if (l.iconHandle)
    DrawIconEx(dc, l.icon.left, l.icon.top, l.iconHandle, l.icon.right - l.icon.left, l.icon.bottom - l.icon.top, 0,
               nullptr, DI_NORMAL);
  // Titles longer than 255 characters are cut; DT_END_ELLIPSIS then shortens what does not fit the
  // text rectangle.
  wchar_t text[256];
  GetWindowTextW(hwnd, text, 256);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  DrawTextW(dc, text, -1, &l.text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  DeleteObject(font);
  LRESULT pressed;
  {
    std::lock_guard g(g_lock);
    // Read under g_lock because the pressed state is shared by every window and thread that paints
    // a caption.
    pressed = g_pressedWindow == hwnd ? g_pressedButton : HTNOWHERE;
  }
  bool zoomed = IsZoomed(hwnd) != FALSE;
  if (!IsRectEmpty(&l.minimize)) DrawButton(dc, l.minimize, HTMINBUTTON, pressed == HTMINBUTTON, l.canMinimize, zoomed);
  if (!IsRectEmpty(&l.maximize)) DrawButton(dc, l.maximize, HTMAXBUTTON, pressed == HTMAXBUTTON, l.canMaximize, zoomed);
  if (!IsRectEmpty(&l.help)) DrawButton(dc, l.help, HTHELP, pressed == HTHELP, true, zoomed);
  if (!IsRectEmpty(&l.close)) DrawButton(dc, l.close, HTCLOSE, pressed == HTCLOSE, true, zoomed);
}

LRESULT HitCaption(HWND hwnd, POINT screen) {
  CaptionLayout l;
  if (!LayoutCaption(hwnd, l)) return HTNOWHERE;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  // Points outside the bar miss every part, and the empty rectangles of absent parts never contain
  // a point, so those parts are never returned.
  if (!PtInRect(&l.bar, p)) return HTNOWHERE;
  if (PtInRect(&l.close, p)) return HTCLOSE;
  if (PtInRect(&l.maximize, p)) return HTMAXBUTTON;
  if (PtInRect(&l.minimize, p)) return HTMINBUTTON;
  if (PtInRect(&l.help, p)) return HTHELP;
  if (PtInRect(&l.icon, p)) return HTSYSMENU;
  return HTCAPTION;
}

void TrackCaptionButton(HWND hwnd, LRESULT hit, POINT screen) {
  CaptionLayout l;
  // Nothing is tracked for an absent or disabled button, so a press there does nothing.
  if (!LayoutCaption(hwnd, l) || !Usable(l, hit)) return;
  auto press = [&](bool on) {
    {
      std::lock_guard g(g_lock);
      g_pressedWindow = on ? hwnd : nullptr;
      g_pressedButton = on ? hit : HTNOWHERE;
    }
    RedrawFrame(hwnd);
  };
  SetCapture(hwnd);
  press(true);
  // on records whether the cursor is over the button; the pressed look is redrawn only when that
  // changes.
  bool on = true, released = false;
  POINT at = screen;
  // Ended without a release, the press is dropped without its command.
  MSG m;
  while (NextCapturedMessage(hwnd, m)) {
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      at = m.pt;
      bool now = HitCaption(hwnd, at) == hit;
      if (now != on) press(on = now);
      if (m.message == WM_LBUTTONUP) {
        released = true;
        break;
      }
      continue;
    }
    // Other mouse and keyboard input is swallowed while tracking; everything else is dispatched so
    // painting and timers keep running.
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
      continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  // A window destroyed during the loop gets no redraw and no command.
  if (!IsWindow(hwnd)) return;
  press(false);
  // The command is sent only when the button was let go with the cursor on it; lParam carries the
  // release point in screen coordinates.
  if (released && on) SendMessageW(hwnd, WM_SYSCOMMAND, CommandOf(hwnd, hit), MAKELPARAM(at.x, at.y));
}

}  // namespace ktn::ui::detail
