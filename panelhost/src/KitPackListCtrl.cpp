/*
 * An owner-drawn list of fixed-height rows. Each row shows an optional checkbox, an icon, a bold
 * name over a brief line, version and size text, a progress bar and two image buttons.
 * LayoutColumns computes the column edges in m_nPos from the client width, right to left.
 * GetPartRect turns a row and part into a scrolled client rectangle, and HitTest, InvalidatePart
 * and OnPaint all share it. The mouse handlers keep hot, selected and pressed row/part pairs; a
 * press captures the mouse, and the release posts a check or button message to the parent. While
 * m_bRedraw is FALSE, scroll-bar and invalidation work is skipped, so callers can batch changes.
 */
#include "KitPackListCtrl.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>

#include "FileUtils.h"
#include "MemoryDC.h"
#include "PanelUtils.h"
#include "SkinInfoHolder.h"

namespace {

// These are skin image paths for CSkinInfoHolder. The checkbox image is read as 8 side-by-side
// frames and the button image as 4.
const wchar_t kRowImage[] = L"List\\RivoRarezav_129.png";
const wchar_t kCheckImage[] = L"Common\\checkbox.bmp";
const wchar_t kButtonImage[] = L"List\\RivoRarezav_163.png";
const wchar_t kProgressImage[] = L"List\\RivoRarezav_222.png";
const wchar_t kMissingIcon[] = L"List\\RivoRarezav_32905.png";

Gdiplus::RectF ToRectF(int x, int y, int w, int h) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), static_cast<Gdiplus::REAL>(w),
                        static_cast<Gdiplus::REAL>(h));
}

}  // namespace

// Defaults live in Reset, so construction and OnDestroy start from the same state.
CKitPackListCtrl::CKitPackListCtrl() { Reset(); }

// m_nPos stays zero until the first OnSize lays out the columns. The two default captions are
// drawn on any row whose own button text is empty.
void CKitPackListCtrl::Reset() {
  m_nRowHeight = 56;
  m_nIconSize = 32;
  m_nIconX = 35;
  for (int& p : m_nPos) p = 0;
  m_nProgressWidth = 150;
  m_nSelRow = m_nHotRow = m_nPressedRow = -1;
  m_nHotPart = m_nPressedPart = PartRow;
  m_bHover = m_bTracking = FALSE;
  m_bRedraw = TRUE;
  m_bHideCheck = m_bHideProgress = m_bHideVersion = m_bHideSize = m_bHideButton1 = m_bHideButton2 = FALSE;
  m_strButton1Default = L"一键升级";
  m_strButton2Default = L"一键升级2";
  m_rows.clear();
}

// Returns the size of one frame of a horizontally stripped image, or 0 x 0 when the skin lacks the
// image. For example, a 320 x 28 image with 4 frames gives 80 x 28. nFrames must not be 0.
CSize CKitPackListCtrl::ImageSize(const wchar_t* lpszImage, int nFrames) const {
  Gdiplus::Image* pImage = CSkinInfoHolder::GetInstance()->GetImage(lpszImage);
  if (!pImage) return CSize(0, 0);
  return CSize(static_cast<int>(pImage->GetWidth()) / nFrames, static_cast<int>(pImage->GetHeight()));
}

int CKitPackListCtrl::ScrollPos() const { return GetSafeHwnd() ? GetScrollPos(SB_VERT) : 0; }

int CKitPackListCtrl::AddItem(LPCTSTR lpszIcon, LPCTSTR lpszName, LPCTSTR lpszBrief, LPCTSTR lpszVersion,
                              LPCTSTR lpszSize) {
  Row row;
  row.strIcon = lpszIcon;
  row.strName = lpszName;
  row.strBrief = lpszBrief;
  row.strVersion = lpszVersion;
  row.strSize = lpszSize;
  m_rows.push_back(row);
  if (m_bRedraw) UpdateScrollBar();
  // Returns the new row's index. The scroll range is updated only while redraw is enabled.
  return GetItemCount() - 1;
}

void CKitPackListCtrl::DeleteAllItems() {
  m_rows.clear();
  // The index state is cleared too, because it would otherwise refer to removed rows.
  m_nSelRow = m_nHotRow = m_nPressedRow = -1;
  m_nHotPart = m_nPressedPart = PartRow;
  m_bHover = m_bTracking = FALSE;
  if (m_bRedraw) UpdateScrollBar();
}

