/*
 * A grid window whose cells sit in m_rows. Each row holds one slot per column plus slot 0 for its
 * side heading, and m_headings holds the top headings the same way. GetCell builds the cell to
 * show in layers: the grid or heading default, then the column default, then the cell's own set
 * properties. Geometry comes from the column widths, one row height and the pixel offsets
 * m_hScroll and m_vScroll. Editing runs through a CUGEdit child, drop lists through a popup list
 * box, and hints through a timer. Virtual hooks such as OnEditStart, OnEditFinish,
 * OnCellTypeNotify and OnMenuStart let a derived grid refuse or react. Joins are stored in the
 * cells themselves and are changed only by JoinCells and UnJoinCells.
 */
#include "kits/UGCtrl.h"

#include "kits/UGCheckBoxType.h"
#include "kits/UGDropListType.h"
#include "kits/UGEdit.h"
#include "kits/UGHint.h"

#include "GridDrawing.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

const wchar_t kClassName[] = L"KtnUGCtrl";
const UINT kEditId = 0x7E3;
const int kSizingSlack = 3;   // how near a heading's border a press sizes the column
const UINT kHintDelay = 500;  // milliseconds the mouse rests on a cell before its hint shows
const COLORREF kGridLine = RGB(192, 192, 192);
const int kColumnLine = 20;  // pixels a horizontal line step scrolls

}  // namespace

CUGCtrl::CUGCtrl()
    : m_normalType(std::make_unique<CUGCellType>()),
      m_dropListType(std::make_unique<CUGDropListType>()),
      m_checkBoxType(std::make_unique<CUGCheckBoxType>()) {
  m_cellTypes = {m_normalType.get(), m_dropListType.get(), m_checkBoxType.get()};
  // Each type's index in m_cellTypes is the number cells use to name it, and Attach gives the type
  // that number along with the grid.
  for (size_t i = 0; i < m_cellTypes.size(); ++i) m_cellTypes[i]->Attach(this, static_cast<int>(i));
  m_gridDefault.SetText(L"");
  m_gridDefault.SetTextColor(RGB(0, 0, 0));
  m_gridDefault.SetBackColor(RGB(255, 255, 255));
  m_gridDefault.SetAlignment(UG_ALIGNLEFT | UG_ALIGNVCENTER);
  m_gridDefault.SetCellType(UGCT_NORMAL);
  // Heading defaults copy the grid defaults first, then take button colours and centred text.
  m_headingDefault = m_gridDefault;
  m_headingDefault.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  m_headingDefault.SetBackColor(::GetSysColor(COLOR_BTNFACE));
  m_headingDefault.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
  // With no columns yet there is still slot 0 for the side heading and the corner.
  m_headings.resize(1);
  m_colDefaults.resize(1);
  m_menu.CreatePopupMenu();
}

CUGCtrl::~CUGCtrl() {
  // Abandon rather than End, so the grid's finish hooks are not called while the grid is being
  // destroyed.
  if (m_edit) m_edit->Abandon();
  if (m_dropList && ::IsWindow(m_dropList)) ::DestroyWindow(m_dropList);
  m_dropList = nullptr;
  m_hint.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CUGCtrl::CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (GetSafeHwnd() || !ktn::kits::grid::RegisterGridClass(kClassName)) return FALSE;
  if (!CreateEx(0, kClassName, L"", style | WS_CHILD, rect, parent, id)) return FALSE;
  SetupFont();
  // The font and the scroll bars are set up before OnSetup, so the hook sees a working grid.
  ResetScrollBars();
  OnSetup();
  return TRUE;
}

int CUGCtrl::AttachGrid(CWnd* parent, UINT id) {
  if (!parent || !parent->GetSafeHwnd()) return UG_ERROR;
  // The dialog's placeholder control with this id gives the grid its rectangle and visibility, and
  // is then destroyed.
  HWND placeholder = ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id));
  if (!placeholder) return UG_ERROR;
  CRect rect;
  ::GetWindowRect(placeholder, &rect);
  parent->ScreenToClient(&rect);
  const LONG_PTR placeStyle = ::GetWindowLongPtrW(placeholder, GWL_STYLE);
  // the grid takes the placeholder's place in the dialog's tab order too
  HWND above = ::GetWindow(placeholder, GW_HWNDPREV);
  ::DestroyWindow(placeholder);
  DWORD style = WS_CHILD | WS_TABSTOP | WS_BORDER;
  if (placeStyle & WS_VISIBLE) style |= WS_VISIBLE;
  if (!CreateGrid(style, rect, parent, id)) return UG_ERROR;
  ::SetWindowPos(m_hWnd, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return UG_SUCCESS;
}

void CUGCtrl::SetupFont() {
  if (!m_font.GetSafeHandle()) m_font.CreatePointFont(90, L"宋体");
}

LRESULT CUGCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The grid's font is made on first request, so the edit box and others asking for it always
    // get one.
    case WM_GETFONT:
      SetupFont();
      return reinterpret_cast<LRESULT>(static_cast<HFONT>(m_font));
    case kDestroyEditMessage:
      // The ended edit box is destroyed here, after the call that ended it has returned.
      m_endedEdit.reset();
      return 0;
    case WM_COMMAND:
      // Only notifications from the open drop list are taken: a selection change accepts it and a
      // cancel closes it.
      if (m_dropList && reinterpret_cast<HWND>(lParam) == m_dropList) {
        if (HIWORD(wParam) == LBN_SELCHANGE)
          CloseDropList(true);
        else if (HIWORD(wParam) == LBN_SELCANCEL)
          CloseDropList(false);
        return 0;
      }
      break;
    case WM_DESTROY:
      if (m_edit) m_edit->Abandon();
      if (m_dropList && ::IsWindow(m_dropList)) ::DestroyWindow(m_dropList);
      m_dropList = nullptr;
      m_hint.reset();
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CUGCtrl::Changed(BOOL redraw) {
  if (!GetSafeHwnd()) return;
  // The scroll ranges are recalculated before the optional repaint, since sizes may have changed.
  ResetScrollBars();
  if (redraw) Invalidate();
}

// ---- columns and rows ----------------------------------------------------------------------

int CUGCtrl::SetNumberCols(int number, BOOL redraw) {
  if (number < 0) return UG_ERROR;
  EndEdit(TRUE);
  // Joins reaching past the new last column go.
  for (long r = 0; r < GetNumberRows(); ++r)
    for (int c = number; c < GetNumberCols(); ++c) UnJoinCells(c, r);
  const int old = GetNumberCols();
  // New columns are 75 pixels wide; the other arrays are sized number+1 to keep the heading slot.
  m_colWidths.resize(number, 75);
  m_headings.resize(number + 1);
  m_colDefaults.resize(number + 1);
  for (auto& row : m_rows) row.resize(number + 1);
  for (int c = old; c < number; ++c) {
    m_headings[c + 1].ClearAll();
    m_colDefaults[c + 1].ClearAll();
    for (auto& row : m_rows) row[c + 1].ClearAll();
  }
  // The current column is clamped to the last column left; with no columns at all there is no
  // current cell.
  if (m_currentCol >= number) m_currentCol = number - 1;
  if (number == 0) {
    m_currentCol = -1;
    m_currentRow = -1;
  }
  Changed(redraw);
  return UG_SUCCESS;
}

