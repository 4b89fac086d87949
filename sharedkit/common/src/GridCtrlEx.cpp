/*
 * Extends a grid with an edit strip: a static control in the parent, placed right above the grid,
 * whose new, delete, up and down commands act on the focused row. Setup starts once, from OnCreate
 * or PreSubclassWindow. The grid joins the parent's shared hook at once; the strip is made when a
 * posted message comes back. While the strip is shown, each move or resize of the grid is pushed
 * down by EDIT_GROUP_HEIGHT, the strip fills the freed band, and it follows the grid's enabled and
 * shown state. The grid leaves the parent's hook in OnDestroy or its destructor.
 */
#include "GridCtrlEx.h"

#include "GridCtrlExWndHook.h"

#include <kits/XTAuxData.h>

#include <algorithm>

CGridCtrlEx::CGridCtrlEx(HINSTANCE hInst, LPCTSTR lpszEditGroupCaption, int nRows, int nCols, int nFixedRows,
                         int nFixedCols, bool bShowEditGroup)
    : CGridCtrl(hInst, nRows, nCols, nFixedRows, nFixedCols),
      m_bShowEditGroup(bShowEditGroup),
      m_strEditGroupCaption(lpszEditGroupCaption ? lpszEditGroupCaption : _T("")) {}

CGridCtrlEx::CGridCtrlEx(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : CGridCtrl(nRows, nCols, nFixedRows, nFixedCols), m_strEditGroupCaption(_T("编辑")) {}

CGridCtrlEx::~CGridCtrlEx() {
  // Destroyed here, while the grid's own handlers still run.
  if (GetSafeHwnd()) DestroyWindow();
  // Does nothing when OnDestroy has already run, since Unhook clears m_hHookedParent.
  Unhook();
}

// ---- late initialisation and the strip -----------------------------------------------------

int CGridCtrlEx::OnCreate(LPCREATESTRUCT cs) {
  const int result = CGridCtrl::OnCreate(cs);
  // Setup starts only when creation succeeded.
  if (result != -1) StartInit();
  return result;
}

void CGridCtrlEx::PreSubclassWindow() {
  CGridCtrl::PreSubclassWindow();
  // A subclassed dialog control gets no OnCreate. Both entry points can run for one window, and
  // StartInit's flag lets only the first one count.
  StartInit();
}

void CGridCtrlEx::StartInit() {
  if (m_nInitialised) return;
  m_nInitialised = 1;
  // The strip is made later, when WindowProc handles the posted message; joining the parent's hook
  // happens at once.
  PostMessage(WM_GRIDEX_CREATE_EDITGROUP);
  OnInit();
}

LRESULT CGridCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GRIDEX_CREATE_EDITGROUP) {
    CreateEditGroup();
    return 0;
  }
  return CGridCtrl::WindowProc(message, wParam, lParam);
}

void CGridCtrlEx::CreateEditGroup() {
  CWnd* parent = GetParent();
  if (m_editGroup.GetSafeHwnd() || !parent) return;
  // Visible only when the strip is to be shown and the grid itself is visible.
  const DWORD visible = m_bShowEditGroup ? (GetStyle() & WS_VISIBLE) : 0;
  if (!m_editGroup.CreateEx(WS_EX_STATICEDGE, WC_STATIC, m_strEditGroupCaption,
                            WS_CHILD | SS_CENTERIMAGE | SS_NOTIFY | visible, CRect(0, 0, 0, 0), parent, IDC_EDIT_GROUP))
    return;
  m_editGroup.Initialize();
  // Replays the strip's current enabled state to its own WM_ENABLE handling once it is
  // initialised.
  m_editGroup.SendMessage(WM_ENABLE, m_editGroup.IsWindowEnabled());
  // Strip notifications go to the parent when m_nSendToParent is set, otherwise to the grid's
  // OnCommand.
  m_editGroup.SetOwner(m_nSendToParent ? parent : this);
  SetFont(&XTAuxData().font);
  // Makes room for the new strip. A grid at y 100 with height 200 ends up at y 100 +
  // EDIT_GROUP_HEIGHT with height 200 − EDIT_GROUP_HEIGHT, and the strip takes the band from y
  // 100.
  PlaceEditGroup(true);
  m_editGroup.SetEnableEdit(IsWindowEnabled() != FALSE);
}

