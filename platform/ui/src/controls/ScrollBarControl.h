// The scroll bar control: a range, a page and a position kept within them;
// with SBS_SIZEGRIP or SBS_SIZEBOX it is the size grip of its top-level window.
#pragma once

#include "controls/Control.h"

namespace ktn::ui::detail {

class ScrollBarControl : public Control {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  bool IsGrip() const;
  // The system's clamping: page within the range size, position within min..max-page+1.
  void Clamp();

  int m_min = 0, m_max = 100, m_pos = 0, m_track = 0;
  UINT m_page = 0;
};

}  // namespace ktn::ui::detail
