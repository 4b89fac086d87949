// The list box control: the items with their selection (one or several), the
// check state a check list box keeps per item, clicks and painting, and the
// open list of a combo box, which reports to the combo box instead of the parent.
#pragma once

#include "TextListControl.h"

namespace ktn::ui::detail {

class ListBoxControl : public TextListControl {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  // Paints the items that fit in r, one a row; the owner of an owner-drawn list draws each itself.
  void PaintItems(HDC dc, RECT r, bool focus, bool ownerDraw);
  int ItemHeight() const;
  // The item at a height of the client area; -1 below the last.
  int ItemAt(int y) const;
};

}  // namespace ktn::ui::detail
