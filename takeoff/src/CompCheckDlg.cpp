/*
 * The component check window, of which there is at most one per process: Instance makes it hidden
 * over the host's main window, and PostNcDestroy deletes it. Selecting a type in the tree fills
 * the data grid for that type, and only the first selection after ResetSession rescans the
 * drawing. Unit and precision changes are saved to the catalog and followed by a rescan. Going
 * back to the drawing selects the entities and shrinks the window to its back button, and that
 * button or closing restores the full window. A change to the scanned drawing is posted back as a
 * message and noted in the caption.
 */
#include "CompCheckDlg.h"

#include "CompCheckDrawing.h"
#include "CompInfoData.h"
#include "TakeoffResources.h"
#include "TakeoffWindows.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

#include <win/MessageBox.h>

const wchar_t* const CCompCheckDlg::kChangedCaption = L" - 图形在核查后已改动，请按“刷新”重新统计";

namespace {

// The host's keep-focus message: a window that answers it keeps the focus while the host's
// command line would take it.
const UINT kAcadKeepFocus = 0x7101;
// Posted when the scanned drawing first changes after a scan.
const UINT kDrawingChanged = WM_APP + 0x147;
const wchar_t kCaption[] = L"构件核查";

// Cleared by the destructor and by PostNcDestroy, so after a destroy the next Instance(true) makes
// a new window.
CCompCheckDlg* g_pInstance = nullptr;
// The first tree selection after a load scans the drawing; later ones only refilter.
bool g_bFirstSelection = true;
// Where the small "返回" window stood last.
bool g_bHasSmallPlace = false;
// Read only while g_bHasSmallPlace is set. It outlives each window and lasts until ResetSession.
CPoint g_ptSmallPlace(0, 0);

}  // namespace

CCompCheckDlg::CCompCheckDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  // m_nUnit is 0 for metres and 1 for millimetres, matching the m and mm radio buttons.
  m_nUnit = CCompInfoData::GetSingleton().GetUnitType() == KTN::UnitMeter ? 0 : 1;
}

CCompCheckDlg::~CCompCheckDlg() {
  // Covers a window deleted other than through PostNcDestroy, so Instance never returns a freed
  // object.
  if (g_pInstance == this) g_pInstance = nullptr;
}

CCompCheckDlg* CCompCheckDlg::Instance(bool bCreate) {
  // With bCreate false this only looks and returns null when there is no window.
  if (g_pInstance || !bCreate) return g_pInstance;
  // On failure CreateHidden returns null and leaves nothing behind, so the next Instance(true)
  // tries again.
  g_pInstance = TakeoffWindows::CreateHidden<CCompCheckDlg>(CWnd::FromHandle(adsw_acadMainWnd()));
  return g_pInstance;
}

void CCompCheckDlg::DestroyInstance() {
  // DestroyWindow ends in PostNcDestroy, which deletes the object, so the pointer must not be used
  // after this call.
  if (g_pInstance && g_pInstance->GetSafeHwnd()) g_pInstance->DestroyWindow();
}

// Touches only the module-wide statics; a window that already exists keeps its own state.
void CCompCheckDlg::ResetSession() {
  g_bFirstSelection = true;
  g_bHasSmallPlace = false;
  g_ptSmallPlace = CPoint(0, 0);
}

BOOL CCompCheckDlg::OnInitDialog() {
  const BOOL result = CMoxResizeDialog::OnInitDialog();
  m_groupTypes.SubclassDlgItem(IDC_GROUP_TYPES, this);
  m_groupData.SubclassDlgItem(IDC_GROUP_DATA, this);
  m_groupDetail.SubclassDlgItem(IDC_GROUP_DETAIL, this);
  m_typeTree.SubclassDlgItem(IDC_TYPE_TREE, this);
  m_precision.SubclassDlgItem(IDC_PRECISION, this);
  m_dataGrid.SetDetailGrid(&m_detailGrid);
  m_detailGrid.SetDataGrid(&m_dataGrid);
  m_dataGrid.SetBackToDrawing([this](const AcDbObjectIdArray& ids) { BackToDrawing(ids); });
  m_dataGrid.AttachGrid(this, IDC_DATA_GRID);
  // Heard while a command changes the drawing; the window shows it once the command is done.
  m_dataGrid.GetInfo().SetOnDrawingChanged([this] {
    if (GetSafeHwnd()) PostMessage(kDrawingChanged);
  });
  m_detailGrid.AttachGrid(this, IDC_DETAIL_GRID);

  // The tree items carry the types' names, and Refresh turns the selected text back into a type
  // with GetCompType.
  HTREEITEM root = m_typeTree.InsertItem(CCompInfoData::GetTypeName(KTN::CompTypeAll));
  for (KTN::CompType eType : {KTN::CompTypePoint, KTN::CompTypeLine, KTN::CompTypeArea})
    m_typeTree.InsertItem(CCompInfoData::GetTypeName(eType), root);
  m_typeTree.Expand(root, TVE_EXPAND);

  // The combo's index is the number of decimals, 0 to 3.
  for (const wchar_t* text : {L"0", L"0.0", L"0.00", L"0.000"}) m_precision.AddString(text);

  // The left column keeps its width and stretches down. The data group takes the top half of any
  // added height and the detail group the bottom half. The unit and precision controls only move
  // down, and the buttons follow the bottom-right corner.
  SetResize(IDC_GROUP_TYPES, 0, 0, 0, 1);
  SetResize(IDC_TYPE_TREE, 0, 0, 0, 1);
  SetResize(IDC_GROUP_DATA, 0, 0, 1, 0.5f);
  SetResize(IDC_DATA_GRID, 0, 0, 1, 0.5f);
  SetResize(IDC_GROUP_DETAIL, 0, 0.5f, 1, 1);
  SetResize(IDC_DETAIL_GRID, 0, 0.5f, 1, 1);
  for (UINT id : {static_cast<UINT>(IDC_UNIT_M), static_cast<UINT>(IDC_UNIT_MM), static_cast<UINT>(IDC_PRECISION)})
    SetResize(id, 0, 1, 0, 1);
  for (UINT id : {static_cast<UINT>(IDC_REFRESH), static_cast<UINT>(IDC_EXPORT), static_cast<UINT>(IDCANCEL)})
    SetResize(id, 1, 1, 1, 1);
  AutoLoadPlacement(L"CCompCheckDlg_1");
  // m_bInitialised is set only after this, so OnCommand ignores unit and precision commands until
  // initialisation is complete.
  ReadSettings();
  m_bInitialised = true;
  return result;
}