int CUGCtrl::SetNumberRows(long number, BOOL redraw) {
  if (number < 0) return UG_ERROR;
  EndEdit(TRUE);
  if (m_dropList) CloseDropList(false);
  // Joins touching the rows being removed are cleared whole, including their parts in kept rows.
  for (long r = number; r < GetNumberRows(); ++r) RemoveJoinsInRow(r);
  m_rows.resize(static_cast<size_t>(number), std::vector<CUGCell>(static_cast<size_t>(GetNumberCols() + 1)));
  // Removing the current row leaves no current cell.
  if (m_currentRow >= number) {
    m_currentRow = -1;
    m_currentCol = -1;
  }
  Changed(redraw);
  return UG_SUCCESS;
}

int CUGCtrl::AppendRow(BOOL redraw) { return InsertRow(GetNumberRows(), redraw); }

int CUGCtrl::InsertRow(long row, BOOL redraw) {
  if (row < 0 || row > GetNumberRows()) return UG_ERROR;
  EndEdit(TRUE);
  if (m_dropList) CloseDropList(false);
  // A join the new row would split goes.
  if (row > 0 && row < GetNumberRows()) {
    for (int col = 0; col < GetNumberCols(); ++col) {
      int c = col, endCol;
      long r = row, endRow;
      if (GetJoinRange(&c, &r, &endCol, &endRow) == UG_SUCCESS && r < row) UnJoinCells(col, row);
    }
  }
  m_rows.insert(m_rows.begin() + row, std::vector<CUGCell>(static_cast<size_t>(GetNumberCols() + 1)));
  // The current row shifts down so it stays on the same data.
  if (m_currentRow >= row) ++m_currentRow;
  Changed(redraw);
  return UG_SUCCESS;
}

int CUGCtrl::DeleteRow(long row, BOOL redraw) {
  if (row < 0 || row >= GetNumberRows()) return UG_ERROR;
  EndEdit(TRUE);
  if (m_dropList) CloseDropList(false);
  RemoveJoinsInRow(row);
  m_rows.erase(m_rows.begin() + row);
  // For example, with current row 5, deleting row 2 moves it to 4; deleting row 5 of 6 rows keeps
  // index 5, which is now past the end, so it becomes 4.
  if (m_currentRow > row) {
    --m_currentRow;
  } else if (m_currentRow == row) {
    // The row after takes its place; the last row's place goes to the one before.
    if (m_currentRow >= GetNumberRows()) m_currentRow = GetNumberRows() - 1;
    if (m_currentRow < 0) m_currentCol = -1;
  }
  Changed(redraw);
  return UG_SUCCESS;
}

void CUGCtrl::RemoveJoinsInRow(long row) {
  for (int col = 0; col < GetNumberCols(); ++col) UnJoinCells(col, row);
}

int CUGCtrl::SetColWidth(int col, int width) {
  if (width < 0) return UG_ERROR;
  // Column -1 is the side heading.
  if (col == -1) return SetSH_Width(width);
  if (col < 0 || col >= GetNumberCols()) return UG_ERROR;
  m_colWidths[static_cast<size_t>(col)] = width;
  Changed(TRUE);
  return UG_SUCCESS;
}

int CUGCtrl::GetColWidth(int col) const {
  if (col == -1) return m_sideWidth;
  // -1 marks a column that does not exist.
  if (col < 0 || col >= GetNumberCols()) return -1;
  return m_colWidths[static_cast<size_t>(col)];
}

int CUGCtrl::SetDefRowHeight(int height) {
  if (height <= 0) return UG_ERROR;
  m_rowHeight = height;
  Changed(TRUE);
  return UG_SUCCESS;
}

int CUGCtrl::SetSH_Width(int width) {
  if (width < 0) return UG_ERROR;
  m_sideWidth = width;
  Changed(TRUE);
  return UG_SUCCESS;
}

int CUGCtrl::SetTH_Height(int height) {
  if (height < 0) return UG_ERROR;
  m_topHeight = height;
  Changed(TRUE);
  return UG_SUCCESS;
}

int CUGCtrl::FitToWindow(int startCol, int endCol) {
  // The widths in the range are scaled to fill what the other columns and the side heading leave;
  // zero-width columns stay hidden. For example, with a room of 400 and three columns of 100, each
  // becomes 133, and the last gets the 1 pixel left over, giving 134.
  if (startCol > endCol) std::swap(startCol, endCol);
  if (!GetSafeHwnd() || startCol < 0 || endCol >= GetNumberCols()) return UG_ERROR;
  CRect client;
  GetClientRect(&client);
  int fixed = m_sideWidth, shown = 0;
  for (int c = 0; c < GetNumberCols(); ++c) {
    const int w = m_colWidths[static_cast<size_t>(c)];
    if (c < startCol || c > endCol)
      fixed += w;
    else
      shown += w;
  }
  const int room = client.Width() - fixed;
  if (shown <= 0 || room <= 0) return UG_ERROR;
  int given = 0, last = -1;
  for (int c = startCol; c <= endCol; ++c) {
    int& w = m_colWidths[static_cast<size_t>(c)];
    if (w <= 0) continue;
    w = static_cast<int>(static_cast<long long>(w) * room / shown);
    given += w;
    last = c;
  }
  // Rounding down leaves a remainder, and it goes to the last column scaled.
  if (last >= 0) m_colWidths[static_cast<size_t>(last)] += room - given;
  Changed(TRUE);
  return UG_SUCCESS;
}

// ---- cells ---------------------------------------------------------------------------------

bool CUGCtrl::IsValidCell(int col, long row) const {
  // -1 is a heading row or column; (-1,-1) is the corner.
  return col >= -1 && col < GetNumberCols() && row >= -1 && row < GetNumberRows();
}

CUGCell* CUGCtrl::OwnCell(int col, long row) {
  // The non-const form shares the const lookup.
  return const_cast<CUGCell*>(static_cast<const CUGCtrl*>(this)->OwnCell(col, row));
}

const CUGCell* CUGCtrl::OwnCell(int col, long row) const {
  if (!IsValidCell(col, row)) return nullptr;
  // The top headings use m_headings at col+1, so the corner is m_headings[0].
  if (row == -1) return &m_headings[static_cast<size_t>(col + 1)];
  return &m_rows[static_cast<size_t>(row)][static_cast<size_t>(col + 1)];
}

int CUGCtrl::GetCell(int col, long row, CUGCell* cell) const {
  const CUGCell* own = OwnCell(col, row);
  if (!own || !cell) return UG_ERROR;
  const bool heading = row == -1 || col == -1;
  *cell = heading ? m_headingDefault : m_gridDefault;
  if (!heading) cell->AddInfoFrom(m_colDefaults[static_cast<size_t>(col + 1)]);
  cell->AddInfoFrom(*own);
  return UG_SUCCESS;
}

