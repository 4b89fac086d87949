// CUGEllipsisType: a text cell with a "..." button at its right, shown always
// with the extended style UGCT_NORMALELLIPSIS, else on the current cell only.
// A click on the button is told to OnCellTypeNotify
// (UGCT_ELLIPSISBUTTONCLICK); the owner decides what it does. A grid that uses
// it registers it with AddCellType.
#pragma once
#include "KitsApi.h"

#include "UGCellType.h"

class KTN_UI_KITS_API CUGEllipsisType : public CUGCellType {
 public:
  LPCTSTR GetName() const override { return L"Ellipsis"; }
  void OnDraw(CDC* dc, const RECT& rect, int col, long row, const CUGCell& cell, BOOL current) override;
  BOOL OnLClicked(int col, long row, int updn, const RECT& rect, POINT point) override;
  CRect GetEditArea(const RECT& rect, const CUGCell& cell) const override;
  // Where the button of a cell lying at rect is.
  static CRect ButtonRect(const RECT& rect);
};
