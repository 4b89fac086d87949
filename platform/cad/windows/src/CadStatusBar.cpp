/*
 * Makes and draws the frame's bottom status bar: create docks it with a fixed height,
 * CalcFixedLayout stretches it across the frame, and the paint shows the bar's window text,
 * repainted each time that text is set.
 */
#include "CadStatusBar.h"

#include <ui/DC.h>
#include <ui/FrameWnd.h>
#include <ui/PaintDC.h>
#include <ui/WinGdi.h>

bool CadStatusBar::create(CWnd* frame) {
  auto* f = dynamic_cast<CFrameWnd*>(frame);
  if (!f || !f->GetSafeHwnd()) return false;
  // an etched line along its top edge parts it from the command line
  m_dwStyle = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
  m_sizeDefault = CSize(0, kHeight);
  EnableDocking(CBRS_ALIGN_BOTTOM);
  RECT r{0, 0, 10, kHeight};
  if (!CreateEx(0, nullptr, f->GetMessageText(), WS_CHILD | WS_VISIBLE, r, f, AFX_IDW_STATUS_BAR)) return false;
  f->DockControlBar(this, AFX_IDW_DOCKBAR_BOTTOM);
  return true;
}

CSize CadStatusBar::CalcFixedLayout(BOOL stretch, BOOL) {
  // With stretch, 32767 asks for more width than any frame has, so the bar takes the whole width;
  // the height is always kHeight.
  return CSize(stretch ? 32767 : m_sizeDefault.cx, m_sizeDefault.cy);
}

LRESULT CadStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = CControlBar::WindowProc(message, wParam, lParam);
  // a new message shows at once
  if (message == WM_SETTEXT) Invalidate();
  return r;
}

// OnPaint fills every pixel itself, so nothing is erased first.
BOOL CadStatusBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CadStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  CGdiObject* old = dc.SelectStockObject(DEFAULT_GUI_FONT);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  CRect pane = r;
  pane.DeflateRect(6, 0);
  dc.DrawText(text, &pane, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (old) dc.SelectObject(old);
}