int CUGCtrl::SetCell(int col, long row, const CUGCell* cell) {
  CUGCell* own = OwnCell(col, row);
  if (!own || !cell) return UG_ERROR;
  // The join a cell belongs to is the grid's to keep.
  CUGCell kept = *cell;
  // The incoming cell's join info is replaced with what the grid cell already holds, so SetCell
  // can neither make nor break a join.
  kept.ClearJoinInfo();
  BOOL origin;
  int jc;
  long jr;
  if (own->GetJoinInfo(&origin, &jc, &jr) == UG_SUCCESS) kept.SetJoinInfo(origin, jc, jr);
  *own = kept;
  RedrawCell(col, row);
  return UG_SUCCESS;
}

int CUGCtrl::GetColDefault(int col, CUGCell* cell) const {
  if (col < -1 || col >= GetNumberCols() || !cell) return UG_ERROR;
  *cell = m_colDefaults[static_cast<size_t>(col + 1)];
  return UG_SUCCESS;
}

int CUGCtrl::SetColDefault(int col, const CUGCell* cell) {
  if (col < -1 || col >= GetNumberCols() || !cell) return UG_ERROR;
  // Column defaults are replaced whole, but grid and heading defaults below are merged through
  // AddInfoFrom, so a property cannot be unset there.
  m_colDefaults[static_cast<size_t>(col + 1)] = *cell;
  m_colDefaults[static_cast<size_t>(col + 1)].ClearJoinInfo();
  if (GetSafeHwnd()) Invalidate();
  return UG_SUCCESS;
}

int CUGCtrl::GetGridDefault(CUGCell* cell) const {
  if (!cell) return UG_ERROR;
  *cell = m_gridDefault;
  return UG_SUCCESS;
}

int CUGCtrl::SetGridDefault(const CUGCell* cell) {
  if (!cell) return UG_ERROR;
  m_gridDefault.AddInfoFrom(*cell);
  m_gridDefault.ClearJoinInfo();
  if (GetSafeHwnd()) Invalidate();
  return UG_SUCCESS;
}

int CUGCtrl::GetHeadingDefault(CUGCell* cell) const {
  if (!cell) return UG_ERROR;
  *cell = m_headingDefault;
  return UG_SUCCESS;
}

int CUGCtrl::SetHeadingDefault(const CUGCell* cell) {
  if (!cell) return UG_ERROR;
  m_headingDefault.AddInfoFrom(*cell);
  m_headingDefault.ClearJoinInfo();
  if (GetSafeHwnd()) Invalidate();
  return UG_SUCCESS;
}

// The Quick setters change only the cell's own layer, leave its join info as it is, and redraw the
// cell.
#define UG_QUICK_SET(call)          \
  CUGCell* own = OwnCell(col, row); \
  if (!own) return UG_ERROR;        \
  own->call;                        \
  RedrawCell(col, row);             \
  return UG_SUCCESS

int CUGCtrl::QuickSetText(int col, long row, LPCTSTR text) { UG_QUICK_SET(SetText(text)); }
int CUGCtrl::QuickSetNumber(int col, long row, double number) { UG_QUICK_SET(SetNumber(number)); }
int CUGCtrl::QuickSetBool(int col, long row, BOOL state) { UG_QUICK_SET(SetBool(state)); }
int CUGCtrl::QuickSetTextColor(int col, long row, COLORREF color) { UG_QUICK_SET(SetTextColor(color)); }
int CUGCtrl::QuickSetBackColor(int col, long row, COLORREF color) { UG_QUICK_SET(SetBackColor(color)); }
int CUGCtrl::QuickSetAlignment(int col, long row, short align) { UG_QUICK_SET(SetAlignment(align)); }
int CUGCtrl::QuickSetCellTypeEx(int col, long row, long style) { UG_QUICK_SET(SetCellTypeEx(style)); }
int CUGCtrl::QuickSetLabelText(int col, long row, LPCTSTR text) { UG_QUICK_SET(SetLabelText(text)); }
int CUGCtrl::QuickSetReadOnly(int col, long row, BOOL state) { UG_QUICK_SET(SetReadOnly(state)); }

int CUGCtrl::QuickSetCellType(int col, long row, long index) {
  // The index must name a registered cell type.
  if (!GetCellType(static_cast<int>(index))) return UG_ERROR;
  UG_QUICK_SET(SetCellType(static_cast<int>(index)));
}

#undef UG_QUICK_SET

// The text comes from the layered cell, so a default text shows; an invalid cell gives an empty
// string.
CString CUGCtrl::QuickGetText(int col, long row) const {
  CUGCell cell;
  return GetCell(col, row, &cell) == UG_SUCCESS ? cell.GetText() : CString();
}

int CUGCtrl::QuickGetText(int col, long row, CString* text) const {
  CUGCell cell;
  if (!text || GetCell(col, row, &cell) != UG_SUCCESS) return UG_ERROR;
  *text = cell.GetText();
  return UG_SUCCESS;
}

BOOL CUGCtrl::QuickGetBool(int col, long row) const {
  CUGCell cell;
  return GetCell(col, row, &cell) == UG_SUCCESS && cell.GetBool();
}

// ---- cell types ----------------------------------------------------------------------------

int CUGCtrl::AddCellType(CUGCellType* type) {
  if (!type) return -1;
  // Adding the same type again returns its existing index; null gives -1.
  const auto found = std::find(m_cellTypes.begin(), m_cellTypes.end(), type);
  if (found != m_cellTypes.end()) return static_cast<int>(found - m_cellTypes.begin());
  m_cellTypes.push_back(type);
  const int index = static_cast<int>(m_cellTypes.size()) - 1;
  type->Attach(this, index);
  return index;
}

CUGCellType* CUGCtrl::GetCellType(int index) const {
  return index >= 0 && index < static_cast<int>(m_cellTypes.size()) ? m_cellTypes[static_cast<size_t>(index)] : nullptr;
}

// ---- joined cells --------------------------------------------------------------------------

int CUGCtrl::JoinCells(int startCol, long startRow, int endCol, long endRow) {
  if (startCol > endCol) std::swap(startCol, endCol);
  if (startRow > endRow) std::swap(startRow, endRow);
  // Corners are put in order first. The join fails if any cell in the range already belongs to
  // one, and a single cell succeeds without changing anything. For example, joining (1,2)–(3,4)
  // gives the origin (1,2) a span of (2,2) and the cell (3,4) an offset of (-2,-2).
  if (startCol < 0 || startRow < 0 || endCol >= GetNumberCols() || endRow >= GetNumberRows()) return UG_ERROR;
  for (long r = startRow; r <= endRow; ++r)
    for (int c = startCol; c <= endCol; ++c)
      if (OwnCell(c, r)->IsPropertySet(UGCELL_JOIN_SET)) return UG_ERROR;
  if (startCol == endCol && startRow == endRow) return UG_SUCCESS;
  for (long r = startRow; r <= endRow; ++r)
    for (int c = startCol; c <= endCol; ++c) {
      if (c == startCol && r == startRow)
        OwnCell(c, r)->SetJoinInfo(TRUE, endCol - startCol, endRow - startRow);
      else
        OwnCell(c, r)->SetJoinInfo(FALSE, startCol - c, startRow - r);
    }
  // A current cell inside the new join moves to its origin.
  if (m_currentRow >= startRow && m_currentRow <= endRow && m_currentCol >= startCol && m_currentCol <= endCol) {
    m_currentCol = startCol;
    m_currentRow = startRow;
  }
  if (GetSafeHwnd()) Invalidate();
  return UG_SUCCESS;
}