void CCompCheckDlg::ReadSettings() {
  const CCompInfoData& catalog = CCompInfoData::GetSingleton();
  m_nUnit = catalog.GetUnitType() == KTN::UnitMeter ? 0 : 1;
  CheckDlgButton(IDC_UNIT_M, m_nUnit == 0 ? 1 : 0);
  CheckDlgButton(IDC_UNIT_MM, m_nUnit == 0 ? 0 : 1);
  const UINT nPrec = catalog.GetPrec();
  // A stored precision above 3 leaves the combo with no selection; SaveSettings would then write
  // 3.
  m_precision.SetCurSel(nPrec <= 3 ? static_cast<int>(nPrec) : -1);
}

void CCompCheckDlg::SaveSettings() {
  CCompInfoData& catalog = CCompInfoData::GetSingleton();
  // Any state other than mm checked counts as metres.
  m_nUnit = IsDlgButtonChecked(IDC_UNIT_MM) ? 1 : 0;
  catalog.SetUnitType(m_nUnit == 0 ? KTN::UnitMeter : KTN::UnitMillimeter);
  const int nSel = m_precision.GetCurSel();
  catalog.SetPrec(nSel < 0 ? 3 : static_cast<UINT>(nSel));
  TCHAR error[260] = L"";
  // On failure the new values are already set on the catalog, but the grid is not refreshed.
  if (!catalog.Save(error)) {
    AfxMessageBox(L"保存数据失败！");
    return;
  }
  Refresh(true);
}

void CCompCheckDlg::ShowChecked() {
  ReadSettings();
  Refresh(true);
  ShowWindow(SW_SHOW);
  BringWindowToTop();
}

void CCompCheckDlg::Refresh(bool bRescan) {
  HTREEITEM item = m_typeTree.GetSelectedItem();
  // Nothing is filled until a tree item is selected.
  if (!item) return;
  m_dataGrid.Refresh(CCompInfoData::GetCompType(m_typeTree.GetItemText(item)), bRescan);
  ShowDrawingChanged();
}

void CCompCheckDlg::ShowDrawingChanged() {
  const bool changed = m_dataGrid.GetInfo().HasDrawingChanged();
  // With no change the plain caption is set again, which removes an earlier note.
  if (changed) m_dataGrid.MarkChangedRows();
  SetWindowText(changed ? CString(kCaption) + kChangedCaption : CString(kCaption));
}

CCompCheckExport::Result CCompCheckDlg::ExportRows() {
  std::vector<CCompCheckExport::Row> rows;
  // With no exportable rows an empty list still goes to Export, which warns and returns
  // kNothingToExport.
  if (m_dataGrid.CountExportRows() > 0) rows = CCompCheckExport::RowsOf(m_dataGrid.GetInfo().GetShownLines());
  CString path;
  const CCompCheckExport::Result result = CCompCheckExport::Export(rows, path, GetSafeHwnd());
  if (result == CCompCheckExport::kExported) m_strLastExport = path;
  return result;
}

void CCompCheckDlg::BackToDrawing(const AcDbObjectIdArray& ids) {
  // This fails when the current document is not the scanned one or none of the ids is left in it;
  // the window then stays full size.
  if (!CompCheckDrawing::ShowEntities(ids, m_dataGrid.GetInfo().GetScannedDocument())) {
    acutPrintf(L"\n图中已没有这些构件,请刷新构件核查窗口.");
    return;
  }
  Shrink();
}

