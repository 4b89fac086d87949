/*
 * A single elevation panel, created hidden under the host frame by the first GetPanel and kept in
 * a file-wide pointer that PostNcDestroy clears before deleting the panel. GetPanel installs it as
 * the elevation panel, and its destruction uninstalls it if it is still the installed one. The
 * combo box offers preset heights, and GetElevation parses whatever text the box holds. Enter and
 * Esc do nothing, so the panel is hidden only through Show.
 */
#include "DefineElevDlg.h"

#include <ui/DataExchange.h>
#include <ui/FrameWnd.h>

#include "TakeoffFormula.h"
#include "TakeoffResource.h"
#include "TakeoffResources.h"
#include "TakeoffWindows.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"

namespace {

const UINT kAcadKeepFocus = 0x7101;
// Null until GetPanel creates the panel; PostNcDestroy resets it, so the next GetPanel makes a new
// one.
CDefineElevDlg* g_elevation = nullptr;

}  // namespace

CDefineElevDlg* CDefineElevDlg::GetPanel() {
  if (g_elevation) return g_elevation;
  CWnd* frame = acedGetAcadFrame();
  // Without the host frame or document manager no panel is made and null is returned; a later call
  // tries again.
  if (!frame || !acDocManager) return nullptr;
  g_elevation = TakeoffWindows::CreateHidden<CDefineElevDlg>(frame);
  if (g_elevation) ElevationPanel::Install(g_elevation);
  return g_elevation;
}

bool CDefineElevDlg::HasPanel() { return g_elevation != nullptr; }

void CDefineElevDlg::DestroyPanel() {
  if (g_elevation && g_elevation->GetSafeHwnd()) g_elevation->DestroyWindow();
}

CDefineElevDlg::CDefineElevDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

void CDefineElevDlg::PostNcDestroy() {
  CMoxResizeDialog::PostNcDestroy();
  if (g_elevation != this) return;  // never handed out: its maker deletes it
  g_elevation = nullptr;
  if (ElevationPanel::Get() == this) ElevationPanel::Install(nullptr);
  delete this;
}

BOOL CDefineElevDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  for (const wchar_t* height : {L"120", L"160", L"200", L"250", L"320", L"400", L"500", L"630", L"800", L"1000",
                                L"1250", L"1600", L"2000", L"2500", L"2800", L"3000", L"3500", L"4000"})
    m_cbElevation.AddString(height);
  UpdateData(FALSE);
  return TRUE;
}

void CDefineElevDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CB_ELEVATION, m_cbElevation);
  DDX_Text(pDX, IDC_CB_ELEVATION, m_strElevation);
}

double CDefineElevDlg::GetElevation() const {
  // Reading the box takes what the user typed into the member first.
  const_cast<CDefineElevDlg*>(this)->UpdateData(TRUE);
  return TakeoffFormula::ParseElevation(m_strElevation);
}

void CDefineElevDlg::Show(bool bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }

LRESULT CDefineElevDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answered TRUE here without passing it to the base class.
  if (message == kAcadKeepFocus) return TRUE;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}

void CDefineElevDlg::OnOK() {}

void CDefineElevDlg::OnCancel() {}
