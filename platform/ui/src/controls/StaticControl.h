// The static control: a text, an image, an etched line or a coloured frame;
// with SS_NOTIFY it reports clicks to its parent.
#pragma once

#include "controls/Control.h"

namespace ktn::ui::detail {

class StaticControl : public Control {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;
};

}  // namespace ktn::ui::detail
