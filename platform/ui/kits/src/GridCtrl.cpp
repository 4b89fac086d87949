/*
 * Keeps a grid of text cells: one owned cell per row and column, plus row heights and column
 * widths, with the first m_nFixedRows rows and m_nFixedCols columns fixed as headings that never
 * scroll. Geometry comes from summing those sizes, with m_nHScroll/m_nVScroll as the pixel offsets
 * of the non-fixed part, and GetCellRect and GetCellFromPt map between the two. Focus and
 * selection are kept on the control rather than in the cells. The parent is told of clicks and
 * selection changes through WM_NOTIFY, and may veto in-place editing. Structural changes cancel
 * any edit first, then call Refresh, which recomputes the scroll bars and repaints.
 */
#include "kits/GridCtrl.h"

#include "kits/InPlaceEdit.h"

#include "GridDrawing.h"

#include <algorithm>

namespace {

const int kTextMargin = 3;  // between a cell's edges and its text
const UINT kEditId = 8;     // the in-place edit's control id

}  // namespace

// Columns are sized first, so SetRowCount fills each new row with nCols cells. Fixed counts larger
// than the row or column count grow the grid to match.
CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) {
  SetColumnCount(nCols);
  SetRowCount(nRows);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
}

CGridCtrl::CGridCtrl(HINSTANCE hInst, int nRows, int nCols, int nFixedRows, int nFixedCols)
    : CGridCtrl(nRows, nCols, nFixedRows, nFixedCols) {
  m_hInstance = hInst;
}

CGridCtrl::~CGridCtrl() {
  // The edit is abandoned before the window goes, so it no longer reports back to this control.
  if (m_pEdit) m_pEdit->Abandon();
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CGridCtrl::RegisterWindowClass() { return ktn::kits::grid::RegisterGridClass(GRIDCTRL_CLASSNAME); }

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (GetSafeHwnd() || !RegisterWindowClass()) return FALSE;
  return CreateEx(0, GRIDCTRL_CLASSNAME, L"", dwStyle, rect, pParentWnd, nID);
}

int CGridCtrl::OnCreate(LPCREATESTRUCT cs) {
  const int r = CWnd::OnCreate(cs);
  if (r != -1) Setup();
  return r;
}

void CGridCtrl::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  Setup();
}

void CGridCtrl::Setup() {
  // CreatePointFont takes tenths of a point, so 90 gives a 9-point default font. Setup runs both
  // for created and for subclassed windows, and keeps a font already chosen.
  if (!m_defaultFont.GetSafeHandle()) m_defaultFont.CreatePointFont(90, L"宋体");
  if (!m_hFont) m_hFont = m_defaultFont;
  ResetScrollBars();
}

LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      // A null font in WM_SETFONT falls back to the default font. The low word of lParam is the
      // standard redraw flag.
      m_hFont = wParam ? reinterpret_cast<HFONT>(wParam) : static_cast<HFONT>(m_defaultFont);
      if (LOWORD(lParam)) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_hFont);
    // Posted by OnEndInPlaceEdit, so that the ended edit is deleted only after its own call has
    // returned.
    case kDestroyEditMessage:
      DestroyEdit();
      return 0;
    case WM_DESTROY:
      // The edit goes with the window; it has nothing left to tell.
      if (m_pEdit) m_pEdit->Abandon();
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- rows and columns ----------------------------------------------------------------------

BOOL CGridCtrl::SetRowCount(int nRows) {
  // A pending edit is cancelled (not committed) because its cell may be about to vanish. Shrinking
  // destroys the cells of the dropped rows. Growing gives each new row m_nCols cells with their
  // coordinates set, at the default height.
  if (nRows < 0) return FALSE;
  if (IsEditing()) m_pEdit->EndEdit(false, VK_ESCAPE);
  const int old = m_nRows;
  m_RowData.resize(nRows);
  m_arRowHeights.resize(nRows, m_nDefCellHeight);
  for (int r = old; r < nRows; ++r) {
    m_RowData[r].clear();
    for (int c = 0; c < m_nCols; ++c) {
      m_RowData[r].push_back(std::make_unique<CGridCell>());
      m_RowData[r][c]->SetCoords(r, c);
    }
  }
  m_nRows = nRows;
  // The fixed count, focus and selection are clamped so that none of them refers past the new end.
  if (m_nFixedRows > m_nRows) m_nFixedRows = m_nRows;
  ClampFocusAndSelection();
  Refresh();
  return TRUE;
}

