/*
 * A top-most popup tip that shows an optional bold title above body text, framed and optionally
 * shadowed. Create must run first; it builds the body font and a bold copy of it for the title.
 * ShowTipWindow stores the style, measures the texts, sizes and places the window, then shows it
 * at once or after a delay timer; the elapse timer, a left click or HideTipWindow hides it. The
 * stored style drives MeasureBody, ShadowWidth and OnPaint alike, so the measured size and the
 * painted border and shadow agree.
 */
#include "kits/XTTipWindow.h"

#include <algorithm>

namespace {

const int kMargin = 6;    // between the frame and the texts
const int kTitleGap = 4;  // between the title and the text
const int kShadow = 4;    // width of the shadow styles
const COLORREF kFrame = RGB(0, 0, 0);
const COLORREF kShadowColour = RGB(128, 128, 128);
const COLORREF kSoftShadowColour = RGB(192, 192, 192);

}  // namespace

CXTTipWindow::CXTTipWindow() : m_crBack(::GetSysColor(COLOR_INFOBK)), m_crText(::GetSysColor(COLOR_INFOTEXT)) {}

CXTTipWindow::~CXTTipWindow() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CXTTipWindow::Create(CWnd* pParentWnd) {
  // A second creation is refused; fonts made on an earlier creation are kept and reused.
  if (GetSafeHwnd()) return FALSE;
  if (!m_font.GetSafeHandle()) m_font.CreatePointFont(90, L"宋体");
  if (!m_titleFont.GetSafeHandle()) {
    LOGFONTW lf{};
    m_font.GetLogFont(&lf);
    // The title font is the body font made bold, so the two share face and size.
    lf.lfWeight = FW_BOLD;
    m_titleFont.CreateFontIndirect(&lf);
  }
  // CS_SAVEBITS lets the system restore what the tip covered when it is hidden.
  LPCWSTR cls = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorW(nullptr, IDC_ARROW));
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, cls, L"", WS_POPUP, 0, 0, 0, 0,
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

void CXTTipWindow::SetTipText(LPCTSTR lpszTitle, LPCTSTR lpszText, BOOL bRedraw) {
  m_strTitle = lpszTitle ? lpszTitle : L"";
  m_strText = lpszText ? lpszText : L"";
  if (bRedraw && GetSafeHwnd()) Invalidate();
}

void CXTTipWindow::SetTipColors(COLORREF crBackColor, COLORREF crTextColor, BOOL bRedraw) {
  m_crBack = crBackColor;
  m_crText = crTextColor;
  if (bRedraw && GetSafeHwnd()) Invalidate();
}

// Either shadow style reserves kShadow pixels at the right and bottom; with neither, the body
// fills the whole window.
int CXTTipWindow::ShadowWidth() const { return (m_dwStyle & (TWS_XT_DROPSHADOW | TWS_XT_ALPHASHADOW)) ? kShadow : 0; }

CSize CXTTipWindow::MeasureBody() {
  CClientDC dc(this);
  CSize size(0, 0);
  if (!m_strTitle.IsEmpty()) {
    CFont* old = dc.SelectObject(&m_titleFont);
    CRect r(0, 0, 0, 0);
    dc.DrawText(m_strTitle, &r, DT_CALCRECT | DT_NOPREFIX);
    dc.SelectObject(old);
    size.cx = r.Width();
    size.cy = r.Height() + kTitleGap;
  }
  CFont* old = dc.SelectObject(&m_font);
  CRect r(0, 0, 0, 0);
  // An empty text is measured as one space, so the body keeps the height of one line.
  dc.DrawText(m_strText.IsEmpty() ? CString(L" ") : m_strText, &r, DT_CALCRECT | DT_NOPREFIX);
  dc.SelectObject(old);
  size.cx = std::max<LONG>(size.cx, r.Width());
  size.cy += r.Height();
  const int border = (m_dwStyle & TWS_XT_THICKBORDER) ? 2 : 1;
  // Margin and border are added on every side; for example, a 60x15 title and an 80x15 text with a
  // thin border give 80+14 = 94 by 15+4+15+14 = 48.
  return CSize(size.cx + 2 * (kMargin + border), size.cy + 2 * (kMargin + border));
}

