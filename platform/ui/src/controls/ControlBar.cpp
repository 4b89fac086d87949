/*
 * Gives a control bar non-client insets for its chosen borders and gripper, and paints them.
 * Insets is the one measure shared by CalcFixedLayout, the WM_NCCALCSIZE shrink in WindowProc and
 * OnNcPaint. That way the size a bar asks for, its client area and its drawn frame agree.
 * SetBarStyle makes the frame be recalculated after a style change.
 */
#include <ui/ControlBar.h>
#include <ui/WinGdi.h>

namespace {
constexpr int kBorder = 2;   // an etched line
constexpr int kGripper = 8;  // two raised ridges and the room around them

// A bar is horizontal unless it has the vertical flag without the horizontal one.
bool Horizontal(DWORD style) { return (style & CBRS_ORIENT_VERT) == 0 || (style & CBRS_ORIENT_HORZ) != 0; }
}  // namespace

CRect CControlBar::Insets(BOOL horizontal) const {
  CRect in(0, 0, 0, 0);
  if (m_dwStyle & CBRS_BORDER_LEFT) in.left += kBorder;
  if (m_dwStyle & CBRS_BORDER_TOP) in.top += kBorder;
  if (m_dwStyle & CBRS_BORDER_RIGHT) in.right += kBorder;
  if (m_dwStyle & CBRS_BORDER_BOTTOM) in.bottom += kBorder;
  // The gripper goes at the leading edge: left when horizontal, top when vertical. Left and top
  // borders with a gripper on a horizontal bar give insets of 10, 2, 0, 0.
  if (m_dwStyle & CBRS_GRIPPER) (horizontal ? in.left : in.top) += kGripper;
  return in;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CRect in = Insets(horizontal);
  CSize size(m_sizeDefault.cx + in.left + in.right, m_sizeDefault.cy + in.top + in.bottom);
  // Stretching sets the length along the bar to 32767 and leaves the depth at the default plus
  // insets.
  if (stretch) (horizontal ? size.cx : size.cy) = 32767;
  return size;
}

void CControlBar::SetBarStyle(DWORD style) {
  m_dwStyle = style;
  // SWP_FRAMECHANGED makes the window recalculate its non-client area under the new style.
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCALCSIZE && lParam) {
    // The base calculation runs first and the insets come out of its client rect; right and bottom
    // are clamped so the rect never turns inside out.
    LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    RECT& c = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
    CRect in = Insets(Horizontal(m_dwStyle));
    c.left += in.left;
    c.top += in.top;
    c.right = std::max(c.left, c.right - in.right);
    c.bottom = std::max(c.top, c.bottom - in.bottom);
    return r;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND frame = ::GetParent(m_hWnd);
  // The command is passed to the parent frame and reported handled; without a parent it is left
  // unhandled.
  if (!frame) return FALSE;
  ::SendMessageW(frame, WM_COMMAND, wParam, lParam);
  return TRUE;
}

void CControlBar::OnNcPaint() {
  bool horizontal = Horizontal(m_dwStyle);
  CRect in = Insets(horizontal);
  // No borders and no gripper mean nothing to paint.
  if (in.IsRectNull()) return;
  HDC dc = ::GetWindowDC(m_hWnd);
  CRect w;
  GetWindowRect(&w);
  // Coordinates relative to the window's own top-left corner, as the window DC uses them.
  w.OffsetRect(-w.left, -w.top);
  // the frame of the bar: its face, the etched borders, the gripper
  HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
  // The four inset strips, in the order left, top, right, bottom.
  RECT strips[] = {{0, 0, in.left, w.bottom},
                   {0, 0, w.right, in.top},
                   {w.right - in.right, 0, w.right, w.bottom},
                   {0, w.bottom - in.bottom, w.right, w.bottom}};
  for (RECT& s : strips) FillRect(dc, &s, face);
  UINT edges = ((m_dwStyle & CBRS_BORDER_LEFT) ? BF_LEFT : 0) | ((m_dwStyle & CBRS_BORDER_TOP) ? BF_TOP : 0) |
               ((m_dwStyle & CBRS_BORDER_RIGHT) ? BF_RIGHT : 0) | ((m_dwStyle & CBRS_BORDER_BOTTOM) ? BF_BOTTOM : 0);
  if (edges) {
    RECT e = w;
    DrawEdge(dc, &e, EDGE_ETCHED, edges);
  }
  if (m_dwStyle & CBRS_GRIPPER) {
    int lead =
        horizontal ? ((m_dwStyle & CBRS_BORDER_LEFT) ? kBorder : 0) : ((m_dwStyle & CBRS_BORDER_TOP) ? kBorder : 0);
    for (int k = 0; k < 2; ++k) {
      // Two 3-pixel ridges start one pixel past any leading border: at 3 and 6 with one, at 1 and
      // 4 without.
      int at = lead + 1 + k * 3;
      RECT ridge = horizontal ? RECT{at, in.top + 2, at + 3, w.bottom - in.bottom - 2}
                              : RECT{in.left + 2, at, w.right - in.right - 2, at + 3};
      DrawEdge(dc, &ridge, BDR_RAISEDINNER, BF_RECT);
    }
  }
  ::ReleaseDC(m_hWnd, dc);
}
