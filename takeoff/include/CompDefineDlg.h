// The component definition dialog ("构件定义"): for each component type (point, line, area) the
// named components with their layer colour and, for line components, their width. OK saves the
// component catalogue; cancel puts back what the catalogue held when the dialog opened.
#pragma once

#include <vector>

#include <ui/Resources.h>

#include "CompDefineGrid.h"
#include "CompTypeNode.h"
#include "MoxResizeDialog.h"
#include "XTResizeGroupBox.h"

class AFX_EXT_CLASS CCompDefineDlg : public CMoxResizeDialog {
 public:
  enum {
    IDD = 139,
    IDC_GROUP_TYPE = 131,
    IDC_BTN_ADD = 138,
    IDC_BTN_DELETE = 139,
    IDC_RADIO_POINT = 140,
    IDC_RADIO_LINE = 141,
    IDC_RADIO_AREA = 142,
    IDC_GRID = 539,
  };

  explicit CCompDefineDlg(CWnd* pParent = nullptr);
  ~CCompDefineDlg() override;

  // The type the dialog opens on: the one chosen when it last closed (process-wide).
  static int GetLastType() { return s_nLastType; }
  static void SetLastType(int nType) { s_nLastType = nType; }

  int GetType() const { return m_nType; }
  CCompDefineGrid& GetGrid() { return m_grid; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnTypeChanged();
  void OnAdd();
  void OnDelete();

  static int s_nLastType;
  int m_nType = 0;
  CCompDefineGrid m_grid;
  std::vector<CCompTypeNode> m_vecNodesAtStart;
  CXTResizeGroupBox m_groupBox;
};