// col and row are in-out: they come back as the origin, and endCol and endRow as the far corner. A
// cell that is not joined is its own range. A member whose offset leads to no origin gives
// UG_ERROR, with col and row already moved. For example, (3,4) with offset (-2,-2) gives
// (1,2)–(3,4).
int CUGCtrl::GetJoinRange(int* col, long* row, int* endCol, long* endRow) const {
  if (!col || !row || !endCol || !endRow) return UG_ERROR;
  const CUGCell* own = OwnCell(*col, *row);
  if (!own) return UG_ERROR;
  BOOL origin;
  int dc;
  long dr;
  if (own->GetJoinInfo(&origin, &dc, &dr) != UG_SUCCESS) {
    *endCol = *col;
    *endRow = *row;
    return UG_SUCCESS;
  }
  if (!origin) {
    *col += dc;
    *row += dr;
    const CUGCell* first = OwnCell(*col, *row);
    if (!first || first->GetJoinInfo(&origin, &dc, &dr) != UG_SUCCESS || !origin) return UG_ERROR;
  }
  *endCol = *col + dc;
  *endRow = *row + dr;
  return UG_SUCCESS;
}

int CUGCtrl::UnJoinCells(int col, long row) {
  int sc = col, ec;
  long sr = row, er;
  if (!OwnCell(col, row)) return UG_ERROR;
  if (!OwnCell(col, row)->IsPropertySet(UGCELL_JOIN_SET)) return UG_SUCCESS;
  // A member that leads to no origin has only its own join info cleared.
  if (GetJoinRange(&sc, &sr, &ec, &er) != UG_SUCCESS) {
    OwnCell(col, row)->ClearJoinInfo();
    return UG_SUCCESS;
  }
  for (long r = sr; r <= er; ++r)
    for (int c = sc; c <= ec; ++c)
      if (CUGCell* cell = OwnCell(c, r)) cell->ClearJoinInfo();
  if (GetSafeHwnd()) Invalidate();
  return UG_SUCCESS;
}

// ---- the current cell ----------------------------------------------------------------------

int CUGCtrl::GotoCell(int col, long row) {
  if (col < 0 || row < 0 || col >= GetNumberCols() || row >= GetNumberRows()) return UG_ERROR;
  int ec;
  long er;
  // A cell inside a join becomes the join's origin; choosing the current cell again changes
  // nothing.
  GetJoinRange(&col, &row, &ec, &er);
  if (col == m_currentCol && row == m_currentRow) return UG_SUCCESS;
  // An edit that its finish hook refuses keeps the current cell where it is, and the call fails.
  if (IsEditing() && EndEdit() != UG_SUCCESS) return UG_ERROR;
  const int oldCol = m_currentCol;
  const long oldRow = m_currentRow;
  m_currentCol = col;
  m_currentRow = row;
  // The current cell is set first, then brought into sight and repainted; OnCellChange gets the
  // old values, which are -1 when there was no current cell.
  EnsureVisible(col, row);
  if (GetSafeHwnd()) Invalidate();
  OnCellChange(oldCol, col, oldRow, row);
  return UG_SUCCESS;
}

void CUGCtrl::MoveCurrentByUser(int col, long row) { GotoCell(col, row); }

// ---- editing -------------------------------------------------------------------------------

BOOL CUGCtrl::IsEditing() const { return m_edit && !m_edit->HasEnded(); }

CWnd* CUGCtrl::GetEditCtrl() const { return IsEditing() ? m_edit.get() : nullptr; }

int CUGCtrl::StartEdit(int key) { return StartEdit(m_currentCol, m_currentRow, key); }

int CUGCtrl::StartEdit(int col, long row, int key) {
  if (!GetSafeHwnd() || col < 0 || row < 0 || col >= GetNumberCols() || row >= GetNumberRows()) return UG_ERROR;
  int ec;
  long er;
  GetJoinRange(&col, &row, &ec, &er);
  if (IsEditing() && EndEdit() != UG_SUCCESS) return UG_ERROR;
  if (m_dropList) CloseDropList(false);
  CUGCell cell;
  GetCell(col, row, &cell);
  const int type = cell.GetCellType();
  // Read-only cells, check boxes and hidden columns cannot be edited.
  if (cell.GetReadOnly() || type == UGCT_CHECKBOX || GetColWidth(col) <= 0) return UG_ERROR;
  // The cell becomes current before OnEditStart runs, so the hook sees it as current.
  if (GotoCell(col, row) != UG_SUCCESS) return UG_ERROR;
  HideHint();
  CWnd* editWnd = nullptr;
  if (!OnEditStart(col, row, &editWnd)) return UG_ERROR;
  if (type == UGCT_DROPLIST) {
    if (!OnCellTypeNotify(UGCT_DROPLIST, col, row, UGCT_DROPLISTSTART, 0)) return UG_ERROR;
    OpenDropList(col, row);
    // A drop list opens only when the cell's label holds items, so a label without items makes
    // editing fail.
    return m_dropList ? UG_SUCCESS : UG_ERROR;
  }
  CRect rect;
  GetCellRect(col, row, &rect);
  const CUGCellType* cellType = GetCellType(type);
  CRect area = cellType ? cellType->GetEditArea(rect, cell) : rect;
  // For example, a cell from 100 to 175 across and 20 to 40 down gives an edit area whose right
  // edge is at most 174 and whose bottom is 39.
  area.right = std::min(area.right, rect.right - 1);  // the grid lines stay in sight
  area.bottom = rect.bottom - 1;
  if (area.Width() <= 0 || area.Height() <= 0) return UG_ERROR;
  m_edit = std::make_unique<CUGEdit>(this);
  m_editCol = col;
  m_editRow = row;
  // A positive key is typed as the first character; 0 or less starts with the cell's text.
  if (!m_edit->Start(area, cell.GetText(), static_cast<UINT>(key > 0 ? key : 0), kEditId)) {
    m_edit.reset();
    return UG_ERROR;
  }
  return UG_SUCCESS;
}

int CUGCtrl::EndEdit(BOOL cancel) {
  // A cancel ends as Esc would, otherwise as Enter; if OnEditFinish refuses, the box keeps editing
  // and UG_ERROR comes back.
  if (IsEditing()) m_edit->End(cancel, cancel ? VK_ESCAPE : VK_RETURN);
  return IsEditing() ? UG_ERROR : UG_SUCCESS;
}

