/*
 * Draws and drives an owner-drawn, vertically scrolled list of named groups, each shown as a
 * header row followed by its item rows, every row kRowHeight tall. AddGroup and AddItem fill
 * m_groups. GetGroupRect and GetItemRect turn indexes into client rectangles shifted by the scroll
 * position, and HitTest, InvalidateItem and OnPaint all use them, so layout lives in one place.
 * Hover and selection are stored as group/item index pairs; the mouse handlers update them and
 * invalidate only the old and new rows. A click on an item selects it and sends its command id to
 * the parent as WM_COMMAND.
 */
#include "DlgTreeList.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>

#include "MemoryDC.h"
#include "PanelUtils.h"
#include "SkinInfoHolder.h"

namespace {

// DrawString needs a float layout rectangle, so the integer row geometry is widened here.
Gdiplus::RectF LayoutRect(int x, int y, int w, int h) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), static_cast<Gdiplus::REAL>(w),
                        static_cast<Gdiplus::REAL>(h));
}

}  // namespace

// Returns the new group's index. Passing FALSE for bUpdateScrollBar lets a caller add many groups
// and refresh the scroll range once at the end.
int CDlgTreeList::AddGroup(LPCTSTR lpszName, BOOL bUpdateScrollBar) {
  Group group;
  group.strName = lpszName;
  m_groups.push_back(group);
  if (bUpdateScrollBar) UpdateScrollBar();
  return static_cast<int>(m_groups.size()) - 1;
}

// An out-of-range group adds nothing and returns -1. Otherwise the result is the item's index
// within its group, not a list-wide index.
int CDlgTreeList::AddItem(int nGroup, LPCTSTR lpszText, int nCommandId, BOOL bUpdateScrollBar) {
  if (nGroup < 0 || nGroup >= GetGroupCount()) return -1;
  m_groups[nGroup].items.push_back(Item{lpszText, nCommandId});
  if (bUpdateScrollBar) UpdateScrollBar();
  return static_cast<int>(m_groups[nGroup].items.size()) - 1;
}

// The selected and hot indexes are reset as well, because they would otherwise point into groups
// that no longer exist. The scroll bar is refreshed only once the window exists.
void CDlgTreeList::RemoveAll() {
  m_groups.clear();
  m_nSelItem = m_nHotItem = m_nSelGroup = m_nHotGroup = -1;
  if (GetSafeHwnd()) UpdateScrollBar();
}

// Each group takes one header row plus one row per item. For example, with a row height of 32,
// groups of 2 and 3 items give 32*3 + 32*4 + 1 = 225.
int CDlgTreeList::GetContentHeight() const {
  int height = 0;
  for (const Group& group : m_groups) height += kRowHeight * (static_cast<int>(group.items.size()) + 1);
  return height + 1;
}

// Returns 0 before the window exists, so the rectangle helpers also work on a control that has not
// been created yet.
int CDlgTreeList::ScrollPos() const { return GetSafeHwnd() ? GetScrollPos(SB_VERT) : 0; }

// Starts at minus the scroll position and adds the heights of all earlier groups, so the rectangle
// is in client coordinates and may lie above 0 or below the client area. An index at or past the
// group count gives a header-only rectangle placed after the last group.
CRect CDlgTreeList::GetGroupRect(int nGroup) const {
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd()) GetClientRect(&client);
  int top = -ScrollPos();
  for (int g = 0; g < nGroup && g < GetGroupCount(); ++g)
    top += kRowHeight * (static_cast<int>(m_groups[g].items.size()) + 1);
  int rows = nGroup < GetGroupCount() ? static_cast<int>(m_groups[nGroup].items.size()) : 0;
  return CRect(client.left, top, client.right, top + kRowHeight * (rows + 1));
}

// Item rows follow the group header, so item 0 starts one row below the group's top. The rectangle
// comes from arithmetic alone, so callers pass an nItem that exists in the group.
CRect CDlgTreeList::GetItemRect(int nGroup, int nItem) const {
  CRect group = GetGroupRect(nGroup);
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd()) GetClientRect(&client);
  int top = group.top + kRowHeight * (nItem + 1);
  return CRect(0, top, client.Width(), top + kRowHeight);
}

// Only the first group whose rectangle holds the point is examined, and a point on its header
// leaves nItem at -1. The row is computed first and then confirmed against GetItemRect. For
// example, with a row height of 32 and the group top at 100, y = 180 gives (180 - 100 - 32) / 32 =
// 1.
void CDlgTreeList::HitTest(CPoint point, int& nGroup, int& nItem) const {
  nGroup = nItem = -1;
  for (int g = 0; g < GetGroupCount(); ++g) {
    CRect rc = GetGroupRect(g);
    if (!rc.PtInRect(point)) continue;
    nGroup = g;
    if (point.y >= rc.top + kRowHeight) {
      int row = (point.y - rc.top - kRowHeight) / kRowHeight;
      if (row < static_cast<int>(m_groups[g].items.size()) && GetItemRect(g, row).PtInRect(point)) nItem = row;
    }
    return;
  }
}

