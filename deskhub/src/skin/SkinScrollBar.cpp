/*
 * Implements a skinned vertical scroll bar that drives another window by sending it WM_VSCROLL.
 * The thumb is half the client height; PlaceThumb maps the position to the thumb's top and
 * PositionFromThumb maps back, while drags, track clicks and the Up, Down, Home and End keys
 * change one, derive the other and tell the target. Painting goes through an off-screen DC over
 * the published parent background, and m_rcThumb, recorded while drawing, is what the hover tests
 * use.
 */
#include "skin/SkinScrollBar.h"

#include "skin/BackDC.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>

#include <algorithm>

namespace {

// An image in three vertical slices with 5-pixel caps.
void DrawSlices(Gdiplus::Graphics& g, Gdiplus::Image* image, int left, int top, int width, int height) {
  if (!image || height <= 0) return;
  int iw = static_cast<int>(image->GetWidth());
  int ih = static_cast<int>(image->GetHeight());
  g.DrawImage(image, Gdiplus::Rect(left, top, width, 5), 0, 0, iw, 5, Gdiplus::UnitPixel);
  if (height > 10)
    g.DrawImage(image, Gdiplus::Rect(left, top + 5, width, height - 10), 0, 5, iw, 1, Gdiplus::UnitPixel);
  g.DrawImage(image, Gdiplus::Rect(left, top + height - 5, width, 5), 0, ih - 5, iw, 5, Gdiplus::UnitPixel);
}

}  // namespace

CSkinScrollBar::~CSkinScrollBar() {
  if (m_hCursor) ::DestroyCursor(m_hCursor);
}

BOOL CSkinScrollBar::CreateBar(CWnd* target, const RECT& rect, CWnd* parent) {
  m_pTarget = target;
  LPCWSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
  if (!Create(cls, L"", WS_CHILD | WS_VISIBLE | 0x101, rect, parent, kId)) return FALSE;
  // The client rectangle is cached before placing the thumb, which reads its height.
  GetClientRect(&m_rcClient);
  PlaceThumb();
  return TRUE;
}

void CSkinScrollBar::PlaceThumb() {
  if (!GetSafeHwnd()) return;
  int height = m_rcClient.Height();
  m_nThumbHeight = height / 2;
  // Without a range nothing scrolls and the thumb stays at the top.
  double top = m_nRange > 0 ? static_cast<double>(height - m_nThumbHeight) / m_nRange * m_nPos + 0.5 : 0;
  // With height 200, range 50 and position 25: thumb 100, top 100 / 50 * 25 + 0.5 = 50.
  m_nThumbTop = std::clamp(static_cast<int>(top), 0, m_nThumbHeight);
  RepaintNow();
}

void CSkinScrollBar::PositionFromThumb() {
  m_nThumbTop = std::clamp(m_nThumbTop, 0, m_nThumbHeight);
  int track = m_rcClient.Height() - m_nThumbHeight;
  // The inverse: track 100, top 50 and range 50 give position 25; the result is clamped to
  // 0..range.
  double pos = track > 0 ? static_cast<double>(m_nRange) / track * m_nThumbTop + 0.5 : 0;
  m_nPos = std::clamp(static_cast<int>(pos), 0, std::max(m_nRange, 0));
}

