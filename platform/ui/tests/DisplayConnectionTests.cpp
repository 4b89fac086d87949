// The window system's hold on a display: an idle loop costs nothing, a picture changed from
// another thread shows at once, a lost display ends the loops that showed windows on it, the
// window manager's size limits are those the windows answer, and a window destroyed on the
// display is destroyed in the window system.
#include <gtest/gtest.h>

#include <ui/Presenter.h>
#include <ui/WinGdi.h>

#include "XDisplayServer.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

namespace {

using ktn::testing::XDisplayServer;
using Clock = std::chrono::steady_clock;

std::atomic<COLORREF> g_fill{RGB(0, 128, 0)};
// the smallest size the window answers (none while 0)
std::atomic<int> g_minX{0}, g_minY{0};

LRESULT CALLBACK TestProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      GetClientRect(h, &c);
      HBRUSH b = CreateSolidBrush(g_fill.load());
      FillRect(dc, &c, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      if (g_minX) reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = POINT{g_minX, g_minY};
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

HWND MakeWindow(int x, int y, int w, int h) {
  static bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = L"KtnDisplayConnectionTest";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, L"KtnDisplayConnectionTest", L"连接", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h,
                         nullptr, nullptr, nullptr, nullptr);
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A window shown by a thread of its own, running its message loop until it quits.
struct LoopThread {
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> ended{false};
  std::atomic<int> clicks{0};
  std::atomic<DWORD> threadId{0};
  std::thread thread;
  void Start(int w = 320, int h = 240) {
    thread = std::thread([this, w, h] {
      threadId = GetCurrentThreadId();
      window = MakeWindow(200, 150, w, h);
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0)) {
        if (m.message == WM_LBUTTONDOWN) ++clicks;
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      ended = true;
      if (IsWindow(window)) DestroyWindow(window);
    });
  }
  bool Wait(const std::function<bool()>& done, int ms) {
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!done() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
  }
  void Quit() {
    if (!thread.joinable()) return;
    if (!ended) PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    thread.join();
  }
};

class DisplayConnectionTest : public ::testing::Test {
 protected:
  void Open(int width = 1920, int height = 1080) {
    if (!server.Start(width, height)) GTEST_SKIP() << server.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
  }
  void TearDown() override {
    loop->Quit();
    g_minX = g_minY = 0;
    g_fill = RGB(0, 128, 0);
    ktn::ui::StopDisplayPresenter();
    server.Stop();
  }
  // The loop's window shown on the display.
  unsigned long ShownLoop() {
    loop->Start();
    unsigned long xid = 0;
    EXPECT_TRUE(loop->Wait(
        [&] {
          xid = loop->window ? ktn::ui::DisplayWindowOf(loop->window) : 0;
          return xid && server.Viewable(xid);
        },
        8000));
    return xid;
  }
  COLORREF ShownPixel(unsigned long xid) {
    RECT a = server.WindowArea(xid);
    cairo_surface_t* s = server.Screenshot(RECT{a.left + 20, a.top + 20, a.left + 21, a.top + 21});
    if (!s) return CLR_INVALID;
    cairo_surface_flush(s);
    uint32_t px = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
  }
  XDisplayServer server;
  std::unique_ptr<LoopThread> loop = std::make_unique<LoopThread>();
};

TEST_F(DisplayConnectionTest, AnIdleLoopCostsNothingAndWakesForTheDisplayAndForPainting) {
  Open();
  unsigned long xid = ShownLoop();
  ASSERT_TRUE(xid);
  EXPECT_TRUE(loop->Wait([&] { return ShownPixel(xid) == RGB(0, 128, 0); }, 3000));
  // nothing happens: the loop and the presenter wait without looking
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double before = ProcessCpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double used = ProcessCpuSeconds() - before;
  EXPECT_LT(used, 0.03) << "seconds of CPU in 3 s of idling";
  // a click on the display reaches the waiting loop at once
  RECT a = server.WindowArea(xid);
  auto clicked = Clock::now();
  EXPECT_EQ(0, server.Xdotool("mousemove " + std::to_string(a.left + 50) + " " + std::to_string(a.top + 50) +
                              " click 1"));
  EXPECT_TRUE(loop->Wait([&] { return loop->clicks > 0; }, 3000));
  EXPECT_LT(Clock::now() - clicked, std::chrono::seconds(2));
  // a window invalidated from another thread paints and shows, its loop woken for it
  g_fill = RGB(200, 0, 0);
  InvalidateRect(loop->window, nullptr, TRUE);
  EXPECT_TRUE(loop->Wait([&] { return ShownPixel(xid) == RGB(200, 0, 0); }, 1000));
}

TEST_F(DisplayConnectionTest, ALostDisplayEndsTheLoopsThatShowedWindowsWithinASecond) {
  Open();
  ASSERT_TRUE(ShownLoop());
  EXPECT_FALSE(ktn::ui::DisplayLost());
  auto killed = Clock::now();
  server.Stop();
  EXPECT_TRUE(loop->Wait([&] { return loop->ended.load(); }, 2000)) << "the loop got WM_QUIT";
  EXPECT_LT(Clock::now() - killed, std::chrono::seconds(1));
  EXPECT_TRUE(ktn::ui::DisplayLost());
  EXPECT_FALSE(ktn::ui::DisplayPresenterRunning()) << "headless from then on";
  loop->Quit();
}

TEST_F(DisplayConnectionTest, SizeHintsFollowTheTrackingSizesTheWindowAnswersNow) {
  Open(2560, 1440);
  unsigned long xid = ShownLoop();
  ASSERT_TRUE(xid);
  HWND h = loop->window;
  RECT frame = ktn::ui::DisplayedArea(h), outer{};
  GetWindowRect(h, &outer);
  const int dw = (outer.right - outer.left) - (frame.right - frame.left);
  const int dh = (outer.bottom - outer.top) - (frame.bottom - frame.top);
  auto hints = [&] { return server.Property(xid, "WM_NORMAL_HINTS"); };
  // no limit of the window's own: as large as the display's screen, not the window system's default
  std::vector<unsigned long> h0 = hints();
  ASSERT_EQ(18u, h0.size());
  EXPECT_GE(static_cast<long>(h0[7]), 2560 - dw);
  EXPECT_GE(static_cast<long>(h0[8]), 1440 - dh);
  // a larger minimum, as the window answers it now
  g_minX = 300;
  g_minY = 220;
  PostMessageW(h, WM_NULL, 0, 0);
  EXPECT_TRUE(loop->Wait([&] { return hints().size() == 18 && hints()[5] == static_cast<unsigned long>(300 - dw); },
                        3000));
  EXPECT_EQ(static_cast<unsigned long>(220 - dh), hints()[6]);
  // the person makes it larger than the old screen: the window system's window follows
  EXPECT_EQ(0, server.Xdotool("windowsize " + std::to_string(xid) + " 2300 1300"));
  EXPECT_TRUE(loop->Wait(
      [&] {
        RECT r{};
        GetWindowRect(h, &r);
        return r.right - r.left == 2300 + dw && r.bottom - r.top == 1300 + dh;
      },
      3000));
  // the program makes it smaller than its minimum: the display window follows too
  SetWindowPos(h, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  EXPECT_TRUE(loop->Wait(
      [&] {
        RECT a = server.WindowArea(xid);
        return a.right - a.left == 200 - dw && a.bottom - a.top == 150 - dh;
      },
      3000));
}

TEST_F(DisplayConnectionTest, AWindowDestroyedOnTheDisplayIsDestroyedAndCanBeMadeAgain) {
  Open();
  unsigned long xid = ShownLoop();
  ASSERT_TRUE(xid);
  HWND h = loop->window;
  EXPECT_EQ(0, server.Xdotool("windowclose " + std::to_string(xid)));
  EXPECT_TRUE(loop->Wait([&] { return !IsWindow(h); }, 3000)) << "destroyed in the window system";
  EXPECT_FALSE(loop->ended) << "the loop goes on";
  loop->Quit();
  // a window made again shows
  loop = std::make_unique<LoopThread>();
  unsigned long again = ShownLoop();
  EXPECT_TRUE(again);
  EXPECT_NE(xid, again);
}

}  // namespace