// With bMakeRoom, re-applies the grid's own rectangle so OnWindowPosChanging takes the strip's
// band off its top, and OnWindowPosChanged then places the strip. Each such call moves the grid
// down once more, so it belongs only where the strip gains room. Without it, only the strip moves,
// to just above the grid's current top at the grid's width.
void CGridCtrlEx::PlaceEditGroup(bool bMakeRoom) {
  CWnd* parent = GetParent();
  if (!EditGroupShown() || !parent) return;
  CRect rect;
  GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  if (bMakeRoom)
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  else
    m_editGroup.SetWindowPos(nullptr, rect.left, rect.top - EDIT_GROUP_HEIGHT, rect.Width(), EDIT_GROUP_HEIGHT,
                             SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGridCtrlEx::OnWindowPosChanging(WINDOWPOS* wp) {
  CGridCtrl::OnWindowPosChanging(wp);
  if (!EditGroupShown()) return;
  // The strip takes the top of the rectangle the grid is given.
  if (!(wp->flags & SWP_NOMOVE)) wp->y += EDIT_GROUP_HEIGHT;
  // A grid shorter than the strip is given height 0, never a negative height.
  if (!(wp->flags & SWP_NOSIZE)) wp->cy = std::max(0, wp->cy - EDIT_GROUP_HEIGHT);
}

void CGridCtrlEx::OnWindowPosChanged(WINDOWPOS* wp) {
  CGridCtrl::OnWindowPosChanged(wp);
  PlaceEditGroup(false);
}

void CGridCtrlEx::OnEnable(BOOL bEnable) {
  CGridCtrl::OnEnable(bEnable);
  if (EditGroupShown()) m_editGroup.EnableWindow(bEnable);
}

void CGridCtrlEx::OnShowWindow(BOOL bShow, UINT nStatus) {
  CGridCtrl::OnShowWindow(bShow, nStatus);
  // SW_SHOWNA shows the strip without activating it.
  if (EditGroupShown()) m_editGroup.ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
}

void CGridCtrlEx::EnableEditGroup(bool bEnable) { m_editGroup.SetEnableEdit(bEnable); }

void CGridCtrlEx::SetShowEditGroup(bool bShow) {
  const bool wasShown = m_bShowEditGroup;
  if (m_editGroup.GetSafeHwnd()) m_editGroup.ShowWindow(bShow && IsWindowVisible() ? SW_SHOWNA : SW_HIDE);
  m_bShowEditGroup = bShow;
  // A strip that comes back needs its room again.
  PlaceEditGroup(bShow && !wasShown);
}

void CGridCtrlEx::SetEidtGroupText(LPCTSTR lpszText) {
  if (!m_editGroup.GetSafeHwnd()) return;
  m_editGroup.SetWindowText(lpszText ? lpszText : _T(""));
  m_editGroup.Invalidate();
}

BOOL CGridCtrlEx::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_EDIT_GROUP && m_editGroup.GetSafeHwnd() &&
      reinterpret_cast<HWND>(lParam) == m_editGroup.GetSafeHwnd()) {
    // The strip reports its buttons in the notification code; only commands from this strip's id
    // and handle are taken, and all others go to the base grid.
    switch (HIWORD(wParam)) {
      case XT_IDC_BTN_NEW:
        OnNewItem();
        return TRUE;
      case XT_IDC_BTN_DELETE:
        OnDeleteItem();
        return TRUE;
      case XT_IDC_BTN_UP:
        OnMoveItemUp();
        return TRUE;
      case XT_IDC_BTN_DOWN:
        OnMoveItemDown();
        return TRUE;
    }
  }
  return CGridCtrl::OnCommand(wParam, lParam);
}

// ---- the parent's hook ---------------------------------------------------------------------

void CGridCtrlEx::OnInit() {
  // One hook per parent is shared by all its grids, keyed by control id. If the parent already has
  // a hook of another kind, the grid is not registered and m_hHookedParent stays null. A new hook
  // that cannot be installed is deleted.
  CWnd* parent = GetParent();
  if (!parent) return;
  const HWND hParent = parent->GetSafeHwnd();
  if (CWndHook* existing = CWndHook::FromHandle(hParent)) {
    if (auto* gridHook = dynamic_cast<CGridCtrlExWndHook*>(existing)) {
      gridHook->AddGrid(GetDlgCtrlID(), this);
      m_hHookedParent = hParent;
    }
    return;
  }
  auto* hook = new CGridCtrlExWndHook;
  hook->AddGrid(GetDlgCtrlID(), this);
  if (!hook->Install(hParent)) {
    delete hook;
    return;
  }
  m_hHookedParent = hParent;
}

