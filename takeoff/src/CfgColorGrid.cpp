/*
 * A two-column grid with one row per component type, where the row number is the type's value.
 * Each row shows the type's name and a colour cell with the colour's text and background. The
 * colours themselves are kept in m_colors. The colour cell's ellipsis button opens the colour
 * chooser, and the chosen colour is stored and redrawn.
 */
#include "CfgColorGrid.h"

#include "AcadUtils.h"
#include "ComponentGridColumns.h"
#include "LayerColorChoice.h"
#include "QuantitySettingManager.h"

void CCfgColorGrid::OnSetup() {
  m_nEllipsisIndex = AddCellType(&m_ellipsis);
  ComponentGridColumns::Setup(*this, {{L"构件类型", 120}, {L"颜色", 100}}, kColorCol, m_nEllipsisIndex);
}

void CCfgColorGrid::FillGrid(const CQuantitySettingManager& manager) {
  SetNumberRows(kTypeCount, FALSE);
  for (int row = 0; row < kTypeCount; ++row) {
    const auto eType = static_cast<KTN::CompType>(row);
    QuickSetText(kTypeCol, row, CQuantitySettingManager::GetTypeName(eType));
    SetColor(eType, manager.GetLayerColor(eType));
  }
  RedrawAll();
  FitToWindow(kTypeCol, kColorCol);
}

int CCfgColorGrid::GetColor(KTN::CompType eType) const {
  const int row = static_cast<int>(eType);
  // A type outside the rows reads as colour 0 instead of indexing past m_colors.
  return row >= 0 && row < kTypeCount ? m_colors[row] : 0;
}

void CCfgColorGrid::SetColor(KTN::CompType eType, int nColor) {
  const int row = static_cast<int>(eType);
  if (row < 0 || row >= kTypeCount) return;
  m_colors[row] = nColor;
  QuickSetText(kColorCol, row, AcadUtils::GetColor(nColor));
  QuickSetBackColor(kColorCol, row, AcadUtils::GetRGB(nColor));
}

int CCfgColorGrid::OnCellTypeNotify(long ID, int col, long row, long msg, long) {
  // Notifications of other cells, columns or kinds are ignored but still answered with TRUE.
  if (ID != m_nEllipsisIndex || msg != UGCT_ELLIPSISBUTTONCLICK || col != kColorCol) return TRUE;
  if (row < 0 || row >= kTypeCount) return TRUE;
  const auto eType = static_cast<KTN::CompType>(row);
  int chosen = 0;
  // The cell changes only when Choose returns true; otherwise the old colour stays.
  if (LayerColorChoice::Choose(GetColor(eType), chosen)) {
    SetColor(eType, chosen);
    RedrawAll();
  }
  return TRUE;
}
