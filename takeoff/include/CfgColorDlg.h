// The component colour dialog ("定制构件颜色"): the layer colour of each component type (point,
// line, area), chosen in the host's colour dialog. OK stores the colours in the take-off settings
// and saves them; a failed save says so and keeps the dialog open; cancel leaves the settings as
// they were when the dialog opened.
#pragma once

#include <ui/Resources.h>

#include "CfgColorGrid.h"
#include "MoxResizeDialog.h"
#include "QuantitySettingManager.h"

class AFX_EXT_CLASS CCfgColorDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 137, IDC_GRID = 1000 };

  explicit CCfgColorDlg(CWnd* pParent = nullptr);
  ~CCfgColorDlg() override;

  CCfgColorGrid& GetGrid() { return m_grid; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // Puts the colours the settings held when the dialog opened back.
  void RestoreColors();

  CQuantitySettingManager m_manager;
  CCfgColorGrid m_grid;
  unsigned short m_colorsAtStart[CCfgColorGrid::kTypeCount] = {};
};
