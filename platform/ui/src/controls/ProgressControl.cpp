/*
 * Keeps a position inside m_min..m_max, answers the progress-bar messages by moving it, and paints
 * a bar whose width is the position's share of the range. Every message that moves the position,
 * and both range setters, go through SetPos, which clamps the position and repaints.
 */
#include "controls/ProgressControl.h"

#include <algorithm>

namespace ktn::ui::detail {

int ProgressControl::SetPos(int p) {
  int old = m_pos;
  // Clamps to the range: with 0..100, SetPos(150) gives 100 and SetPos(-5) gives 0.
  m_pos = std::min(std::max(p, m_min), m_max);
  Invalidate();
  return old;
}

LRESULT ProgressControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case PBM_SETRANGE: {
      LRESULT old = MAKELONG(m_min, m_max);
      m_min = LOWORD(lParam);
      m_max = HIWORD(lParam);
      SetPos(m_pos);
      return old;
    }
    case PBM_SETRANGE32: {
      LRESULT old = MAKELONG(m_min, m_max);
      m_min = static_cast<int>(wParam);
      m_max = static_cast<int>(lParam);
      SetPos(m_pos);
      return old;
    }
    case PBM_GETRANGE:
      return wParam ? m_min : m_max;
    case PBM_SETPOS:
      return SetPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return SetPos(m_pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      int old = m_step;
      m_step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      int p = m_pos + m_step;
      // Past the end the step wraps to the start: with 0..100, position 95 and step 10, p is 105
      // and becomes 0 + 5 = 5.
      if (p > m_max) p = m_min + (p - m_max);
      return SetPos(p);
    }
    case PBM_GETPOS:
      return m_pos;
  }
  return Default(msg, wParam, lParam);
}

void ProgressControl::Paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
  RECT e = client;
  DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  // A range of at least 1 keeps the width division defined when min equals max.
  int range = std::max(m_max - m_min, 1);
  RECT bar{e.left, e.top, e.left + (e.right - e.left) * (m_pos - m_min) / range, e.bottom};
  FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
}

}  // namespace ktn::ui::detail
