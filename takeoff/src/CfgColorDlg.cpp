/*
 * Lets the user pick a layer colour for each component type. The constructor reads every type's
 * colour from the product settings and keeps a copy, and the grid edits its own copies. OK writes
 * the grid's colours back and saves them. Cancel puts back the copies taken at construction. A
 * failed save shows a message and leaves the dialog open.
 */
#include "CfgColorDlg.h"

#include "SharedkitUtils.h"

namespace {
const wchar_t kPlacementSection[] = L"CCfgColorDlg";
}

CCfgColorDlg::CCfgColorDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  m_manager.Init(SharedkitUtils::GetProductRegFileName());
  // The component types are the indices 0 to kTypeCount-1, the same numbers the grid uses as rows.
  for (int i = 0; i < CCfgColorGrid::kTypeCount; ++i)
    m_colorsAtStart[i] = m_manager.GetLayerColor(static_cast<KTN::CompType>(i));
}

CCfgColorDlg::~CCfgColorDlg() {}

BOOL CCfgColorDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  m_grid.AttachGrid(this, IDC_GRID);
  m_grid.FillGrid(m_manager);
  SetResize(IDC_GRID, XT_RESIZEPOINT{0, 0}, XT_RESIZEPOINT{1, 1});
  SetResize(IDOK, XT_RESIZEPOINT{1, 1}, XT_RESIZEPOINT{1, 1});
  SetResize(IDCANCEL, XT_RESIZEPOINT{1, 1}, XT_RESIZEPOINT{1, 1});
  AutoLoadPlacement(kPlacementSection);
  return TRUE;
}

void CCfgColorDlg::RestoreColors() {
  for (int i = 0; i < CCfgColorGrid::kTypeCount; ++i)
    m_manager.SetLayerColor(static_cast<KTN::CompType>(i), m_colorsAtStart[i]);
}

void CCfgColorDlg::OnOK() {
  for (int i = 0; i < CCfgColorGrid::kTypeCount; ++i) {
    const auto eType = static_cast<KTN::CompType>(i);
    // The grid keeps each colour as an int and the setting takes an unsigned short, so the value
    // is narrowed here.
    m_manager.SetLayerColor(eType, static_cast<unsigned short>(m_grid.GetColor(eType)));
  }
  // The manager already holds the grid's colours at this point; a later Cancel sets the starting
  // ones again.
  if (!m_manager.Save()) {
    MessageBox(L"保存数据失败！");
    return;
  }
  CMoxResizeDialog::OnOK();
}

void CCfgColorDlg::OnCancel() {
  // A save that failed may have left the colours in the settings of the process.
  RestoreColors();
  CMoxResizeDialog::OnCancel();
}