// The base ignores the parent's messages and returns 0.
LRESULT CGridCtrlEx::ParentWndWndProc(MSG*, int&) { return 0; }

void CGridCtrlEx::OnDestroy() {
  Unhook();
  CGridCtrl::OnDestroy();
}

void CGridCtrlEx::Unhook() {
  // The parent may outlive the grid: its hook must not call a grid that is gone.
  if (!m_hHookedParent) return;
  // Only a hook of the grid kind holds grids, so any other hook is left alone.
  if (auto* hook = dynamic_cast<CGridCtrlExWndHook*>(CWndHook::FromHandle(m_hHookedParent))) hook->RemoveGrid(this);
  m_hHookedParent = nullptr;
}

// ---- focus and the row operations ----------------------------------------------------------

CCellID CGridCtrlEx::SetFocusCell(CCellID cell) {
  CGridCtrl::SetFocusCell(cell);
  // In list mode the whole row from the first non-fixed column to the last is selected, otherwise
  // only the cell; either way it is scrolled into view. The cell returned is the one the base grid
  // actually kept.
  if (IsValid(cell)) {
    if (GetListMode())
      SetSelectedRange(cell.row, GetFixedColumnCount(), cell.row, GetColumnCount() - 1);
    else
      SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    if (!IsCellVisible(cell)) EnsureVisible(cell);
  }
  return GetFocusCell();
}

CCellID CGridCtrlEx::SetFocusCell(int nRow, int nCol) { return SetFocusCell(CCellID(nRow, nCol)); }

bool CGridCtrlEx::OnBeginNewItem(CString& strText) {
  // Default text of a new row; returning false cancels the insertion.
  strText = _T("新插入项");
  return true;
}

void CGridCtrlEx::OnEndNewItem(int) {}

bool CGridCtrlEx::OnBeginDelItem(int) { return true; }

void CGridCtrlEx::OnEndDelItem() {}

void CGridCtrlEx::OnNewItem() {
  const CCellID current = GetFocusCell();
  // A focus column outside the grid falls back to column 0.
  const int col = current.col >= 0 && current.col < GetColumnCount() ? current.col : 0;
  CString text;
  if (!OnBeginNewItem(text)) return;
  const int row = InsertRow(text);
  // A failed insertion skips OnEndNewItem.
  if (row < 0) return;
  SetFocusCell(row, col);
  Invalidate();
  OnEndNewItem(row);
}

void CGridCtrlEx::OnDeleteItem() {
  const CCellID current = GetFocusCell();
  const int row = current.row;
  const int col = current.col >= 0 && current.col < GetColumnCount() ? current.col : 0;
  // Headings are not items.
  if (row < GetFixedRowCount() || row >= GetRowCount()) return;
  if (!OnBeginDelItem(row)) return;
  DeleteRow(row);
  if (GetRowCount() > GetFixedRowCount()) {
    // Focus stays at the same index, now the next row, or goes to the first non-fixed row when the
    // last row was deleted. With one fixed row and rows 1..5, deleting row 5 focuses row 1.
    // OnEndDelItem runs even when no rows remain.
    SetFocusCell(row < GetRowCount() ? row : GetFixedRowCount(), col);
    Invalidate();
  }
  OnEndDelItem();
}

void CGridCtrlEx::OnMoveItemUp() { MoveItem(true); }

void CGridCtrlEx::OnMoveItemDown() { MoveItem(false); }

void CGridCtrlEx::MoveItem(bool bUp) {
  const int first = GetFixedRowCount();
  const int last = GetRowCount() - 1;
  const CCellID current = GetFocusCell();
  // Nothing to move past, no current row, or a heading.
  if (last <= first || current.row < first || current.row > last) return;
  const int col = current.col >= 0 && current.col < GetColumnCount() ? current.col : 0;
  // Moving wraps by exchanging the ends. With one fixed row and rows 1..4, moving row 1 up swaps
  // it with row 4, and rows 2 and 3 keep their places.
  int target;
  if (bUp)
    target = current.row == first ? last : current.row - 1;
  else
    target = current.row == last ? first : current.row + 1;
  SwapRows(current.row, target);
  SetFocusCell(target, col);
}
