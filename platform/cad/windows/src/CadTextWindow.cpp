/*
 * Opens the F2 text window: open makes a window owned by the frame with one list box filling its
 * client area and fills it from the history lines, and OnSize keeps the list filling it, scrolled
 * to the last line.
 */
#include "CadTextWindow.h"

#include "CadHistoryLines.h"

#include <ui/CommCtrl.h>

bool CadTextWindow::open(CWnd* owner, HFONT font, const CadHistoryLines& lines) {
  RECT r{80, 60, 80 + 720, 60 + 480};
  if (!CreateEx(0, nullptr, L"cadhost 文本窗口", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, r, owner, 0)) return false;
  m_list = CreateWindowExW(0, L"ListBox", L"",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 10, 10,
                           m_hWnd, nullptr, nullptr, nullptr);
  if (!m_list) {
    DestroyWindow();
    return false;
  }
  ::SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  ::MoveWindow(m_list, 0, 0, c.right, c.bottom, FALSE);
  // A first of 0 adds every line to the new, empty list.
  lines.showIn(m_list, 0);
  ShowWindow(SW_SHOW);
  ::SetActiveWindow(m_hWnd);
  ::SetFocus(m_list);
  return true;
}

void CadTextWindow::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_list && ::IsWindow(m_list)) {
    ::MoveWindow(m_list, 0, 0, cx, cy, TRUE);
    ::SendMessageW(m_list, LB_SETTOPINDEX, ::SendMessageW(m_list, LB_GETCOUNT, 0, 0) - 1, 0);
  }
}
