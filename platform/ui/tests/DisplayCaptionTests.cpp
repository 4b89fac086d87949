// Captions on a display: a window whose caption holds more than the window manager's buttons
// (the help button) draws its own caption, undecorated, and is moved and sized by the manager
// from it; the others get only the manager's buttons and borders their styles ask for.
#include <gtest/gtest.h>

#include <ui/Presenter.h>
#include <ui/Snapshot.h>
#include <ui/WinHelp.h>
#include <ui/WinGdi.h>

#include "TestPaths.h"
#include "XDisplayServer.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ktn::testing::XDisplayServer;

// Counts WM_HELP reaching CaptionProc. It is reset in each SetUp and polled while the display
// runs.
std::atomic<int> g_helps{0};

// The client is filled with the dialog face, so the screen and the snapshot have known content.
// Everything else, the caption and hit tests included, is left to the default procedure.
LRESULT CALLBACK CaptionProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      GetClientRect(h, &c);
      FillRect(dc, &c, GetSysColorBrush(COLOR_3DFACE));
      EndPaint(h, &ps);
      return 0;
    }
    case WM_HELP:
      ++g_helps;
      return TRUE;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// _MOTIF_WM_HINTS, field by field.
enum : unsigned long { kFunctions = 1, kDecorations = 2 };
// The hints property is read as five words: which fields are set (kFunctions, kDecorations), then
// the functions, the decorations and two zeros.
enum : unsigned long { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
enum : unsigned long { kBorder = 2, kHandle = 4, kTitle = 8, kMenu = 16, kMinButton = 32, kMaxButton = 64 };

// SetUp starts a display server, skipping the test when there is none, and starts a presenter on
// it. TearDown destroys the windows still alive, then stops the presenter before the server.
class DisplayCaptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.Start()) GTEST_SKIP() << x.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(x.Name().c_str(), &error)) << error;
    // The class is registered once per process, and later tests reuse it.
    static bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = CaptionProc;
      wc.lpszClassName = L"KtnDisplayCaptionTest";
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_helps = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test writes its pictures to a directory named after the test, emptied first so old
    // files do not mix in.
    shots = std::string(KTN_BINARY_DIR) + "/test-output/ui/display-captions/" + info->name();
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
  }
  void TearDown() override {
    for (HWND h : windows)
      if (IsWindow(h)) DestroyWindow(h);
    ktn::ui::StopDisplayPresenter();
    x.Stop();
  }
  // Waits until the window has a display window that the server reports viewable. It then runs the
  // display for a further spell, with a predicate that never holds, before returning.
  HWND Show(DWORD style, DWORD exStyle, int left = 100, int top = 100) {
    HWND h = CreateWindowExW(exStyle, L"KtnDisplayCaptionTest", L"标题", style | WS_VISIBLE, left, top, 320, 200,
                             nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(h);
    windows.push_back(h);
    EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
      unsigned long xid = ktn::ui::DisplayWindowOf(h);
      return xid && x.Viewable(xid);
    }));
    ktn::testing::RunDisplayUntil([] { return false; }, 300);
    return h;
  }
  // A point of the window (screen units) where it answers a hit test with `hit`.
  static POINT PointHitting(HWND h, LRESULT hit) {
    RECT r;
    GetWindowRect(h, &r);
    // Rows are scanned top down, each from right to left, so the first answer is the topmost point
    // and, within that row, the rightmost. When nothing answers, a failure is added and the
    // top-left corner is returned.
    for (int y = r.top; y < r.bottom; ++y)
      for (int px = r.right - 1; px >= r.left; --px)
        if (SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(px, y)) == hit) return POINT{px, y};
    ADD_FAILURE() << "nothing answers " << hit;
    return POINT{r.left, r.top};
  }
  // Where a point of the window system's screen lies on the display.
  POINT OnDisplay(HWND top, POINT p) {
    RECT shown = x.WindowArea(ktn::ui::DisplayWindowOf(top));
    RECT area = ktn::ui::DisplayedArea(top);
    // Shifts the point by the offset between the window's two placements. With the displayed area
    // at x 100 and the display window at x 340, x 150 becomes 390.
    return POINT{p.x - area.left + shown.left, p.y - area.top + shown.top};
  }
  std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  XDisplayServer x;
  std::vector<HWND> windows;
  std::string shots;
};

