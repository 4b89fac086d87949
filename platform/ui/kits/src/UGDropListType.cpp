/*
 * Draws a grid cell as text beside a drop-down button with a downward arrow, and starts editing
 * when the button is pressed. ButtonRect takes the button from the cell's right edge and
 * GetEditArea gives the text the rest, so drawing and hit-testing share one split.
 */
#include "kits/UGDropListType.h"

#include "kits/UGCtrl.h"

#include <algorithm>

CRect CUGDropListType::ButtonRect(const RECT& rect) {
  // The clamp makes a cell narrower than UG_BUTTONWIDTH all button, with an empty edit area.
  const int width = std::min<int>(UG_BUTTONWIDTH, rect.right - rect.left);
  return CRect(rect.right - width, rect.top, rect.right, rect.bottom);
}

CRect CUGDropListType::GetEditArea(const RECT& rect, const CUGCell&) const {
  CRect area(rect);
  area.right = ButtonRect(rect).left;
  return area;
}

void CUGDropListType::OnDraw(CDC* dc, const RECT& rect, int, long, const CUGCell& cell, BOOL) {
  DrawCellText(dc, GetEditArea(rect, cell), cell, cell.GetText());
  const CRect button = ButtonRect(rect);
  DrawButton(dc, button, nullptr);
  // The arrow: a small triangle pointing down.
  const CPoint mid = button.CenterPoint();
  const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
  // Row i starts at mid.x-3+i and is 7-2i pixels wide, giving rows of 7, 5, 3 and 1 pixels, each
  // one lower.
  for (int i = 0; i < 4; ++i) dc->FillSolidRect(mid.x - 3 + i, mid.y - 1 + i, 7 - 2 * i, 1, ink);
}

BOOL CUGDropListType::OnLClicked(int col, long row, int updn, const RECT& rect, POINT point) {
  if (!ButtonRect(rect).PtInRect(point)) return FALSE;
  // Both press and release inside the button return TRUE, but only a nonzero updn starts editing.
  if (updn && m_ctrl) m_ctrl->StartEdit(col, row, 0);
  return TRUE;
}
