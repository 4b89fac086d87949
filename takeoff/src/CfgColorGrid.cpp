#include "CfgColorGrid.h"

#include "AcadUtils.h"
#include "LayerColorChoice.h"
#include "QuantitySettingManager.h"

namespace {
const short kCentred = UG_ALIGNCENTER | UG_ALIGNVCENTER;
}

void CCfgColorGrid::OnSetup() {
  SetNumberCols(2);
  SetSH_Width(0);
  SetCurrentCellMode(UG_CELLMODE_HIGHLIGHT);
  m_nEllipsisIndex = AddCellType(&m_ellipsis);
  const wchar_t* headings[2] = {L"构件类型", L"颜色"};
  const int widths[2] = {120, 100};
  for (int c = 0; c < 2; ++c) {
    QuickSetText(c, -1, headings[c]);
    SetColWidth(c, widths[c]);
    CUGCell def;
    GetColDefault(c, &def);
    def.SetAlignment(kCentred);
    if (c == kColorCol) {
      def.SetCellType(m_nEllipsisIndex);
      def.SetCellTypeEx(UGCT_NORMALELLIPSIS);
    }
    SetColDefault(c, &def);
  }
  CUGCell heading;
  GetHeadingDefault(&heading);
  heading.SetAlignment(kCentred);
  SetHeadingDefault(&heading);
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
  if (ID != m_nEllipsisIndex || msg != UGCT_ELLIPSISBUTTONCLICK || col != kColorCol) return TRUE;
  if (row < 0 || row >= kTypeCount) return TRUE;
  const auto eType = static_cast<KTN::CompType>(row);
  int chosen = 0;
  if (LayerColorChoice::Choose(GetColor(eType), chosen)) {
    SetColor(eType, chosen);
    RedrawAll();
  }
  return TRUE;
}
