#include "EditQuantityDlg.h"

#include <ui/CommCtrl.h>
#include <ui/DataExchange.h>

const ktn::ui::DialogTemplate& CEditQuantityDlg::Template() {
  static const ktn::ui::DialogTemplate tpl{
      IDD,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
      0,
      0,
      0,
      300,
      180,
      L"编辑工程量窗口",
      L"宋体",
      9,
      {{WC_TREEVIEW, L"", IDC_TREE,
        WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 7,
        7, 90, 166},
       {L"Static", L"", IDC_GRID, WS_VISIBLE | WS_BORDER, 0, 102, 7, 191, 166}}};
  return tpl;
}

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
