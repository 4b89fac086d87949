/*
 * Owner-draws a scrollable grid of skin thumbnails, kColumns cells per row, followed by one extra
 * "add" cell at index Count(). A custom scroll bar on the right edge supplies the vertical offset
 * that CellRect and HitTest both apply. The mouse drives the hot cell, while the selected cell is
 * set through SelectEntry. A click sends WM_COMMAND to the parent with the entry's command id, or
 * kAddCommand for the add cell. Skin images are fetched again on WM_SKIN_CHANGED.
 */
#include "chooser/DlgSkinList.h"

#include "skin/BackDC.h"
#include "skin/DefaultUIFont.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/PaintDC.h>

#include <algorithm>

int CDlgSkinList::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  // The bar covers the rightmost kBarWidth pixels; painting and InvalidateGrid keep the grid out
  // of that strip.
  m_scrollBar.CreateBar(this, CRect(client.right - kBarWidth, 0, client.right, client.bottom), this);
  FetchImages();
  return 0;
}

void CDlgSkinList::FetchImages() {
  CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
  m_pFrame = skin->GetImage(L"MainFrame\\Skin_Back2.png");
  m_pMark = skin->GetImage(L"MainFrame\\IconOK.png");
  m_pAdd = skin->GetImage(L"MainFrame\\AddSkin.png");
}

int CDlgSkinList::AddEntry(const CString& name, const CString& thumbnailPath, int commandId) {
  SkinListEntry entry;
  entry.name = name;
  entry.thumbnailPath = thumbnailPath;
  entry.commandId = commandId;
  // The thumbnail is loaded once, here; if loading gives no image, painting skips it.
  entry.thumbnail.reset(Gdiplus::Image::FromFile(thumbnailPath));
  m_entries.push_back(std::move(entry));
  if (GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    // The scroll range is the content height minus the visible height, or 0 when everything fits,
    // in which case the bar is hidden.
    bool scrolls = ContentHeight() > client.Height();
    m_scrollBar.m_nRange = scrolls ? ContentHeight() - client.Height() : 0;
    m_scrollBar.ShowWindow(scrolls ? SW_SHOW : SW_HIDE);
  }
  return Count() - 1;
}

CRect CDlgSkinList::CellRect(int index) const {
  int scroll = m_scrollBar.GetSafeHwnd() ? m_scrollBar.m_nPos : 0;
  // Cells fill row by row; with three columns, index 5 would land in column 2 of row 1.
  int x = kCellWidth * (index % kColumns);
  int y = kRowHeight * (index / kColumns) - scroll;
  return CRect(x, y, x + kCellWidth, y + kRowHeight);
}

void CDlgSkinList::InvalidateCell(int index) {
  // -1, meaning no hot or selected cell, repaints nothing.
  if (index < 0 || !GetSafeHwnd()) return;
  CRect cell = CellRect(index);
  InvalidateRect(&cell, TRUE);
}

void CDlgSkinList::InvalidateGrid() {
  CRect client;
  GetClientRect(&client);
  client.right -= kBarWidth;
  InvalidateRect(&client, TRUE);
}

void CDlgSkinList::SelectEntry(int index) {
  // -1 and the current index return at once; any other index outside the accepted range leaves
  // nothing selected.
  if (index == -1 || index == m_nSelected) return;
  InvalidateCell(m_nSelected);
  m_nSelected = -1;
  if (index >= 0 && index <= Count()) {
    m_nSelected = index;
    InvalidateCell(index);
  }
}

void CDlgSkinList::EnsureSelectedVisible() {
  CRect client;
  GetClientRect(&client);
  if (m_nSelected < 0 || ContentHeight() <= client.Height()) return;
  // Scrolls the selected row to the top, capped at the largest scroll offset.
  m_scrollBar.m_nPos = std::min(ContentHeight() - client.Height(), kRowHeight * (m_nSelected / kColumns));
  m_scrollBar.PlaceThumb();
}

int CDlgSkinList::HitTest(CPoint point) const {
  if (point.x >= kCellWidth * kColumns) return -1;
  int column = point.x % kCellWidth;
  // Only x offsets 6 to 102 inside a cell count, which matches the 97-pixel thumbnail drawn at +6.
  if (column <= 5 || column >= 103) return -1;
  int y = point.y + (m_scrollBar.GetSafeHwnd() ? m_scrollBar.m_nPos : 0);
  if (y < 0) return -1;
  int row = y % kRowHeight;
  // Only y offsets 2 to 63 inside a row count, which matches the thumbnail drawn at +2 with a
  // height of 62.
  if (row <= 1 || row >= 64) return -1;
  int index = point.x / kCellWidth + kColumns * (y / kRowHeight);
  // An index equal to Count() is the add cell.
  return index <= Count() ? index : -1;
}

