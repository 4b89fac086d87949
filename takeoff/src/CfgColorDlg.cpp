#include "CfgColorDlg.h"

#include "SharedkitUtils.h"

namespace {
const wchar_t kPlacementSection[] = L"CCfgColorDlg";
}

const ktn::ui::DialogTemplate& CCfgColorDlg::Template() {
  static const ktn::ui::DialogTemplate tpl{
      IDD,
      DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
      0,
      0,
      0,
      170,
      100,
      L"定制构件颜色",
      L"宋体",
      9,
      {{L"Static", L"", IDC_GRID, WS_VISIBLE | WS_GROUP, 0, 7, 7, 156, 64},
       {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 58, 79, 50, 14},
       {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 113, 79, 50, 14}}};
  return tpl;
}

CCfgColorDlg::CCfgColorDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  m_manager.Init(SharedkitUtils::GetProductRegFileName());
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
    m_manager.SetLayerColor(eType, static_cast<unsigned short>(m_grid.GetColor(eType)));
  }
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
