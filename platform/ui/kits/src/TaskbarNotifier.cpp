/*
 * A topmost tool popup that rises from the bottom-right corner of the primary screen, stays a
 * while, then sinks away. Show and the two timers drive a state machine. From IDLE with a show
 * time the state goes to APPEARING, otherwise straight to WAITING; then DISAPPEARING, or straight
 * to Hide when the hide time is 0, and back to IDLE. Each phase's height comes from the time since
 * m_dwPhaseStart. The skin bitmap sets the window's width and full height, and can cut the
 * window's shape to its non-transparent pixels. The text is drawn in m_rcText, with the selected
 * font and colour while the mouse is over that rectangle. Create must succeed before Show or Hide
 * do anything.
 */
#include "kits/TaskbarNotifier.h"

#include <win/Clock.h>

#include <algorithm>

CTaskbarNotifier::CTaskbarNotifier() = default;

CTaskbarNotifier::~CTaskbarNotifier() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CTaskbarNotifier::Create(CWnd* pParentWnd) {
  // Creating twice fails; fonts are built from the stored face and size if none were set before.
  if (GetSafeHwnd()) return FALSE;
  if (!m_normalFont.GetSafeHandle()) SetTextFont(m_strFontFace, m_nFontSize, TN_TEXT_NORMAL, TN_TEXT_UNDERLINE);
  LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW));
  // Zero size at first: PlaceWithHeight gives the window its size and position when it is shown.
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, L"", WS_POPUP, 0, 0, 0, 0,
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

BOOL CTaskbarNotifier::SetSkin(UINT nBitmapID, short red, short green, short blue) {
  m_skin.DeleteObject();
  m_skinSize = CSize(0, 0);
  if (!m_skin.LoadBitmap(nBitmapID)) return FALSE;
  BITMAP bm{};
  m_skin.GetBitmap(&bm);
  m_skinSize = CSize(bm.bmWidth, bm.bmHeight);
  // Without a window only the bitmap and its size are kept, so the shape is cut only when SetSkin
  // runs after Create.
  if (!GetSafeHwnd()) return TRUE;
  // A negative colour part means no transparent colour: the window keeps its full rectangle.
  if (red < 0 || green < 0 || blue < 0) {
    SetWindowRgn(nullptr, TRUE);
    return TRUE;
  }
  // The window keeps the runs of pixels that are not the transparent colour.
  const COLORREF key = RGB(red, green, blue);
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap* old = memory.SelectObject(&m_skin);
  CRgn shape;
  shape.CreateRectRgn(0, 0, 0, 0);
  // Each row is scanned in runs: skip the key-coloured pixels, then take the others as one
  // rectangle one pixel high. For example, a row of six pixels key, A, A, key, B, key adds [1,3)
  // and [4,5).
  for (int y = 0; y < m_skinSize.cy; ++y) {
    int x = 0;
    while (x < m_skinSize.cx) {
      while (x < m_skinSize.cx && memory.GetPixel(x, y) == key) ++x;
      const int start = x;
      while (x < m_skinSize.cx && memory.GetPixel(x, y) != key) ++x;
      if (x > start) {
        CRgn run;
        run.CreateRectRgn(start, y, x, y + 1);
        shape.CombineRgn(&shape, &run, RGN_OR);
      }
    }
  }
  memory.SelectObject(old);
  // Detached because the window owns the region once SetWindowRgn has it.
  SetWindowRgn(static_cast<HRGN>(shape.Detach()), TRUE);
  return TRUE;
}

void CTaskbarNotifier::MakeFont(CFont& font, int style) {
  font.DeleteObject();
  LOGFONTW lf{};
  {
    CFont base;
    // The LOGFONT comes from a point font (size in tenths of a point, so 90 is 9 point) so that
    // its height is scaled for the screen; then only weight, italic and underline are changed.
    base.CreatePointFont(m_nFontSize, m_strFontFace);
    base.GetLogFont(&lf);
  }
  lf.lfWeight = (style & TN_TEXT_BOLD) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & TN_TEXT_ITALIC) ? 1 : 0;
  lf.lfUnderline = (style & TN_TEXT_UNDERLINE) ? 1 : 0;
  font.CreateFontIndirect(&lf);
}

void CTaskbarNotifier::SetTextFont(LPCTSTR lpszFont, int nSize, int nNormalStyle, int nSelectedStyle) {
  // A null face falls back to a fixed default face, and a size of 0 or less to 90.
  m_strFontFace = lpszFont ? lpszFont : L"宋体";
  m_nFontSize = nSize > 0 ? nSize : 90;
  MakeFont(m_normalFont, nNormalStyle);
  MakeFont(m_selectedFont, nSelectedStyle);
  if (GetSafeHwnd()) Invalidate();
}

void CTaskbarNotifier::SetTextColor(COLORREF crNormalTextColor, COLORREF crSelectedTextColor) {
  m_crNormalText = crNormalTextColor;
  m_crSelectedText = crSelectedTextColor;
  if (GetSafeHwnd()) Invalidate();
}

