/*
 * Creates a frame window, registering a default class with double-click support, an arrow cursor
 * and the window colour when no class name is given; ActivateFrame shows and raises it, each
 * non-minimizing resize calls RecalcLayout, and the object deletes itself after destruction when
 * m_bAutoDelete is set.
 */
#include <ui/FrameWnd.h>

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCWSTR,
                       DWORD exStyle) {
  if (!className)
    className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
  return CreateEx(exStyle, className, title, style, rect, parent, 0);
}

void CFrameWnd::RecalcLayout(BOOL) {}

void CFrameWnd::ActivateFrame(int cmd) {
  ShowWindow(cmd == -1 ? SW_SHOW : cmd);
  BringWindowToTop();
}

void CFrameWnd::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout();
}
