// CUGCheckBoxType (UGCT_CHECKBOX): a box that a click ticks or clears; the
// cell's text holds its state ("1" or "0"). The new state is offered to
// OnCellTypeNotify (UGCT_CHECKBOXSET) before the cell takes it. With the
// extended style UGCT_CHECKBOXCHECKMARK a tick is drawn, else a cross.
#pragma once
#include "KitsApi.h"

#include "UGCellType.h"

class KTN_UI_KITS_API CUGCheckBoxType : public CUGCellType {
 public:
  LPCTSTR GetName() const override { return L"CheckBox"; }
  void OnDraw(CDC* dc, const RECT& rect, int col, long row, const CUGCell& cell, BOOL current) override;
  BOOL OnLClicked(int col, long row, int updn, const RECT& rect, POINT point) override;
  // Where the box of a cell lying at rect is, placed by the cell's alignment.
  static CRect BoxRect(const RECT& rect, short alignment);
};
