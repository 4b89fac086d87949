/*
 * Shows the shown lines of m_info as rows: type, name, quantity, unit, formula and an export check
 * box that appears only in edit mode. Refresh loads m_info and FillRows rebuilds every row, joins
 * runs of equal type text and refills the detail grid from the current row. Export changes from
 * the check box or the menu go through m_info, which recomputes the totals, and then the affected
 * rows are rewritten. Double-clicking a row hands the line's entities to m_onBack.
 */
#include "CompDataGrid.h"

#include "CompCheckDrawing.h"
#include "CompDetailGrid.h"
#include "CompInfoData.h"
#include "StringUtils.h"

#include <ui/WinMenu.h>

namespace {

const short kCentred = UG_ALIGNCENTER | UG_ALIGNVCENTER;
const short kLeft = UG_ALIGNLEFT | UG_ALIGNVCENTER;
// Widths in column order: type, name, quantity, unit, formula, export. SetWidths sets hidden
// columns to 0.
const int kWidths[CCompDataGrid::kColumns] = {70, 70, 70, 40, 150, 30};

CString FormatQuantity(double value) {
  TCHAR buffer[260] = L"";
  StringUtils::Double2String(value, static_cast<int>(CCompInfoData::GetSingleton().GetPrec()), buffer);
  return buffer;
}

}  // namespace

const wchar_t* const CCompDataGrid::kChangedHint = L"核查后图中该构件的图元已被删除或修改，请按“刷新”重新统计。";

CCompDataGrid::CCompDataGrid() = default;

CCompDataGrid::~CCompDataGrid() = default;

void CCompDataGrid::OnSetup() {
  SetNumberCols(kColumns, FALSE);
  SetSH_Width(0);
  SetCurrentCellMode(UG_CELLMODE_HIGHLIGHT);
  UseHints(TRUE);
  EnableMenu(TRUE);
  const wchar_t* headings[kColumns] = {L"构件类型", L"构件名称", L"工程量", L"单位", L"计算式", L"导出"};
  for (int c = 0; c < kColumns; ++c) QuickSetText(c, -1, headings[c]);
  CUGCell cell;
  GetGridDefault(&cell);
  cell.SetAlignment(kCentred);
  SetGridDefault(&cell);
  SetWidths();
  // The menu is offered only with items; OnMenuStart sets them as the moment wants.
  AddMenuItem(kMenuEdit, L"开始编辑");
}

void CCompDataGrid::SetWidths() {
  for (int c = 0; c < kColumns; ++c) SetColWidth(c, kWidths[c]);
  // Only lines of the filtered type are shown, so the type column is hidden unless every type is
  // shown.
  if (m_info.GetFilter() != KTN::CompTypeAll) SetColWidth(kColType, 0);
  // The export check box is visible only in edit mode.
  if (!m_bEditMode) SetColWidth(kColExport, 0);
}

bool CCompDataGrid::Refresh(KTN::CompType eType, bool bRescan) {
  const bool bLoaded = m_info.Load(eType, bRescan);
  FillRows();
  return bLoaded;
}

void CCompDataGrid::FillRows() {
  // The rows are emptied first, so no cell of an earlier fill is left when the new count is set.
  SetNumberRows(0, FALSE);
  SetWidths();
  const long nRows = static_cast<long>(m_info.GetShownLines().size());
  SetNumberRows(nRows, FALSE);
  for (long r = 0; r < nRows; ++r) {
    // Joins from the previous fill are undone before JoinTypeRuns makes new ones.
    UnJoinCells(kColType, r);
    WriteRow(r);
  }
  // JoinTypeRuns reads row 0 as its first run, and a join needs at least two rows.
  if (nRows > 1) JoinTypeRuns();
  RedrawAll();
  // Column 1 is chosen because FillDetail shows an empty line when the current cell is in the type
  // column.
  if (nRows > 0) GotoCell(1, 0);
  FillDetail();
  if (GetSafeHwnd()) FitToWindow(0, kColumns - 1);
}

