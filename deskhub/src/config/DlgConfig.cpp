#include "config/DlgConfig.h"

#include "DeskhubResource.h"
#include "config/ClientSettings.h"

#include <ui/WinApp.h>

CDlgConfig::CDlgConfig(CUIExtensionMgr* manager, CWnd* parent) : CDialog(IDD_CONFIG, parent), m_page(manager) {}

BOOL CDlgConfig::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(L"系统设置");
  m_page.Create(IDD_CFG_UIINFO, this);
  CRect frame;
  if (CWnd* group = GetDlgItem(IDC_CFG_PAGE)) {
    group->GetWindowRect(&frame);
    ScreenToClient(&frame);
    m_page.MoveWindow(frame.left + 4, frame.top + 14, frame.Width() - 8, frame.Height() - 18, FALSE);
  }
  m_page.ShowWindow(SW_SHOW);
  return TRUE;
}

void CDlgConfig::OnOK() {
  if (!m_page.SaveSettings()) return;
  m_strPageList = m_page.GetPageList();
  if (CWinApp* app = AfxGetApp()) CClientSettings::SavePageList(app, m_strPageList);
  CDialog::OnOK();
}