void CUGCtrl::OnEditBoxEnded(const CString& text, BOOL cancel, UINT key) {
  // m_inEditFinish keeps a second end, such as a focus change made inside OnEditFinish, from
  // running this again.
  if (m_inEditFinish || !m_edit) return;
  const int col = m_editCol;
  const long row = m_editRow;
  m_inEditFinish = true;
  const int answer = OnEditFinish(col, row, m_edit.get(), text, cancel);
  m_inEditFinish = false;
  if (!m_edit) return;  // the grid went on to something else meanwhile
  // A refusal only reopens editing when a key ended it; after a focus loss (key 0) or a cancel the
  // box closes and nothing is stored.
  if (!cancel && !answer && key != 0) {
    // Refused: the user goes on editing.
    m_edit->Resume();
    return;
  }
  // The edit box is still running the call that ended it: it goes later.
  const bool hadFocus = ::GetFocus() == m_edit->GetSafeHwnd();
  m_edit->ShowWindow(SW_HIDE);
  m_endedEdit = std::move(m_edit);
  PostMessage(kDestroyEditMessage);
  if (hadFocus) SetFocus();
  // Accepted text goes into the cell's own layer.
  if (!cancel && answer) QuickSetText(col, row, text);
  RedrawCell(col, row);
  // Tab moves to the next column with a width above 0, without wrapping to the next row.
  if (key == VK_TAB && !cancel && answer) {
    for (int c = col + 1; c < GetNumberCols(); ++c)
      if (GetColWidth(c) > 0) {
        GotoCell(c, row);
        break;
      }
  }
}

void CUGCtrl::OpenDropList(int col, long row) {
  CUGCell cell;
  GetCell(col, row, &cell);
  std::vector<CString> items;
  const CString label = cell.GetLabelText();
  int start = 0;
  // The label's lines are the items: \r before \n is dropped and empty lines are skipped. For
  // example, "Red\r\nGreen\n\nBlue" gives Red, Green and Blue.
  while (start < label.GetLength()) {
    int end = label.Find(L'\n', start);
    if (end < 0) end = label.GetLength();
    CString item = label.Mid(start, end - start);
    if (!item.IsEmpty() && item[item.GetLength() - 1] == L'\r') item = item.Left(item.GetLength() - 1);
    if (!item.IsEmpty()) items.push_back(item);
    start = end + 1;
  }
  if (items.empty()) return;
  CRect rect;
  GetCellRect(col, row, &rect);
  ClientToScreen(&rect);
  // At most 8 items show, 16 pixels each plus 2 for the border, with a scroll bar when there are
  // more. The list opens below the cell in screen coordinates and is at least 40 wide.
  const int visible = std::min<int>(static_cast<int>(items.size()), 8);
  const int itemHeight = 16;
  const bool more = static_cast<int>(items.size()) > visible;
  HWND list =
      ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"ListBox", L"",
                        WS_POPUP | WS_BORDER | LBS_NOTIFY | (more ? WS_VSCROLL : 0), rect.left, rect.bottom,
                        std::max<int>(rect.Width(), 40), visible * itemHeight + 2, m_hWnd, nullptr, nullptr, nullptr);
  if (!list) return;
  ::SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
  int current = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(items[i])));
    // The item equal to the cell's text is preselected, the last one if several match; with no
    // match there is no selection.
    if (items[i] == cell.GetText()) current = static_cast<int>(i);
  }
  ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
  // The open list chooses on a click inside it and closes on one outside, as a combo box's does.
  ::SetPropW(list, L"ktn.combo", m_hWnd);
  m_dropList = list;
  m_dropCol = col;
  m_dropRow = row;
  ::ShowWindow(list, SW_SHOWNA);
  // Focus stays on the grid, whose OnKeyDown drives the list with the arrows, Enter and Esc.
  SetFocus();
  ::SetCapture(list);
}

void CUGCtrl::CloseDropList(bool accept) {
  HWND list = m_dropList;
  if (!list) return;
  // Cleared first, so notifications sent while the list is destroyed no longer match m_dropList
  // and do not close it again.
  m_dropList = nullptr;
  CString chosen;
  // The chosen text is read before the list is destroyed.
  const int pick = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (accept && pick >= 0) {
    const int length = static_cast<int>(::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(pick), 0));
    std::wstring buffer(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(pick), reinterpret_cast<LPARAM>(buffer.data()));
    chosen = buffer.c_str();
  }
  if (::GetCapture() == list) ::ReleaseCapture();
  ::DestroyWindow(list);
  if (!accept || pick < 0) return;
  const int col = m_dropCol;
  const long row = m_dropRow;
  if (!IsValidCell(col, row)) return;
  // OnCellTypeNotify gets the chosen string's address and can refuse it; the cell is redrawn
  // either way.
  if (OnCellTypeNotify(UGCT_DROPLIST, col, row, UGCT_DROPLISTSELECT, reinterpret_cast<long>(&chosen)))
    QuickSetText(col, row, chosen);
  RedrawCell(col, row);
}

// ---- hints and menus -----------------------------------------------------------------------

void CUGCtrl::UseHints(BOOL state) {
  m_hintsOn = state != FALSE;
  if (!m_hintsOn) HideHint();
}

CString CUGCtrl::GetShownHint() const { return m_hint ? m_hint->GetShownText() : CString(); }

void CUGCtrl::HideHint() {
  if (GetSafeHwnd()) KillTimer(kHintTimer);
  if (m_hint) m_hint->Hide();
}

// By default every hint shows with the cell's text.
int CUGCtrl::OnHint(int, long, int, CString*) { return TRUE; }

int CUGCtrl::AddMenuItem(int id, LPCTSTR text) {
  if (!m_menu.GetSafeHmenu()) m_menu.CreatePopupMenu();
  // An id of 0 or less adds a separator.
  if (id <= 0) return m_menu.AppendMenu(MF_SEPARATOR) ? UG_SUCCESS : UG_ERROR;
  return m_menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(id), text) ? UG_SUCCESS : UG_ERROR;
}

int CUGCtrl::EmptyMenu() {
  while (m_menu.GetSafeHmenu() && m_menu.GetMenuItemCount() > 0) m_menu.DeleteMenu(0, MF_BYPOSITION);
  return UG_SUCCESS;
}

// ---- geometry ------------------------------------------------------------------------------

int CUGCtrl::ColLeft(int col) const {
  // A column's left edge in unscrolled pixels, after the side heading; ColLeft(count) is the total
  // width.
  int x = m_sideWidth;
  for (int c = 0; c < col; ++c) x += m_colWidths[static_cast<size_t>(c)];
  return x;
}

int CUGCtrl::TotalWidth() const { return ColLeft(GetNumberCols()); }

int CUGCtrl::GetCellRect(int col, long row, RECT* rect) const {
  if (!rect || !IsValidCell(col, row)) return UG_ERROR;
  int endCol = col;
  long endRow = row;
  // Heading cells are never joined; a grid cell's rectangle covers its whole join.
  if (row >= 0 && col >= 0 && GetJoinRange(&col, &row, &endCol, &endRow) != UG_SUCCESS) return UG_ERROR;
  CRect r;
  // Headings stay fixed at the window's edges, while grid cells move with the scroll offsets. For
  // example, with a side width of 40, columns 75 wide, a top height of 20, a row height of 20 and
  // no scrolling, cell (1,2) spans 115–190 across and 60–80 down.
  if (col == -1) {
    r.left = 0;
    r.right = m_sideWidth;
  } else {
    r.left = ColLeft(col) - m_hScroll;
    r.right = ColLeft(endCol + 1) - m_hScroll;
  }
  if (row == -1) {
    r.top = 0;
    r.bottom = m_topHeight;
  } else {
    r.top = m_topHeight + row * m_rowHeight - m_vScroll;
    r.bottom = m_topHeight + (endRow + 1) * m_rowHeight - m_vScroll;
  }
  *rect = r;
  return UG_SUCCESS;
}