void CCompDataGrid::WriteRow(long row) {
  const std::vector<CCompCheckLine>& lines = m_info.GetShownLines();
  if (row < 0 || row >= static_cast<long>(lines.size())) return;
  const CCompCheckLine& line = lines[static_cast<size_t>(row)];
  QuickSetText(kColType, row, line.typeName);
  QuickSetText(kColName, row, line.compName);
  QuickSetText(kColQuantity, row, FormatQuantity(line.total));
  QuickSetText(kColUnit, row, line.unitName);
  QuickSetText(kColFormula, row, line.formula);
  QuickSetAlignment(kColFormula, row, kLeft);
  QuickSetCellType(kColExport, row, UGCT_CHECKBOX);
  QuickSetCellTypeEx(kColExport, row, UGCT_CHECKBOXCHECKMARK);
  QuickSetBool(kColExport, row, line.exported);
  COLORREF back = line.exported ? RGB(255, 255, 255) : kLeftOutColour;
  // A changed line shows the changed colour whatever its export state. The type column keeps its
  // own colour, since the loop starts at the name column.
  if (m_info.IsLineChanged(line)) back = kChangedColour;
  for (int c = kColName; c <= kColExport; ++c) QuickSetBackColor(c, row, back);
}

void CCompDataGrid::MarkChangedRows() {
  for (long r = 0; r < GetNumberRows(); ++r) WriteRow(r);
  if (GetSafeHwnd()) RedrawAll();
}

bool CCompDataGrid::IsRowChanged(long row) const {
  const std::vector<CCompCheckLine>& lines = m_info.GetShownLines();
  return row >= 0 && row < static_cast<long>(lines.size()) && m_info.IsLineChanged(lines[static_cast<size_t>(row)]);
}

// Merges consecutive rows with the same type text. The loop runs one past the end to close the
// last run. Example: types A, A, B: at r=2 the text differs, so rows 0–1 are joined and first
// becomes 2; at r=3 that run has length 1 and is left alone.
void CCompDataGrid::JoinTypeRuns() {
  const long nRows = GetNumberRows();
  long first = 0;
  CString firstText;
  QuickGetText(kColType, 0, &firstText);
  for (long r = 1; r <= nRows; ++r) {
    CString text;
    if (r < nRows) QuickGetText(kColType, r, &text);
    if (r < nRows && text == firstText) continue;
    if (r - first > 1) {
      JoinCells(kColType, first, kColType, r - 1);
      QuickSetAlignment(kColType, first, kCentred);
    }
    first = r;
    firstText = text;
  }
}

void CCompDataGrid::FillDetail() {
  if (!m_pDetail) return;
  const long row = GetCurrentRow();
  const std::vector<CCompCheckLine>& lines = m_info.GetShownLines();
  // The type column can span several joined rows, so a click there shows an empty detail instead
  // of one line.
  if (GetCurrentCol() != kColType && row >= 0 && row < static_cast<long>(lines.size()))
    m_pDetail->Fill(lines[static_cast<size_t>(row)], m_bEditMode);
  else
    m_pDetail->Fill(CCompCheckLine(), m_bEditMode);
}

void CCompDataGrid::SetEditMode(bool bEdit) {
  m_bEditMode = bEdit;
  SetColWidth(kColExport, bEdit ? kWidths[kColExport] : 0);
  if (GetSafeHwnd()) FitToWindow(0, kColumns - 1);
  RedrawAll();
  FillDetail();
}

// nItem indexes the items of the current row's line. m_info recomputes the totals before the row
// is rewritten.
void CCompDataGrid::SetItemExport(int nItem, bool bExport) {
  const long row = GetCurrentRow();
  if (row < 0) return;
  m_info.SetItemExport(static_cast<int>(row), nItem, bExport);
  WriteRow(row);
  RedrawRow(row);
}