// Rows outside the list read as 0, and the setters below ignore them.
int CKitPackListCtrl::GetCheck(int nRow) const { return ValidRow(nRow) ? m_rows[nRow].bChecked : 0; }

void CKitPackListCtrl::SetCheck(int nRow, int nState) {
  if (!ValidRow(nRow)) return;
  m_rows[nRow].bChecked = nState;
  InvalidatePart(nRow, PartCheck);
}

int CKitPackListCtrl::GetItemData(int nRow) const { return ValidRow(nRow) ? m_rows[nRow].nData : 0; }

void CKitPackListCtrl::SetItemData(int nRow, int nData) {
  if (ValidRow(nRow)) m_rows[nRow].nData = nData;
}

void CKitPackListCtrl::SetProgress(int nRow, int nValue) {
  if (!ValidRow(nRow)) return;
  // The value is stored as given; GetProgressFill scales it to pixels when painting.
  m_rows[nRow].nProgress = nValue;
  InvalidatePart(nRow, PartProgress);
}

void CKitPackListCtrl::SetButtonText(int nRow, LPCTSTR lpszText) {
  if (!ValidRow(nRow)) return;
  m_rows[nRow].strButton1 = lpszText;
  InvalidatePart(nRow, PartButton1);
}

void CKitPackListCtrl::EnableButton(int nRow, BOOL bEnable) {
  if (!ValidRow(nRow)) return;
  m_rows[nRow].bButton1Disabled = !bEnable;
  InvalidatePart(nRow, PartButton1);
}

// Turning redraw back on recomputes the scroll range and repaints everything. This catches up on
// all changes made while it was off.
void CKitPackListCtrl::SetRedrawFlag(BOOL bRedraw) {
  m_bRedraw = bRedraw;
  if (bRedraw) UpdateScrollBar();
}

void CKitPackListCtrl::ShowProgressColumn(BOOL bShow) {
  // Returns early when the state is unchanged. Only the flag and a repaint change here; m_nPos is
  // rebuilt by LayoutColumns from OnSize.
  if (m_bHideProgress == !bShow) return;
  m_bHideProgress = !bShow;
  if (m_bRedraw && GetSafeHwnd()) Invalidate();
}

void CKitPackListCtrl::ShowVersionColumn(BOOL bShow) {
  if (m_bHideVersion == !bShow) return;
  m_bHideVersion = !bShow;
  if (m_bRedraw && GetSafeHwnd()) Invalidate();
}

void CKitPackListCtrl::ShowSecondButtonColumn(BOOL bShow) {
  if (m_bHideButton2 == !bShow) return;
  m_bHideButton2 = !bShow;
  if (m_bRedraw && GetSafeHwnd()) Invalidate();
}

// Edges are built from the right: [4] second button, [3] first button (80 wide), [2] progress
// (170), [1] size (70), [0] version (150). A hidden column takes zero width by copying its right
// neighbour. For example, cx = 800 with every column shown gives 796, 716, 546, 476, 326. The icon
// moves left to x = 10 when the checkbox is hidden.
void CKitPackListCtrl::LayoutColumns(int cx) {
  m_nIconX = m_bHideCheck ? 10 : 35;
  m_nPos[4] = m_bHideButton2 ? cx : cx - 4;
  m_nPos[3] = m_bHideButton1 ? m_nPos[4] : m_nPos[4] - 80;
  m_nPos[2] = m_bHideProgress ? m_nPos[3] : m_nPos[3] - 170;
  m_nPos[1] = m_bHideSize ? m_nPos[2] : m_nPos[2] - 70;
  m_nPos[0] = m_bHideVersion ? m_nPos[1] : m_nPos[1] - 150;
}

void CKitPackListCtrl::OnSize(UINT type, int cx, int cy) {
  // The base handler runs first, so the width passed to the layout is current.
  CWnd::OnSize(type, cx, cy);
  LayoutColumns(cx);
  if (m_bRedraw) UpdateScrollBar();
}

void CKitPackListCtrl::OnDestroy() {
  // Clearing rows on destroy means a recreated window starts empty with default layout.
  Reset();
  CWnd::OnDestroy();
}