void CCompCheckDlg::Shrink() {
  CWnd* pBack = GetDlgItem(IDC_BACK);
  if (!pBack) return;
  // m_rcFull is taken only when not already shrunk, so a second shrink keeps the full rect for
  // RestoreFull.
  if (!m_bShrunk) GetWindowRect(&m_rcFull);
  CRect window, client, button;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  pBack->GetWindowRect(&button);
  // The frame around the client area stays; the client area just holds the button.
  const int cx = (button.right - window.left) + (window.right - client.right) + (button.left - client.left);
  const int cy = (button.bottom - window.top) + (window.bottom - client.bottom) + (button.top - client.top);
  CPoint place = g_ptSmallPlace;
  // The first shrink of a session centres the small window on the drawing view, or on (0,0) when
  // there is no view. Later shrinks reuse the place RestoreFull saved.
  if (!g_bHasSmallPlace) {
    CRect view(0, 0, 0, 0);
    if (CWnd* pView = acedGetAcadDwgView()) pView->GetWindowRect(&view);
    place = CPoint(view.CenterPoint().x - cx / 2, view.CenterPoint().y - cy / 2);
  }
  // Set before MoveWindow so that OnGetMinMaxInfo lets the small size through and OnSize keeps the
  // full layout.
  m_bShrunk = true;
  MoveWindow(place.x, place.y, cx, cy);
  m_typeTree.ShowWindow(SW_HIDE);
  m_groupTypes.ShowWindow(SW_HIDE);
  if (CWnd* pClose = GetDlgItem(IDCANCEL)) pClose->ShowWindow(SW_HIDE);
  pBack->ShowWindow(SW_SHOW);
  // Raised above its sibling controls so none of them draws over it in the small client area.
  pBack->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (CWnd* pView = acedGetAcadDwgView()) pView->SetFocus();
}

void CCompCheckDlg::RestoreFull() {
  if (!m_bShrunk) return;
  CRect small;
  GetWindowRect(&small);
  // Kept module-wide, so the next shrink, even of a new window, opens at this place until
  // ResetSession.
  g_ptSmallPlace = small.TopLeft();
  g_bHasSmallPlace = true;
  m_bShrunk = false;
  // m_rcFull was taken by Shrink, since this point is reached only while shrunk.
  MoveWindow(&m_rcFull);
  m_typeTree.ShowWindow(SW_SHOW);
  m_groupTypes.ShowWindow(SW_SHOW);
  if (CWnd* pClose = GetDlgItem(IDCANCEL)) pClose->ShowWindow(SW_SHOW);
  if (CWnd* pBack = GetDlgItem(IDC_BACK)) pBack->ShowWindow(SW_HIDE);
  // A hidden window, as after OnCancel, is not brought up.
  if (IsWindowVisible()) BringWindowToTop();
}

BOOL CCompCheckDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  switch (id) {
    case IDC_REFRESH:
      if (code == BN_CLICKED) Refresh(true);
      return TRUE;
    case IDC_EXPORT:
      if (code == BN_CLICKED) ExportRows();
      return TRUE;
    case IDC_BACK:
      if (code == BN_CLICKED) RestoreFull();
      return TRUE;
    case IDC_UNIT_M:
    case IDC_UNIT_MM:
      // Unit and precision controls apply their change at once, but only after OnInitDialog has
      // finished.
      if (code == BN_CLICKED && m_bInitialised) SaveSettings();
      return TRUE;
    case IDC_PRECISION:
      if (code == CBN_SELCHANGE && m_bInitialised) SaveSettings();
      return TRUE;
    default:
      return CMoxResizeDialog::OnCommand(wParam, lParam);
  }
}

BOOL CCompCheckDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->idFrom == IDC_TYPE_TREE && hdr->code == TVN_SELCHANGED) {
    const bool bRescan = g_bFirstSelection;
    g_bFirstSelection = false;
    Refresh(bRescan);
    return TRUE;
  }
  return CMoxResizeDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CCompCheckDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAcadKeepFocus) return 1;
  if (message == kDrawingChanged) {
    ShowDrawingChanged();
    return 0;
  }
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}

// IDOK, such as from Enter, does not close the window.
void CCompCheckDlg::OnOK() {}

// Closing only hides the window; the object stays for the next Instance call.
void CCompCheckDlg::OnCancel() {
  ShowWindow(SW_HIDE);
  RestoreFull();
}

void CCompCheckDlg::OnDestroy() {
  // Restoring first stores the small window's place in g_ptSmallPlace for the next window.
  RestoreFull();
  CMoxResizeDialog::OnDestroy();
}

void CCompCheckDlg::OnGetMinMaxInfo(MINMAXINFO* pMMI) {
  // The small form is smaller than the window's least size.
  if (!m_bShrunk) CMoxResizeDialog::OnGetMinMaxInfo(pMMI);
}

void CCompCheckDlg::OnSize(UINT nType, int cx, int cy) {
  // The small form only cuts the window down to its button: the controls keep their layout for
  // the way back.
  if (!m_bShrunk) CMoxResizeDialog::OnSize(nType, cx, cy);
}

void CCompCheckDlg::PostNcDestroy() {
  CMoxResizeDialog::PostNcDestroy();
  // Only the registered instance deletes itself; g_pInstance is cleared first so Instance makes a
  // new one.
  if (g_pInstance == this) {
    g_pInstance = nullptr;
    delete this;
  }
}