int CUGCtrl::GetCellFromPoint(int x, int y, int* col, long* row, int* section) const {
  if (!col || !row || x < 0 || y < 0) return UG_ERROR;
  long r;
  if (y < m_topHeight) {
    r = -1;
  } else {
    // For example, with the numbers above, y 65 gives row (65-20)/20 = 2 and x 120 gives column 1;
    // points past the last row or column give UG_ERROR.
    r = (y - m_topHeight + m_vScroll) / m_rowHeight;
    if (r >= GetNumberRows()) return UG_ERROR;
  }
  int c = -2;
  if (x < m_sideWidth) {
    c = -1;
  } else {
    int left = m_sideWidth - m_hScroll;
    for (int i = 0; i < GetNumberCols(); ++i) {
      const int w = m_colWidths[static_cast<size_t>(i)];
      // Zero-width columns are never hit.
      if (w > 0 && x >= left && x < left + w) {
        c = i;
        break;
      }
      left += w;
    }
    if (c == -2) return UG_ERROR;
  }
  if (r >= 0 && c >= 0) {
    // A point inside a join reports the join's origin.
    int ec;
    long er;
    GetJoinRange(&c, &r, &ec, &er);
  }
  *col = c;
  *row = r;
  if (section)
    *section = (r == -1 && c == -1) ? UG_CORNERBUTTON : r == -1 ? UG_TOPHEADING : c == -1 ? UG_SIDEHEADING : UG_GRID;
  return UG_SUCCESS;
}

int CUGCtrl::SizingBorderAt(int x) const {
  // A column's right border counts within kSizingSlack pixels; -2 means none. For example, with a
  // side width of 40 and widths 75, 0, 75, both column 0 and column 1 have their border at 115. x
  // 114 keeps column 0, while x 116 takes the hidden column 1, so dragging right from there
  // reveals it.
  int best = -2;
  for (int c = 0; c < GetNumberCols(); ++c) {
    const int border = ColLeft(c + 1) - m_hScroll;
    if (std::abs(x - border) > kSizingSlack) continue;
    // Left of a border the shown column is taken; right of it a hidden one after it too.
    if (x <= border && m_colWidths[static_cast<size_t>(c)] == 0 && best >= 0) continue;
    best = c;
  }
  return best;
}

void CUGCtrl::EnsureVisible(int col, long row) {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  int x = m_hScroll, y = m_vScroll;
  if (row >= 0) {
    // Positions are measured in the scrolled area, without the headings, and the view is the
    // client less the headings.
    const int top = row * m_rowHeight, bottom = top + m_rowHeight;
    y = ktn::kits::grid::PositionShowing(y, top, bottom, std::max(0, client.Height() - m_topHeight));
  }
  if (col >= 0) {
    const int left = ColLeft(col) - m_sideWidth, right = left + m_colWidths[static_cast<size_t>(col)];
    x = ktn::kits::grid::PositionShowing(x, left, right, std::max(0, client.Width() - m_sideWidth));
  }
  ScrollTo(x, y);
}

void CUGCtrl::ScrollTo(int x, int y) {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int maxX = std::max(0, TotalWidth() - client.Width());
  const int maxY = std::max(0, m_topHeight + RowsHeight() - client.Height());
  // Clamped so the content never scrolls past its end.
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  if (x == m_hScroll && y == m_vScroll) return;
  // An open edit ends before the view moves, since the box stays where it was placed.
  if (IsEditing()) EndEdit();
  m_hScroll = x;
  m_vScroll = y;
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  Invalidate();
}

void CUGCtrl::ResetScrollBars() {
  if (!GetSafeHwnd()) return;
  const int height = m_topHeight + RowsHeight();
  const int width = TotalWidth();
  // The bars are shown first, because showing them narrows the client the ranges are then worked
  // out from.
  ktn::kits::grid::ShowNeededScrollBars(*this, width, height);
  CRect client;
  GetClientRect(&client);
  ktn::kits::grid::SetScrollRanges(*this, RowsHeight(), client.Height() - m_topHeight, width - m_sideWidth,
                                   client.Width() - m_sideWidth);
  const int x = m_hScroll, y = m_vScroll;
  // Resetting to -1 makes ScrollTo apply the old position again, clamped to the new sizes, and set
  // the bars' thumbs.
  m_hScroll = m_vScroll = -1;
  ScrollTo(x, y);
}

void CUGCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (IsEditing()) EndEdit();
  ResetScrollBars();
}

void CUGCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  const int page = std::max(1, client.Height() - m_topHeight);
  // A line step is one row, and a page is the view below the top heading, at least 1.
  if (const auto y = ktn::kits::grid::ScrollPositionFor(code, pos, m_vScroll, m_rowHeight, page, RowsHeight()))
    ScrollTo(m_hScroll, *y);
}

void CUGCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  const int page = std::max(1, client.Width() - m_sideWidth);
  if (const auto x = ktn::kits::grid::ScrollPositionFor(code, pos, m_hScroll, kColumnLine, page, TotalWidth()))
    ScrollTo(*x, m_vScroll);
}

BOOL CUGCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  HideHint();
  ScrollTo(m_hScroll, ktn::kits::grid::WheelScrollPosition(m_vScroll, delta, m_rowHeight));
  return TRUE;
}

// ---- mouse and keyboard --------------------------------------------------------------------

void CUGCtrl::OnLButtonDown(UINT, CPoint point) {
  HideHint();
  // The press markers are reset so that a release only counts after a press on a grid cell.
  m_pressedCol = -2;
  m_pressedRow = -2;
  if (IsEditing() && EndEdit() != UG_SUCCESS) return;  // the text was refused: editing goes on
  if (m_dropList) CloseDropList(false);
  SetFocus();
  // A press near a column border in the top heading starts sizing when the grid allows user sizing
  // and OnCanSizeCol agrees; capture keeps the drag going outside the window.
  if (point.y < m_topHeight && m_userSizing) {
    const int col = SizingBorderAt(point.x);
    if (col >= 0 && OnCanSizeCol(col)) {
      m_sizingCol = col;
      m_sizingStartX = point.x;
      m_sizingStartWidth = GetColWidth(col);
      SetCapture();
      return;
    }
  }
  int col;
  long row;
  int section;
  if (GetCellFromPoint(point.x, point.y, &col, &row, &section) != UG_SUCCESS) return;
  CRect rect;
  GetCellRect(col, row, &rect);
  POINT pt = point;
  // Presses on the headings and the corner go to OnTH_LClicked, and the cell under them does not
  // become current.
  if (section != UG_GRID) {
    OnTH_LClicked(col, row, 1, &rect, &pt, FALSE);
    return;
  }
  // The cell becomes current before its type sees the click, then OnLClicked learns whether the
  // type handled it.
  GotoCell(col, row);
  m_pressedCol = col;
  m_pressedRow = row;
  CUGCell cell;
  GetCell(col, row, &cell);
  BOOL processed = FALSE;
  if (CUGCellType* type = GetCellType(cell.GetCellType())) processed = type->OnLClicked(col, row, 1, rect, point);
  // What the cell type did may have changed the rows.
  if (!IsValidCell(col, row)) return;
  GetCellRect(col, row, &rect);
  OnLClicked(col, row, 1, &rect, &pt, processed);
}

