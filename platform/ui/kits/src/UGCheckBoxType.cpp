/*
 * A cell type that draws a check box and lets a click on it toggle the cell's boolean. BoxRect
 * places a box of UG_CHECKBOXSIZE in the cell by its alignment. OnDraw fills the box and marks it
 * with a tick or a cross when the cell's text reads true. OnLClicked asks the grid through
 * OnCellTypeNotify before it stores the new state and redraws the cell.
 */
#include "kits/UGCheckBoxType.h"

#include "kits/UGCtrl.h"

CRect CUGCheckBoxType::BoxRect(const RECT& rect, short alignment) {
  const CRect cell(rect);
  const int size = UG_CHECKBOXSIZE;
  // The margins are 3 pixels from the left or right and 2 from the top or bottom, with centring
  // used when it is asked for.
  int x = cell.left + 3;
  if (alignment & UG_ALIGNCENTER)
    x = cell.left + (cell.Width() - size) / 2;
  else if (alignment & UG_ALIGNRIGHT)
    x = cell.right - 3 - size;
  int y = cell.top + 2;
  if (alignment & UG_ALIGNVCENTER)
    y = cell.top + (cell.Height() - size) / 2;
  else if (alignment & UG_ALIGNBOTTOM)
    y = cell.bottom - 2 - size;
  return CRect(x, y, x + size, y + size);
}

void CUGCheckBoxType::OnDraw(CDC* dc, const RECT& rect, int, long, const CUGCell& cell, BOOL) {
  const CRect box = BoxRect(rect, cell.GetAlignment());
  if (box.left < rect.left || box.right > rect.right) return;  // no room to show it
  // Read-only cells are drawn in grey ink.
  const COLORREF ink = cell.GetReadOnly() ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
  dc->FillSolidRect(&box, RGB(255, 255, 255));
  dc->Draw3dRect(&box, ink, ink);
  if (!cell.GetBool()) return;
  // The extended style picks the tick; without it the mark is two diagonals from 3 pixels inside
  // the corners, forming a cross.
  if (cell.GetCellTypeEx() & UGCT_CHECKBOXCHECKMARK) {
    // A tick: down from the left, then up to the right.
    for (int i = 0; i < 3; ++i) dc->FillSolidRect(box.left + 3 + i, box.top + 5 + i, 1, 3, ink);
    for (int i = 0; i < 5; ++i) dc->FillSolidRect(box.left + 6 + i, box.top + 6 - i, 1, 3, ink);
  } else {
    for (int i = 0; i < UG_CHECKBOXSIZE - 6; ++i) {
      dc->FillSolidRect(box.left + 3 + i, box.top + 3 + i, 1, 1, ink);
      dc->FillSolidRect(box.right - 4 - i, box.top + 3 + i, 1, 1, ink);
    }
  }
}

BOOL CUGCheckBoxType::OnLClicked(int col, long row, int updn, const RECT& rect, POINT point) {
  if (!m_ctrl) return FALSE;
  CUGCell cell;
  m_ctrl->GetCell(col, row, &cell);
  // A click outside the box is not this type's to handle.
  if (!BoxRect(rect, cell.GetAlignment()).PtInRect(point)) return FALSE;
  // A release, or a press on a read-only cell, is reported as handled so that nothing else acts on
  // it, but the state does not change.
  if (!updn || cell.GetReadOnly()) return TRUE;
  const BOOL state = cell.GetBool() ? FALSE : TRUE;
  // The grid can refuse the change; the new state is stored and drawn only when it agrees.
  if (m_ctrl->OnCellTypeNotify(m_ID, col, row, UGCT_CHECKBOXSET, state)) {
    m_ctrl->QuickSetBool(col, row, state);
    m_ctrl->RedrawCell(col, row);
  }
  return TRUE;
}
