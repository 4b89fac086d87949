#include "config/DlgConfig.h"

#include "DeskhubResource.h"
#include "config/ClientSettings.h"

#include <ui/WinApp.h>

CDlgConfig::CDlgConfig(CUIExtensionMgr* manager, CWnd* parent)
    : CDlgSkinBase(IDD_CONFIG, parent, 2), m_pPage(new CDlgCfgUIInfo(manager)) {
  AddTab(kPageTab, m_pPage, IDD_CFG_UIINFO);
}

BOOL CDlgConfig::OnInitDialog() {
  SetWindowText(kTitle);
  // The template leaves the size to the dialog: the base lays its frame,
  // buttons, tab strip and page host out from the client size.
  MoveWindow(0, 0, kWidth, kHeight, FALSE);
  CDlgSkinBase::OnInitDialog();
  CenterWindow(GetParent());
  SelectTabByCaption(kPageTab);
  return TRUE;
}

void CDlgConfig::OnOK() {
  if (!m_pPage->SaveSettings()) return;
  m_strPageList = m_pPage->GetPageList();
  if (CWinApp* app = AfxGetApp()) CClientSettings::SavePageList(app, m_strPageList);
  CDlgSkinBase::OnOK();
}
