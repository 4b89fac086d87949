/*
 * Draws and runs the sub-menu as a borderless topmost pop-up, whose height follows its item count
 * at 23 pixels a row below a 3-pixel margin. Mouse moves track a hot row, which is repainted alone
 * with its hot icon and white text. A click on a row posts the pick to the owning tray menu.
 * Losing activation to anything but that menu closes the sub-menu and asks the tray menu to close
 * too. The items vector belongs to the tray menu and is only pointed to here.
 */
#include "tray/DlgChildMenu.h"

#include "skin/DefaultUIFont.h"
#include "skin/ImagePieces.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"
#include "tray/DlgTrayMenu.h"

#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>

// Example on a 1920-wide screen: x = 1800 with width 146 reaches 1946, so the left edge becomes
// flipRight − 146, and the sub-menu's right edge lands on flipRight.
int CDlgChildMenu::PlaceX(int x, int width, int screenWidth, int flipRight) {
  return x + width < screenWidth ? x : flipRight - width;
}

BOOL CDlgChildMenu::Open(CDlgTrayMenu* menu, const std::vector<SkinMenuItem>* items, CPoint at, int flipRight) {
  // The item pointer is set before CreateEx because OnCreate sizes the window from it. m_bClosing
  // is reset so that a member object that was closed can be opened again.
  m_pMenu = menu;
  m_pItems = items;
  m_bClosing = FALSE;
  LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  if (!CreateEx(0, cls, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), menu, 0)) return FALSE;
  CRect own;
  GetWindowRect(&own);
  int x = PlaceX(at.x, own.Width(), ::GetSystemMetrics(SM_CXSCREEN), flipRight);
  SetWindowPos(nullptr, x, at.y, own.Width(), own.Height(), SWP_NOZORDER);
  UpdateWindow();
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  return TRUE;
}

int CDlgChildMenu::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_nHot = -1;
  m_bHoverReported = m_bTracking = FALSE;
  int n = m_pItems ? static_cast<int>(m_pItems->size()) : 0;
  CRect work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Placed first at the bottom-right of the work area; Open then moves it beside the entry.
  MoveWindow(work.right - kWidth, work.bottom - HeightFor(n), kWidth, HeightFor(n), FALSE);
  SetWindowRgn(::CreateRoundRectRgn(0, 0, kWidth + 1, HeightFor(n) + 1, 5, 5), FALSE);
  PaintBackground();
  LONG_PTR ex = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ex ^ WS_EX_TOOLWINDOW);
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 0;
}

void CDlgChildMenu::PaintBackground() {
  ImagePieces::PublishFrame(m_back, this, L"TrayMenu\\360TrayMenu_299.png",
                            ImagePieces::NineGrid{10, 5, 5, 10, 10, 15, 1, 15, Gdiplus::Rect(5, 5, 5, 5)});
}

int CDlgChildMenu::HitTest(CPoint point) const {
  int n = m_pItems ? static_cast<int>(m_pItems->size()) : 0;
  // Example with two items: y = 30 gives (30 − 3) / 23 = 1, while y below 3 or from 49 on lies
  // outside every row.
  if (point.y < 3 || point.y >= kRowHeight * n + 3) return -1;
  return (point.y - 3) / kRowHeight;
}

void CDlgChildMenu::InvalidateEntry(int index) {
  if (index < 0 || !GetSafeHwnd()) return;
  CRect r(3, 3 + kRowHeight * index, 143, 26 + kRowHeight * index);
  InvalidateRect(&r, TRUE);
}

void CDlgChildMenu::OnPaint() {
  CPaintDC dc(this);
  if (!m_back.GetSafeHdc() || !m_pItems) return;
  CRect clip;
  dc.GetClipBox(&clip);
  CMemoryDC memory(&dc, RECT{0, 0, 0, 0});
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  LOGFONTW lf;
  Gdiplus::Font font(memory.GetSafeHdc(), GetDefaultUIFont(&lf));
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  float offset = IsSongTiDefaultFace() ? 5.0f : 3.0f;
  CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
  SkinImagePtr hotBack = skin->GetImage(L"TrayMenu\\360TrayMenu_300.png");
  for (int i = 0; i < static_cast<int>(m_pItems->size()); ++i) {
    const SkinMenuItem& item = (*m_pItems)[i];
    int top = 3 + kRowHeight * i;
    CRect r(3, top, 143, top + kRowHeight);
    RECT meet{};
    // An empty clip box draws every row; otherwise only rows that meet the clip are drawn.
    if (!clip.IsRectEmpty() && !::IntersectRect(&meet, &clip, &r)) continue;
    bool hot = i == m_nHot;
    if (hot && hotBack) g.DrawImage(hotBack.get(), 3, top);
    if (SkinImagePtr icon = skin->GetImage(hot ? item.hotIcon : item.icon)) g.DrawImage(icon.get(), 13, top + 4);
    g.DrawString(item.text, item.text.GetLength(), &font, Gdiplus::RectF(40, top + offset, 115, 23), &format,
                 hot ? &white : &black);
  }
}

void CDlgChildMenu::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    // Tracking is armed once and armed again after each leave, which clears m_bTracking.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    m_bTracking = ::TrackMouseEvent(&track);
  }
  int index = HitTest(point);
  if (index != m_nHot) {
    // The old and the new hot row are both invalidated, so only those two repaint.
    InvalidateEntry(m_nHot);
    m_nHot = index;
    InvalidateEntry(index);
  }
  CWnd::OnMouseMove(flags, point);
}

void CDlgChildMenu::OnLButtonDown(UINT flags, CPoint point) {
  int index = HitTest(point);
  if (index < 0 || !m_pItems || !m_pMenu) {
    CWnd::OnLButtonDown(flags, point);
    return;
  }
  // The tray menu, which holds this sub-menu, closes both before the command
  // goes out.
  m_pMenu->PostMessage(CDlgTrayMenu::WM_MENU_PICK, static_cast<WPARAM>((*m_pItems)[index].commandId), 0);
}

void CDlgChildMenu::OnMouseLeave() {
  m_bHoverReported = m_bTracking = FALSE;
  InvalidateEntry(m_nHot);
  m_nHot = -1;
}

void CDlgChildMenu::Close() {
  if (m_bClosing) return;
  // Set before DestroyWindow, so a second call does nothing, and OnActivate, which checks the same
  // flag, does nothing during destruction.
  m_bClosing = TRUE;
  DestroyWindow();
}

void CDlgChildMenu::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  if (state != WA_INACTIVE || m_bClosing) return;
  // Activation passing to the tray menu keeps the sub-menu open.
  if (other && m_pMenu && other->GetSafeHwnd() == m_pMenu->GetSafeHwnd()) return;
  Close();
  if (m_pMenu && !m_pMenu->IsClosing()) m_pMenu->PostMessage(CDlgTrayMenu::WM_MENU_CLOSE, 0, 0);
}

void CDlgChildMenu::OnDestroy() {
  m_back.Release();
  CWnd::OnDestroy();
}
