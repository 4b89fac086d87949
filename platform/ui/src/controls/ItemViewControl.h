// The base of the list view and the tree view: rows of items one text line
// high on the window's colour, repainted when the focus comes or goes, with
// the arrow keys and characters for themselves and the right click told to the
// parent.
#pragma once

#include "controls/Control.h"

namespace ktn::ui::detail {

class ItemViewControl : public Control {
 protected:
  // What the two views answer alike; the rest goes to Default().
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  int RowHeight() const;
  // Fills the background and makes the DC ready for the rows' text; returns the previous font.
  HGDIOBJ BeginRows(HDC dc, const RECT& client) const;
};

}  // namespace ktn::ui::detail
