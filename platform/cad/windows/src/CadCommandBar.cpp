/*
 * Makes the command line's bar, docked at the frame's bottom with a fixed height, and paints its
 * background in the button-face colour.
 */
#include "CadCommandBar.h"

#include <ui/DC.h>
#include <ui/FrameWnd.h>

bool CadCommandBar::create(CWnd* frame, int height) {
  auto* f = dynamic_cast<CFrameWnd*>(frame);
  if (!f || !f->GetSafeHwnd()) return false;
  m_dwStyle = CBRS_ALIGN_BOTTOM;
  m_sizeDefault = CSize(0, height);
  EnableDocking(CBRS_ALIGN_BOTTOM);
  RECT r{0, 0, 10, height};
  if (!CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r, f, 0xE8F0)) return false;
  f->DockControlBar(this, AFX_IDW_DOCKBAR_BOTTOM);
  return true;
}

// When stretched, the bar asks for a width of 32767; otherwise it asks for the stored default
// width. The height is always the one given to create.
CSize CadCommandBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  return CSize(stretch ? 32767 : m_sizeDefault.cx, m_sizeDefault.cy);
}

BOOL CadCommandBar::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}