int CCompDataGrid::CountExportRows() const {
  // A grid that has not been given its columns counts nothing.
  if (GetNumberCols() <= 1) return 0;
  int count = 0;
  for (const CCompCheckLine& line : m_info.GetShownLines())
    if (line.exported) ++count;
  return count;
}

void CCompDataGrid::ShowEntities(const AcDbObjectIdArray& ids) {
  if (m_onBack) m_onBack(ids);
}

void CCompDataGrid::OnLClicked(int, long row, int updn, RECT*, POINT*, BOOL processed) {
  if (updn && row >= 0 && !processed) FillDetail();
}

void CCompDataGrid::OnDClicked(int, long row, RECT*, POINT*, BOOL) {
  const std::vector<CCompCheckLine>& lines = m_info.GetShownLines();
  if (row < 0 || row >= static_cast<long>(lines.size())) return;
  ShowEntities(CompCheckDrawing::EntitiesOf(lines[static_cast<size_t>(row)]));
}

int CCompDataGrid::OnCellTypeNotify(long, int col, long row, long msg, long param) {
  // Only setting the check box in the export column acts; every other notification is passed over.
  if (msg != UGCT_CHECKBOXSET || col != kColExport) return TRUE;
  m_info.SetLineExport(static_cast<int>(row), param != 0);
  WriteRow(row);
  RedrawRow(row);
  return TRUE;
}

// No cell is ever edited in place.
int CCompDataGrid::OnEditStart(int, long, CWnd**) { return FALSE; }

int CCompDataGrid::OnMenuStart(int, long, int) {
  EmptyMenu();
  const bool bRows = GetNumberRows() > 0;
  AddMenuItem(kMenuEdit, m_bEditMode ? L"结束编辑" : L"开始编辑");
  AddMenuItem(kMenuSelectAll, L"全选");
  AddMenuItem(kMenuInvert, L"反选");
  CMenu* menu = GetPopupMenu();
  // Editing needs rows. Select all and invert need both rows and edit mode.
  if (!bRows) menu->EnableMenuItem(kMenuEdit, MF_BYCOMMAND | MF_GRAYED);
  if (!bRows || !m_bEditMode) {
    menu->EnableMenuItem(kMenuSelectAll, MF_BYCOMMAND | MF_GRAYED);
    menu->EnableMenuItem(kMenuInvert, MF_BYCOMMAND | MF_GRAYED);
  }
  return TRUE;
}

void CCompDataGrid::OnMenuCommand(int, long, int, int item) {
  switch (item) {
    case kMenuEdit:
      SetEditMode(!m_bEditMode);
      if (m_pDetail) m_pDetail->RedrawAll();
      break;
    case kMenuSelectAll:
    case kMenuInvert: {
      const int nLines = static_cast<int>(m_info.GetShownLines().size());
      // Each call recomputes every total, and invert reads each line's state just before flipping
      // it. The rows are rewritten once afterwards.
      for (int i = 0; i < nLines; ++i)
        m_info.SetLineExport(i,
                             item == kMenuSelectAll ? true : !m_info.GetShownLines()[static_cast<size_t>(i)].exported);
      for (long r = 0; r < nLines; ++r) WriteRow(r);
      RedrawAll();
      break;
    }
    default:
      break;
  }
}

int CCompDataGrid::OnHint(int col, long row, int section, CString* string) {
  // On a changed row, every column except export shows the changed hint.
  if (col != kColExport && IsRowChanged(row)) {
    *string = kChangedHint;
    return TRUE;
  }
  if (col == kColExport && row >= 0 && row < GetNumberRows()) {
    *string = QuickGetBool(col, row) ? L"该项数据输出到Excel。" : L"该项数据不输出到Excel。";
    return TRUE;
  }
  return CUGCtrl::OnHint(col, row, section, string);
}