CRect CKitPackListCtrl::GetPartRect(int nRow, int nPart) const {
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd()) GetClientRect(&client);
  // The row top is the row's index times the row height, minus the scroll position. The lambda
  // centres a part of the given size vertically in that row.
  int top = nRow * m_nRowHeight - ScrollPos();
  auto centred = [&](int left, CSize size) {
    // For example, with a row height of 56, row 2 at scroll 30 and a 16-pixel-high part: top = 112
    // - 30 = 82, and y = 82 + 20 = 102.
    int y = top + (m_nRowHeight - size.cy) / 2;
    return CRect(left, y, left + size.cx, y + size.cy);
  };
  switch (nPart) {
    case PartCheck:
      return centred(10, ImageSize(kCheckImage, 8));
    case PartButton1:
      return centred(m_nPos[3], ImageSize(kButtonImage, 4));
    case PartButton2:
      return centred(m_nPos[4], ImageSize(kButtonImage, 4));
    case PartIcon:
      return centred(m_nIconX, CSize(m_nIconSize, m_nIconSize));
    case PartProgress: {
      CSize size = ImageSize(kProgressImage, 1);
      return centred(m_nPos[2], CSize(m_nProgressWidth, size.cy));
    }
    default:
      // PartRow, and any part not listed, gives the full-width row.
      return CRect(0, top, client.Width(), top + m_nRowHeight);
  }
}

void CKitPackListCtrl::HitTest(CPoint point, int& nRow, int& nPart) const {
  nRow = -1;
  nPart = PartRow;
  int y = point.y + ScrollPos();
  if (y < 0) return;
  // The row comes from dividing the scrolled y by the row height, and is then confirmed against
  // the row rectangle. The parts are tested as check, button 1, button 2, so a later match
  // overrides an earlier one. The icon and progress are never reported, so they leave PartRow.
  int row = y / m_nRowHeight;
  if (row >= GetItemCount() || !GetPartRect(row, PartRow).PtInRect(point)) return;
  nRow = row;
  if (!m_bHideCheck && GetPartRect(row, PartCheck).PtInRect(point)) nPart = PartCheck;
  if (!m_bHideButton1 && GetPartRect(row, PartButton1).PtInRect(point)) nPart = PartButton1;
  if (!m_bHideButton2 && GetPartRect(row, PartButton2).PtInRect(point)) nPart = PartButton2;
}

void CKitPackListCtrl::InvalidatePart(int nRow, int nPart) {
  // Nothing is invalidated while redraw is off, before the window exists, or for row -1. This lets
  // callers pass a "none" hot or pressed pair. Erase is off because OnPaint fills the background
  // itself.
  if (!m_bRedraw || !GetSafeHwnd() || nRow < 0) return;
  CRect rc = GetPartRect(nRow, nPart);
  InvalidateRect(&rc, FALSE);
}

int CKitPackListCtrl::GetProgressFill(int nRow) const {
  if (!ValidRow(nRow) || m_rows[nRow].nProgressMax <= 0) return 0;
  // Scales progress to the bar width with integer truncation. For example, 30 of 120 at width 150
  // gives 37 pixels. A maximum of 0 or less gives 0.
  return m_rows[nRow].nProgress * m_nProgressWidth / m_rows[nRow].nProgressMax;
}

void CKitPackListCtrl::UpdateScrollBar() {
  if (!GetSafeHwnd()) return;
  CRect rc;
  GetClientRect(&rc);
  int content = m_nRowHeight * GetItemCount();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  // The current scroll info is read first so that the existing position is kept. When the list
  // shrinks, the position is capped at the content height.
  GetScrollInfo(SB_VERT, &si, SIF_ALL);
  if (rc.Height() < content) {
    si.fMask = SIF_RANGE;
    si.nMin = 0;
    si.nMax = content;
    SetScrollInfo(SB_VERT, &si, FALSE);
    si.fMask = SIF_PAGE | SIF_POS;
    si.nPage = static_cast<UINT>(rc.Height());
    if (si.nPos > content) si.nPos = content;
  } else {
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = si.nMax = si.nPos = 0;
  }
  // One call sets either the page and position, or, when everything fits, zero range and position.
  SetScrollInfo(SB_VERT, &si, TRUE);
  Invalidate();
}

void CKitPackListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  // Line steps move by one row height.
  PanelUtils::ScrollByBar(this, code, m_nRowHeight);
  CWnd::OnVScroll(code, pos, bar);
}