// Each existing row is resized in place: shrinking destroys its trailing cells, and growing
// appends new cells at the default width.
BOOL CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return FALSE;
  if (IsEditing()) m_pEdit->EndEdit(false, VK_ESCAPE);
  const int old = m_nCols;
  m_arColWidths.resize(nCols, m_nDefCellWidth);
  for (int r = 0; r < m_nRows; ++r) {
    m_RowData[r].resize(nCols);
    for (int c = old; c < nCols; ++c) {
      m_RowData[r][c] = std::make_unique<CGridCell>();
      m_RowData[r][c]->SetCoords(r, c);
    }
  }
  m_nCols = nCols;
  if (m_nFixedCols > m_nCols) m_nFixedCols = m_nCols;
  ClampFocusAndSelection();
  Refresh();
  return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return FALSE;
  // Asking for more fixed rows than exist grows the grid, so the fixed band is always backed by
  // real rows.
  if (nFixedRows > m_nRows) SetRowCount(nFixedRows);
  m_nFixedRows = nFixedRows;
  Refresh();
  return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return FALSE;
  if (nFixedCols > m_nCols) SetColumnCount(nFixedCols);
  m_nFixedCols = nFixedCols;
  Refresh();
  return TRUE;
}

// Out-of-range rows give -1 rather than failing.
int CGridCtrl::GetRowHeight(int nRow) const { return nRow >= 0 && nRow < m_nRows ? m_arRowHeights[nRow] : -1; }

