/*
 * A modal dialog that edits one named value. It will not close on OK while the value is empty or
 * already in a given list, and it shows the reason in a tip window placed at a placeholder
 * control. The caller sets the name, value and list before DoModal and reads the value back after
 * IDOK.
 */
#include "ModifyValueDlg.h"

#include "StringUtils.h"

#include <ui/DataExchange.h>

namespace {

// The host's keep-focus message: a dialog that answers it keeps the focus
// while the host's command line would take it.
const UINT kAcadKeepFocus = 0x7101;

}  // namespace

CModifyValueDlg::CModifyValueDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

CModifyValueDlg::~CModifyValueDlg() {}

void CModifyValueDlg::SetExistingValues(const CStringArray& arrValues) { m_arrExisting.Copy(arrValues); }

BOOL CModifyValueDlg::OnInitDialog() {
  const BOOL result = CMoxResizeDialog::OnInitDialog();
  m_tipWindow.Create(this);
  m_tipWindow.ShowWindow(SW_HIDE);
  // Runs after the base initialisation so that the name and value set before DoModal reach the
  // edit controls.
  UpdateData(FALSE);
  return result;
}

void CModifyValueDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NAME, m_strName);
  DDX_Text(pDX, IDC_VALUE, m_strValue);
}

void CModifyValueDlg::OnOK() {
  // A failed exchange keeps the dialog open without a tip.
  if (!UpdateData(TRUE)) return;
  if (m_strValue.IsEmpty()) {
    ShowTip(_T("变量值不能为空！"));
    return;
  }
  if (StringUtils::IsStringInArray(m_strValue, m_arrExisting)) {
    ShowTip(_T("变量值已存在！"));
    return;
  }
  CMoxResizeDialog::OnOK();
}

void CModifyValueDlg::ShowTip(LPCTSTR lpszMessage) {
  // Without the anchor control the tip shows at the screen origin.
  CRect anchor(0, 0, 0, 0);
  if (CWnd* wnd = GetDlgItem(IDC_TIP_ANCHOR)) {
    wnd->GetWindowRect(&anchor);
  }
  m_tipWindow.SetTipText(_T(""), lpszMessage);
  m_tipWindow.SetTipColors(RGB(255, 255, 200), RGB(255, 0, 0));
  m_tipWindow.ShowTipWindow(anchor.TopLeft(), TWS_XT_DROPSHADOW, 0, 100000);
}

LRESULT CModifyValueDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAcadKeepFocus) return 1;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}