void CUGCtrl::OnLButtonUp(UINT, CPoint point) {
  if (m_sizingCol >= 0) {
    const int col = m_sizingCol;
    m_sizingCol = -2;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    // For example, a start width of 75 with a press at 190 and a release at 170 gives 55;
    // OnColSized may change it, and it is kept at 0 or more.
    int width = std::max(0, m_sizingStartWidth + point.x - m_sizingStartX);
    OnColSized(col, &width);
    SetColWidth(col, std::max(0, width));
    return;
  }
  // Only a release after a press on the cells is told.
  const bool pressed = m_pressedCol != -2;
  m_pressedCol = -2;
  m_pressedRow = -2;
  int col;
  long row;
  int section;
  if (!pressed || GetCellFromPoint(point.x, point.y, &col, &row, &section) != UG_SUCCESS || section != UG_GRID) return;
  CRect rect;
  GetCellRect(col, row, &rect);
  POINT pt = point;
  CUGCell cell;
  GetCell(col, row, &cell);
  BOOL processed = FALSE;
  if (CUGCellType* type = GetCellType(cell.GetCellType())) processed = type->OnLClicked(col, row, 0, rect, point);
  if (!IsValidCell(col, row)) return;
  OnLClicked(col, row, 0, &rect, &pt, processed);
}

void CUGCtrl::OnLButtonDblClk(UINT, CPoint point) {
  HideHint();
  int col;
  long row;
  int section;
  if (GetCellFromPoint(point.x, point.y, &col, &row, &section) != UG_SUCCESS || section != UG_GRID) return;
  CRect rect;
  GetCellRect(col, row, &rect);
  POINT pt = point;
  CUGCell cell;
  GetCell(col, row, &cell);
  BOOL processed = FALSE;
  // A double click counts as a press, so the release after it is reported.
  m_pressedCol = col;
  m_pressedRow = row;
  if (CUGCellType* type = GetCellType(cell.GetCellType())) processed = type->OnDClicked(col, row, rect, point);
  if (!IsValidCell(col, row)) return;
  OnDClicked(col, row, &rect, &pt, processed);
}

void CUGCtrl::OnRButtonDown(UINT, CPoint point) {
  HideHint();
  if (IsEditing() && EndEdit() != UG_SUCCESS) return;
  if (m_dropList) CloseDropList(false);
  SetFocus();
  int col = -1;
  long row = -1;
  int section = UG_GRID;
  const bool onCell = GetCellFromPoint(point.x, point.y, &col, &row, &section) == UG_SUCCESS;
  // A press off the cells is reported as (-1,-1) in the grid section with an empty rectangle.
  if (!onCell) {
    col = -1;
    row = -1;
    section = UG_GRID;
  }
  CRect rect(0, 0, 0, 0);
  if (onCell) GetCellRect(col, row, &rect);
  POINT pt = point;
  // Only grid cells become current on a right click.
  if (onCell && section == UG_GRID) GotoCell(col, row);
  OnRClicked(col, row, 1, &rect, &pt, FALSE);
  // The menu shows only when it is enabled and not empty and OnMenuStart agrees; TPM_RETURNCMD
  // returns the chosen id, and 0 means nothing was chosen.
  if (!m_menuEnabled || !m_menu.GetSafeHmenu() || m_menu.GetMenuItemCount() == 0) return;
  if (!OnMenuStart(col, row, section)) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  const UINT command = static_cast<UINT>(
      m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, this));
  if (command != 0) OnMenuCommand(col, row, section, static_cast<int>(command));
}

void CUGCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (m_sizingCol >= 0) {
    int width = std::max(0, m_sizingStartWidth + point.x - m_sizingStartX);
    // While dragging, OnColSizing may adjust the width, which takes effect at once.
    OnColSizing(m_sizingCol, &width);
    m_colWidths[static_cast<size_t>(m_sizingCol)] = std::max(0, width);
    Changed(TRUE);
    return;
  }
  // Hints are tracked only while no button is held and nothing is being edited or dropped down.
  if (!m_hintsOn || (flags & (MK_LBUTTON | MK_RBUTTON)) || IsEditing() || m_dropList) return;
  // A leave is asked for once, then again only after OnMouseLeave.
  if (!m_trackingLeave) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
  }
  int col = -2;
  long row = -2;
  int section = 0;
  if (GetCellFromPoint(point.x, point.y, &col, &row, &section) != UG_SUCCESS) {
    col = -2;
    row = -2;
  }
  // Moving within the same cell keeps the running timer; a new cell restarts the delay, and -2
  // means the mouse is over no cell.
  if (col == m_hoverCol && row == m_hoverRow) return;
  HideHint();
  m_hoverCol = col;
  m_hoverRow = row;
  m_hoverSection = section;
  if (col != -2) SetTimer(kHintTimer, kHintDelay);
}

void CUGCtrl::OnMouseLeave() {
  m_trackingLeave = false;
  m_hoverCol = -2;
  m_hoverRow = -2;
  HideHint();
}

void CUGCtrl::OnTimer(UINT_PTR id) {
  if (id != kHintTimer) {
    CWnd::OnTimer(id);
    return;
  }
  KillTimer(kHintTimer);
  if (!m_hintsOn || !IsValidCell(m_hoverCol, m_hoverRow) || m_hoverCol == -2) return;
  CString text = QuickGetText(m_hoverCol, m_hoverRow);
  // The hint starts as the cell's text, and OnHint can change it or refuse it.
  if (!OnHint(m_hoverCol, m_hoverRow, m_hoverSection, &text) || text.IsEmpty()) return;
  CRect rect;
  GetCellRect(m_hoverCol, m_hoverRow, &rect);
  // The hint shows 8 pixels right of the cell's left edge and 2 below its bottom, in screen
  // coordinates.
  CPoint at(rect.left + 8, rect.bottom + 2);
  ClientToScreen(&at);
  if (!m_hint) m_hint = std::make_unique<CUGHint>();
  m_hint->Show(this, text, at, m_font);
}

void CUGCtrl::OnCaptureChanged(CWnd* wnd) {
  // Capture lost to another window ends sizing without calling OnColSized.
  if (m_sizingCol >= 0 && (!wnd || wnd->GetSafeHwnd() != m_hWnd)) m_sizingCol = -2;
  CWnd::OnCaptureChanged(wnd);
}

