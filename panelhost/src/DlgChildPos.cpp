/*
 * Dialog page on IDD_PANEL_PAGE that offers each command to its parent first and handles it itself
 * only if no parent takes it.
 */
#include "DlgChildPos.h"

#include "PanelhostResource.h"

CDlgChildPos::CDlgChildPos(CWnd* pParent) : CDlgNoCancel<CDialog>(IDD_PANEL_PAGE, pParent) {}

BOOL CDlgChildPos::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd* pParent = GetParent())
    if (pParent->OnCommand(wParam, lParam)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}
