/*
 * A scroll-bar gripper that shows the system's diagonal resize cursor over its client area, and
 * otherwise keeps the scroll bar's own cursor, also when loading the cursor failed.
 */
#include "XTSizeIcon.h"

CXTSizeIcon::CXTSizeIcon() : m_hCursor(::LoadCursorW(nullptr, IDC_SIZENWSE)) {}

BOOL CXTSizeIcon::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (hitTest == HTCLIENT && m_hCursor) {
    ::SetCursor(m_hCursor);
    return TRUE;
  }
  return CScrollBar::OnSetCursor(wnd, hitTest, message);
}

// The gripper never takes the focus.
void CXTSizeIcon::OnSetFocus(CWnd*) {}
