/*
 * Draws a cell's text with a "..." button at its right edge, shown when the cell type asks for it
 * or the cell is current, and tells the attached control when that button is pressed.
 */
#include "kits/UGEllipsisType.h"

#include "kits/UGCtrl.h"

#include <algorithm>

// The button is UG_BUTTONWIDTH square, capped by the cell's width and height, flush right and
// centred vertically, with an odd spare pixel going below.
CRect CUGEllipsisType::ButtonRect(const RECT& rect) {
  const int width = std::min<int>(UG_BUTTONWIDTH, rect.right - rect.left);
  const int height = std::min<int>(UG_BUTTONWIDTH, rect.bottom - rect.top);
  const int top = rect.top + (rect.bottom - rect.top - height) / 2;
  return CRect(rect.right - width, top, rect.right, top + height);
}

CRect CUGEllipsisType::GetEditArea(const RECT& rect, const CUGCell&) const {
  CRect area(rect);
  area.right = ButtonRect(rect).left;
  return area;
}

void CUGEllipsisType::OnDraw(CDC* dc, const RECT& rect, int, long, const CUGCell& cell, BOOL current) {
  const bool button = (cell.GetCellTypeEx() & UGCT_NORMALELLIPSIS) || current;
  DrawCellText(dc, button ? GetEditArea(rect, cell) : CRect(rect), cell, cell.GetText());
  if (button) DrawButton(dc, ButtonRect(rect), L"...");
}

BOOL CUGEllipsisType::OnLClicked(int col, long row, int updn, const RECT& rect, POINT point) {
  if (!ButtonRect(rect).PtInRect(point)) return FALSE;
  // A click inside the button is consumed whatever updn is; only a nonzero updn with a control
  // attached sends the notification.
  if (updn && m_ctrl) m_ctrl->OnCellTypeNotify(m_ID, col, row, UGCT_ELLIPSISBUTTONCLICK, 0);
  return TRUE;
}