// Puts the window's right edge at the screen width and its bottom at the screen height, with the
// height clamped to 0..skin height. For example, with a 200×120 skin on a 1920×1080 screen, height
// 60 places a 200×60 window at (1720, 1020), which shows the skin's top 60 rows.
void CTaskbarNotifier::PlaceWithHeight(int height) {
  const int right = ::GetSystemMetrics(SM_CXSCREEN);
  const int bottom = ::GetSystemMetrics(SM_CYSCREEN);
  height = std::clamp(height, 0, static_cast<int>(m_skinSize.cy));
  SetWindowPos(&CWnd::wndTopMost, right - m_skinSize.cx, bottom - height, m_skinSize.cx, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
}

void CTaskbarNotifier::Show(LPCTSTR lpszText, DWORD dwTimeToShow, DWORD dwTimeToStay, DWORD dwTimeToHide) {
  if (!GetSafeHwnd()) return;
  m_strText = lpszText ? lpszText : L"";
  m_dwTimeToShow = dwTimeToShow;
  m_dwTimeToStay = dwTimeToStay;
  m_dwTimeToHide = dwTimeToHide;
  KillTimer(kAnimationTimer);
  KillTimer(kStayTimer);
  m_dwPhaseStart = ::GetTickCount();
  // The window rises only from IDLE with a nonzero show time; a call while it is already up or
  // sinking restarts it at full height.
  if (m_state == IDLE && dwTimeToShow > 0) {
    m_state = APPEARING;
    PlaceWithHeight(0);
    SetTimer(kAnimationTimer, ANIMATION_STEP);
    return;
  }
  // Up already (or rising at once): full height, and the stay starts anew.
  m_state = WAITING;
  PlaceWithHeight(m_skinSize.cy);
  // At least 1 ms, so even a stay of 0 goes through the stay timer into the hiding phase.
  SetTimer(kStayTimer, std::max<DWORD>(dwTimeToStay, 1));
}

void CTaskbarNotifier::Hide() {
  if (!GetSafeHwnd()) return;
  KillTimer(kAnimationTimer);
  KillTimer(kStayTimer);
  m_state = IDLE;
  m_bMouseOverText = false;
  ShowWindow(SW_HIDE);
}

void CTaskbarNotifier::OnTimer(UINT_PTR id) {
  if (id == kStayTimer) {
    KillTimer(kStayTimer);
    // A hide time of 0 means the window vanishes at once instead of sinking.
    if (m_dwTimeToHide == 0) {
      Hide();
      return;
    }
    m_state = DISAPPEARING;
    m_dwPhaseStart = ::GetTickCount();
    SetTimer(kAnimationTimer, ANIMATION_STEP);
    return;
  }
  if (id != kAnimationTimer) {
    CWnd::OnTimer(id);
    return;
  }
  // Measured on the clock: a late or merged timer tick does not slow the rise.
  const DWORD elapsed = ::GetTickCount() - m_dwPhaseStart;
  if (m_state == APPEARING) {
    if (elapsed >= m_dwTimeToShow) {
      KillTimer(kAnimationTimer);
      m_state = WAITING;
      PlaceWithHeight(m_skinSize.cy);
      SetTimer(kStayTimer, std::max<DWORD>(m_dwTimeToStay, 1));
    } else {
      // The height grows in proportion to the elapsed time, widened to 64 bits before multiplying.
      // For example, a skin 120 high, a show time of 500 and 250 elapsed give 60.
      PlaceWithHeight(static_cast<int>(static_cast<long long>(m_skinSize.cy) * elapsed / m_dwTimeToShow));
    }
  } else if (m_state == DISAPPEARING) {
    if (elapsed >= m_dwTimeToHide) {
      Hide();
    } else {
      const long long left = m_dwTimeToHide - elapsed;
      // The height shrinks with the time left: a hide time of 400 with 100 elapsed leaves 300, and
      // 120*300/400 gives 90.
      PlaceWithHeight(static_cast<int>(static_cast<long long>(m_skinSize.cy) * left / m_dwTimeToHide));
    }
  } else {
    // A tick in WAITING or IDLE has nothing to animate, so the timer stops.
    KillTimer(kAnimationTimer);
  }
}

void CTaskbarNotifier::OnMouseMove(UINT flags, CPoint point) {
  CWnd::OnMouseMove(flags, point);
  const bool over = m_rcText.PtInRect(point) != FALSE;
  // Only a change of hover state repaints; on entering, TrackMouseEvent asks for WM_MOUSELEAVE so
  // that leaving the window altogether clears the highlight.
  if (over == m_bMouseOverText) return;
  m_bMouseOverText = over;
  if (over) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
  }
  Invalidate();
}

void CTaskbarNotifier::OnMouseLeave() {
  CWnd::OnMouseLeave();
  if (!m_bMouseOverText) return;
  m_bMouseOverText = false;
  Invalidate();
}

// Nothing erased: OnPaint covers the whole client, which avoids flicker.
BOOL CTaskbarNotifier::OnEraseBkgnd(CDC*) { return TRUE; }

void CTaskbarNotifier::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (m_skin.GetSafeHandle()) {
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_skin);
    // The skin is drawn from the window's origin, so a window shorter than the skin shows the
    // skin's top rows.
    dc.BitBlt(0, 0, m_skinSize.cx, m_skinSize.cy, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  } else {
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_INFOBK));
  }
  if (m_strText.IsEmpty()) return;
  CFont* old = dc.SelectObject(m_bMouseOverText ? &m_selectedFont : &m_normalFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_bMouseOverText ? m_crSelectedText : m_crNormalText);
  CRect text = m_rcText;
  dc.DrawText(m_strText, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  dc.SelectObject(old);
}