// Negative indexes, including the -1 used for "none", are ignored. This lets callers pass the old
// hot or selected pair without checking it first.
void CDlgTreeList::InvalidateItem(int nGroup, int nItem, BOOL bErase) {
  if (nGroup < 0 || nItem < 0 || !GetSafeHwnd()) return;
  CRect rc = GetItemRect(nGroup, nItem);
  InvalidateRect(&rc, bErase);
}

// Reselecting the current item does nothing. The old selection is invalidated with erase before it
// is cleared. The new pair is stored only when it lies inside the lists; otherwise the control
// ends up with no selection.
void CDlgTreeList::SelectItem(int nGroup, int nItem) {
  if (nGroup == -1 || nItem == -1) return;
  if (nGroup == m_nSelGroup && nItem == m_nSelItem) return;
  InvalidateItem(m_nSelGroup, m_nSelItem, TRUE);
  m_nSelGroup = m_nSelItem = -1;
  if (nGroup < GetGroupCount() && nItem < static_cast<int>(m_groups[nGroup].items.size())) {
    m_nSelGroup = nGroup;
    m_nSelItem = nItem;
    InvalidateItem(nGroup, nItem);
  }
}

// The range is the full content height and the page is the client height, so the thumb can move
// until the last row reaches the bottom. The range is set without a redraw and the page with one,
// so the bar repaints once. When everything fits, min, max and position all go to 0, which hides
// the bar and makes ScrollPos return 0.
void CDlgTreeList::UpdateScrollBar() {
  if (!GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  int content = GetContentHeight();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  if (rc.Height() < content) {
    si.fMask = SIF_RANGE;
    si.nMin = 0;
    si.nMax = content;
    SetScrollInfo(SB_VERT, &si, FALSE);
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(rc.Height());
    SetScrollInfo(SB_VERT, &si, TRUE);
  } else {
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = si.nMax = si.nPos = 0;
    SetScrollInfo(SB_VERT, &si, TRUE);
  }
  Invalidate();
}

// Whether scrolling is needed depends on the client height, so the range is recomputed on every
// resize.
void CDlgTreeList::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  UpdateScrollBar();
}

void CDlgTreeList::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  // Passes a step of 1 to the shared helper; the kit list passes its row height instead.
  PanelUtils::ScrollByBar(this, code, 1);
  CWnd::OnVScroll(code, pos, bar);
}

BOOL CDlgTreeList::OnMouseWheel(UINT flags, short delta, CPoint point) {
  PanelUtils::ScrollByWheel(this, delta);
  return CWnd::OnMouseWheel(flags, delta, point);
}

void CDlgTreeList::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    // Hover and leave notifications are requested only once. m_bTracking stays set until
    // OnMouseLeave clears it, because a request ends after its leave message arrives.
    TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, GetSafeHwnd(), 1};
    m_bTracking = ::TrackMouseEvent(&tme);
  }
  int group, item;
  HitTest(point, group, item);
  // Hot state changes only when the hit target differs. A point on a header or outside every item
  // leaves nothing hot.
  if (group != m_nHotGroup || item != m_nHotItem) {
    InvalidateItem(m_nHotGroup, m_nHotItem);
    m_nHotGroup = m_nHotItem = -1;
    if (group != -1 && item != -1) {
      m_nHotGroup = group;
      m_nHotItem = item;
      InvalidateItem(group, item);
    }
  }
  CWnd::OnMouseMove(flags, point);
}

void CDlgTreeList::OnMouseLeave() {
  // The leave message ends tracking, so the flag is cleared and the next move asks for it again.
  m_bTracking = m_bHover = FALSE;
  InvalidateItem(m_nHotGroup, m_nHotItem);
  m_nHotGroup = m_nHotItem = -1;
}

void CDlgTreeList::OnMouseHover(UINT, CPoint) { m_bHover = TRUE; }

void CDlgTreeList::OnLButtonDown(UINT flags, CPoint point) {
  // Focus is taken first so that keyboard input reaches this control.
  SetFocus();
  int group, item;
  HitTest(point, group, item);
  if (group != -1 && item != -1) {
    // The command id is read before SelectItem. The parent receives it with a zero lParam even
    // when the item was already selected.
    int id = m_groups[group].items[item].nCommandId;
    SelectItem(group, item);
    if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
  }
  CWnd::OnLButtonDown(flags, point);
}

