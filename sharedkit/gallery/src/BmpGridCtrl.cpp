/*
 * A grid of thumbnails. The items live in m_items in insertion order, and an item's index maps to
 * a row and column through the current column count; each item's image is an index into
 * m_imageList, which holds bitmaps of the fixed thumbnail size. The helper window draws the cells
 * and hands mouse, command, size and destroy events back to this class. Changes are reported to
 * the grid's parent with WM_BMPGRID_NOTIFY, which carries a stack BmpGridNotify. The focused item
 * is saved to the profile under m_strSaveInfoKey on destroy and put back once enough items have
 * been inserted again.
 */
#include "BmpGridCtrl.h"

#include <ui/Afxwin.h>
#include <ui/Resources.h>
#include <ui/WinApp.h>

#include <algorithm>

#include "BmpGridCtrlHelper.h"
#include "SldDraw.h"

namespace {
// The colour a slide thumbnail's mask is keyed to.
const COLORREF kMaskColour = RGB(111, 111, 111);
}  // namespace

// Cell sizes and bitmap sizes are separate settings; the column count is set later, in OnInit.
CBmpGridCtrl::CBmpGridCtrl(HINSTANCE hInst, LPCTSTR lpszSaveInfoKey, int nEditGroupFlags, int nBmpWidth,
                           int nBmpHeight, int nGridWidth, int nGridHeight)
    : m_nBmpWidth(nBmpWidth), m_nBmpHeight(nBmpHeight), m_strSaveInfoKey(lpszSaveInfoKey ? lpszSaveInfoKey : _T("")) {
  m_pGrid = new CBmpGridCtrlHelper(hInst, this);
  m_pGrid->SetDefCellHeight(nGridHeight);
  m_pGrid->SetDefCellWidth(nGridWidth);
  m_pGrid->SetEditable(FALSE);
  // The image list holds 24-bit images with masks; it starts with room for 6 and grows by 1.
  m_imageList.Create(nBmpWidth, nBmpHeight, ILC_COLOR24 | ILC_MASK, 6, 1);
  m_pGrid->GetEditGroup().SetButtonFlags(nEditGroupFlags);
}

