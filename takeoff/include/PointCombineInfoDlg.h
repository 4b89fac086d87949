// The settings dialog of the point-combine rules of the sample count take-offs: whether layer,
// colour, mirroring and rotation must match the sample.
#pragma once

#include <win/Platform.h>

#include "MoxResizeDialog.h"
#include "QuantitySettingManager.h"
#include "XTResizeGroupBox.h"

class AFX_EXT_CLASS CPointCombineInfoDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 132 };
  enum { IDC_CASE_LAYER = 127, IDC_CASE_COLOR = 128, IDC_CASE_MIRROR = 129, IDC_CASE_ROTATE = 130, IDC_GROUP = 131 };

  // Reads the rules of the product ini file into the boxes.
  explicit CPointCombineInfoDlg(CWnd* pParent = nullptr);
  ~CPointCombineInfoDlg() override;

  // Runs the dialog over the host's main window with the module's resources; on OK the manager
  // reads the rules again. True when the user confirmed.
  static bool Edit(CQuantitySettingManager& manager);

  int m_nCaseLayer = 0;
  int m_nCaseColor = 0;
  int m_nCaseMirror = 0;
  int m_nCaseRotate = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CQuantitySettingManager m_manager;
  CXTResizeGroupBox m_groupBox;
};