BOOL CXTTipWindow::ShowTipWindow(const CPoint& point, DWORD dwTipStyle, UINT nDelay, UINT nElapse, BOOL bCenterHorz) {
  if (!GetSafeHwnd()) return FALSE;
  // Timers left from an earlier show are stopped so they cannot show or hide this one.
  KillTimer(kDelayTimer);
  KillTimer(kElapseTimer);
  m_dwStyle = dwTipStyle;
  m_nElapse = nElapse;
  const CSize body = MeasureBody();
  const int shadow = ShadowWidth();
  // Centring moves the tip left by half the body width; the shadow is not counted.
  const int x = bCenterHorz ? point.x - body.cx / 2 : point.x;
  // The size includes the shadow, and the window is moved without being shown; Appear or the delay
  // timer shows it.
  SetWindowPos(&CWnd::wndTopMost, x, point.y, body.cx + shadow, body.cy + shadow, SWP_NOACTIVATE);
  Invalidate();
  if (nDelay == 0)
    Appear();
  else
    SetTimer(kDelayTimer, nDelay);
  return TRUE;
}

void CXTTipWindow::Appear() {
  ShowWindow(SW_SHOWNOACTIVATE);
  UpdateWindow();
  // The elapse countdown starts when the tip appears, not when ShowTipWindow was called; zero
  // keeps the tip up until it is hidden.
  if (m_nElapse) SetTimer(kElapseTimer, m_nElapse);
}

void CXTTipWindow::HideTipWindow() {
  if (!GetSafeHwnd()) return;
  KillTimer(kDelayTimer);
  KillTimer(kElapseTimer);
  ShowWindow(SW_HIDE);
}

void CXTTipWindow::OnTimer(UINT_PTR id) {
  if (id == kDelayTimer) {
    // The delay timer is killed before Appear so that it fires only once.
    KillTimer(kDelayTimer);
    Appear();
  } else if (id == kElapseTimer) {
    HideTipWindow();
  } else {
    CWnd::OnTimer(id);
  }
}

void CXTTipWindow::OnLButtonDown(UINT, CPoint) { HideTipWindow(); }

BOOL CXTTipWindow::OnEraseBkgnd(CDC*) { return TRUE; }

void CXTTipWindow::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int shadow = ShadowWidth();
  CRect body(client.left, client.top, client.right - shadow, client.bottom - shadow);
  if (shadow) {
    // When both shadow styles are set, the darker drop-shadow colour is used.
    const COLORREF shade = (m_dwStyle & TWS_XT_DROPSHADOW) ? kShadowColour : kSoftShadowColour;
    // The parts of the client outside the body: clear, then the shadow offset
    // by its width.
    dc.FillSolidRect(body.right, client.top, shadow, shadow, RGB(255, 255, 255));
    dc.FillSolidRect(client.left, body.bottom, shadow, shadow, RGB(255, 255, 255));
    // The right strip starts shadow pixels down and the bottom strip starts shadow pixels right;
    // for example, with a shadow of 4 and a 100x50 client, the right strip covers x 96..99 and y
    // 4..49.
    dc.FillSolidRect(body.right, client.top + shadow, shadow, client.Height() - shadow, shade);
    dc.FillSolidRect(client.left + shadow, body.bottom, client.Width() - shadow, shadow, shade);
  }
  dc.FillSolidRect(&body, m_crBack);
  const int border = (m_dwStyle & TWS_XT_THICKBORDER) ? 2 : 1;
  // A thick border is drawn as two nested one-pixel frames.
  for (int i = 0; i < border; ++i) {
    CRect frame(body.left + i, body.top + i, body.right - i, body.bottom - i);
    dc.Draw3dRect(&frame, kFrame, kFrame);
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  CRect text(body.left + border + kMargin, body.top + border + kMargin, body.right - border - kMargin,
             body.bottom - border - kMargin);
  if (!m_strTitle.IsEmpty()) {
    CFont* old = dc.SelectObject(&m_titleFont);
    CRect r = text;
    // Without DT_CALCRECT, DrawText returns the height it drew, so the body text starts below the
    // title plus the same gap that MeasureBody allowed.
    const int h = dc.DrawText(m_strTitle, &r, DT_NOPREFIX | DT_LEFT | DT_TOP);
    dc.SelectObject(old);
    text.top += h + kTitleGap;
  }
  CFont* old = dc.SelectObject(&m_font);
  dc.DrawText(m_strText, &text, DT_NOPREFIX | DT_LEFT | DT_TOP);
  dc.SelectObject(old);
}