void CSkinScrollBar::Tell(WPARAM code) {
  if (!m_pTarget || !::IsWindow(m_pTarget->GetSafeHwnd())) return;
  // Thumb tracking carries the position in the high word, cut to 16 bits; line codes carry none.
  WPARAM w = code == SB_THUMBTRACK ? (static_cast<WPARAM>(LOWORD(m_nPos)) << 16) | SB_THUMBTRACK : code;
  m_pTarget->SendMessage(WM_VSCROLL, w, reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinScrollBar::Draw(CDC* dc) {
  CMemoryDC memory(dc, m_rcClient);
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
  SkinImagePtr track = skin->GetImage(L"MainFrame\\Dragbar_HBack.png");
  SkinImagePtr thumb = skin->GetImage(L"MainFrame\\Dragbar_HBar.png");
  DrawSlices(g, track.get(), m_rcClient.left, m_rcClient.top, m_rcClient.Width(), m_rcClient.Height());
  // Recorded for the hover tests in OnMouseMove, OnLButtonUp and OnTimer.
  m_rcThumb = CRect(m_rcClient.left, m_rcClient.top + m_nThumbTop, m_rcClient.right,
                    m_rcClient.top + m_nThumbTop + m_nThumbHeight);
  DrawSlices(g, thumb.get(), m_rcThumb.left, m_rcThumb.top, m_rcThumb.Width(), m_rcThumb.Height());
}

void CSkinScrollBar::RepaintNow() {
  if (!GetSafeHwnd()) return;
  // Paints at once rather than waiting for WM_PAINT, so the thumb keeps up with a drag.
  CDC* dc = GetDC();
  if (!dc) return;
  Draw(dc);
  ReleaseDC(dc);
}

void CSkinScrollBar::OnPaint() {
  CPaintDC dc(this);
  Draw(&dc);
}

void CSkinScrollBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  GetClientRect(&m_rcClient);
  PlaceThumb();
}

void CSkinScrollBar::OnLButtonDown(UINT flags, CPoint point) {
  SetCapture();
  SetFocus();
  m_bPressed = TRUE;
  m_nLastY = point.y;
  CRect thumb(0, m_nThumbTop, m_rcClient.Width(), m_nThumbTop + m_nThumbHeight);
  if (!thumb.PtInRect(point)) {
    // A press on the track centres the thumb under the cursor and moves the position there.
    m_nThumbTop = point.y - m_nThumbHeight / 2;
    PositionFromThumb();
    RepaintNow();
    Tell(SB_THUMBTRACK);
  }
  Invalidate();
  CWnd::OnLButtonDown(flags, point);
}

void CSkinScrollBar::OnMouseMove(UINT flags, CPoint point) {
  BOOL hover = m_rcThumb.PtInRect(point);
  // Any move while the button is down counts as a drag, moving the thumb by the vertical change
  // since the last message.
  if (m_bPressed) m_bDragging = TRUE;
  if (m_bDragging) {
    m_nThumbTop += point.y - m_nLastY;
    m_nLastY = point.y;
    PositionFromThumb();
    Tell(SB_THUMBTRACK);
    RepaintNow();
  }
  if (hover != m_bHover) {
    m_bHover = hover;
    Invalidate();
    // Polled every 50 ms, since no leave notice is requested; OnTimer clears the hover once the
    // cursor is off the thumb.
    SetTimer(kHoverTimer, 50, nullptr);
  }
  CWnd::OnMouseMove(flags, point);
}

void CSkinScrollBar::OnLButtonUp(UINT flags, CPoint point) {
  // Snaps the thumb to the rounded position the drag reached.
  PlaceThumb();
  ::ReleaseCapture();
  if (m_rcThumb.PtInRect(point)) {
    m_bHover = TRUE;
    SetTimer(kHoverTimer, 50, nullptr);
  }
  Invalidate();
  m_bPressed = m_bDragging = FALSE;
  m_nLastY = 0;
  CWnd::OnLButtonUp(flags, point);
}

void CSkinScrollBar::OnTimer(UINT_PTR id) {
  if (id == kHoverTimer) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (!m_rcThumb.PtInRect(cursor)) {
      m_bHover = FALSE;
      KillTimer(kHoverTimer);
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      Invalidate();
    }
  }
  CWnd::OnTimer(id);
}

void CSkinScrollBar::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  Invalidate();
}

void CSkinScrollBar::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  Invalidate();
}

BOOL CSkinScrollBar::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CWnd::PreTranslateMessage(msg);
  WPARAM key = msg->wParam;
  if (key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END) return CWnd::PreTranslateMessage(msg);
  // This call first brings the thumb in line with the position; the one below shows the new
  // position.
  PlaceThumb();
  // Home and End set the end value and then still take the step below, which the bounds stop: Home
  // stays at 0 and End at the range.
  if (key == VK_HOME) m_nPos = 0;
  if (key == VK_END) m_nPos = m_nRange;
  if (key == VK_UP || key == VK_HOME) {
    if (m_nPos > 0) --m_nPos;
    Tell(SB_LINEUP);
  } else {
    if (m_nPos < m_nRange) ++m_nPos;
    Tell(SB_LINEDOWN);
  }
  PlaceThumb();
  return TRUE;
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Swallowed: the images are fetched by name on every draw anyway.
  if (message == WM_SKIN_CHANGED) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}
