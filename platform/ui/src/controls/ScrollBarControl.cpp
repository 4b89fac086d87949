/*
 * Holds a scroll bar's range, page and position and answers the scroll-bar messages on them; each
 * setter passes through Clamp, so the page fits the range and the position stays where a full page
 * can still be shown. With SBS_SIZEGRIP or SBS_SIZEBOX the control acts as a size grip instead: it
 * reports the bottom-right border to hit testing, shows the sizing cursor and hands a drag to its
 * root window as a system size command. Paint draws either the grip or the trough with a thumb
 * sized by the page.
 */
#include "controls/ScrollBarControl.h"

#include <algorithm>

namespace ktn::ui::detail {

bool ScrollBarControl::IsGrip() const { return (Style() & (SBS_SIZEGRIP | SBS_SIZEBOX)) != 0; }

void ScrollBarControl::Clamp() {
  if (m_max < m_min) m_max = m_min;
  // The range counts both ends: min 0 and max 99 give 100.
  UINT range = static_cast<UINT>(m_max - m_min + 1);
  if (m_page > range) m_page = range;
  // This is the last position that still shows a full page: min 0, max 99 and page 10 give 90, and
  // a page of 0 counts as 1, giving 99.
  int maxPos = m_max - static_cast<int>(std::max<UINT>(m_page, 1)) + 1;
  if (maxPos < m_min) maxPos = m_min;
  m_pos = std::min(std::max(m_pos, m_min), maxPos);
}

LRESULT ScrollBarControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool grip = IsGrip();
  switch (msg) {
    case WM_NCHITTEST:
      if (grip) {
        HWND top = GetAncestor(m_hwnd, GA_ROOT);
        // The grip only sizes the window when the root window has a sizing frame and is not
        // maximized; otherwise the point counts as plain client area.
        if (top && (GetWindowLongW(top, GWL_STYLE) & WS_THICKFRAME) && !IsZoomed(top)) return HTBOTTOMRIGHT;
        return HTCLIENT;
      }
      break;
    case WM_SETCURSOR:
      if (grip && LOWORD(lParam) == HTBOTTOMRIGHT) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
      }
      break;
    case WM_NCLBUTTONDOWN:
      if (grip && wParam == HTBOTTOMRIGHT) {
        // dragging the grip sizes the window it belongs to
        HWND top = GetAncestor(m_hwnd, GA_ROOT);
        SendMessageW(top, WM_SYSCOMMAND, SC_SIZE + 8, lParam);
        return 0;
      }
      break;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = m_pos;
      m_min = static_cast<int>(wParam);
      m_max = static_cast<int>(lParam);
      Clamp();
      Invalidate();
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = m_min;
      if (lParam) *reinterpret_cast<int*>(lParam) = m_max;
      return 0;
    case SBM_SETPOS: {
      int old = m_pos;
      m_pos = static_cast<int>(wParam);
      Clamp();
      // Repaints only when lParam asks for it; the position from before the call is returned
      // either way.
      if (lParam) Invalidate();
      return old;
    }
    case SBM_GETPOS:
      return m_pos;
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return 0;
      if (si->fMask & SIF_RANGE) {
        m_min = si->nMin;
        m_max = si->nMax;
      }
      if (si->fMask & SIF_PAGE) m_page = si->nPage;
      if (si->fMask & SIF_POS) m_pos = si->nPos;
      Clamp();
      if (wParam) Invalidate();
      return m_pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = m_min;
        si->nMax = m_max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = m_page;
      if (si->fMask & SIF_POS) si->nPos = m_pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_track;
      return TRUE;
    }
  }
  return Default(msg, wParam, lParam);
}

void ScrollBarControl::Paint(HDC dc, const RECT& client) {
  RECT r = client;
  if (IsGrip()) {
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
  bool vert = (Style() & SBS_VERT) != 0;
  int len = vert ? r.bottom : r.right, arrow = vert ? r.right : r.bottom;
  int track = std::max(len - 2 * arrow, 1);
  int range = std::max(m_max - m_min + 1, 1);
  int thumb = m_page ? std::max<int>(track * static_cast<int>(m_page) / range, 8) : arrow;
  // The thumb's offset is the position's share of the scrollable span (range minus page) applied
  // to the free track. Example: track 100, thumb 20, min 0, range 100, page 10 and position 45
  // give arrow + 80*45/90 = arrow + 40.
  int at = arrow + (track - thumb) * (m_pos - m_min) / std::max(range - static_cast<int>(std::max<UINT>(m_page, 1)), 1);
  RECT t = vert ? RECT{0, at, r.right, at + thumb} : RECT{at, 0, at + thumb, r.bottom};
  DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
}

}  // namespace ktn::ui::detail