BOOL CGridCtrl::SetRowHeight(int nRow, int height) {
  if (nRow < 0 || nRow >= m_nRows || height < 0) return FALSE;
  m_arRowHeights[nRow] = height;
  Refresh();
  return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const { return nCol >= 0 && nCol < m_nCols ? m_arColWidths[nCol] : -1; }

BOOL CGridCtrl::SetColumnWidth(int nCol, int width) {
  if (nCol < 0 || nCol >= m_nCols || width < 0) return FALSE;
  m_arColWidths[nCol] = width;
  Refresh();
  return TRUE;
}

// Fixed and virtual sizes are summed on each call, so they always follow the current heights and
// widths.
int CGridCtrl::GetFixedRowHeight() const {
  int h = 0;
  for (int r = 0; r < m_nFixedRows; ++r) h += m_arRowHeights[r];
  return h;
}

int CGridCtrl::GetFixedColumnWidth() const {
  int w = 0;
  for (int c = 0; c < m_nFixedCols; ++c) w += m_arColWidths[c];
  return w;
}

int CGridCtrl::GetVirtualHeight() const {
  int h = 0;
  for (int v : m_arRowHeights) h += v;
  return h;
}

int CGridCtrl::GetVirtualWidth() const {
  int w = 0;
  for (int v : m_arColWidths) w += v;
  return w;
}

// These are the scrollable extents, the content that moves under the fixed headings.
int CGridCtrl::NonFixedHeight() const { return GetVirtualHeight() - GetFixedRowHeight(); }
int CGridCtrl::NonFixedWidth() const { return GetVirtualWidth() - GetFixedColumnWidth(); }

// ---- cells ---------------------------------------------------------------------------------

CGridCell* CGridCtrl::GetCell(int nRow, int nCol) const {
  return IsValid(nRow, nCol) ? m_RowData[nRow][nCol].get() : nullptr;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR lpszText) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetText(lpszText);
  RedrawCell(nRow, nCol);
  return TRUE;
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->GetText() : CString();
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetFormat(nFormat);
  RedrawCell(nRow, nCol);
  return TRUE;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->GetFormat() : 0;
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetData(lParam);
  return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  return cell ? cell->GetData() : 0;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT nState) {
  CGridCell* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  // Focus and selection are not stored in the cell; they are derived from m_idCurrentCell and
  // m_SelectedRange. Setting GVIS_SELECTED replaces the whole selection with this one cell.
  cell->SetState(nState & ~(GVIS_FOCUSED | GVIS_SELECTED));
  if (nState & GVIS_FOCUSED) SetFocusCell(nRow, nCol);
  if (nState & GVIS_SELECTED) SetSelectedRange(nRow, nCol, nRow, nCol);
  RedrawCell(nRow, nCol);
  return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const {
  const CGridCell* cell = GetCell(nRow, nCol);
  if (!cell) return 0;
  UINT state = cell->GetState();
  // This adds back the focus and selection bits that SetItemState kept out of the cell.
  if (m_idCurrentCell == CCellID(nRow, nCol)) state |= GVIS_FOCUSED;
  if (IsCellSelected(nRow, nCol)) state |= GVIS_SELECTED;
  return state;
}

// ---- row operations ------------------------------------------------------------------------

int CGridCtrl::InsertRow(LPCTSTR lpszHeading, int nRow) {
  // A row needs at least one column, since its heading goes into column 0. An out-of-range nRow
  // appends at the end.
  if (m_nCols <= 0) return -1;
  if (IsEditing()) m_pEdit->EndEdit(false, VK_ESCAPE);
  if (nRow < 0 || nRow > m_nRows) nRow = m_nRows;
  std::vector<std::unique_ptr<CGridCell>> row;
  for (int c = 0; c < m_nCols; ++c) row.push_back(std::make_unique<CGridCell>());
  m_RowData.insert(m_RowData.begin() + nRow, std::move(row));
  m_arRowHeights.insert(m_arRowHeights.begin() + nRow, m_nDefCellHeight);
  ++m_nRows;
  // Every cell at or below the insertion point gets its new row number.
  for (int r = nRow; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c) m_RowData[r][c]->SetCoords(r, c);
  m_RowData[nRow][0]->SetText(lpszHeading);
  // A row inserted inside the fixed band widens it.
  if (nRow < m_nFixedRows) ++m_nFixedRows;
  // What lay at or below the new row moved down with its cells.
  if (m_idCurrentCell.row >= nRow) ++m_idCurrentCell.row;
  // A selection wholly at or below the new row shifts down; one that straddles it is dropped. For
  // example, rows 3..5 with an insert at 2 become 4..6, while an insert at 4 clears the selection.
  if (m_SelectedRange.IsValid() && m_SelectedRange.GetMaxRow() >= nRow) {
    if (m_SelectedRange.GetMinRow() >= nRow)
      m_SelectedRange = CCellRange(m_SelectedRange.GetMinRow() + 1, m_SelectedRange.GetMinCol(),
                                   m_SelectedRange.GetMaxRow() + 1, m_SelectedRange.GetMaxCol());
    else
      m_SelectedRange = CCellRange();
  }
  Refresh();
  return nRow;
}

BOOL CGridCtrl::DeleteRow(int nRow) {
  if (nRow < 0 || nRow >= m_nRows) return FALSE;
  if (IsEditing()) m_pEdit->EndEdit(false, VK_ESCAPE);
  m_RowData.erase(m_RowData.begin() + nRow);
  m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
  --m_nRows;
  for (int r = nRow; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c) m_RowData[r][c]->SetCoords(r, c);
  // Deleting a heading row narrows the fixed band. A focus on the deleted row is cleared, and one
  // below it moves up.
  if (nRow < m_nFixedRows) --m_nFixedRows;
  if (m_idCurrentCell.row == nRow)
    m_idCurrentCell = CCellID();
  else if (m_idCurrentCell.row > nRow)
    --m_idCurrentCell.row;
  // Only a selection wholly below the deleted row survives, shifted up. For example, rows 3..5
  // become 2..4 after deleting row 1, but deleting row 3 or 4 clears the selection.
  if (m_SelectedRange.IsValid() && m_SelectedRange.GetMaxRow() >= nRow) {
    if (m_SelectedRange.GetMinRow() > nRow)
      m_SelectedRange = CCellRange(m_SelectedRange.GetMinRow() - 1, m_SelectedRange.GetMinCol(),
                                   m_SelectedRange.GetMaxRow() - 1, m_SelectedRange.GetMaxCol());
    else
      m_SelectedRange = CCellRange();
  }
  Refresh();
  return TRUE;
}

BOOL CGridCtrl::SwapRows(int nRow1, int nRow2) {
  if (nRow1 < 0 || nRow1 >= m_nRows || nRow2 < 0 || nRow2 >= m_nRows) return FALSE;
  if (nRow1 == nRow2) return TRUE;
  if (IsEditing()) m_pEdit->EndEdit(false, VK_ESCAPE);
  // Whole rows of cells are swapped, so texts, formats, data and states all move together, and
  // their coordinates are rewritten. Focus and selection stay on the same positions.
  std::swap(m_RowData[nRow1], m_RowData[nRow2]);
  for (int c = 0; c < m_nCols; ++c) {
    m_RowData[nRow1][c]->SetCoords(nRow1, c);
    m_RowData[nRow2][c]->SetCoords(nRow2, c);
  }
  std::swap(m_arRowHeights[nRow1], m_arRowHeights[nRow2]);
  Refresh();
  return TRUE;
}

// Keeps only the fixed heading rows.
BOOL CGridCtrl::DeleteNonFixedRows() { return SetRowCount(m_nFixedRows); }

BOOL CGridCtrl::DeleteAllItems() {
  SetRowCount(0);
  SetColumnCount(0);
  m_nFixedRows = m_nFixedCols = 0;
  m_idCurrentCell = CCellID();
  m_SelectedRange = CCellRange();
  m_nHScroll = m_nVScroll = 0;
  Refresh();
  return TRUE;
}

// Only the far corner of the selection is pulled in. If that leaves it invalid (for example, the
// grid became empty), the selection is cleared.
void CGridCtrl::ClampFocusAndSelection() {
  if (!IsValid(m_idCurrentCell)) m_idCurrentCell = CCellID();
  if (m_SelectedRange.IsValid()) {
    const int maxRow = std::min(m_SelectedRange.GetMaxRow(), m_nRows - 1);
    const int maxCol = std::min(m_SelectedRange.GetMaxCol(), m_nCols - 1);
    m_SelectedRange = CCellRange(m_SelectedRange.GetMinRow(), m_SelectedRange.GetMinCol(), maxRow, maxCol);
    if (!m_SelectedRange.IsValid()) m_SelectedRange = CCellRange();
  }
}

// ---- focus and selection -------------------------------------------------------------------

CCellID CGridCtrl::SetFocusCell(CCellID cell) {
  m_idCurrentCell = IsValid(cell) ? cell : CCellID();
  Refresh();
  return m_idCurrentCell;
}

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint) {
  SetSelectedRange(CCellRange(nMinRow, nMinCol, nMaxRow, nMaxCol), bForceRepaint);
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL bForceRepaint) {
  // Ranges reaching past the grid are rejected whole rather than trimmed.
  const bool inside = range.IsValid() && range.GetMaxRow() < m_nRows && range.GetMaxCol() < m_nCols;
  m_SelectedRange = inside ? range : CCellRange();
  Refresh();
  if (bForceRepaint && GetSafeHwnd()) UpdateWindow();
}

