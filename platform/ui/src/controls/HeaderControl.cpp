/*
 * Answers the header's item count by asking the parent list view for its column count, and paints
 * nothing.
 */
#include "controls/HeaderControl.h"

#include "controls/Controls.h"

namespace ktn::ui::detail {

LRESULT HeaderControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == HDM_GETITEMCOUNT) return SendMessageW(GetParent(m_hwnd), kHeaderCount, 0, 0);
  return Default(msg, wParam, lParam);
}

void HeaderControl::Paint(HDC, const RECT&) {}

}  // namespace ktn::ui::detail
