/*
 * Shared row-view behaviour: a right click becomes an NM_RCLICK notification, focus changes
 * repaint, and the rows start on the window colour with the control's font and transparent text.
 */
#include "controls/ItemViewControl.h"

namespace ktn::ui::detail {

LRESULT ItemViewControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_RBUTTONDOWN:
      SendNotify(NM_RCLICK);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
  }
  return Default(msg, wParam, lParam);
}

int ItemViewControl::RowHeight() const { return FontHeight() + 4; }

HGDIOBJ ItemViewControl::BeginRows(HDC dc, const RECT& client) const {
  HGDIOBJ old = UseFont(dc);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  return old;
}

}  // namespace ktn::ui::detail