LRESULT CDlgTreeList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SKIN_CHANGED is answered with 0 here and never reaches the default handler.
  if (message == WM_SKIN_CHANGED) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

void CDlgTreeList::OnPaint() {
  CPaintDC paint(this);
  CRect clip, client;
  paint.GetClipBox(&clip);
  GetClientRect(&client);
  // Drawing goes to an off-screen DC covering only the clip box, or the whole client area when
  // that box is empty. The DC is copied to the screen when it leaves scope at the end of OnPaint.
  CMemoryDC dc(&paint, clip.IsRectEmpty() ? client : clip, FALSE);
  PanelUtils::DrawParentBackground(this, &dc);
  CSkinInfoHolder* pSkin = CSkinInfoHolder::GetInstance();
  Gdiplus::Image* pBack = pSkin->GetImage(L"Template\\RivoRarezav_263.png");
  Gdiplus::Image* pIcon = pSkin->GetImage(L"Template\\RivoRarezav_872.png");
  Gdiplus::Image* pLine = pSkin->GetImage(L"Template\\RivoRarezav_112.png");
  Gdiplus::Image* pMarker = pSkin->GetImage(L"Template\\RivoRarezav_878.png");
  Gdiplus::Graphics g(dc.GetSafeHdc());
  g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  LOGFONTW lf;
  PanelUtils::GetDefaultUIFont(lf);
  wcscpy(lf.lfFaceName, L"宋体");
  LOGFONTW bold = lf;
  bold.lfWeight = 700;
  Gdiplus::Font regularFont(dc.GetSafeHdc(), &lf), boldFont(dc.GetSafeHdc(), &bold);
  Gdiplus::StringFormat format(0x1000);
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush grey(Gdiplus::Color(0xFF454545)), white(Gdiplus::Color(0xFFFFFFFF));
  for (int gi = 0; gi < GetGroupCount(); ++gi) {
    CRect rc = GetGroupRect(gi);
    // The header strip stretches column 0 of the back image, 1 pixel wide and 32 high, across the
    // client width.
    if (pBack) g.DrawImage(pBack, Gdiplus::Rect(rc.left, rc.top, client.Width(), kRowHeight), 0, 0, 1, 32, Gdiplus::UnitPixel);
    if (pIcon) g.DrawImage(pIcon, rc.left + 16, rc.top + 7);
    if (pLine) {
      Gdiplus::TextureBrush texture(pLine);
      // A texture brush tiles the line image along a 2-pixel band at offset 30 inside the header
      // row.
      g.FillRectangle(&texture, rc.left, rc.top + 30, client.Width(), 2);
    }
    const CString& name = m_groups[gi].strName;
    g.DrawString(name, name.GetLength(), &boldFont, LayoutRect(rc.left + 48, rc.top, 600, kRowHeight), &format, &grey);
    for (int i = 0; i < static_cast<int>(m_groups[gi].items.size()); ++i) {
      CRect row = GetItemRect(gi, i);
      CRect visible = row;
      // Rows scrolled partly above the top are clamped to 0 before the clip test. Rows whose
      // visible part misses the clip box are skipped.
      visible.top = std::max(0L, static_cast<long>(visible.top));
      CRect meet;
      if (!clip.IsRectEmpty() && !meet.IntersectRect(&visible, &clip)) continue;
      bool selected = gi == m_nSelGroup && i == m_nSelItem;
      // The state is 2 when selected, 1 when hot and 0 otherwise. The selected state wins over
      // hot.
      int state = selected ? 2 : (gi == m_nHotGroup && i == m_nHotItem) ? 1 : 0;
      if (pBack) {
        int h = static_cast<int>(pBack->GetHeight());
        // The row background stretches the 1-pixel column at x = state of the back image. The
        // selected row also gets a bold white caption.
        g.DrawImage(pBack, Gdiplus::Rect(0, row.top, client.Width(), h), state, 0, 1, h, Gdiplus::UnitPixel);
      }
      if (pMarker) {
        // The marker image holds three frames side by side. For example, a 42-pixel-wide image
        // gives 14-pixel frames, and state 2 reads from x = 28.
        int w = static_cast<int>(pMarker->GetWidth() / 3), h = static_cast<int>(pMarker->GetHeight());
        g.DrawImage(pMarker, Gdiplus::Rect(16, row.top + 12, w, h), w * state, 0, w, h, Gdiplus::UnitPixel);
      }
      const CString& text = m_groups[gi].items[i].strText;
      g.DrawString(text, text.GetLength(), selected ? &boldFont : &regularFont, LayoutRect(36, row.top, 600, kRowHeight),
                   &format, selected ? &white : &grey);
    }
  }
}
