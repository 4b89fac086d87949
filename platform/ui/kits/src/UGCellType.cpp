/*
 * The base cell type. It draws a cell's text inside a small margin, handles no clicks, and offers
 * the whole cell for editing. Derived types use DrawTextFormat, DrawCellText and DrawButton as
 * helpers and override what they draw or handle.
 */
#include "kits/UGCellType.h"

#include "kits/UGDefines.h"

namespace {
const int kTextMargin = 3;  // between a cell's edges and its text
}

UINT CUGCellType::DrawTextFormat(short alignment) {
  // a text wider than its cell keeps its start, cut with an ellipsis at the end, whatever
  // its alignment
  UINT format = DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;
  // Centre wins over right, and vertical centre over bottom; without either flag the text sits
  // left and top. For example, UG_ALIGNRIGHT|UG_ALIGNBOTTOM gives DT_RIGHT|DT_BOTTOM.
  if (alignment & UG_ALIGNCENTER)
    format |= DT_CENTER;
  else if (alignment & UG_ALIGNRIGHT)
    format |= DT_RIGHT;
  else
    format |= DT_LEFT;
  if (alignment & UG_ALIGNVCENTER)
    format |= DT_VCENTER;
  else if (alignment & UG_ALIGNBOTTOM)
    format |= DT_BOTTOM;
  else
    format |= DT_TOP;
  return format;
}

void CUGCellType::DrawCellText(CDC* dc, const RECT& rect, const CUGCell& cell, LPCTSTR text) {
  if (!text || !*text) return;
  CRect area(rect);
  // 3 pixels come off each side and 1 off the top and bottom, so a cell 10 wide leaves 4 for text;
  // a cell with no room left draws nothing.
  area.DeflateRect(kTextMargin, 1);
  if (area.Width() <= 0 || area.Height() <= 0) return;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(cell.GetTextColor());
  dc->DrawText(text, &area, DrawTextFormat(cell.GetAlignment()));
}

void CUGCellType::DrawButton(CDC* dc, const RECT& rect, LPCTSTR face) {
  CRect r(rect);
  // A button 2 pixels or less in either dimension is not drawn.
  if (r.Width() <= 2 || r.Height() <= 2) return;
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  dc->Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  if (face && *face) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc->DrawText(face, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

void CUGCellType::OnDraw(CDC* dc, const RECT& rect, int, long, const CUGCell& cell, BOOL) {
  DrawCellText(dc, rect, cell, cell.GetText());
}

// FALSE tells the grid the click was not handled here.
BOOL CUGCellType::OnLClicked(int, long, int, const RECT&, POINT) { return FALSE; }

BOOL CUGCellType::OnDClicked(int, long, const RECT&, POINT) { return FALSE; }

CRect CUGCellType::GetEditArea(const RECT& rect, const CUGCell&) const { return CRect(rect); }
