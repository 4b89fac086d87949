// The header of a list view: the list view that owns it keeps the columns and
// paints them, so the header answers for their count and draws nothing itself.
#pragma once

#include "controls/Control.h"

namespace ktn::ui::detail {

class HeaderControl : public Control {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;
};

}  // namespace ktn::ui::detail
