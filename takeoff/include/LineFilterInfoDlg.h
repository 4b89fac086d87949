// The settings dialog of the line filter of the sample length take-off: whether a curve must be
// on the sample's layer and of the sample's colour to be taken.
#pragma once

#include <win/Platform.h>

#include "MoxResizeDialog.h"
#include "QuantitySettingManager.h"
#include "XTResizeGroupBox.h"

class AFX_EXT_CLASS CLineFilterInfoDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 133 };
  enum { IDC_CASE_LAYER = 127, IDC_CASE_COLOR = 128, IDC_GROUP = 131 };

  // Reads the rules of the product ini file into the boxes.
  explicit CLineFilterInfoDlg(CWnd* pParent = nullptr);
  ~CLineFilterInfoDlg() override;

  // Runs the dialog over the host's main window with the module's resources; on OK the manager
  // reads the rules again. True when the user confirmed.
  static bool Edit(CQuantitySettingManager& manager);

  int m_nCaseLayer = 0;
  int m_nCaseColor = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CQuantitySettingManager m_manager;
  CXTResizeGroupBox m_groupBox;
};
