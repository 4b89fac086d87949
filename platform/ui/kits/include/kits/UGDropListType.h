// CUGDropListType (UGCT_DROPLIST): a text cell with an arrow button that opens
// the list of its choices (the cell's label text, one choice a line). The
// chosen text is offered to OnCellTypeNotify (UGCT_DROPLISTSELECT) before it
// becomes the cell's.
#pragma once
#include "KitsApi.h"

#include "UGCellType.h"

class KTN_UI_KITS_API CUGDropListType : public CUGCellType {
 public:
  LPCTSTR GetName() const override { return L"DropList"; }
  void OnDraw(CDC* dc, const RECT& rect, int col, long row, const CUGCell& cell, BOOL current) override;
  BOOL OnLClicked(int col, long row, int updn, const RECT& rect, POINT point) override;
  CRect GetEditArea(const RECT& rect, const CUGCell& cell) const override;
  // Where the arrow button of a cell lying at rect is.
  static CRect ButtonRect(const RECT& rect);
};