void CGridCtrl::ResetSelectedRange() {
  m_SelectedRange = CCellRange();
  Refresh();
}

void CGridCtrl::MoveFocusByUser(const CCellID& cell) {
  if (!IsValid(cell)) return;
  // In list mode a focus move selects the whole non-fixed part of the row.
  const CCellRange wanted = m_bListMode ? CCellRange(cell.row, m_nFixedCols, cell.row, m_nCols - 1)
                                        : CCellRange(cell.row, cell.col, cell.row, cell.col);
  // Nothing changes and no notifications are sent when focus and selection are already as asked.
  if (cell == m_idCurrentCell && wanted == m_SelectedRange) return;
  // SELCHANGING carries the old focus cell and SELCHANGED the new one.
  SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, GVN_SELCHANGING);
  SetFocusCell(cell);
  SetSelectedRange(wanted);
  EnsureVisible(cell);
  SendMessageToParent(cell.row, cell.col, GVN_SELCHANGED);
}

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const {
  // With no window or parent there is nobody to tell, and 0 is returned.
  HWND parent = GetSafeHwnd() ? ::GetParent(m_hWnd) : nullptr;
  if (!parent) return 0;
  const int id = GetDlgCtrlID();
  NM_GRIDVIEW nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(id);
  nm.hdr.code = static_cast<UINT>(nMessage);
  nm.iRow = nRow;
  nm.iColumn = nCol;
  return ::SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&nm));
}

// ---- editing -------------------------------------------------------------------------------

bool CGridCtrl::IsEditing() const { return m_pEdit && !m_pEdit->HasEnded(); }

