#include "config/DlgCfgUIInfo.h"

#include "DeskhubResource.h"
#include "config/ClientSettings.h"
#include "extensions/UIExtensionMgr.h"

#include <ui/CommCtrl.h>

CDlgCfgUIInfo::CDlgCfgUIInfo(CUIExtensionMgr* manager) : CDialog(IDD_CFG_UIINFO), m_pManager(manager) {}

BOOL CDlgCfgUIInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_PAGE_LIST, this);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  m_list.InsertColumn(0, L"页面名称", LVCFMT_LEFT, 200);
  m_list.InsertColumn(1, L"模块名称", LVCFMT_LEFT, 200);
  int total = m_pManager->GetWindowCount();
  for (int n = 0; n < total; ++n) {
    CString key;
    IUIExtensionWindow* window = m_pManager->GetWindowByIndex(n, key);
    if (!window || !CUIExtensionMgr::IsSameLibrary(key, CClientSettings::kPanelLibrary)) continue;
    int row = m_list.InsertItem(m_list.GetItemCount(), window->GetName());
    m_list.SetItemText(row, 1, key);
    m_list.SetCheck(row, m_pManager->IsDisplayed(window));
  }
  return TRUE;
}

BOOL CDlgCfgUIInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id == IDC_SELECT_ALL || id == IDC_SELECT_NONE || id == IDC_INVERT) {
    for (int row = 0; row < m_list.GetItemCount(); ++row)
      m_list.SetCheck(row, id == IDC_SELECT_ALL ? TRUE : id == IDC_SELECT_NONE ? FALSE : !m_list.GetCheck(row));
    return TRUE;
  }
  if (id == IDC_MOVE_UP || id == IDC_MOVE_DOWN) return TRUE;  // the list keeps the specialties' order
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgCfgUIInfo::SaveSettings() {
  CStringArray pages, libraries;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (!m_list.GetCheck(row)) continue;
    pages.Add(m_list.GetItemText(row, 0));
    libraries.Add(m_list.GetItemText(row, 1));
  }
  m_strPageList = CClientSettings::BuildPageList(pages, libraries);
  return TRUE;
}
