// The caption of a framed window: its icon and its minimise, maximise, help and
// close buttons are drawn and answer the mouse with WM_SYSCOMMAND.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Resources.h>
#include <ui/Snapshot.h>
#include <ui/WinHelp.h>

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
  bool Make(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, DWORD ex = 0) {
    return CreateEx(ex, nullptr, L"标题", style, kFrame, nullptr, 0) != FALSE;
  }
};

// A frame that notes the help it is asked for, for itself or passed on by a child.
struct HelpFrame : Frame {
  std::vector<HELPINFO> helps;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HELP) {
      helps.push_back(*reinterpret_cast<HELPINFO*>(lParam));
      return TRUE;
    }
    return Frame::WindowProc(message, wParam, lParam);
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

// The help button takes the place next to the close button, and only where the
// window has neither a minimise nor a maximise box.
TEST(Caption, TheHelpButtonIsDrawnBesideCloseAndAsksTheWindowForHelp) {
  const CRect kHelp = kMaximize;
  HelpFrame f;
  ASSERT_TRUE(f.Make(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, WS_EX_CONTEXTHELP));
  POINT at = Centre(kHelp);
  EXPECT_EQ(SendMessageW(f.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTHELP);
  POINT close = Centre(kClose), left = Centre(kMinimize);
  EXPECT_EQ(SendMessageW(f.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
  EXPECT_EQ(SendMessageW(f.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(left.x, left.y)), HTCAPTION);

  // The question mark: dark ink on the button's face, its top bar and its dot.
  ktn::ui::snapshot(f.m_hWnd, "/dev/null");
  auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += WindowPixel(f.m_hWnd, x, y) == GetSysColor(COLOR_BTNTEXT);
    return n;
  };
  CRect face = kHelp;
  face.DeflateRect(2, 2);
  EXPECT_GT(inkIn(face.left, face.top, face.right, face.CenterPoint().y - 1), 6) << "the hook";
  EXPECT_GT(inkIn(face.left, face.CenterPoint().y + 3, face.right, face.bottom), 2) << "the dot";
  EXPECT_EQ(inkIn(face.left, face.top, face.left + 2, face.bottom), 0) << "room on the left";

  ktn::ui::Click(at);
  ktn::ui::PumpMessages();
  EXPECT_EQ(f.commands, std::vector<UINT>{SC_CONTEXTHELP});
  ASSERT_EQ(f.helps.size(), 1u) << "the default answer asks the window for help";
  EXPECT_EQ(f.helps[0].cbSize, sizeof(HELPINFO));
  EXPECT_EQ(f.helps[0].iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(f.helps[0].hItemHandle, f.m_hWnd);
  EXPECT_EQ(f.helps[0].MousePos.x, at.x);
  EXPECT_EQ(f.helps[0].MousePos.y, at.y);
  EXPECT_TRUE(f.IsWindowVisible());

  // A child that does not answer passes the question on to its window.
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, L"Static", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &f, 7));
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 7, child.m_hWnd, 0, POINT{1, 2}};
  child.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_EQ(f.helps.size(), 2u);
  EXPECT_EQ(f.helps[1].hItemHandle, child.m_hWnd);
  f.DestroyWindow();

  // With a minimise or maximise box, or no system menu, there is no help button.
  struct Case {
    DWORD style;
    LRESULT hit;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW | WS_VISIBLE, HTMAXBUTTON},
      {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, HTMAXBUTTON},
      {WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, HTCAPTION},
  };
  for (const Case& c : cases) {
    HelpFrame g;
    ASSERT_TRUE(g.Make(c.style, WS_EX_CONTEXTHELP));
    EXPECT_EQ(SendMessageW(g.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), c.hit) << std::hex << c.style;
    if (c.hit != HTCAPTION) {
      ktn::ui::Click(at);
      ktn::ui::PumpMessages();
    }
    EXPECT_TRUE(g.helps.empty());
    g.DestroyWindow();
  }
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
  // the first press opens the system menu, the double click closes the window
  EXPECT_EQ(f.commands, (std::vector<UINT>{SC_MOUSEMENU, SC_CLOSE}));
  EXPECT_FALSE(IsWindow(h));
  DestroyIcon(icon);
}

}  // namespace