// A help button without a minimise box gives hints that set only the decorations field, and set it
// to nothing, so the window is not framed. Beside a minimise box, the window is framed like a
// plain dialog.
TEST_F(DisplayCaptionTest, WindowsGetOnlyTheButtonsTheirStylesAskForAndAHelpButtonMeansAnOwnCaption) {
  const struct {
    const char* what;
    DWORD style, exStyle;
    std::vector<unsigned long> hints;
    bool framed;
  } cases[] = {
      {"a main window", WS_OVERLAPPEDWINDOW, 0,
       std::vector<unsigned long>{kFunctions | kDecorations, kMove | kClose | kResize | kMinimize | kMaximize,
                                  kBorder | kTitle | kMenu | kHandle | kMinButton | kMaxButton, 0, 0},
       true},
      {"a dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
       std::vector<unsigned long>{kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0}, true},
      {"a sizable dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0,
       std::vector<unsigned long>{kFunctions | kDecorations, kMove | kClose | kResize,
                                  kBorder | kTitle | kMenu | kHandle, 0, 0},
       true},
      {"a dialog with a help button", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP,
       std::vector<unsigned long>{kDecorations, 0, 0, 0, 0}, false},
      {"a help button beside a minimise box is not shown: the manager frames it",
       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_CONTEXTHELP,
       std::vector<unsigned long>{kFunctions | kDecorations, kMove | kClose | kMinimize,
                                  kBorder | kTitle | kMenu | kMinButton, 0, 0},
       true},
      {"a window without a caption (a skin)", WS_POPUP, 0, std::vector<unsigned long>{kDecorations, 0, 0, 0, 0},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = Show(c.style, c.exStyle);
    unsigned long xid = ktn::ui::DisplayWindowOf(h);
    EXPECT_EQ(x.Property(xid, "_MOTIF_WM_HINTS"), c.hints);
    RECT window, area = ktn::ui::DisplayedArea(h);
    GetWindowRect(h, &window);
    EXPECT_EQ(c.framed, !EqualRect(&window, &area)) << "the display window holds the whole window when it is not framed";
    // Each window is destroyed here, and TearDown's IsWindow check passes over it.
    DestroyWindow(h);
  }
  // as xprop, the person's tool, reads them
  HWND help = Show(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP);
  std::string out;
  // xprop is used only when "command -v xprop" succeeds. It prints the words in hex, so
  // undecorated hints begin "0x2, 0x0, 0x0": kDecorations, no functions, no decorations.
  if (x.Run("command -v xprop") == 0) {
    EXPECT_EQ(0, x.Run("xprop -id " + std::to_string(ktn::ui::DisplayWindowOf(help)) + " _MOTIF_WM_HINTS", out));
    EXPECT_NE(std::string::npos, out.find("0x2, 0x0, 0x0")) << out;
  }
}

// The help button of a window drawing its own caption is on the screen as the window system
// paints it, and a click on the display asks for help.
TEST_F(DisplayCaptionTest, TheHelpButtonOfAnOwnCaptionAnswersAClickOnTheDisplay) {
  // The display's capture of the window and the window system's snapshot, cropped to the window's
  // size, are compared, so the screen must show the window's own caption. Both pictures and their
  // difference are kept under shots.
  HWND h = Show(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP);
  const unsigned long xid = ktn::ui::DisplayWindowOf(h);
  cairo_surface_t* screen = x.Screenshot(x.WindowArea(xid));
  ASSERT_TRUE(screen);
  cairo_surface_write_to_png(screen, (shots + "/display.png").c_str());
  ASSERT_TRUE(ktn::ui::snapshot(h, (shots + "/snapshot.png").c_str()));
  RECT r;
  GetWindowRect(h, &r);
  cairo_surface_t* painted = ktn::testing::CropPng((shots + "/snapshot.png").c_str(), 0, 0, r.right - r.left,
                                                   r.bottom - r.top);
  EXPECT_EQ(0, ktn::testing::DifferentPixels(painted, screen, 8, (shots + "/diff.png").c_str()))
      << "the screen shows the window's own caption; see " << shots;
  cairo_surface_destroy(painted);
  cairo_surface_destroy(screen);

  // The hit test finds the help button, which is then clicked at its place on the display. The
  // help count must reach exactly 1.
  POINT button = OnDisplay(h, PointHitting(h, HTHELP));
  ASSERT_EQ(0, x.Xdotool("mousemove " + At(button) + " click 1"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([] { return g_helps == 1; }, 3000)) << "help asked " << g_helps;
}

// Pressed on the window's own caption or sizing border, the window manager moves or sizes it
// (_NET_WM_MOVERESIZE), and the window system follows.
TEST_F(DisplayCaptionTest, TheManagerMovesAndSizesAWindowFromItsOwnCaptionAndBorder) {
  // The help button together with WS_THICKFRAME gives the window its own caption with a sizing
  // border. Two steps of 40, 30 move it by 80, 60 with its width kept. Two steps of 30 at the
  // right border then widen it by 60 with its left edge kept.
  HWND h = Show(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_CONTEXTHELP);
  RECT before;
  GetWindowRect(h, &before);
  POINT caption = OnDisplay(h, PointHitting(h, HTCAPTION));
  ASSERT_EQ(0, x.Xdotool("mousemove " + At(caption) + " mousedown 1"));
  // The display runs between the press and the motion, so the press is handled before the pointer
  // moves.
  ktn::testing::RunDisplayUntil([] { return false; }, 300);
  ASSERT_EQ(0, x.Xdotool("mousemove_relative --sync 40 30 mousemove_relative --sync 40 30 mouseup 1"));
  RECT moved{};
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    GetWindowRect(h, &moved);
    return moved.left == before.left + 80 && moved.top == before.top + 60;
  })) << "moved to " << moved.left << "," << moved.top;
  EXPECT_EQ(moved.right - moved.left, before.right - before.left);

  POINT edge = OnDisplay(h, PointHitting(h, HTRIGHT));
  ASSERT_EQ(0, x.Xdotool("mousemove " + At(edge) + " mousedown 1"));
  ktn::testing::RunDisplayUntil([] { return false; }, 300);
  ASSERT_EQ(0, x.Xdotool("mousemove_relative --sync 30 0 mousemove_relative --sync 30 0 mouseup 1"));
  RECT sized{};
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    GetWindowRect(h, &sized);
    return sized.right - sized.left == before.right - before.left + 60;
  })) << "sized to " << sized.right - sized.left;
  EXPECT_EQ(sized.left, moved.left);
  // Neither press on the caption nor on the border counted as a help request.
  EXPECT_EQ(g_helps, 0);
}

}  // namespace
