// The caption of a framed window: its icon and its minimise, maximise and
// close buttons are drawn and answer the mouse with WM_SYSCOMMAND.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Resources.h>
#include <ui/Snapshot.h>

#include "SolidIcon.h"

#include <string>
#include <vector>

namespace {

// A sizable frame at (100, 100) 400 by 300: its caption bar runs from 4 to 396
// across and 4 to 27 down; the buttons are 18 wide and 19 high, the close
// button 2 pixels in from the bar's end, the maximise button 2 pixels before
// it and the minimise button against that.
const CRect kFrame(100, 100, 500, 400);
const CRect kClose(376, 6, 394, 25), kMaximize(356, 6, 374, 25), kMinimize(338, 6, 356, 25);
const CRect kIcon(6, 7, 22, 23);

struct Frame : CWnd {
  std::vector<UINT> commands;
  void OnSysCommand(UINT id, LPARAM l) override {
    commands.push_back(id & 0xFFF0);
    CWnd::OnSysCommand(id, l);
  }
  bool Make(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    return CreateEx(0, nullptr, L"标题", style, kFrame, nullptr, 0) != FALSE;
  }
};

POINT Centre(const CRect& inWindow) {
  return POINT{kFrame.left + inWindow.CenterPoint().x, kFrame.top + inWindow.CenterPoint().y};
}

// The window pixel at a point of the window rectangle.
COLORREF WindowPixel(HWND hwnd, int x, int y) {
  POINT client{0, 0};
  ClientToScreen(hwnd, &client);
  return ktn::ui::PixelOf(hwnd, kFrame.left + x - client.x, kFrame.top + y - client.y);
}

TEST(Caption, EachButtonSendsItsCommandWhenLetGoOnIt) {
  struct Case {
    const char* what;
    CRect button;
    LRESULT hit;
    UINT expected;
    bool (*after)(HWND);
  } cases[] = {
      {"minimise", kMinimize, HTMINBUTTON, SC_MINIMIZE, [](HWND h) { return IsIconic(h) != FALSE; }},
      {"maximise", kMaximize, HTMAXBUTTON, SC_MAXIMIZE, [](HWND h) { return IsZoomed(h) != FALSE; }},
      {"close", kClose, HTCLOSE, SC_CLOSE, [](HWND h) { return !IsWindow(h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f;
    ASSERT_TRUE(f.Make());
    HWND h = f.m_hWnd;
    EXPECT_EQ(SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(Centre(c.button).x, Centre(c.button).y)), c.hit);
    ktn::ui::Click(Centre(c.button));
    ktn::ui::PumpMessages();
    EXPECT_EQ(f.commands, std::vector<UINT>{c.expected});
    EXPECT_TRUE(c.after(h));
    if (IsWindow(h)) f.DestroyWindow();
  }
}

TEST(Caption, AButtonLooksPressedWhileHeldAndLettingGoOffItDoesNothing) {
  Frame f;
  ASSERT_TRUE(f.Make());
  ktn::ui::snapshot(f.m_hWnd, "/dev/null");
  // The button's top-left edge: light while raised, shadow while pressed.
  COLORREF raised = WindowPixel(f.m_hWnd, kClose.left, kClose.top);
  std::vector<COLORREF> seen;
  int step = 0;
  ktn::ui::SetModalResponder([&](HWND) {
    seen.push_back(WindowPixel(f.m_hWnd, kClose.left, kClose.top));
    if (step == 0) ktn::ui::MouseMove(Centre(kMaximize));  // off the button: it comes up
    if (step == 1) ktn::ui::MouseUp(Centre(kMaximize));
    return step++ < 2;
  });
  ktn::ui::MouseDown(Centre(kClose));
  ktn::ui::PumpMessages();
  ktn::ui::SetModalResponder(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], raised);
  EXPECT_EQ(seen[1], raised);
  EXPECT_TRUE(f.commands.empty());
  EXPECT_TRUE(IsWindow(f.m_hWnd));
  EXPECT_EQ(WindowPixel(f.m_hWnd, kClose.left, kClose.top), raised);
}

// The press ends without its command when the window loses the capture, or
// when the program quits (the quit stays for the program's own loop).
TEST(Caption, ACaptureTakenAwayOrAQuitEndsThePressWithoutItsCommand) {
  struct Case {
    const char* what;
    void (*meanwhile)(HWND);
  } cases[] = {
      {"capture taken away",
       [](HWND h) {
         ReleaseCapture();
         PostMessageW(h, WM_LBUTTONUP, 0, 0);  // a release over the button, but too late
       }},
      {"quit", [](HWND) { PostQuitMessage(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f;
    ASSERT_TRUE(f.Make());
    int asked = 0;
    ktn::ui::SetModalResponder([&](HWND) {
      if (asked++ == 0) c.meanwhile(f.m_hWnd);
      return asked == 1;
    });
    ktn::ui::MouseDown(Centre(kClose));
    ktn::ui::PumpMessages();
    ktn::ui::SetModalResponder(nullptr);
    EXPECT_TRUE(f.commands.empty());
    ASSERT_TRUE(IsWindow(f.m_hWnd));
    MSG quit;
    const bool quitting = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    EXPECT_EQ(quitting, std::string(c.what) == "quit");
    if (quitting) EXPECT_EQ(quit.wParam, 7u);
    ktn::ui::MouseUp(Centre(kClose));
    ktn::ui::PumpMessages();
    f.DestroyWindow();
  }
}

TEST(Caption, AMaximisedWindowsMiddleButtonRestoresAndAMissingBoxIsDisabled) {
  Frame f;
  ASSERT_TRUE(f.Make());
  f.ShowWindow(SW_MAXIMIZE);
  CRect r;
  f.GetWindowRect(&r);
  // The maximised frame's borders lie off the screen; its buttons keep their place from its right end.
  POINT maximize{r.right - 4 - 2 - 18 - 2 - 9, r.top + 4 + 11};
  ktn::ui::Click(maximize);
  ktn::ui::PumpMessages();
  EXPECT_EQ(f.commands, std::vector<UINT>{SC_RESTORE});
  EXPECT_FALSE(f.IsZoomed());
  f.DestroyWindow();

  Frame small;
  ASSERT_TRUE(small.Make(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE));
  ktn::ui::Click(Centre(kMaximize));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(small.commands.empty());
  EXPECT_FALSE(small.IsZoomed());
}

TEST(Caption, TheIconIsDrawnAndADoubleClickOnItCloses) {
  constexpr COLORREF kInk = RGB(20, 180, 60);
  HICON icon = SolidIcon(kInk);

  Frame f;
  ASSERT_TRUE(f.Make());
  ktn::ui::snapshot(f.m_hWnd, "/dev/null");
  EXPECT_NE(WindowPixel(f.m_hWnd, kIcon.left + 8, kIcon.top + 8), kInk);  // no icon, none drawn
  f.SetIcon(icon, FALSE);
  ktn::ui::snapshot(f.m_hWnd, "/dev/null");
  EXPECT_EQ(WindowPixel(f.m_hWnd, kIcon.left + 8, kIcon.top + 8), kInk);
  POINT at = Centre(kIcon);
  EXPECT_EQ(SendMessageW(f.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTSYSMENU);
  HWND h = f.m_hWnd;
  ktn::ui::Click(at);
  ktn::ui::Click(at);
  ktn::ui::PumpMessages();
  EXPECT_EQ(f.commands, std::vector<UINT>{SC_CLOSE});
  EXPECT_FALSE(IsWindow(h));
  DestroyIcon(icon);
}

}  // namespace
