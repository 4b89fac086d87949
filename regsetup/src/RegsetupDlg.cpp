#include "RegsetupDlg.h"

#include <ui/Resources.h>
#include <win/MessageBox.h>
#include <win/Module.h>

#include "RegsetupResource.h"

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& RegsetupResourceTable();

void CRegsetupDlg::RegisterResources() {
  static const bool registered = [] {
    ktn::ui::RegisterModuleResources(ktn::ModuleOfAddress(reinterpret_cast<const void*>(&RegsetupResourceTable)),
                                     &RegsetupResourceTable());
    return true;
  }();
  (void)registered;
}

CRegsetupDlg::CRegsetupDlg(CHostRegistration& registration, CWnd* parent)
    : CDialog(IDD_REGSETUP_DIALOG, parent), m_registration(registration) {
  RegisterResources();
}

BOOL CRegsetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_PRODUCT_LIST, this);
  m_list.SetCheckStyle(BS_AUTOCHECKBOX);
  m_registration.EnumHostProducts(m_products);
  for (size_t i = 0; i < m_products.size(); ++i) {
    int item = m_list.AddString(m_products[i].productName);
    m_list.SetCheck(item, m_products[i].enabled ? 1 : 0);
  }
  if (!m_products.empty()) m_list.SetCurSel(0);
  return TRUE;
}

BOOL CRegsetupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const int selected = m_list.GetSafeHwnd() ? m_list.GetCurSel() : LB_ERR;
  switch (id) {
    case IDC_CHECK_ONE:
      if (selected != LB_ERR) m_list.SetCheck(selected, 1);
      return TRUE;
    case IDC_INVERT_ONE:
      if (selected != LB_ERR) m_list.SetCheck(selected, m_list.GetCheck(selected) ? 0 : 1);
      return TRUE;
    case IDC_UNCHECK_ONE:
      if (selected != LB_ERR) m_list.SetCheck(selected, 0);
      return TRUE;
    case IDC_CHECK_ALL:
    case IDC_UNCHECK_ALL:
      for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, id == IDC_CHECK_ALL ? 1 : 0);
      return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CRegsetupDlg::OnOK() {
  m_succeeded = true;
  for (size_t i = 0; i < m_products.size() && (int)i < m_list.GetCount(); ++i) {
    m_products[i].enabled = m_list.GetCheck((int)i) != 0;
    m_succeeded = m_registration.ApplyHostProduct(m_products[i]) && m_succeeded;
  }
  if (!m_succeeded) {
    CString text = L"以下设置没有写入注册表:";
    for (const CString& e : m_registration.Errors()) text += L"\n" + e;
    ::MessageBoxW(GetSafeHwnd(), text, L"设置AutoCAD自动加载项", MB_OK | MB_ICONERROR);
  }
  CDialog::OnOK();
}
