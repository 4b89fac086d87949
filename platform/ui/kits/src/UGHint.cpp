/*
 * A borderless-caption popup hint that shows one line of text. Show creates the window on first
 * use, sizes it to the text in the given font plus padding and border, and shows it without
 * activating it. OnPaint draws the text in the system tooltip colours, and Hide clears the text
 * and hides the window.
 */
#include "kits/UGHint.h"

namespace {
const int kPadding = 3;
}

CUGHint::~CUGHint() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CUGHint::Show(CWnd* owner, const CString& text, CPoint screen, HFONT font) {
  m_text = text;
  m_font = font;
  // The window is created only once; the 10x10 rectangle is replaced by the SetWindowPos below.
  if (!GetSafeHwnd() &&
      !CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, L"", WS_POPUP | WS_BORDER, CRect(0, 0, 10, 10), owner, 0))
    return FALSE;
  CClientDC dc(this);
  HGDIOBJ old = ::SelectObject(dc.m_hDC, font);
  CRect size(0, 0, 0, 0);
  dc.DrawText(text, &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc.m_hDC, old);
  // Two pixels cover the one-pixel WS_BORDER on each side; for example, text 50 by 13 gives a
  // window 50+6+2 = 58 by 13+6+2 = 21.
  const int border = 2;
  SetWindowPos(nullptr, screen.x, screen.y, size.Width() + 2 * kPadding + border, size.Height() + 2 * kPadding + border,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNA);
  Invalidate();
  return TRUE;
}

void CUGHint::Hide() {
  m_text.Empty();
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

// An empty string is returned when no window exists or it is hidden, even though m_text may still
// hold text.
CString CUGHint::GetShownText() const { return GetSafeHwnd() && IsWindowVisible() ? m_text : CString(); }

BOOL CUGHint::OnEraseBkgnd(CDC*) { return TRUE; }

void CUGHint::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_INFOBK));
  HGDIOBJ old = ::SelectObject(dc.m_hDC, m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
  client.DeflateRect(kPadding, kPadding);
  dc.DrawText(m_text, &client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc.m_hDC, old);
}