BOOL CUGCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (hitTest == HTCLIENT && m_userSizing) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // The sizing cursor shows during a drag, or over a border in the top heading that OnCanSizeCol
    // allows.
    const int col = point.y >= 0 && point.y < m_topHeight ? SizingBorderAt(point.x) : -2;
    if (m_sizingCol >= 0 || (col >= 0 && OnCanSizeCol(col))) {
      ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CUGCtrl::OnKillFocus(CWnd* newWnd) {
  HideHint();
  CWnd::OnKillFocus(newWnd);
}

UINT CUGCtrl::OnGetDlgCode() {
  const MSG* m = GetCurrentMessage();
  // The message the dialog asks about comes from WM_GETDLGCODE's lParam.
  return ktn::kits::grid::DialogCode(m && m->message == WM_GETDLGCODE ? reinterpret_cast<const MSG*>(m->lParam) : nullptr,
                                     m_dropList != nullptr);
}

void CUGCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  HideHint();
  // While the list is open only the arrows, Enter and Esc act on it, and other keys are swallowed.
  // With no selection (-1), either arrow selects the first item; Down stops at the last one.
  if (m_dropList) {
    const int count = static_cast<int>(::SendMessageW(m_dropList, LB_GETCOUNT, 0, 0));
    const int pick = static_cast<int>(::SendMessageW(m_dropList, LB_GETCURSEL, 0, 0));
    switch (ch) {
      case VK_DOWN:
        if (count > 0) ::SendMessageW(m_dropList, LB_SETCURSEL, static_cast<WPARAM>(std::min(pick + 1, count - 1)), 0);
        return;
      case VK_UP:
        if (count > 0) ::SendMessageW(m_dropList, LB_SETCURSEL, static_cast<WPARAM>(std::max(pick - 1, 0)), 0);
        return;
      case VK_RETURN:
        CloseDropList(true);
        return;
      case VK_ESCAPE:
        CloseDropList(false);
        return;
    }
    return;
  }
  if (GetNumberRows() == 0 || GetNumberCols() == 0) {
    CWnd::OnKeyDown(ch, repeat, flags);
    return;
  }
  // The next shown column in a direction, or the column itself.
  const auto shownFrom = [&](int col, int step) {
    for (int c = col + step; c >= 0 && c < GetNumberCols(); c += step)
      if (GetColWidth(c) > 0) return c;
    return col;
  };
  int col = m_currentCol;
  long row = m_currentRow;
  // With no current cell a movement key goes to the first shown column of row 0; if no column is
  // shown, GotoCell gets -1 and fails.
  if (col < 0 || row < 0) {
    switch (ch) {
      case VK_UP:
      case VK_DOWN:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_HOME:
      case VK_END:
        GotoCell(shownFrom(-1, 1), 0);
        return;
    }
    CWnd::OnKeyDown(ch, repeat, flags);
    return;
  }
  int endCol;
  long endRow;
  // Moves are measured from the join around the current cell: Down from one past its last row and
  // Right from its last column, so a join is crossed in one step.
  GetJoinRange(&col, &row, &endCol, &endRow);
  switch (ch) {
    case VK_UP:
      row = std::max(0L, row - 1);
      break;
    case VK_DOWN:
      row = std::min(GetNumberRows() - 1, endRow + 1);
      break;
    case VK_LEFT:
      col = shownFrom(col, -1);
      break;
    case VK_RIGHT:
      col = shownFrom(endCol, 1);
      // With no shown column to the right, the current cell stays where it was.
      if (col == endCol) col = m_currentCol;
      break;
    case VK_HOME:
      col = shownFrom(-1, 1);
      break;
    case VK_END:
      col = shownFrom(GetNumberCols(), -1);
      break;
    case VK_F2:
    case VK_RETURN:
      // F2 and Enter start editing with the cell's existing text.
      StartEdit(0);
      return;
    default:
      CWnd::OnKeyDown(ch, repeat, flags);
      return;
  }
  GotoCell(col, row);
}

void CUGCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  // A printable character starts editing and becomes the box's first text.
  if (ktn::kits::grid::StartsEditing(ch) && m_currentCol >= 0 && m_currentRow >= 0 && !m_dropList) {
    StartEdit(static_cast<int>(ch));
    return;
  }
  CWnd::OnChar(ch, repeat, flags);
}

// ---- drawing -------------------------------------------------------------------------------

void CUGCtrl::RedrawAll() {
  if (GetSafeHwnd()) {
    ResetScrollBars();
    Invalidate();
  }
}

void CUGCtrl::RedrawCell(int col, long row) {
  CRect rect;
  if (GetSafeHwnd() && GetCellRect(col, row, &rect) == UG_SUCCESS) InvalidateRect(&rect);
}

void CUGCtrl::RedrawRow(long row) {
  CRect first, last;
  if (!GetSafeHwnd() || GetCellRect(-1, row, &first) != UG_SUCCESS) return;
  CRect client;
  GetClientRect(&client);
  // The whole row, from the side heading to the client's right edge.
  first.right = client.right;
  InvalidateRect(&first);
}

BOOL CUGCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CUGCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  SetupFont();
  HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, static_cast<HFONT>(m_font));
  // drawn keeps a join from being drawn once for each of its cells; each join is drawn once, in
  // its origin's full rectangle, even when its origin has scrolled out of sight.
  std::set<std::pair<int, long>> drawn;
  const auto paint = [&](int col, long row) {
    CRect rect;
    if (GetCellRect(col, row, &rect) != UG_SUCCESS || rect.Width() <= 0 || rect.Height() <= 0) return;
    if (!ktn::kits::grid::ShowsInClient(rect, client)) return;
    int c = col, ec;
    long r = row, er;
    if (row >= 0 && col >= 0) GetJoinRange(&c, &r, &ec, &er);
    if (!drawn.insert({c, r}).second) return;
    DrawCell(&dc, c, r, rect);
  };
  // Only the rows in sight are visited. For example, with a scroll of 45, a row height of 20 and a
  // client 200 high, rows 2 to 2+10+1 = 13 are visited.
  const long firstRow = m_rowHeight > 0 ? m_vScroll / m_rowHeight : 0;
  const long lastRow = std::min<long>(GetNumberRows() - 1, firstRow + client.Height() / m_rowHeight + 1);
  // The scrolled cells first; the headings cover what scrolled under them.
  for (long r = firstRow; r <= lastRow; ++r)
    for (int c = 0; c < GetNumberCols(); ++c) paint(c, r);
  if (m_topHeight > 0)
    for (int c = 0; c < GetNumberCols(); ++c) paint(c, -1);
  if (m_sideWidth > 0) {
    for (long r = firstRow; r <= lastRow; ++r) paint(-1, r);
    if (m_topHeight > 0) paint(-1, -1);
  }
  ::SelectObject(dc.m_hDC, oldFont);
}

void CUGCtrl::DrawCell(CDC* dc, int col, long row, const CRect& rect) {
  CUGCell cell;
  if (GetCell(col, row, &cell) != UG_SUCCESS) return;
  const bool heading = row == -1 || col == -1;
  const bool current = !heading && col == m_currentCol && row == m_currentRow;
  if (current && (m_cellMode & UG_CELLMODE_HIGHLIGHT)) {
    cell.SetBackColor(::GetSysColor(COLOR_HIGHLIGHT));
    cell.SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (!IsWindowEnabled()) cell.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  const COLORREF line = heading ? ::GetSysColor(COLOR_BTNSHADOW) : kGridLine;
  const CRect inner = ktn::kits::grid::DrawCellFace(dc, rect, cell.GetBackColor(), line, heading);
  // Headings always draw as normal text, and an unknown type falls back to normal.
  CUGCellType* type = heading ? m_normalType.get() : GetCellType(cell.GetCellType());
  if (!type) type = m_normalType.get();
  type->OnDraw(dc, inner, col, row, cell, current ? TRUE : FALSE);
  // The focus frame goes inside the face, after the type has drawn.
  if (current && (m_cellMode & UG_CELLMODE_FOCUS)) ktn::kits::grid::DrawFocusFrame(dc, inner);
}
