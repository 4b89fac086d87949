/*
 * Builds and runs the tray menu as a self-deleting topmost pop-up. Open allocates it and places it
 * by the cursor, OnCreate puts the exit entry first, and PostNcDestroy deletes the object once its
 * window is gone. Rows lie below a 42-pixel title, 25 pixels for an entry and 8 for a separator,
 * and EntryRect, HitTest and painting all walk that same layout. Hovering an entry with sub-items
 * opens the member sub-menu beside it. Every pick, clicked here or posted by the sub-menu, goes
 * through Pick, which closes the menu before sending the command.
 */
#include "tray/DlgTrayMenu.h"

#include "skin/DefaultUIFont.h"
#include "skin/ImagePieces.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <CatalogUtils.h>

#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>

namespace {

void MakeToolWindowOnTop(CWnd* wnd) {
  // Created without the tool-window bit: inverted, the window gets it and
  // stays out of the task bar.
  LONG_PTR ex = ::GetWindowLongPtrW(wnd->GetSafeHwnd(), GWL_EXSTYLE);
  ::SetWindowLongPtrW(wnd->GetSafeHwnd(), GWL_EXSTYLE, ex ^ WS_EX_TOOLWINDOW);
  wnd->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

CDlgTrayMenu::CDlgTrayMenu(CWnd* owner, std::vector<SkinMenuItem> extra)
    : m_hOwner(owner ? owner->GetSafeHwnd() : nullptr), m_items(std::move(extra)) {}

CPoint CDlgTrayMenu::Placement(POINT cursor, int screenWidth) {
  // Example on a 1920-wide screen: a cursor at (1850, 1040) gives 2000, which is not below 1920,
  // so the menu's corner goes to (1700, 965), left of and above the cursor.
  int x = cursor.x + kWidth < screenWidth ? cursor.x : cursor.x - kWidth;
  return CPoint(x, cursor.y - kHeight);
}

CDlgTrayMenu* CDlgTrayMenu::Open(CWnd* owner, POINT cursor, std::vector<SkinMenuItem> extra) {
  auto* menu = new CDlgTrayMenu(owner, std::move(extra));
  LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  if (!menu->CreateEx(0, cls, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), nullptr, 0)) {
    delete menu;
    return nullptr;
  }
  CPoint at = Placement(cursor, ::GetSystemMetrics(SM_CXSCREEN));
  menu->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  menu->UpdateWindow();
  menu->ShowWindow(SW_SHOW);
  menu->SetForegroundWindow();
  return menu;
}

int CDlgTrayMenu::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SkinMenuItem exit;
  exit.text = L"退出";
  exit.icon = L"TrayMenu\\360TrayMenu_301.png";
  exit.hotIcon = L"TrayMenu\\360TrayMenu_302.png";
  exit.commandId = kExitCommand;
  // The exit entry always goes first, so index 0 is the exit command and is painted in the bold
  // font.
  m_items.insert(m_items.begin(), exit);
  CRect work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Placed first at the bottom-right of the work area; Open then moves it to the cursor.
  MoveWindow(work.right - kWidth, work.bottom - kHeight, kWidth, kHeight, FALSE);
  SetWindowRgn(::CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 5, 5), FALSE);
  PaintBackground();
  MakeToolWindowOnTop(this);
  return 0;
}

void CDlgTrayMenu::PaintBackground() {
  ImagePieces::PublishFrame(m_back, this, L"TrayMenu\\360TrayMenu_218.png",
                            ImagePieces::NineGrid{10, 37, 5, 10, 10, 15, 1, 15, Gdiplus::Rect(1, 80, 15, 15)});
}

CRect CDlgTrayMenu::EntryRect(int index) const {
  int top = kTitleHeight;
  // Adds up the heights of the rows above; index must name an existing item. Example: with exit, a
  // separator and an entry, index 2 starts at 42 + 25 + 8 = 75.
  for (int i = 0; i < index; ++i) top += m_items[i].IsSeparator() ? kSeparatorHeight : kRowHeight;
  int height = m_items[index].IsSeparator() ? kSeparatorHeight : kRowHeight;
  return CRect(4, top, 146, top + height);
}

int CDlgTrayMenu::HitTest(CPoint point) const {
  if (point.y < kTitleHeight) return -1;
  int bottom = kTitleHeight;
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    bottom += m_items[i].IsSeparator() ? kSeparatorHeight : kRowHeight;
    if (point.y >= bottom) continue;
    // A point on a separator, outside x 4 to 145, or below the last row hits nothing.
    if (m_items[i].IsSeparator()) return -1;
    return point.x >= 4 && point.x <= 145 ? i : -1;
  }
  return -1;
}

void CDlgTrayMenu::InvalidateEntry(int index) {
  if (index < 0 || index >= static_cast<int>(m_items.size()) || !GetSafeHwnd()) return;
  CRect r = EntryRect(index);
  InvalidateRect(&r, TRUE);
}

