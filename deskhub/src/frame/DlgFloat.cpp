/*
 * A single floating, top-most, layered picture window that stands in for the main window on
 * screen. GetInstance makes the object on first use, and CreateFloat then creates its popup
 * window. PostNcDestroy deletes the object, and the destructor clears the global so that the next
 * GetInstance builds a new one. The picture is the skin image pushed through UpdateLayeredWindow,
 * redrawn on creation, on activation and on a skin change.
 */
#include "frame/DlgFloat.h"

#include "frame/DlgMainFrame.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>
#include <ui/Menu.h>
#include <ui/WinApp.h>

#include <cstring>

#ifndef TPM_LEFTBUTTON
// Zero is the value the system defines for this flag, supplied for headers that lack the name.
#define TPM_LEFTBUTTON 0x0000L
#endif

namespace {
CDlgFloat* g_float = nullptr;

CWnd* MainWindow() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetMainWnd() : nullptr;
}
}  // namespace

CDlgFloat* CDlgFloat::GetInstance() {
  // Only the object is made here; no window exists until CreateFloat is called.
  if (!g_float) g_float = new CDlgFloat;
  return g_float;
}

bool CDlgFloat::Exists() { return g_float != nullptr; }

CDlgFloat::~CDlgFloat() {
  // Only the registered instance clears the global.
  if (g_float == this) g_float = nullptr;
}

BOOL CDlgFloat::CreateFloat() {
  // CS_DBLCLKS is what lets OnLButtonDblClk receive double clicks.
  LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  // The window is created with zero size, and DrawPicture later sets its size from the image.
  if (!CreateEx(0, cls, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), nullptr, 0)) return FALSE;
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

int CDlgFloat::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  LONG_PTR ex = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
  ex |= WS_EX_LAYERED;
  // Created without the tool-window bit: inverted, the task bar does not show it.
  ex ^= WS_EX_TOOLWINDOW;
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ex);
  // The window is placed 100 pixels down and 100 pixels left of the primary screen's right edge.
  // SWP_NOSIZE keeps the size, which DrawPicture then sets.
  SetWindowPos(&CWnd::wndTopMost, ::GetSystemMetrics(SM_CXSCREEN) - 100, 100, 0, 0, SWP_NOSIZE);
  DrawPicture();
  return 0;
}

void CDlgFloat::DrawPicture() {
  SkinImagePtr image = CSkinInfoHolder::GetInstance()->GetImage(kImage);
  // Nothing is drawn without a skin image or a window.
  if (!image || !GetSafeHwnd()) return;
  int w = static_cast<int>(image->GetWidth());
  int h = static_cast<int>(image->GetHeight());
  if (w <= 0 || h <= 0) return;
  HDC windowDc = ::GetDC(m_hWnd);
  HDC memory = ::CreateCompatibleDC(windowDc);
  // A picture with its own alpha: it starts wholly transparent.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height makes a top-down DIB, so row 0 holds the image's top row.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) std::memset(bits, 0, static_cast<size_t>(w) * h * 4);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  {
    Gdiplus::Graphics g(memory);
    g.DrawImage(image.get(), 0, 0, w, h);
  }
  CRect window;
  GetWindowRect(&window);
  // The window stays where it is; only its size follows the image.
  POINT at{window.left, window.top};
  SIZE size{w, h};
  POINT source{0, 0};
  // Per-pixel alpha comes from the image, scaled by a constant alpha of 254 out of 255.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 254, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(m_hWnd, windowDc, &at, &size, memory, &source, 0, &blend, ULW_ALPHA);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(m_hWnd, windowDc);
}

void CDlgFloat::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  DrawPicture();
  CWnd::OnActivate(state, other, minimized);
}

void CDlgFloat::OnLButtonDown(UINT flags, CPoint point) {
  // A press anywhere on the picture is posted as a caption press, so the system drags the window.
  PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  CWnd::OnLButtonDown(flags, point);
}

void CDlgFloat::OnLButtonDblClk(UINT flags, CPoint point) {
  // The command is sent, not posted, so the main window handles it before this handler goes on.
  if (CWnd* main = MainWindow()) main->SendMessage(WM_COMMAND, kShowHideCommand, 0);
  CWnd::OnLButtonDblClk(flags, point);
}

void CDlgFloat::OnRButtonDown(UINT flags, CPoint point) {
  CWnd* main = MainWindow();
  CMenu menu;
  if (main && menu.CreatePopupMenu()) {
    CDlgMainFrame::FillMainMenu(menu);
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The menu is tracked with the main window as its owner, so chosen commands go to the main
    // window rather than to the float.
    menu.TrackPopupMenu(TPM_LEFTBUTTON, cursor.x, cursor.y, main);
    menu.DestroyMenu();
  }
  CWnd::OnRButtonDown(flags, point);
}

void CDlgFloat::PostNcDestroy() {
  CWnd::PostNcDestroy();
  // Deleting here ties the object's life to its window, and the destructor then resets g_float.
  delete this;
}

LRESULT CDlgFloat::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_CHANGED) {
    // A skin change redraws the window from the new skin's image.
    DrawPicture();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
