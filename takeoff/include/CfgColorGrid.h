// The list of the component colour dialog: one row per component type (point, line, area) with the
// colour of the type's layer, chosen in the host's colour dialog.
#pragma once

#include <win/Platform.h>

#include "KTN.h"
#include "kits/UGCtrl.h"
#include "kits/UGEllipsisType.h"

class CQuantitySettingManager;

class AFX_EXT_CLASS CCfgColorGrid : public CUGCtrl {
 public:
  enum { kTypeCol = 0, kColorCol = 1 };
  enum { kTypeCount = 3 };

  CCfgColorGrid() = default;
  ~CCfgColorGrid() override = default;

  // One row per type: its name and the colour the settings give its layer.
  void FillGrid(const CQuantitySettingManager& manager);
  // The colour shown in a type's row.
  int GetColor(KTN::CompType eType) const;
  void SetColor(KTN::CompType eType, int nColor);

  void OnSetup() override;
  int OnCellTypeNotify(long ID, int col, long row, long msg, long param) override;

 private:
  int m_colors[kTypeCount] = {};
  CUGEllipsisType m_ellipsis;
  int m_nEllipsisIndex = -1;
};