void CDlgSkinList::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect clip;
  dc.GetClipBox(&clip);
  // While the bar is shown, the clip is narrowed so the grid is not painted under it.
  if (ContentHeight() > client.Height() && clip.right >= client.right) clip.right -= kBarWidth;
  CMemoryDC memory(&dc, clip);
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  LOGFONTW lf;
  Gdiplus::Font font(memory.GetSafeHdc(), GetDefaultUIFont(&lf));
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  // The frame image holds three equal states side by side (normal, hot, selected); its top 10 rows
  // are skipped.
  int fw = m_pFrame ? static_cast<int>(m_pFrame->GetWidth()) / 3 : 0;
  int fh = m_pFrame ? static_cast<int>(m_pFrame->GetHeight()) - 10 : 0;
  auto drawName = [&](const CString& text, const CRect& cell) {
    g.DrawString(text, text.GetLength(), &font,
                 Gdiplus::RectF(static_cast<float>(cell.left), static_cast<float>(cell.top + 64), 109, 26), &format,
                 &white);
  };
  for (int k = 0; k < Count(); ++k) {
    CRect cell = CellRect(k);
    CRect test = cell;
    test.top = std::max<LONG>(test.top, 0);
    RECT meet{};
    // Cells outside the clip box are skipped; the top is clamped at 0 so a row scrolled partly off
    // still counts.
    if (!clip.IsRectEmpty() && !::IntersectRect(&meet, &clip, &test)) continue;
    // Hot wins over selected when the mouse is over the selected cell.
    int source = k == m_nHot ? fw : k == m_nSelected ? 2 * fw : 0;
    if (m_pFrame)
      g.DrawImage(m_pFrame.get(), Gdiplus::Rect(cell.left, cell.top, fw, fh), source, 10, fw, fh, Gdiplus::UnitPixel);
    if (m_entries[k].thumbnail)
      g.DrawImage(m_entries[k].thumbnail.get(), Gdiplus::Rect(cell.left + 6, cell.top + 2, 97, 62), 0, 0, 97, 62,
                  Gdiplus::UnitPixel);
    if (k == m_nSelected && m_pMark)
      g.DrawImage(m_pMark.get(), Gdiplus::Rect(cell.left + 75, cell.top + 5, 23, 23), 0, 0, 23, 23,
                  Gdiplus::UnitPixel);
    drawName(m_entries[k].name, cell);
  }
  CRect add = CellRect(Count());
  if (m_pAdd) {
    // The add image has two halves, normal and hot; it reuses the frame's height fh.
    int aw = static_cast<int>(m_pAdd->GetWidth()) / 2;
    int source = Count() == m_nHot ? aw : 0;
    g.DrawImage(m_pAdd.get(), Gdiplus::Rect(add.left, add.top, aw, fh), source, 0, aw, fh, Gdiplus::UnitPixel);
  }
  drawName(L"添加更多", add);
}

void CDlgSkinList::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    // Tracking is armed once and re-armed after each leave.
    m_bTracking = ::TrackMouseEvent(&track);
  }
  int index = HitTest(point);
  // Only the cell that lost the hot state and the one that gained it are repainted.
  if (index != m_nHot) {
    InvalidateCell(m_nHot);
    m_nHot = index;
    InvalidateCell(index);
  }
  CWnd::OnMouseMove(flags, point);
}

void CDlgSkinList::OnLButtonDown(UINT flags, CPoint point) {
  int index = HitTest(point);
  CWnd* parent = GetParent();
  if (index >= 0 && index < Count()) {
    // Marked by the parent once the skin has loaded.
    if (parent) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(m_entries[index].commandId), 0);
    return;
  }
  // The add cell goes to the parent as its own command.
  if (index == Count()) {
    if (parent) parent->SendMessage(WM_COMMAND, kAddCommand, 0);
    return;
  }
  CWnd::OnLButtonDown(flags, point);
}

BOOL CDlgSkinList::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // Wheel forward (positive delta) scrolls up; the result is clamped to 0..range, so position 50
  // with delta 120 becomes 0.
  m_scrollBar.m_nPos = std::clamp(m_scrollBar.m_nPos - delta, 0, std::max(m_scrollBar.m_nRange, 0));
  m_scrollBar.PlaceThumb();
  m_scrollBar.Invalidate();
  InvalidateGrid();
  return CWnd::OnMouseWheel(flags, delta, point);
}

void CDlgSkinList::OnMouseHover(UINT, CPoint) { m_bHoverReported = TRUE; }

void CDlgSkinList::OnMouseLeave() {
  // Clearing the flag makes the next mouse move arm tracking again.
  m_bHoverReported = m_bTracking = FALSE;
  InvalidateCell(m_nHot);
  m_nHot = -1;
}

BOOL CDlgSkinList::PreTranslateMessage(MSG* msg) {
  // The scroll bar sees each message first and may consume it.
  if (m_scrollBar.PreTranslateMessage(msg)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CDlgSkinList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_CHANGED) {
    FetchImages();
    return 0;
  }
  if (message == WM_VSCROLL) {
    // A scroll repaints the whole grid and takes the focus before normal handling.
    InvalidateGrid();
    SetFocus();
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