CBmpGridCtrl::~CBmpGridCtrl() {
  // The window goes first: its destruction still asks its owner.
  if (m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  delete m_pGrid;
}

CGridCtrlEx* CBmpGridCtrl::GetGridCtrl() const { return m_pGrid; }
int CBmpGridCtrl::GetGridWidth() const { return m_pGrid->GetDefCellWidth(); }
int CBmpGridCtrl::GetGridHeight() const { return m_pGrid->GetDefCellHeight(); }

// ---- layout ---------------------------------------------------------------------------------

int CBmpGridCtrl::ColumnsForWidth() const {
  // Before the window exists, the last count is kept. For example, a width of 500 with 120-pixel
  // cells gives 4 columns; a window narrower than one cell still gets 1.
  if (!m_pGrid->GetSafeHwnd()) return m_nCols;
  CRect rect;
  m_pGrid->GetWindowRect(&rect);
  return std::max(1, rect.Width() / std::max(1, m_pGrid->GetDefCellWidth()));
}

// Called from the helper's OnInit, and from InsertImage when the grid has no columns yet.
void CBmpGridCtrl::OnInit() {
  m_nCols = ColumnsForWidth();
  m_pGrid->SetColumnCount(m_nCols);
  m_pGrid->SetRowCount(1);
}

void CBmpGridCtrl::Reflow() {
  // Nothing is done before the grid has columns, and a resize that keeps the same column count
  // does not re-lay the cells.
  if (!m_pGrid->GetSafeHwnd() || m_pGrid->GetColumnCount() == 0) return;
  const int cols = ColumnsForWidth();
  if (cols == m_nCols) return;
  const int focus = GetFocus();
  m_nCols = cols;
  // Rows are rounded up: 10 items in 4 columns need 3 rows, and 0 items still get 1.
  const int rows = std::max(1, (GetCount() + cols - 1) / cols);
  m_pGrid->SetColumnCount(cols);
  m_pGrid->SetRowCount(rows);
  for (int c = 0; c < cols; ++c) m_pGrid->SetColumnWidth(c, m_pGrid->GetDefCellWidth());
  for (int r = 0; r < rows; ++r) m_pGrid->SetRowHeight(r, m_pGrid->GetDefCellHeight());
  // Every cell is rewritten because each index moves to a new row and column; the cells past the
  // last item are cleared.
  for (int i = 0; i < rows * cols; ++i) {
    if (i < GetCount())
      ShowItem(i);
    else
      ClearCell(i / cols, i % cols);
  }
  // The focus stays on the same item, not on the same cell.
  if (IsValidBmpIndex(focus)) SetFocus(focus);
  Refresh();
}

// The cell takes the item's text and data; the image is drawn by the helper's DrawCell from the
// item's nImage. nItem must be a valid index.
void CBmpGridCtrl::ShowItem(int nItem) {
  const Item& item = m_items[nItem];
  const int row = GetRowFromIndex(nItem), col = GetColFromIndex(nItem);
  m_pGrid->SetItemText(row, col, item.strText);
  m_pGrid->SetItemData(row, col, item.lData);
  m_pGrid->RedrawCell(row, col);
}

void CBmpGridCtrl::ClearCell(int nRow, int nCol) {
  m_pGrid->SetItemText(nRow, nCol, _T(""));
  m_pGrid->SetItemData(nRow, nCol, 0);
  m_pGrid->RedrawCell(nRow, nCol);
}

void CBmpGridCtrl::Refresh() {
  if (m_pGrid->GetSafeHwnd()) m_pGrid->Refresh();
}

// ---- items ----------------------------------------------------------------------------------

int CBmpGridCtrl::Insert(int nImage) { return InsertImage(nImage, nullptr); }

// The image index must already be in the list. The new item is appended and its index returned. A
// row is added when the count is a multiple of the columns; for example, with 4 columns and 8
// items, a third row is added before the ninth item. The focus cell is kept across the row change.
int CBmpGridCtrl::InsertImage(int nImage, LPCTSTR lpszFileName) {
  if (nImage < 0 || nImage >= m_imageList.GetImageCount()) return BMPGRID_UNSET_INDEX;
  const int count = GetCount();
  if (m_pGrid->GetColumnCount() == 0) OnInit();
  if (count != 0 && count % m_nCols == 0) {
    const CCellID focus = m_pGrid->GetFocusCell();
    m_pGrid->SetRowCount(m_pGrid->GetRowCount() + 1);
    if (m_pGrid->IsValid(focus)) m_pGrid->SetFocusCell(focus);
  }
  Item item;
  item.nImage = nImage;
  item.strFileName = lpszFileName ? lpszFileName : _T("");
  m_items.push_back(item);
  ShowItem(count);
  ApplySavedFocus();
  OnInsertItem(count);
  return count;
}

// Runs until it succeeds once: the saved item gets the focus when the count reaches its index + 1,
// so a saved 7 is applied on the eighth insert. With no key, or an unset index, 0 is used. A saved
// index beyond the final count is never applied.
void CBmpGridCtrl::ApplySavedFocus() {
  if (m_bFocusRestored) return;
  int wanted = 0;
  if (!m_strSaveInfoKey.IsEmpty())
    if (CWinApp* app = AfxGetApp()) {
      wanted = static_cast<int>(app->GetProfileInt(BMPGRID_PROFILE_SECTION, m_strSaveInfoKey, 0));
      if (wanted == BMPGRID_UNSET_INDEX) wanted = 0;
    }
  if (GetCount() == wanted + 1) {
    SetFocus(wanted);
    m_bFocusRestored = true;
  }
}

// The image list keeps its own copy of the bitmap, so the bitmap is deleted right after it is
// added; the result is -1 when the slide bitmap could not be made.
int CBmpGridCtrl::AddSldImage(LPCTSTR lpszSldFile, LPCTSTR lpszCaption) {
  HBITMAP bitmap = SldDraw::CreateBitmapFromSld(m_nBmpWidth, m_nBmpHeight, lpszSldFile, lpszCaption);
  if (!bitmap) return -1;
  const int image = ImageList_AddMasked(m_imageList, bitmap, kMaskColour);
  ::DeleteObject(bitmap);
  return image;
}

int CBmpGridCtrl::InsertFormSld(LPCTSTR lpszSldFile, LPCTSTR lpszCaption) {
  const int image = AddSldImage(lpszSldFile, lpszCaption);
  if (image < 0) return BMPGRID_UNSET_INDEX;
  return InsertImage(image, lpszSldFile);
}

int CBmpGridCtrl::InsertFormSld(LPCTSTR lpszSldFile) { return InsertFormSld(lpszSldFile, nullptr); }

// The bitmap is loaded from the file and added without a mask.
int CBmpGridCtrl::InsertFormBmp(LPCTSTR lpszBmpFile) {
  HBITMAP bitmap = static_cast<HBITMAP>(::LoadImage(nullptr, lpszBmpFile, IMAGE_BITMAP, 0, 0,
                                                    LR_LOADFROMFILE));
  if (!bitmap) return BMPGRID_UNSET_INDEX;
  const int image = ImageList_Add(m_imageList, bitmap, nullptr);
  ::DeleteObject(bitmap);
  if (image < 0) return BMPGRID_UNSET_INDEX;
  return InsertImage(image, lpszBmpFile);
}

// Setting a new bitmap also empties the item's text; nImage is not checked against the list.
BOOL CBmpGridCtrl::SetItemBmp(int nItem, int nImage) {
  if (!IsValidBmpIndex(nItem)) return FALSE;
  m_items[nItem].nImage = nImage;
  m_items[nItem].strText.Empty();
  ShowItem(nItem);
  return TRUE;
}

// The new image is appended to the list; the item's old image stays in it.
BOOL CBmpGridCtrl::SetItemBmpFormSld(int nItem, LPCTSTR lpszSldFile, LPCTSTR lpszCaption) {
  if (!IsValidBmpIndex(nItem)) return FALSE;
  const int image = AddSldImage(lpszSldFile, lpszCaption);
  if (image < 0) return FALSE;
  m_items[nItem].strFileName = lpszSldFile ? lpszSldFile : _T("");
  return SetItemBmp(nItem, image);
}

BOOL CBmpGridCtrl::SetItemText(int nItem, LPCTSTR lpszText) {
  if (!IsValidBmpIndex(nItem)) return FALSE;
  m_items[nItem].strText = lpszText ? lpszText : _T("");
  ShowItem(nItem);
  return TRUE;
}

CString CBmpGridCtrl::GetItemText(int nItem) const {
  return IsValidBmpIndex(nItem) ? m_items[nItem].strText : CString();
}

BOOL CBmpGridCtrl::SetItemData(int nItem, LPARAM lValue) {
  if (!IsValidBmpIndex(nItem)) return FALSE;
  m_items[nItem].lData = lValue;
  ShowItem(nItem);
  return TRUE;
}

LPARAM CBmpGridCtrl::GetItemData(int nItem) const { return IsValidBmpIndex(nItem) ? m_items[nItem].lData : 0; }

int CBmpGridCtrl::GetItemImage(int nItem) const { return IsValidBmpIndex(nItem) ? m_items[nItem].nImage : -1; }

CString CBmpGridCtrl::GetItemFileName(int nItem) const {
  return IsValidBmpIndex(nItem) ? m_items[nItem].strFileName : CString();
}

// m_nSelectIndex follows SetItemState, selection changes and double-clicks, and Del clamps it.
CString CBmpGridCtrl::GetSelectItemName() const { return GetItemFileName(m_nSelectIndex); }

BOOL CBmpGridCtrl::SetItemState(int nItem, UINT nState) {
  if (!IsValidBmpIndex(nItem)) return FALSE;
  m_nSelectIndex = nItem;
  return m_pGrid->SetItemState(GetRowFromIndex(nItem), GetColFromIndex(nItem), nState);
}

UINT CBmpGridCtrl::GetItemState(int nItem) const {
  if (!IsValidBmpIndex(nItem)) return 0;
  return m_pGrid->GetItemState(GetRowFromIndex(nItem), GetColFromIndex(nItem));
}

void CBmpGridCtrl::SetFocus(int nItem) {
  if (!IsValidBmpIndex(nItem)) return;
  m_pGrid->SetFocusCell(GetRowFromIndex(nItem), GetColFromIndex(nItem));
  Refresh();
}

// An empty cell past the last item gives BMPGRID_UNSET_INDEX.
int CBmpGridCtrl::GetFocus() const {
  const CCellID cell = m_pGrid->GetFocusCell();
  if (!m_pGrid->IsValid(cell)) return BMPGRID_UNSET_INDEX;
  const int item = GetIndexFromRowCol(cell.row, cell.col);
  return IsValidBmpIndex(item) ? item : BMPGRID_UNSET_INDEX;
}

// The parent is told with the old index before removal. Later items shift back one place and are
// shown again, and the cell the last item used is cleared. For example, with 4 columns and 9
// items, deleting one leaves 8, clears cell (2,0) and deletes row 2 because 8 % 4 == 0.
BOOL CBmpGridCtrl::Del(int nItem) {
  if (!IsValidBmpIndex(nItem)) return FALSE;
  OnFreeItem(nItem);
  m_items.erase(m_items.begin() + nItem);
  for (int i = nItem; i < GetCount(); ++i) ShowItem(i);
  const int last = GetCount();
  ClearCell(GetRowFromIndex(last), GetColFromIndex(last));
  if (m_pGrid->GetRowCount() > 1 && last % m_nCols == 0) m_pGrid->DeleteRow(m_pGrid->GetRowCount() - 1);
  if (m_nSelectIndex >= GetCount()) m_nSelectIndex = std::max(0, GetCount() - 1);
  Refresh();
  return TRUE;
}

// Unlike Del and OnDestroy, this sends no BMPGRID_FREEITEM. The grid returns to one empty row, and
// every image leaves the list.
void CBmpGridCtrl::DeleteAllItems() {
  m_items.clear();
  if (m_pGrid->GetColumnCount() > 0) {
    m_pGrid->SetRowCount(1);
    for (int c = 0; c < m_pGrid->GetColumnCount(); ++c) ClearCell(0, c);
  }
  for (int i = m_imageList.GetImageCount() - 1; i >= 0; --i) m_imageList.Remove(i);
  m_nSelectIndex = 0;
  Refresh();
}

// ---- notifications --------------------------------------------------------------------------

LRESULT CBmpGridCtrl::Send(BmpGridNotify& notify) const {
  HWND grid = m_pGrid->GetSafeHwnd();
  HWND parent = grid ? ::GetParent(grid) : nullptr;
  if (!parent) return 0;
  return ::SendMessage(parent, WM_BMPGRID_NOTIFY, reinterpret_cast<WPARAM>(&notify), 0);
}

void CBmpGridCtrl::OnFreeItem(int nItem) {
  BmpGridNotify n;
  n.nCode = BMPGRID_FREEITEM;
  n.nFreeIndex = nItem;
  Send(n);
}

void CBmpGridCtrl::OnInsertItem(int nItem) {
  BmpGridNotify n;
  n.nCode = BMPGRID_INSERTITEM;
  n.pCtrl = this;
  n.nInsertIndex = nItem;
  Send(n);
}

// Always true, whatever the parent does.
bool CBmpGridCtrl::OnAddItem() {
  BmpGridNotify n;
  n.nCode = BMPGRID_ADD;
  n.pCtrl = this;
  Send(n);
  return true;
}

// After the user confirms, the parent may change nDelIndex, or make it invalid to cancel. The
// focus then moves to the item now at that index, or to the last item.
bool CBmpGridCtrl::OnDeleteItem() {
  const int focus = GetFocus();
  if (!IsValidBmpIndex(focus)) return false;
  if (AfxMessageBox(_T("真的要删除该项吗?"), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  BmpGridNotify n;
  n.nCode = BMPGRID_DELETE;
  n.pCtrl = this;
  n.nDelIndex = focus;
  Send(n);
  if (!IsValidBmpIndex(n.nDelIndex)) return false;
  Del(n.nDelIndex);
  if (GetCount() > 0) SetFocus(std::min(n.nDelIndex, GetCount() - 1));
  return true;
}

void CBmpGridCtrl::OnGridSelChange(int nItem) {
  m_nSelectIndex = nItem;
  BmpGridNotify n;
  n.nCode = BMPGRID_SELCHANGE;
  n.pCtrl = this;
  n.nItemIndex = nItem;
  Send(n);
}

LRESULT CBmpGridCtrl::OnGridLBtnDownCell(int nItem) {
  BmpGridNotify n;
  n.nCode = BMPGRID_LBTNDOWN;
  n.pCtrl = this;
  n.nItemIndex = nItem;
  return Send(n);
}

LRESULT CBmpGridCtrl::OnGridRBtnDownCell(int nItem) {
  BmpGridNotify n;
  n.nCode = BMPGRID_RBTNDOWN;
  n.pCtrl = this;
  n.nItemIndex = nItem;
  return Send(n);
}

LRESULT CBmpGridCtrl::OnGridLBtnDblClkCell(int nItem) {
  m_nSelectIndex = nItem;
  BmpGridNotify n;
  n.nCode = BMPGRID_LBTNDBLCLK;
  n.pCtrl = this;
  n.nItemIndex = nItem;
  return Send(n);
}

// Only WM_NOTIFY from this grid is looked at. It always returns 0 and leaves bCallDefault as
// given, so the helper also calls the base handler.
LRESULT CBmpGridCtrl::ParentWndWndProc(MSG* pMsg, int&) {
  if (pMsg->message != WM_NOTIFY || !pMsg->lParam) return 0;
  const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(pMsg->lParam);
  if (nm->hdr.hwndFrom != m_pGrid->GetSafeHwnd()) return 0;
  // The grid tells the cell it leaves before the change and the cell it reaches after it: the
  // selection follows the cell reached.
  if (static_cast<int>(nm->hdr.code) == GVN_SELCHANGED && nm->iRow >= 0 && nm->iColumn >= 0) {
    const int item = GetIndexFromRowCol(nm->iRow, nm->iColumn);
    if (IsValidBmpIndex(item)) OnGridSelChange(item);
  }
  return 0;
}

// A row or column of -1 is allowed; empty cells past the last item refuse selection and focus.
bool CBmpGridCtrl::OnIsSelFocus(const CCellID& cell) const {
  if (cell.row == -1 || cell.col == -1) return true;
  return IsValidBmpIndex(GetIndexFromRowCol(cell.row, cell.col));
}

void CBmpGridCtrl::OnLButtonDblClk(UINT, CPoint point) {
  const CCellID cell = m_pGrid->GetCellFromPt(point);
  if (!m_pGrid->IsValid(cell)) return;
  const int item = GetIndexFromRowCol(cell.row, cell.col);
  if (IsValidBmpIndex(item)) OnGridLBtnDblClkCell(item);
}

// The focus is saved first (possibly the unset index), then the parent is told to free every item;
// the items themselves stay.
void CBmpGridCtrl::OnDestroy() {
  if (!m_strSaveInfoKey.IsEmpty())
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(BMPGRID_PROFILE_SECTION, m_strSaveInfoKey, GetFocus());
  for (int i = 0; i < GetCount(); ++i) OnFreeItem(i);
}