bool CGridCtrl::EditCell(int nRow, int nCol, UINT nChar) {
  // Fixed cells, read-only cells and grids not marked editable never open an edit.
  if (!m_bEditable || !GetSafeHwnd() || !IsValid(nRow, nCol) || IsCellFixed(nRow, nCol)) return false;
  if (GetItemState(nRow, nCol) & GVIS_READONLY) return false;
  if (IsEditing()) EndEditing();
  const CCellID cell(nRow, nCol);
  if (cell != m_idCurrentCell) MoveFocusByUser(cell);
  EnsureVisible(cell);

  HWND parent = ::GetParent(m_hWnd);
  const int id = GetDlgCtrlID();
  GV_DISPINFO info{};
  info.hdr.hwndFrom = m_hWnd;
  info.hdr.idFrom = static_cast<UINT_PTR>(id);
  info.hdr.code = static_cast<UINT>(GVN_BEGINLABELEDIT);
  info.item.mask = GVIF_TEXT;
  info.item.row = nRow;
  info.item.col = nCol;
  info.item.strText = GetItemText(nRow, nCol);
  // A negative answer from the parent to GVN_BEGINLABELEDIT vetoes the edit.
  if (parent && ::SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info)) < 0)
    return false;

  CRect rect;
  if (!GetCellRect(nRow, nCol, &rect)) return false;
  rect.right -= 1;  // the grid lines stay in sight
  rect.bottom -= 1;
  // nChar is handed to the edit, so a character typed to start editing is not lost.
  m_pEdit = std::make_unique<CInPlaceEdit>(this, nRow, nCol, rect, GetItemText(nRow, nCol), nChar);
  // If the edit cannot start, it is dropped so that IsEditing stays false.
  if (!m_pEdit->Start(kEditId)) {
    m_pEdit.reset();
    return false;
  }
  return true;
}

void CGridCtrl::EndEditing() {
  // Ending through this path commits the text. Structural changes use EndEdit(false, VK_ESCAPE)
  // instead, which cancels it.
  if (IsEditing()) m_pEdit->EndEdit(true, 0);
}

void CGridCtrl::OnEndInPlaceEdit(int nRow, int nCol, const CString& strText, bool bCommit, UINT nLastKey) {
  // The edit is still running the call that ended it: it is deleted later.
  if (m_pEdit && m_pEdit->HasEnded()) {
    // The ended edit is parked in m_pEndedEdit, and the posted message makes DestroyEdit free it
    // later.
    m_pEndedEdit = std::move(m_pEdit);
    PostMessage(kDestroyEditMessage);
  }
  HWND parent = ::GetParent(m_hWnd);
  const int id = GetDlgCtrlID();
  GV_DISPINFO info{};
  info.hdr.hwndFrom = m_hWnd;
  info.hdr.idFrom = static_cast<UINT_PTR>(id);
  info.hdr.code = static_cast<UINT>(GVN_ENDLABELEDIT);
  info.item.mask = bCommit ? GVIF_TEXT : 0;
  info.item.row = nRow;
  info.item.col = nCol;
  if (bCommit) info.item.strText = strText;
  LRESULT answer = 0;
  if (parent) answer = ::SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
  // A commit is applied only if the parent does not answer GVN_ENDLABELEDIT with a negative value.
  // A cancel still notifies the parent, but without GVIF_TEXT.
  if (bCommit && answer >= 0) SetItemText(nRow, nCol, strText);
  RedrawCell(nRow, nCol);

  // The key that ended editing moves on as it would in the grid.
  if (nLastKey == VK_TAB || nLastKey == VK_UP || nLastKey == VK_DOWN)
    OnKeyDown(nLastKey == VK_TAB ? VK_RIGHT : nLastKey, 1, 0);
}

void CGridCtrl::DestroyEdit() { m_pEndedEdit.reset(); }

// ---- geometry and scrolling ----------------------------------------------------------------

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) const {
  // Fixed cells are placed from the client origin. Non-fixed ones start below the fixed band and
  // are shifted by the scroll offset. For example, with one fixed row of 20, rows of 25 and a
  // vertical scroll of 30, row 3 has its top at 20 - 30 + 25 + 25 = 40.
  if (!IsValid(nRow, nCol) || !pRect) return FALSE;
  int y = 0;
  if (nRow < m_nFixedRows) {
    for (int r = 0; r < nRow; ++r) y += m_arRowHeights[r];
  } else {
    y = GetFixedRowHeight() - m_nVScroll;
    for (int r = m_nFixedRows; r < nRow; ++r) y += m_arRowHeights[r];
  }
  int x = 0;
  if (nCol < m_nFixedCols) {
    for (int c = 0; c < nCol; ++c) x += m_arColWidths[c];
  } else {
    x = GetFixedColumnWidth() - m_nHScroll;
    for (int c = m_nFixedCols; c < nCol; ++c) x += m_arColWidths[c];
  }
  *pRect = CRect(x, y, x + m_arColWidths[nCol], y + m_arRowHeights[nRow]);
  return TRUE;
}