void CDlgTrayMenu::OnPaint() {
  CPaintDC dc(this);
  if (!m_back.GetSafeHdc()) return;
  CRect clip;
  dc.GetClipBox(&clip);
  CMemoryDC memory(&dc, RECT{0, 0, 0, 0});
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  LOGFONTW lf;
  GetDefaultUIFont(&lf);
  Gdiplus::Font normal(memory.GetSafeHdc(), &lf);
  lf.lfWeight |= 700;
  Gdiplus::Font bold(memory.GetSafeHdc(), &lf);
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
  CString title = CatalogUtils::GetSoftName();
  g.DrawString(title, title.GetLength(), &bold, Gdiplus::PointF(8, 10), &white);
  CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
  SkinImagePtr hotBack = skin->GetImage(L"TrayMenu\\360TrayMenu_278.png");
  SkinImagePtr separator = skin->GetImage(L"TrayMenu\\360TrayMenu_295.png");
  SkinImagePtr arrow = skin->GetImage(L"TrayMenu\\360TrayMenu_298.png");
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  // Text sits two pixels lower when IsSongTiDefaultFace reports true.
  float offset = IsSongTiDefaultFace() ? 5.0f : 3.0f;
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    const SkinMenuItem& item = m_items[i];
    CRect r = EntryRect(i);
    RECT meet{};
    if (!clip.IsRectEmpty() && !::IntersectRect(&meet, &clip, &r)) continue;
    if (item.IsSeparator()) {
      if (separator) g.DrawImage(separator.get(), r.left + 10, r.top + 2);
      continue;
    }
    bool hot = i == m_nHot;
    if (hot && hotBack)
      g.DrawImage(hotBack.get(), r.left, r.top, static_cast<int>(hotBack->GetWidth()),
                  static_cast<int>(hotBack->GetHeight()) + 2);
    // The arrow image holds two 4-by-7 cells side by side, and a hot row uses the second.
    if (!item.subItems.empty() && arrow)
      g.DrawImage(arrow.get(), Gdiplus::Rect(r.right - 14, r.top + 9, 4, 7), hot ? 4 : 0, 0, 4, 7,
                  Gdiplus::UnitPixel);
    if (SkinImagePtr icon = skin->GetImage(hot ? item.hotIcon : item.icon)) g.DrawImage(icon.get(), r.left + 10, r.top + 4);
    g.DrawString(item.text, item.text.GetLength(), i == 0 ? &bold : &normal,
                 Gdiplus::RectF(static_cast<float>(r.left + 38), r.top + offset, 117, 25), &format,
                 hot ? &white : &black);
  }
}

LRESULT CDlgTrayMenu::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  // The top 28 pixels act as a caption, so dragging there moves the menu.
  return client.y < 28 ? HTCAPTION : HTCLIENT;
}

void CDlgTrayMenu::CloseSubMenu() {
  if (m_subMenu.GetSafeHwnd() && !m_subMenu.IsClosing()) m_subMenu.Close();
}

void CDlgTrayMenu::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    m_bTracking = ::TrackMouseEvent(&track);
  }
  int index = HitTest(point);
  if (index != m_nHot) {
    InvalidateEntry(m_nHot);
    m_nHot = -1;
    // Leaving an entry always closes any open sub-menu before the new entry may open its own.
    CloseSubMenu();
    if (index >= 0) {
      m_nHot = index;
      InvalidateEntry(index);
      if (!m_items[index].subItems.empty()) {
        CRect r = EntryRect(index);
        // The sub-menu's corner is the row's right edge, 3 pixels above the row, in screen
        // coordinates. The menu's left edge is where the sub-menu flips to when the screen is too
        // narrow.
        CPoint at(r.right, r.top - 3);
        ClientToScreen(&at);
        CRect window;
        GetWindowRect(&window);
        m_subMenu.Open(this, &m_items[index].subItems, at, window.left);
      }
    }
  }
  CWnd::OnMouseMove(flags, point);
}

void CDlgTrayMenu::OnLButtonDown(UINT flags, CPoint point) {
  int index = HitTest(point);
  // An entry with sub-items only opens its sub-menu, so clicking it picks nothing.
  if (index < 0 || !m_items[index].subItems.empty()) {
    CWnd::OnLButtonDown(flags, point);
    return;
  }
  Pick(m_items[index].commandId);
  // The object may be gone here: nothing of it is touched again.
}

void CDlgTrayMenu::Pick(int commandId) {
  // Everything the command needs is taken before the menu deletes itself.
  HWND owner = m_hOwner;
  Close();
  // The owner is checked because it may have been destroyed while the menu was open.
  if (owner && ::IsWindow(owner)) ::SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(commandId), 0);
}

void CDlgTrayMenu::Close() {
  if (m_bClosing) return;
  m_bClosing = TRUE;
  // m_bClosing is set before the sub-menu closes, so the sub-menu's activation handler sees the
  // menu closing and posts no close back.
  CloseSubMenu();
  DestroyWindow();
}

void CDlgTrayMenu::OnMouseLeave() {
  m_bHoverReported = m_bTracking = FALSE;
  // An entry whose sub-menu is open stays highlighted.
  if (!m_subMenu.GetSafeHwnd()) {
    InvalidateEntry(m_nHot);
    m_nHot = -1;
  }
}

void CDlgTrayMenu::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  if (state != WA_INACTIVE || m_bClosing) return;
  // Activation passing to the sub-menu keeps the menu open.
  if (other && other->GetSafeHwnd() && other->GetSafeHwnd() == m_subMenu.GetSafeHwnd()) return;
  Close();
}

void CDlgTrayMenu::OnDestroy() {
  m_back.Release();
  CWnd::OnDestroy();
}

void CDlgTrayMenu::PostNcDestroy() {
  CWnd::PostNcDestroy();
  // Runs after the window's last message; nothing may use the object after this.
  delete this;
}

LRESULT CDlgTrayMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MENU_PICK) {
    // Pick deletes the object, so the handler returns at once.
    Pick(static_cast<int>(wParam));
    return 0;
  }
  if (message == WM_MENU_CLOSE) {
    Close();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