BOOL CKitPackListCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  CRect rc;
  GetClientRect(&rc);
  // When every row fits, the wheel message is swallowed (TRUE) without scrolling and without
  // calling the base handler.
  if (m_nRowHeight * GetItemCount() < rc.Height()) return TRUE;
  PanelUtils::ScrollByWheel(this, delta);
  return CWnd::OnMouseWheel(flags, delta, point);
}

void CKitPackListCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, GetSafeHwnd(), 1};
    m_bTracking = ::TrackMouseEvent(&tme);
  }
  int row, part;
  HitTest(point, row, part);
  // Any point in a row makes that row hot. part records whether a checkbox or button is under the
  // pointer, and a change of part alone also repaints.
  if (row != m_nHotRow || part != m_nHotPart) {
    InvalidatePart(m_nHotRow, m_nHotPart);
    m_nHotRow = -1;
    m_nHotPart = PartRow;
    if (row != -1) {
      m_nHotRow = row;
      m_nHotPart = part;
      InvalidatePart(row, part);
    }
  }
  CWnd::OnMouseMove(flags, point);
}

void CKitPackListCtrl::OnMouseLeave() {
  // The leave message ends tracking, so clearing the flag makes the next move ask for it again.
  m_bHover = m_bTracking = FALSE;
  InvalidatePart(m_nHotRow, m_nHotPart);
  m_nHotRow = -1;
  m_nHotPart = PartRow;
}

void CKitPackListCtrl::OnMouseHover(UINT, CPoint) { m_bHover = TRUE; }

void CKitPackListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  int row, part;
  HitTest(point, row, part);
  // A click on any row selects it and repaints the old and new selected rows.
  if (row == -1) return;
  InvalidatePart(m_nSelRow, PartRow);
  m_nSelRow = row;
  InvalidatePart(row, PartRow);
  const Row& r = m_rows[row];
  // Only enabled buttons and a visible, enabled checkbox can be pressed. Capture makes sure
  // OnLButtonUp arrives even when the release happens outside the window.
  bool pressable = (part == PartButton1 && !r.bButton1Disabled) || (part == PartButton2 && !r.bButton2Disabled) ||
                   (part == PartCheck && !r.bCheckDisabled && !m_bHideCheck);
  if (pressable) {
    m_nPressedRow = row;
    m_nPressedPart = part;
    InvalidatePart(row, part);
    SetCapture();
  }
}

void CKitPackListCtrl::OnLButtonUp(UINT flags, CPoint point) {
  ::ReleaseCapture();
  if (m_nPressedRow == -1) return;
  int row = m_nPressedRow, part = m_nPressedPart;
  // The action fires only when the hot pair still equals the pressed pair, so releasing away from
  // the pressed part cancels it. Messages are posted, so the parent handles them after this
  // handler returns.
  if (ValidRow(row) && m_nHotRow == row && m_nHotPart == part) {
    Row& r = m_rows[row];
    CWnd* pParent = GetParent();
    if (part == PartCheck && !r.bCheckDisabled && !m_bHideCheck) {
      // The check toggles here, and the parent receives the row in wParam and the new state in
      // lParam.
      r.bChecked = !r.bChecked;
      if (pParent) pParent->PostMessage(WM_KITLIST_CHECKCHANGED, static_cast<WPARAM>(row), r.bChecked);
    } else if (part == PartButton1 && !r.bButton1Disabled) {
      if (pParent) pParent->PostMessage(WM_KITLIST_BUTTONCLICK, static_cast<WPARAM>(row), 0);
    } else if (part == PartButton2 && !r.bButton2Disabled) {
      if (pParent) pParent->PostMessage(WM_KITLIST_BUTTON2CLICK, static_cast<WPARAM>(row), 0);
    }
  }
  // The pressed part is redrawn in its released frame whether or not an action fired.
  InvalidatePart(row, part);
  m_nPressedRow = -1;
  m_nPressedPart = PartRow;
}

LRESULT CKitPackListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SKIN_CHANGED is answered with 0 and never reaches the default handler.
  if (message == WM_SKIN_CHANGED) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

void CKitPackListCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect clip, client;
  paint.GetClipBox(&clip);
  GetClientRect(&client);
  // All drawing goes to an off-screen DC for the clip box, or the whole client area when that box
  // is empty, and is copied to the screen at scope end.
  CMemoryDC dc(&paint, clip.IsRectEmpty() ? client : clip, FALSE);
  Gdiplus::Graphics g(dc.GetSafeHdc());
  g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF)), black(Gdiplus::Color(0xFF000000)),
      grey(Gdiplus::Color(0xFF808080));
  g.FillRectangle(&white, client.left, client.top, client.Width(), client.Height());
  LOGFONTW lf;
  PanelUtils::GetDefaultUIFont(lf);
  LOGFONTW bold = lf;
  bold.lfWeight = 700;
  bold.lfHeight = -13;
  Gdiplus::Font regular(dc.GetSafeHdc(), &lf), boldFont(dc.GetSafeHdc(), &bold);
  Gdiplus::StringFormat formatA(0x3000), formatB(0x3000);
  formatA.SetAlignment(Gdiplus::StringAlignmentNear);
  formatA.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  formatA.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  formatB.SetAlignment(Gdiplus::StringAlignmentCenter);
  formatB.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  formatB.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  // When the UI font has this face, button captions are drawn 3 pixels lower.
  bool songti = wcscmp(lf.lfFaceName, L"宋体") == 0;
  CSkinInfoHolder* pSkin = CSkinInfoHolder::GetInstance();
  Gdiplus::Image* pRowImage = pSkin->GetImage(kRowImage);
  Gdiplus::Image* pCheck = pSkin->GetImage(kCheckImage);
  Gdiplus::Image* pButton = pSkin->GetImage(kButtonImage);
  Gdiplus::Image* pProgress = pSkin->GetImage(kProgressImage);
  const int h = m_nRowHeight;
  for (int r = 0; r < GetItemCount(); ++r) {
    CRect rowRect = GetPartRect(r, PartRow);
    CRect visible = rowRect, meet;
    // Rows scrolled partly above the top are clamped to 0 before the clip test, and rows that miss
    // the clip box are skipped.
    visible.top = std::max(0L, static_cast<long>(visible.top));
    if (!clip.IsRectEmpty() && !meet.IntersectRect(&visible, &clip)) continue;
    const Row& row = m_rows[r];
    const int t = rowRect.top;
    if (pRowImage) {
      // Selected and hot rows both stretch column 1 of the row image, and other rows use column 0.
      int column = (r == m_nSelRow || r == m_nHotRow) ? 1 : 0;
      g.DrawImage(pRowImage, Gdiplus::Rect(0, t, client.Width(), h), column, 0, 1,
                  static_cast<int>(pRowImage->GetHeight()), Gdiplus::UnitPixel);
    }
    if (!m_bHideCheck && pCheck) {
      // Frames 0 to 3 are normal, hot, pressed and disabled, and being checked adds 4. For
      // example, a checked, hot box uses frame 5 of 8.
      int frame = row.bCheckDisabled ? 3
                  : (r == m_nPressedRow && m_nPressedPart == PartCheck) ? 2
                  : (r == m_nHotRow && m_nHotPart == PartCheck)         ? 1
                                                                        : 0;
      if (row.bChecked) frame += 4;
      int w = static_cast<int>(pCheck->GetWidth() / 8), ih = static_cast<int>(pCheck->GetHeight());
      g.DrawImage(pCheck, Gdiplus::Rect(10, t + (h - ih) / 2, w, ih), w * frame, 0, w, ih, Gdiplus::UnitPixel);
    }
    // The icon path must exist on disk; otherwise the skin's fallback icon is drawn. Bicubic
    // filtering is used only while the icon is scaled to 32 x 32, then nearest-neighbour is
    // restored for the skin strips.
    Gdiplus::Image* pIcon = FileUtils::IsExist(row.strIcon) ? pSkin->GetImage(row.strIcon) : nullptr;
    if (!pIcon) pIcon = pSkin->GetImage(kMissingIcon);
    if (pIcon) {
      g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      g.DrawImage(pIcon, Gdiplus::Rect(m_nIconX, t + (h - 32) / 2, 32, 32));
      g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    }
    // Name and brief fill the space from just after the icon to the version column. The name takes
    // the top half of the row and the brief the bottom half.
    int textWidth = m_nPos[0] - m_nIconX - 40;
    g.DrawString(row.strName, row.strName.GetLength(), &boldFont, ToRectF(m_nIconX + 40, t + 5, textWidth, h / 2),
                 &formatA, &black);
    g.DrawString(row.strBrief, row.strBrief.GetLength(), &regular,
                 ToRectF(m_nIconX + 40, t + h / 2, textWidth, h / 2 - 5), &formatA, &black);
    if (!m_bHideVersion)
      g.DrawString(row.strVersion, row.strVersion.GetLength(), &regular, ToRectF(m_nPos[0], t, m_nPos[1] - m_nPos[0], h),
                   &formatA, &black);
    if (!m_bHideSize)
      g.DrawString(row.strSize, row.strSize.GetLength(), &regular, ToRectF(m_nPos[1], t, m_nPos[2] - m_nPos[1], h),
                   &formatA, &black);
    if (!m_bHideProgress && pProgress) {
      // The progress image holds two strips stacked vertically: the lower half is the empty track
      // and the upper half is the fill. Each strip is drawn as 5-pixel end caps around a stretched
      // middle.
      int H = static_cast<int>(pProgress->GetHeight()) / 2, W = static_cast<int>(pProgress->GetWidth());
      int B = m_nProgressWidth, x = m_nPos[2], y = t + (h - H) / 2, fill = GetProgressFill(r);
      g.DrawImage(pProgress, Gdiplus::Rect(x, y, 5, H), 0, H, 5, H, Gdiplus::UnitPixel);
      g.DrawImage(pProgress, Gdiplus::Rect(x + 5, y, B - 10, H), 5, H, W - 10, H, Gdiplus::UnitPixel);
      g.DrawImage(pProgress, Gdiplus::Rect(x + B - 5, y, 5, H), W - 5, H, 5, H, Gdiplus::UnitPixel);
      // The fill is laid over the track in up to three pieces. For example, with B = 150, a fill
      // of 37 draws a 5-pixel cap plus a 32-pixel middle. A fill of 148 draws a 5-pixel cap, a
      // 140-pixel middle and a 3-pixel right cap.
      if (fill > 0)
        g.DrawImage(pProgress, Gdiplus::Rect(x, y, std::min(fill, 5), H), 0, 0, std::min(fill, 5), H, Gdiplus::UnitPixel);
      if (fill > 5)
        g.DrawImage(pProgress, Gdiplus::Rect(x + 5, y, fill < B - 5 ? fill - 5 : B - 10, H), 5, 0, W - 10, H,
                    Gdiplus::UnitPixel);
      if (fill > B - 5)
        g.DrawImage(pProgress, Gdiplus::Rect(x + B - 5, y, fill - B + 5, H), W - 5, 0, fill - B + 5, H,
                    Gdiplus::UnitPixel);
    }
    auto drawButton = [&](int part, int x, const CString& text, const CString& fallback, BOOL disabled) {
      if (!pButton) return;
      // Frames 0 to 3 are normal, hot, pressed and disabled. The pressed frame applies only while
      // this button is the pressed part.
      int frame = disabled                                           ? 3
                  : (r == m_nPressedRow && m_nPressedPart == part) ? 2
                  : (r == m_nHotRow && m_nHotPart == part)         ? 1
                                                                   : 0;
      int w = static_cast<int>(pButton->GetWidth() / 4), ih = static_cast<int>(pButton->GetHeight());
      int y = t + (h - ih) / 2;
      g.DrawImage(pButton, Gdiplus::Rect(x, y, w, ih), w * frame, 0, w, ih, Gdiplus::UnitPixel);
      // An empty row caption falls back to the control-wide default. The text moves down 2 more
      // pixels while the button is pressed.
      const CString& caption = text.IsEmpty() ? fallback : text;
      int down = (songti ? 3 : 0) + (frame == 2 ? 2 : 0);
      g.DrawString(caption, caption.GetLength(), &regular, ToRectF(x, y + down, w, ih - down), &formatB,
                   disabled ? &grey : &black);
    };
    if (!m_bHideButton1) drawButton(PartButton1, m_nPos[3], row.strButton1, m_strButton1Default, row.bButton1Disabled);
    if (!m_bHideButton2) drawButton(PartButton2, m_nPos[4], row.strButton2, m_strButton2Default, row.bButton2Disabled);
  }
}
