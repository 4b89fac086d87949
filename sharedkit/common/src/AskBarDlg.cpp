#include "AskBarDlg.h"

#include "SharedkitModule.h"

#include "cad/AcApDocManager.h"

namespace {

// The host's keep-focus message: the window keeps the focus while the
// host's command line would take it.
const UINT kAcadKeepFocus = 0x7101;
// The profile section of the window's placement.
const wchar_t* const kPlacementSection = L"CAskBarDlg";

// The single window; null until first use and again once it is destroyed.
CAskBarDlg* g_pAskBarDlg = nullptr;

}  // namespace

CAskBarDlg::CAskBarDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

CAskBarDlg::~CAskBarDlg() {
  if (g_pAskBarDlg == this) g_pAskBarDlg = nullptr;
}

CAskBarDlg* CAskBarDlg::GetAskBarDlg() {
  if (g_pAskBarDlg) return g_pAskBarDlg;
  acDocManager->pushResourceHandle(SharedkitModule::Handle());
  auto* dlg = new CAskBarDlg(nullptr);
  if (dlg->Create(IDD, nullptr)) {
    dlg->ShowWindow(SW_HIDE);
    g_pAskBarDlg = dlg;
  } else {
    delete dlg;
  }
  acDocManager->popResourceHandle();
  return g_pAskBarDlg;
}

bool CAskBarDlg::IsAskBarDlgCreated() { return g_pAskBarDlg != nullptr; }

void CAskBarDlg::DestroyAskBarDlg() {
  if (g_pAskBarDlg && g_pAskBarDlg->GetSafeHwnd()) g_pAskBarDlg->DestroyWindow();
}

BOOL CAskBarDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  m_htmlView.CreateFromStatic(IDC_HTMLVIEW, this);
  SetResize(IDC_HTMLVIEW, 0.0f, 0.0f, 1.0f, 1.0f);
  AutoLoadPlacement(kPlacementSection);
  return TRUE;
}

void CAskBarDlg::Navigate(const CString& strURL) { m_htmlView.Navigate(strURL); }

void CAskBarDlg::OnOK() { ShowWindow(SW_HIDE); }

void CAskBarDlg::OnCancel() { ShowWindow(SW_HIDE); }

LRESULT CAskBarDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOW_ASKBAR) {
    ShowWindow(SW_SHOW);
    return 1;
  }
  if (message == kAcadKeepFocus) return 1;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}

void CAskBarDlg::PostNcDestroy() {
  CMoxResizeDialog::PostNcDestroy();
  if (g_pAskBarDlg == this) g_pAskBarDlg = nullptr;
  delete this;
}
