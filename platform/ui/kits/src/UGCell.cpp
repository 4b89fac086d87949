/*
 * Holds one grid cell's properties together with m_propSet, a bitmask of which properties were
 * set. AddInfoFrom lays one cell's set properties over another's, which is how the grid stacks
 * defaults under a cell's own values. Numbers and booleans are kept as text. Join info has two
 * forms: the origin cell holds the extra columns and rows the join spans, and each other cell of
 * the join holds its offset back to the origin.
 */
#include "kits/UGCell.h"

#include "kits/UGDefines.h"

#include <cwchar>

void CUGCell::AddInfoFrom(const CUGCell& other) {
  // Only properties marked as set are copied; the others keep their current values, and the set
  // bits are added to this cell's own.
  const long set = other.m_propSet;
  if (set & UGCELL_TEXT_SET) m_text = other.m_text;
  if (set & UGCELL_TEXTCOLOR_SET) m_textColor = other.m_textColor;
  if (set & UGCELL_BACKCOLOR_SET) m_backColor = other.m_backColor;
  if (set & UGCELL_ALIGNMENT_SET) m_alignment = other.m_alignment;
  if (set & UGCELL_CELLTYPE_SET) m_cellType = other.m_cellType;
  if (set & UGCELL_CELLTYPEEX_SET) m_cellTypeEx = other.m_cellTypeEx;
  if (set & UGCELL_LABEL_SET) m_label = other.m_label;
  if (set & UGCELL_READONLY_SET) m_readOnly = other.m_readOnly;
  if (set & UGCELL_JOIN_SET) {
    m_joinOrigin = other.m_joinOrigin;
    m_joinCol = other.m_joinCol;
    m_joinRow = other.m_joinRow;
  }
  m_propSet |= set;
}

int CUGCell::SetText(LPCTSTR text) {
  m_text = text ? text : L"";
  m_propSet |= UGCELL_TEXT_SET;
  return UG_SUCCESS;
}

int CUGCell::SetNumber(double number) {
  CString text;
  // %g keeps six significant digits: 1234567.0 becomes "1.23457e+06", and 2.5 becomes "2.5".
  text.Format(L"%g", number);
  return SetText(text);
}

// wcstod reads the leading number and gives 0 for text that does not start with one.
double CUGCell::GetNumber() const { return std::wcstod(static_cast<LPCTSTR>(m_text), nullptr); }

// Only empty text and "0" are false; any other text counts as true.
BOOL CUGCell::GetBool() const { return !m_text.IsEmpty() && m_text != L"0"; }

int CUGCell::SetTextColor(COLORREF color) {
  m_textColor = color;
  m_propSet |= UGCELL_TEXTCOLOR_SET;
  return UG_SUCCESS;
}

int CUGCell::SetBackColor(COLORREF color) {
  m_backColor = color;
  m_propSet |= UGCELL_BACKCOLOR_SET;
  return UG_SUCCESS;
}

int CUGCell::SetAlignment(short align) {
  m_alignment = align;
  m_propSet |= UGCELL_ALIGNMENT_SET;
  return UG_SUCCESS;
}

int CUGCell::SetCellType(int index) {
  if (index < 0) return UG_ERROR;
  m_cellType = index;
  m_propSet |= UGCELL_CELLTYPE_SET;
  return UG_SUCCESS;
}

int CUGCell::SetCellTypeEx(long style) {
  m_cellTypeEx = style;
  m_propSet |= UGCELL_CELLTYPEEX_SET;
  return UG_SUCCESS;
}

int CUGCell::SetLabelText(LPCTSTR text) {
  m_label = text ? text : L"";
  m_propSet |= UGCELL_LABEL_SET;
  return UG_SUCCESS;
}

int CUGCell::SetReadOnly(BOOL state) {
  m_readOnly = state ? TRUE : FALSE;
  m_propSet |= UGCELL_READONLY_SET;
  return UG_SUCCESS;
}

int CUGCell::SetJoinInfo(BOOL origin, int col, long row) {
  // An origin needs a span of 0 or more, and a member cell needs an offset of 0 or less. For
  // example, a cell two columns right of and one row below its origin holds col -2, row -1.
  if (origin ? (col < 0 || row < 0) : (col > 0 || row > 0)) return UG_ERROR;
  m_joinOrigin = origin ? TRUE : FALSE;
  m_joinCol = col;
  m_joinRow = row;
  m_propSet |= UGCELL_JOIN_SET;
  return UG_SUCCESS;
}

int CUGCell::GetJoinInfo(BOOL* origin, int* col, long* row) const {
  // A cell without join info gives UG_ERROR and leaves the outputs untouched.
  if (!(m_propSet & UGCELL_JOIN_SET)) return UG_ERROR;
  if (origin) *origin = m_joinOrigin;
  if (col) *col = m_joinCol;
  if (row) *row = m_joinRow;
  return UG_SUCCESS;
}

void CUGCell::ClearJoinInfo() {
  m_joinOrigin = FALSE;
  m_joinCol = 0;
  m_joinRow = 0;
  m_propSet &= ~UGCELL_JOIN_SET;
}