// Each band is searched by subtracting sizes from the position until it falls inside one. For
// example, y = 60 with a fixed height of 20, a scroll of 30 and rows of 25 gives 70, which skips
// rows 1 and 2 and lands in row 3. A point past the last row or column gives an invalid id.
CCellID CGridCtrl::GetCellFromPt(CPoint point) const {
  if (point.x < 0 || point.y < 0) return CCellID();
  auto find = [](int pos, const std::vector<int>& sizes, int first, int last) {
    for (int i = first; i < last; ++i) {
      if (pos < sizes[i]) return i;
      pos -= sizes[i];
    }
    return -1;
  };
  const int fixedH = GetFixedRowHeight();
  const int fixedW = GetFixedColumnWidth();
  const int row = point.y < fixedH ? find(point.y, m_arRowHeights, 0, m_nFixedRows)
                                   : find(point.y - fixedH + m_nVScroll, m_arRowHeights, m_nFixedRows, m_nRows);
  const int col = point.x < fixedW ? find(point.x, m_arColWidths, 0, m_nFixedCols)
                                   : find(point.x - fixedW + m_nHScroll, m_arColWidths, m_nFixedCols, m_nCols);
  if (row < 0 || col < 0) return CCellID();
  return CCellID(row, col);
}

// True only when the whole cell shows, and a non-fixed cell must also lie clear of the fixed band
// that covers it.
bool CGridCtrl::IsCellVisible(int nRow, int nCol) const {
  CRect cell;
  if (!GetSafeHwnd() || !GetCellRect(nRow, nCol, &cell)) return false;
  CRect client;
  GetClientRect(&client);
  const int top = nRow < m_nFixedRows ? 0 : GetFixedRowHeight();
  const int left = nCol < m_nFixedCols ? 0 : GetFixedColumnWidth();
  return cell.top >= top && cell.bottom <= client.bottom && cell.left >= left && cell.right <= client.right;
}

void CGridCtrl::EnsureVisible(int nRow, int nCol) {
  if (!GetSafeHwnd() || !IsValid(nRow, nCol)) return;
  CRect client;
  GetClientRect(&client);
  int x = m_nHScroll, y = m_nVScroll;
  // top and bottom are measured from the first non-fixed row, in the same coordinates as
  // m_nVScroll, and the view is the client height left below the fixed rows.
  if (nRow >= m_nFixedRows) {
    int top = 0;
    for (int r = m_nFixedRows; r < nRow; ++r) top += m_arRowHeights[r];
    const int bottom = top + m_arRowHeights[nRow];
    y = ktn::kits::grid::PositionShowing(y, top, bottom, std::max(0, client.Height() - GetFixedRowHeight()));
  }
  if (nCol >= m_nFixedCols) {
    int left = 0;
    for (int c = m_nFixedCols; c < nCol; ++c) left += m_arColWidths[c];
    const int right = left + m_arColWidths[nCol];
    x = ktn::kits::grid::PositionShowing(x, left, right, std::max(0, client.Width() - GetFixedColumnWidth()));
  }
  // ScrollTo clamps the result and skips the repaint if nothing moved.
  ScrollTo(x, y);
}

void CGridCtrl::ScrollTo(int x, int y) {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The largest offset is the scrollable extent minus the visible part. For example, a non-fixed
  // height of 500 with 200 pixels of view allows vertical offsets from 0 to 300.
  const int maxX = std::max(0, NonFixedWidth() - std::max(0, client.Width() - GetFixedColumnWidth()));
  const int maxY = std::max(0, NonFixedHeight() - std::max(0, client.Height() - GetFixedRowHeight()));
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  if (x == m_nHScroll && y == m_nVScroll) return;
  m_nHScroll = x;
  m_nVScroll = y;
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  Invalidate();
}

void CGridCtrl::ResetScrollBars() {
  if (!GetSafeHwnd()) return;
  // Bars are shown or hidden first, because that changes the client size the ranges depend on.
  ktn::kits::grid::ShowNeededScrollBars(*this, GetVirtualWidth(), GetVirtualHeight());
  CRect client;
  GetClientRect(&client);
  ktn::kits::grid::SetScrollRanges(*this, NonFixedHeight(), client.Height() - GetFixedRowHeight(), NonFixedWidth(),
                                   client.Width() - GetFixedColumnWidth());
  // The position may lie past the end now.
  const int x = m_nHScroll, y = m_nVScroll;
  // Forcing the stored offsets to -1 defeats ScrollTo's no-change shortcut, so the clamped
  // position is always written back to the bars and repainted.
  m_nHScroll = m_nVScroll = -1;
  ScrollTo(x, y);
}

void CGridCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Edits are committed on resize and scroll, since the edit window would no longer sit over its
  // cell.
  if (IsEditing()) EndEditing();
  ResetScrollBars();
}

void CGridCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  const int page = std::max(1, client.Height() - GetFixedRowHeight());
  // A line step is the default cell size. Codes that ScrollPositionFor does not handle, such as
  // SB_ENDSCROLL, give no position and are ignored.
  const auto y = ktn::kits::grid::ScrollPositionFor(code, pos, m_nVScroll, m_nDefCellHeight, page, NonFixedHeight());
  if (!y) return;
  if (IsEditing()) EndEditing();
  ScrollTo(m_nHScroll, *y);
}

void CGridCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  const int page = std::max(1, client.Width() - GetFixedColumnWidth());
  const auto x = ktn::kits::grid::ScrollPositionFor(code, pos, m_nHScroll, m_nDefCellWidth, page, NonFixedWidth());
  if (!x) return;
  if (IsEditing()) EndEditing();
  ScrollTo(*x, m_nVScroll);
}

BOOL CGridCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  if (IsEditing()) EndEditing();
  // The wheel moves by whole rows of the default height; ScrollTo clamps the result at either end.
  ScrollTo(m_nHScroll, ktn::kits::grid::WheelScrollPosition(m_nVScroll, delta, m_nDefCellHeight));
  return TRUE;
}

// ---- mouse and keyboard --------------------------------------------------------------------

void CGridCtrl::OnLButtonDown(UINT, CPoint point) {
  // Focus is read before SetFocus, so only a second click on the focus cell of a grid that already
  // had the keyboard edits it.
  const bool hadFocus = ::GetFocus() == m_hWnd;
  SetFocus();
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;
  // Clicks on fixed cells leave focus and selection alone, but still reach the parent as NM_CLICK.
  if (!IsCellFixed(cell.row, cell.col)) {
    // A click on the focus cell of a grid that already had the keyboard edits it.
    if (hadFocus && cell == m_idCurrentCell && m_bEditable) {
      EditCell(cell.row, cell.col);
      return;
    }
    MoveFocusByUser(cell);
  }
  SendMessageToParent(cell.row, cell.col, NM_CLICK);
}

void CGridCtrl::OnLButtonDblClk(UINT, CPoint point) {
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;
  // The parent hears of the double click before any edit opens.
  SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
  if (!IsCellFixed(cell.row, cell.col) && m_bEditable && !IsEditing()) EditCell(cell.row, cell.col);
}

void CGridCtrl::OnRButtonDown(UINT, CPoint point) {
  SetFocus();
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;
  if (!IsCellFixed(cell.row, cell.col)) MoveFocusByUser(cell);
  SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

UINT CGridCtrl::OnGetDlgCode() {
  const MSG* m = GetCurrentMessage();
  // For WM_GETDLGCODE, lParam points to the message the dialog is about to process. listOpen is
  // false, so Escape is left to the dialog.
  return ktn::kits::grid::DialogCode(m && m->message == WM_GETDLGCODE ? reinterpret_cast<const MSG*>(m->lParam) : nullptr,
                                     false);
}

void CGridCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // With no non-fixed cell there is nowhere to move, and keys go to the default handling.
  if (m_nRows <= m_nFixedRows || m_nCols <= m_nFixedCols) {
    CWnd::OnKeyDown(ch, repeat, flags);
    return;
  }
  CCellID cell = m_idCurrentCell;
  if (!IsValid(cell)) {
    switch (ch) {
      case VK_UP:
      case VK_DOWN:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_HOME:
      case VK_END:
      case VK_PRIOR:
      case VK_NEXT:
        // Without a focus cell, any navigation key just focuses the first non-fixed cell.
        MoveFocusByUser(CCellID(m_nFixedRows, m_nFixedCols));
        return;
    }
    CWnd::OnKeyDown(ch, repeat, flags);
    return;
  }
  const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  CRect client;
  GetClientRect(&client);
  // A page is counted in rows of the current row's height. For example, a 220-pixel client, a
  // 20-pixel fixed band and 25-pixel rows give 8 rows per page.
  const int pageRows = std::max(1, (client.Height() - GetFixedRowHeight()) / std::max(1, m_arRowHeights[cell.row]));
  switch (ch) {
    case VK_UP:
      // Each move is clamped to the non-fixed area, so focus never lands on a heading.
      cell.row = std::max(m_nFixedRows, cell.row - 1);
      break;
    case VK_DOWN:
      cell.row = std::min(m_nRows - 1, cell.row + 1);
      break;
    case VK_LEFT:
      cell.col = std::max(m_nFixedCols, cell.col - 1);
      break;
    case VK_RIGHT:
      cell.col = std::min(m_nCols - 1, cell.col + 1);
      break;
    case VK_PRIOR:
      cell.row = std::max(m_nFixedRows, cell.row - pageRows);
      break;
    case VK_NEXT:
      cell.row = std::min(m_nRows - 1, cell.row + pageRows);
      break;
    case VK_HOME:
      // Ctrl+Home and Ctrl+End also jump to the first or last row; without Ctrl only the column
      // changes.
      if (control) cell.row = m_nFixedRows;
      cell.col = m_nFixedCols;
      break;
    case VK_END:
      if (control) cell.row = m_nRows - 1;
      cell.col = m_nCols - 1;
      break;
    case VK_F2:
    case VK_RETURN:
      EditCell(cell.row, cell.col);
      return;
    default:
      CWnd::OnKeyDown(ch, repeat, flags);
      return;
  }
  MoveFocusByUser(cell);
}

void CGridCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  // A printable character typed on the focus cell opens an edit seeded with that character.
  if (ktn::kits::grid::StartsEditing(ch) && IsValid(m_idCurrentCell)) {
    EditCell(m_idCurrentCell.row, m_idCurrentCell.col, ch);
    return;
  }
  CWnd::OnChar(ch, repeat, flags);
}

// ---- drawing -------------------------------------------------------------------------------

void CGridCtrl::Refresh() {
  if (GetSafeHwnd()) {
    // Any change to counts or sizes may change the scroll ranges, so they are recomputed before
    // repainting.
    ResetScrollBars();
    Invalidate();
  }
}

void CGridCtrl::RedrawCell(int nRow, int nCol) {
  CRect rect;
  if (GetSafeHwnd() && GetCellRect(nRow, nCol, &rect)) InvalidateRect(&rect);
}

// OnPaint fills the whole client itself, so the background erase is skipped to avoid flicker.
BOOL CGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGridCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, m_hFont ? m_hFont : static_cast<HFONT>(m_defaultFont));
  auto paint = [&](int r0, int r1, int c0, int c1) {
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) {
        CRect rect;
        GetCellRect(r, c, &rect);
        if (!ktn::kits::grid::ShowsInClient(rect, client)) continue;
        DrawCell(&dc, r, c, rect);
      }
  };
  // The scrolled cells first; the fixed ones cover what scrolled under them.
  paint(m_nFixedRows, m_nRows, m_nFixedCols, m_nCols);
  paint(0, m_nFixedRows, m_nFixedCols, m_nCols);
  paint(m_nFixedRows, m_nRows, 0, m_nFixedCols);
  // The top-left corner goes last, over both heading bands.
  paint(0, m_nFixedRows, 0, m_nFixedCols);
  ::SelectObject(dc.m_hDC, oldFont);
}

void CGridCtrl::DrawCell(CDC* pDC, int nRow, int nCol, const CRect& rect) {
  const CGridCell* cell = GetCell(nRow, nCol);
  if (!cell) return;
  const bool fixed = IsCellFixed(nRow, nCol);
  // Fixed cells never show selection or focus.
  const bool selected = !fixed && IsCellSelected(nRow, nCol);
  const bool focused = !fixed && m_idCurrentCell == CCellID(nRow, nCol);
  const COLORREF back = ::GetSysColor(fixed ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF text = ::GetSysColor(fixed ? COLOR_BTNTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  // A disabled grid draws all text in the grey text colour, over the usual backgrounds.
  if (!IsWindowEnabled()) text = ::GetSysColor(COLOR_GRAYTEXT);

  const COLORREF line = fixed ? ::GetSysColor(COLOR_BTNSHADOW) : m_crGridLine;
  const CRect inner = ktn::kits::grid::DrawCellFace(pDC, rect, back, line, fixed);
  if (focused) ktn::kits::grid::DrawFocusFrame(pDC, inner);
  // An empty cell still gets its face, grid lines and focus frame.
  if (cell->GetText().IsEmpty()) return;
  CRect textRect = inner;
  textRect.DeflateRect(kTextMargin, 0);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(text);
  pDC->DrawText(cell->GetText(), &textRect, cell->GetFormat());
}
