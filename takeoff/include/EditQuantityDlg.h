// The quantity edit window ("编辑工程量窗口"): a tree of the quantities on the left and the place
// of their grid on the right, both empty; nothing fills them yet.
#pragma once

#include <ui/Resources.h>
#include <ui/TreeCtrl.h>

#include "MoxResizeDialog.h"

class AFX_EXT_CLASS CEditQuantityDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 122, IDC_TREE = 1000, IDC_GRID = 1001 };

  explicit CEditQuantityDlg(CWnd* pParent = nullptr);
  ~CEditQuantityDlg() override;

  CTreeCtrl& GetTree() { return m_tree; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CTreeCtrl m_tree;
};
