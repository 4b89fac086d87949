/*
 * A resizable dialog with a tree and a grid: on resize the tree keeps its width and stretches
 * down, while the grid stretches both right and down.
 */
#include "EditQuantityDlg.h"

#include <ui/CommCtrl.h>
#include <ui/DataExchange.h>

CEditQuantityDlg::CEditQuantityDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

CEditQuantityDlg::~CEditQuantityDlg() {}

BOOL CEditQuantityDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  SetResize(IDC_TREE, XT_RESIZEPOINT{0, 0}, XT_RESIZEPOINT{0, 1});
  SetResize(IDC_GRID, XT_RESIZEPOINT{0, 0}, XT_RESIZEPOINT{1, 1});
  return TRUE;
}

void CEditQuantityDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TREE, m_tree);
}
