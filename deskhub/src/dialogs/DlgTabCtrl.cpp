/*
 * Draws and drives the skinned tab strip. Tabs sit side by side, kTabWidth pixels apart from the
 * left, so hit testing and invalidation are plain arithmetic on x. The mouse handlers keep the hot
 * tab in m_nHot and the selection in m_nSelected, and they invalidate only the old and new tab
 * rectangles. OnPaint then redraws the tabs the clip box meets, each from the pushed, hover or
 * normal skin image. A click selects the tab and sends its command id to the parent synchronously.
 */
#include "dialogs/DlgTabCtrl.h"

#include "skin/BackDC.h"
#include "skin/DefaultUIFont.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>

// Only x matters, so any y inside the window counts. With three tabs, x = 200 gives 200 / 86 = 2,
// and any x of 258 or more gives -1.
int CDlgTabCtrl::HitTest(CPoint point) const {
  if (point.x < 0 || point.x >= kTabWidth * GetTabCount()) return -1;
  return point.x / kTabWidth;
}

void CDlgTabCtrl::InvalidateTab(int index) {
  if (index < 0 || !GetSafeHwnd()) return;
  // The rectangle is that tab's 86-pixel slot with a fixed height of 26, the same default height
  // OnPaint uses without a pushed image.
  CRect r(kTabWidth * index, 0, kTabWidth * (index + 1), 26);
  InvalidateRect(&r, TRUE);
}

void CDlgTabCtrl::SelectTab(int index) {
  // -1 leaves the selection as it is rather than clearing it. An index past the end clears it,
  // because m_nSelected is reset before the range test.
  if (index == -1 || index == m_nSelected) return;
  InvalidateTab(m_nSelected);
  m_nSelected = -1;
  if (index >= 0 && index < GetTabCount()) {
    m_nSelected = index;
    InvalidateTab(index);
  }
}

void CDlgTabCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect clip;
  dc.GetClipBox(&clip);
  CMemoryDC memory(&dc, RECT{0, 0, 0, 0});
  // The parent's background goes down first so that transparent parts of the tab images show it.
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
  SkinImagePtr normal = skin->GetImage(L"Common\\tab_normal.png");
  SkinImagePtr hover = skin->GetImage(L"Common\\tab_hover.png");
  SkinImagePtr pushed = skin->GetImage(L"Common\\tab_pushed.png");
  LOGFONTW lf;
  Gdiplus::Font font(memory.GetSafeHdc(), GetDefaultUIFont(&lf));
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush selected(Gdiplus::Color(0xFF000000));
  Gdiplus::SolidBrush other(Gdiplus::Color(0xFF191970));
  float top = IsSongTiDefaultFace() ? 9.0f : 7.0f;
  // The pushed image's size sets each tab's drawn and clip-tested rectangle; without that image
  // the rectangle is 86 by 26.
  int pw = pushed ? static_cast<int>(pushed->GetWidth()) : kTabWidth;
  int ph = pushed ? static_cast<int>(pushed->GetHeight()) : 26;
  for (int i = 0; i < GetTabCount(); ++i) {
    int x = kTabWidth * i;
    CRect r(x, 0, x + pw, ph);
    RECT meet{};
    // An empty clip box redraws every tab; otherwise tabs that miss the clip box are skipped.
    if (!clip.IsRectEmpty() && !::IntersectRect(&meet, &clip, &r)) continue;
    // Selected wins over hot, so hovering the selected tab keeps it pushed.
    Gdiplus::Image* image = i == m_nSelected ? pushed.get() : i == m_nHot ? hover.get() : normal.get();
    if (image) g.DrawImage(image, x, 0);
    const CString& caption = m_tabs[i].caption;
    g.DrawString(caption, caption.GetLength(), &font, Gdiplus::RectF(static_cast<float>(x), top, 86, 26), &format,
                 i == m_nSelected ? &selected : &other);
  }
}

void CDlgTabCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    // Hover and leave notices are requested once, with a hover time of 1 millisecond. OnMouseLeave
    // clears m_bTracking so that the next move asks again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    m_bTracking = ::TrackMouseEvent(&track);
  }
  int index = HitTest(point);
  if (index != m_nHot) {
    InvalidateTab(m_nHot);
    m_nHot = index;
    InvalidateTab(index);
  }
  CWnd::OnMouseMove(flags, point);
}

void CDlgTabCtrl::OnLButtonDown(UINT flags, CPoint point) {
  int index = HitTest(point);
  if (index < 0) {
    CWnd::OnLButtonDown(flags, point);
    return;
  }
  // The strip selects the tab before the parent hears the command, so the parent already sees the
  // new selection. A click on the tab that is already selected still sends its command.
  SelectTab(index);
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(m_tabs[index].commandId), 0);
}

void CDlgTabCtrl::OnMouseLeave() {
  // Leaving ends tracking, so the next mouse move re-arms it; the hot tab is repainted as normal.
  m_bHoverReported = m_bTracking = FALSE;
  InvalidateTab(m_nHot);
  m_nHot = -1;
}

LRESULT CDlgTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Skin changes are answered here and not passed on to the default handling.
  if (message == WM_SKIN_CHANGED) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}
