/*
 * Paints and hit-tests a row of fixed-width page buttons and reports presses to the parent window.
 * Pages live in m_pages in the order they were added. OnSize decides how many fit (m_nVisible),
 * and every index-based method clips against ShownCount, so pages past the width are neither drawn
 * nor clickable. Selection and hover are kept as indexes, -1 meaning none. A change invalidates
 * only the affected cells, which OnPaint redraws over the parent's background.
 */
#include "frame/DlgHeader.h"

#include "skin/BackDC.h"
#include "skin/DefaultUIFont.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>

void CDlgHeader::AddPage(LPCWSTR name, LPCWSTR iconImageName) { m_pages.push_back(Page{name, iconImageName}); }

void CDlgHeader::RemoveAllPages() {
  m_pages.clear();
  m_nSelected = m_nHot = -1;
  m_bHoverReported = m_bTracking = FALSE;
  if (GetSafeHwnd()) Invalidate();
}

CString CDlgHeader::GetPageName(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[index].name : CString();
}

// With width 600, m_nVisible is (600-143)/74 = 6, so 4 pages show all 4 and 9 pages show only the
// first 6.
int CDlgHeader::ShownCount() const { return std::min(m_nVisible, GetPageCount()); }

int CDlgHeader::HitTest(CPoint point) const {
  int shown = ShownCount();
  // Only x is tested. x=80 gives (80-3)/74 = 1. Anything at or past 3+74*shown, or left of 3, is
  // -1.
  if (point.x < kLeft || point.x >= kCellWidth * shown + kLeft) return -1;
  int index = (point.x - kLeft) / kCellWidth;
  return index < shown ? index : -1;
}

void CDlgHeader::InvalidateCell(int index) {
  if (index < 0 || !GetSafeHwnd()) return;
  CRect cell = CellRect(index);
  InvalidateRect(&cell, TRUE);
}

void CDlgHeader::SelectPage(int index) {
  // -1 is ignored, so it cannot deselect. Any other index outside the shown range, such as -2 or a
  // hidden page, clears the selection after repainting the old cell.
  if (index == -1 || index == m_nSelected) return;
  if (m_nSelected != -1) InvalidateCell(m_nSelected);
  m_nSelected = -1;
  if (index >= 0 && index < ShownCount()) {
    m_nSelected = index;
    InvalidateCell(index);
  }
}

void CDlgHeader::ClearSelection() {
  // InvalidateCell ignores -1, so this is harmless when nothing is selected.
  InvalidateCell(m_nSelected);
  m_nSelected = -1;
}

void CDlgHeader::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // cx=880 gives 737/74 = 9 buttons. The max keeps a window narrower than the logo space at 0. The
  // selection is not re-clipped here.
  m_nVisible = std::max(0, (cx - kLogoSpace) / kCellWidth);
}

void CDlgHeader::OnPaint() {
  CPaintDC dc(this);
  CMemoryDC memory(&dc, RECT{0, 0, 0, 0});
  CRect clip;
  dc.GetClipBox(&clip);
  CRect client;
  GetClientRect(&client);
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
  if (SkinImagePtr logo = skin->GetImage(L"MainFrame\\logo.png")) g.DrawImage(logo.get(), client.Width() - 140, 7);
  SkinImagePtr hover = skin->GetImage(L"MainFrame\\toolbar_hover.png");
  SkinImagePtr pushed = skin->GetImage(L"MainFrame\\toolbar_pushed.png");
  LOGFONTW lf;
  Gdiplus::Font font(memory.GetSafeHdc(), GetDefaultUIFont(&lf));
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  float labelTop = IsSongTiDefaultFace() ? 58.0f : 56.0f;
  for (int i = 0; i < ShownCount(); ++i) {
    CRect cell = CellRect(i);
    RECT meet{};
    // An empty clip box means the whole band is drawn. Otherwise cells outside the update area are
    // skipped.
    if (!clip.IsRectEmpty() && !::IntersectRect(&meet, &clip, &cell)) continue;
    int x = kLeft + kCellWidth * i;
    // A selected cell shows the pushed image even while it is hot.
    Gdiplus::Image* back = i == m_nSelected ? pushed.get() : i == m_nHot ? hover.get() : nullptr;
    if (back) g.DrawImage(back, x, 0);
    if (SkinImagePtr icon = skin->GetImage(m_pages[i].icon)) g.DrawImage(icon.get(), x + 13, 5);
    g.DrawString(m_pages[i].name, m_pages[i].name.GetLength(), &font,
                 Gdiplus::RectF(static_cast<float>(x), labelTop, 74, 24), &format, &white);
  }
}

void CDlgHeader::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    // Hover time is 1 ms. m_bTracking holds the call's result, so a failed request is retried on
    // the next move.
    m_bTracking = ::TrackMouseEvent(&track);
  }
  int index = HitTest(point);
  if (index != m_nHot) {
    InvalidateCell(m_nHot);
    m_nHot = -1;
    if (index >= 0) {
      m_nHot = index;
      InvalidateCell(index);
    }
  }
  CWnd::OnMouseMove(flags, point);
}

void CDlgHeader::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  int index = HitTest(point);
  CWnd* parent = GetParent();
  if (index < 0) {
    // A press beside the buttons is posted to the parent as a caption press, which lets the main
    // window be dragged from the band.
    if (parent) parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    return;
  }
  // The cell is selected before the parent hears of it. A parent that refuses the page puts the
  // header back, as the main frame does with ClearSelection and SelectPage.
  SelectPage(index);
  if (parent) parent->SendMessage(WM_SELECT_PAGE, static_cast<WPARAM>(index), 0);
}

void CDlgHeader::OnMouseHover(UINT, CPoint) { m_bHoverReported = TRUE; }

void CDlgHeader::OnMouseLeave() {
  // Clearing m_bTracking lets the next move re-arm tracking.
  m_bHoverReported = m_bTracking = FALSE;
  if (m_nHot >= 0) {
    InvalidateCell(m_nHot);
    m_nHot = -1;
  }
}

LRESULT CDlgHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The skin message stops here without reaching the base class. Pictures are fetched from the
  // skin at every paint.
  if (message == WM_SKIN_CHANGED) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}
