/*
 * Lists the items of one line, copied into m_line by Fill: number, component name, quantity text,
 * and an export check box shown only in edit mode. Check box and menu changes update the copy and
 * then go through m_pData, which applies them to its current row's line in CCompCheckInfo.
 * Double-clicking an item hands its entities to m_pData for display.
 */
#include "CompDetailGrid.h"

#include "CompDataGrid.h"

#include <ui/WinMenu.h>

namespace {

const short kCentred = UG_ALIGNCENTER | UG_ALIGNVCENTER;
const int kWidths[CCompDetailGrid::kColumns] = {50, 80, 100, 30};

}  // namespace

CCompDetailGrid::CCompDetailGrid() = default;

CCompDetailGrid::~CCompDetailGrid() = default;

void CCompDetailGrid::OnSetup() {
  SetNumberCols(kColumns, FALSE);
  SetSH_Width(0);
  SetCurrentCellMode(UG_CELLMODE_HIGHLIGHT);
  UseHints(TRUE);
  EnableMenu(TRUE);
  const wchar_t* headings[kColumns] = {L"序号", L"构件名称", L"工程量", L"导出"};
  for (int c = 0; c < kColumns; ++c) QuickSetText(c, -1, headings[c]);
  CUGCell cell;
  GetGridDefault(&cell);
  cell.SetAlignment(kCentred);
  SetGridDefault(&cell);
  for (int c = 0; c < kColumns; ++c) SetColWidth(c, kWidths[c]);
  SetColWidth(kColExport, 0);
  // The menu is offered only with items; OnMenuStart sets them as the moment wants.
  AddMenuItem(kMenuSelectAll, L"全选");
}

void CCompDetailGrid::Fill(const CCompCheckLine& line, bool bEditMode) {
  // The grid works on a copy, so each change is made both here and through m_pData.
  m_line = line;
  m_bEditMode = bEditMode;
  SetNumberRows(0, FALSE);
  for (int c = 0; c < kColumns; ++c) SetColWidth(c, kWidths[c]);
  if (!bEditMode) SetColWidth(kColExport, 0);
  const long nRows = static_cast<long>(m_line.items.size());
  SetNumberRows(nRows, FALSE);
  for (long r = 0; r < nRows; ++r) WriteRow(r);
  RedrawAll();
  if (nRows > 0) GotoCell(1, 0);
  if (GetSafeHwnd()) FitToWindow(0, kColumns - 1);
}

void CCompDetailGrid::WriteRow(long row) {
  if (row < 0 || row >= static_cast<long>(m_line.items.size())) return;
  const CCompCheckItem& item = m_line.items[static_cast<size_t>(row)];
  CString number;
  // Items are numbered from 0.
  number.Format(L"%ld", row);
  QuickSetText(kColNumber, row, number);
  QuickSetText(kColName, row, m_line.compName);
  QuickSetText(kColQuantity, row, item.text);
  QuickSetCellType(kColExport, row, UGCT_CHECKBOX);
  QuickSetCellTypeEx(kColExport, row, UGCT_CHECKBOXCHECKMARK);
  QuickSetBool(kColExport, row, item.exported);
  // Uses the data grid's left-out colour so that both grids mark excluded entries alike.
  const COLORREF back = item.exported ? RGB(255, 255, 255) : CCompDataGrid::kLeftOutColour;
  for (int c = kColNumber; c <= kColExport; ++c) QuickSetBackColor(c, row, back);
}

void CCompDetailGrid::SetItemExport(long row, bool bExport) {
  if (row < 0 || row >= static_cast<long>(m_line.items.size())) return;
  m_line.items[static_cast<size_t>(row)].exported = bExport;
  // The data grid applies this to its current row, so that row must still be the line this grid
  // was filled from.
  if (m_pData) m_pData->SetItemExport(static_cast<int>(row), bExport);
  WriteRow(row);
  RedrawRow(row);
}

void CCompDetailGrid::OnDClicked(int, long row, RECT*, POINT*, BOOL) {
  if (row < 0 || row >= static_cast<long>(m_line.items.size()) || !m_pData) return;
  m_pData->ShowEntities(m_line.items[static_cast<size_t>(row)].entities);
}

int CCompDetailGrid::OnCellTypeNotify(long, int col, long row, long msg, long param) {
  if (msg != UGCT_CHECKBOXSET || col != kColExport) return TRUE;
  SetItemExport(row, param != 0);
  return TRUE;
}

int CCompDetailGrid::OnEditStart(int, long, CWnd**) { return FALSE; }

int CCompDetailGrid::OnMenuStart(int, long, int) {
  EmptyMenu();
  AddMenuItem(kMenuSelectAll, L"全选");
  AddMenuItem(kMenuInvert, L"反选");
  // Outside edit mode, the items stay in the menu but are greyed.
  if (!m_bEditMode) {
    GetPopupMenu()->EnableMenuItem(kMenuSelectAll, MF_BYCOMMAND | MF_GRAYED);
    GetPopupMenu()->EnableMenuItem(kMenuInvert, MF_BYCOMMAND | MF_GRAYED);
  }
  return TRUE;
}

void CCompDetailGrid::OnMenuCommand(int, long, int, int item) {
  if (item != kMenuSelectAll && item != kMenuInvert) return;
  const long nRows = static_cast<long>(m_line.items.size());
  // Each item passes through the data grid separately, which recomputes the totals and redraws its
  // row every time.
  for (long r = 0; r < nRows; ++r)
    SetItemExport(r, item == kMenuSelectAll ? true : !m_line.items[static_cast<size_t>(r)].exported);
}

int CCompDetailGrid::OnHint(int col, long row, int section, CString* string) {
  if (col == kColExport && row >= 0 && row < GetNumberRows()) {
    *string = QuickGetBool(col, row) ? L"该项数据输出到Excel。" : L"该项数据不输出到Excel。";
    return TRUE;
  }
  return CUGCtrl::OnHint(col, row, section, string);
}
