/*
 * Edits the component catalogue one type at a time; the radio buttons pick the point, line or area
 * type shown in m_grid. Switching type first writes the grid back into the catalogue. OK then
 * saves the catalogue, and Cancel restores the snapshot taken when the dialog opened. s_nLastType
 * carries the chosen type to the next opening.
 */
#include "CompDefineDlg.h"

#include <ui/DataExchange.h>

#include "CompInfoData.h"

namespace {
const wchar_t kPlacementSection[] = L"CCompDefineDlg_KTN";
}

int CCompDefineDlg::s_nLastType = 0;

CCompDefineDlg::CCompDefineDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

CCompDefineDlg::~CCompDefineDlg() {}

BOOL CCompDefineDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  // The radio index is used directly as the KTN::CompType value.
  m_nType = s_nLastType;
  // Snapshot of every type's nodes, restored by OnCancel.
  CCompInfoData::GetSingleton().GetAllCompTypeNodes(m_vecNodesAtStart);
  m_groupBox.SubclassDlgItem(IDC_GROUP_TYPE, this);
  m_grid.AttachGrid(this, IDC_GRID);
  m_grid.FillGrid(static_cast<KTN::CompType>(m_nType));
  UpdateData(FALSE);
  SetResize(IDC_GROUP_TYPE, XT_RESIZEPOINT{0, 0}, XT_RESIZEPOINT{1, 0});
  SetResize(IDC_GRID, XT_RESIZEPOINT{0, 0}, XT_RESIZEPOINT{1, 1});
  SetResize(IDC_BTN_ADD, XT_RESIZEPOINT{0, 1}, XT_RESIZEPOINT{0, 1});
  SetResize(IDC_BTN_DELETE, XT_RESIZEPOINT{0, 1}, XT_RESIZEPOINT{0, 1});
  SetResize(IDOK, XT_RESIZEPOINT{1, 1}, XT_RESIZEPOINT{1, 1});
  SetResize(IDCANCEL, XT_RESIZEPOINT{1, 1}, XT_RESIZEPOINT{1, 1});
  AutoLoadPlacement(kPlacementSection);
  return TRUE;
}

void CCompDefineDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_RADIO_POINT, m_nType);
}

BOOL CCompDefineDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_RADIO_POINT:
      case IDC_RADIO_LINE:
      case IDC_RADIO_AREA:
        OnTypeChanged();
        return TRUE;
      case IDC_BTN_ADD:
        OnAdd();
        return TRUE;
      case IDC_BTN_DELETE:
        OnDelete();
        return TRUE;
    }
  }
  return CMoxResizeDialog::OnCommand(wParam, lParam);
}

void CCompDefineDlg::OnTypeChanged() {
  const int old = m_nType;
  UpdateData(TRUE);
  // Clicking the radio button already selected changes nothing.
  if (m_nType == old) return;
  // A failed save is reported, but the grid still switches to the new type.
  if (!m_grid.SaveToCatalog()) MessageBox(L"保存当前数据失败！");
  m_grid.FillGrid(static_cast<KTN::CompType>(m_nType));
}

void CCompDefineDlg::OnAdd() {
  CString error;
  if (!m_grid.AddNewRow(error)) MessageBox(error);
}

void CCompDefineDlg::OnDelete() {
  if (MessageBox(L"确实要删除吗？", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CString error;
  if (!m_grid.DeleteCurRow(error)) MessageBox(error);
}

void CCompDefineDlg::OnOK() {
  // A name still being typed is finished first; a refused one keeps the dialog open.
  if (m_grid.EndEdit() != UG_SUCCESS) return;
  UpdateData(TRUE);
  if (!m_grid.SaveToCatalog()) {
    MessageBox(L"保存当前数据失败！");
    return;
  }
  TCHAR error[260] = L"";
  if (!CCompInfoData::GetSingleton().Save(error)) {
    // An empty error text means no message, but the dialog stays open.
    if (error[0]) MessageBox(error);
    return;
  }
  s_nLastType = m_nType;
  CMoxResizeDialog::OnOK();
}

void CCompDefineDlg::OnCancel() {
  m_grid.EndEdit(TRUE);
  UpdateData(TRUE);
  // The catalogue goes back to its state at opening, undoing type switches that were saved into
  // it.
  CCompInfoData::GetSingleton().SetAllCompTypeNodes(m_vecNodesAtStart);
  s_nLastType = m_nType;
  CMoxResizeDialog::OnCancel();
}
