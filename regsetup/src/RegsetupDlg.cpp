/*
 * Shows the host products found by a CHostRegistration as a check list and writes each product's
 * check back through ApplyHostProduct when OK is pressed. Buttons set, invert or clear the check
 * of the selected item, or set or clear every check. Any failed writes are listed from Errors() in
 * one message box. The module's resources are registered once for the process, on first
 * construction, and the system menu gets an about item when its string is present.
 */
#include "RegsetupDlg.h"

#include <ui/Menu.h>
#include <ui/Resources.h>
#include <win/MessageBox.h>
#include <win/Module.h>

#include "AboutDlg.h"
#include "RegsetupResource.h"

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& RegsetupResourceTable();

// The module is found from the address of the table function, so resources come from the module
// whose code holds the table, not from the running executable.
HINSTANCE CRegsetupDlg::ResourceModule() {
  return ktn::ModuleOfAddress(reinterpret_cast<const void*>(&RegsetupResourceTable));
}

void CRegsetupDlg::RegisterResources() {
  // Registered from the first dialog until the program ends (its table, made first, goes after).
  struct Registration {
    Registration() { ktn::ui::RegisterModuleResources(ResourceModule(), &RegsetupResourceTable()); }
    ~Registration() { ktn::ui::UnregisterModuleResources(ResourceModule()); }
  };
  static const Registration registration;
}

CRegsetupDlg::CRegsetupDlg(CHostRegistration& registration, CWnd* parent)
    : CDialog(IDD_REGSETUP_DIALOG, parent), m_registration(registration) {
  RegisterResources();
}

BOOL CRegsetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The about box's item on the system menu, when its text is there.
  CString about;
  // The item is only added when the string resource exists and is not empty.
  if (about.LoadString(IDS_ABOUTBOX) && !about.IsEmpty())
    if (CMenu* system = GetSystemMenu(FALSE)) {
      system->AppendMenu(MF_SEPARATOR);
      system->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  // The program's icon, big and small, each from the picture of its size.
  m_hIcon = static_cast<HICON>(
      ::LoadImageW(ResourceModule(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  // The small icon is asked for at the system's small-icon size rather than scaled down from the
  // big one; LR_SHARED leaves both handles to the system.
  m_hSmallIcon = static_cast<HICON>(::LoadImageW(ResourceModule(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                 LR_SHARED));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hSmallIcon, FALSE);
  m_list.SubclassDlgItem(IDC_PRODUCT_LIST, this);
  m_list.SetCheckStyle(BS_AUTOCHECKBOX);
  m_registration.EnumHostProducts(m_products);
  // List item i is product i, the pairing that OnOK relies on when it reads the checks back by
  // index.
  for (size_t i = 0; i < m_products.size(); ++i) {
    int item = m_list.AddString(m_products[i].productName);
    m_list.SetCheck(item, m_products[i].enabled ? 1 : 0);
  }
  if (!m_products.empty()) m_list.SetCurSel(0);
  return TRUE;
}

BOOL CRegsetupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // LB_ERR stands for both "no selection" and "list not yet subclassed", so the single-item
  // buttons then do nothing.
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

void CRegsetupDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The system keeps the low four bits of system command ids, so they are masked before comparing.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

// Dragged while minimised, the dialog shows its icon.
HCURSOR CRegsetupDlg::OnQueryDragIcon() { return m_hIcon; }

void CRegsetupDlg::OnOK() {
  m_succeeded = true;
  // Bounded by both counts so a list shorter than the product vector never reads a missing item.
  for (size_t i = 0; i < m_products.size() && (int)i < m_list.GetCount(); ++i) {
    m_products[i].enabled = m_list.GetCheck((int)i) != 0;
    // The call comes before the && so every product is applied even after an earlier failure.
    m_succeeded = m_registration.ApplyHostProduct(m_products[i]) && m_succeeded;
  }
  if (!m_succeeded) {
    CString text = L"以下设置没有写入注册表:";
    for (const CString& e : m_registration.Errors()) text += L"\n" + e;
    ::MessageBoxW(GetSafeHwnd(), text, L"设置AutoCAD自动加载项", MB_OK | MB_ICONERROR);
  }
  // The dialog closes with IDOK even on failure; the outcome is kept in m_succeeded.
  CDialog::OnOK();
}
