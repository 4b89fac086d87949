// The progress bar control: a position within a range, moved by steps.
#pragma once

#include "controls/Control.h"

namespace ktn::ui::detail {

class ProgressControl : public Control {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  // Moves to p kept within the range; returns the position before.
  int SetPos(int p);

  int m_min = 0, m_max = 100, m_pos = 0, m_step = 10;
};

}  // namespace ktn::ui::detail
