// Layered windows on a real display. Xvfb runs no compositing manager, so what
// is checked is what one would blend by: the opacity hint of a window of
// constant alpha, and the alpha of each pixel that a window of per-pixel alpha
// (a picture of its own, a colour key) holds on the server.
#include <gtest/gtest.h>

#include <ui/Input.h>
#include <ui/Presenter.h>
#include <ui/WinGdi.h>

#include "XDisplayServer.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using ktn::testing::XDisplayServer;

// HalvesProc paints this colour on the left half; the keyed window declares it transparent.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Paints its left half in the colour key and its right half green.
LRESULT CALLBACK HalvesProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c;
  GetClientRect(hwnd, &c);
  HBRUSH key = CreateSolidBrush(kKey), green = CreateSolidBrush(RGB(0, 160, 0));
  // Split at c.right / 2: for the 40-pixel-wide pop-up that is columns 0–19 and 20–39, so the
  // samples at x 5 and x 30 fall one in each half.
  RECT left{0, 0, c.right / 2, c.bottom}, right{c.right / 2, 0, c.right, c.bottom};
  FillRect(dc, &left, key);
  FillRect(dc, &right, green);
  DeleteObject(key);
  DeleteObject(green);
  EndPaint(hwnd, &ps);
  return 0;
}

class DisplayLayeredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
  }
  void TearDown() override {
    // Windows are destroyed while the presenter still runs, before it stops.
    for (HWND h : windows)
      if (IsWindow(h)) DestroyWindow(h);
    ktn::ui::StopDisplayPresenter();
    server.Stop();
  }

  // A pop-up like the notifier's: a tool window over the others.
  HWND PopUp(DWORD exStyle, int x, int y) {
    // The static is initialised once per process, so the class is registered only on the first
    // call and later calls reuse the result.
    static bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = HalvesProc;
      wc.lpszClassName = L"KtnLayeredHalves";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // The 40×20 size matches the bitmap and the sample points of the second test.
    HWND h = CreateWindowExW(exStyle | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"KtnLayeredHalves", L"", WS_POPUP, x, y, 40,
                             20, nullptr, nullptr, nullptr, nullptr);
    windows.push_back(h);
    return h;
  }

  bool Shown(HWND h) const { return server.Viewable(ktn::ui::DisplayWindowOf(h)); }
  std::vector<unsigned long> Opacity(HWND h) const {
    // Empty when the window carries no such property.
    return server.Property(ktn::ui::DisplayWindowOf(h), "_NET_WM_WINDOW_OPACITY");
  }

  XDisplayServer server;
  std::vector<HWND> windows;
};

TEST_F(DisplayLayeredTest, ConstantAlphaIsTheOpacityHintAndFollowsItsChanges) {
  HWND layered = PopUp(WS_EX_LAYERED, 100, 100), plain = PopUp(0, 200, 100);
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
  ShowWindow(layered, SW_SHOWNA);
  ShowWindow(plain, SW_SHOWNA);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Shown(layered) && Shown(plain); }));
  // Alpha 128 is 0x80, repeated in each of the hint's four bytes. A window that is not layered
  // gets no hint at all.
  EXPECT_EQ(std::vector<unsigned long>{0x80808080ul}, Opacity(layered));
  EXPECT_TRUE(Opacity(plain).empty());

  struct Step {
    BYTE alpha;
    std::vector<unsigned long> hint;
  } steps[] = {{200, {0xC8C8C8C8ul}}, {0, {0ul}}, {255, {}}, {1, {0x01010101ul}}};
  for (const Step& s : steps) {
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, s.alpha, LWA_ALPHA));
    EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return Opacity(layered) == s.hint; }, 3000)) << "alpha " << int(s.alpha);
  }
}

TEST_F(DisplayLayeredTest, PerPixelAlphaAndColourKeyAreThePixelsOwnAlpha) {
  // a picture of its own: the left half half-transparent blue, the right half wholly transparent
  HWND pictured = PopUp(WS_EX_LAYERED, 100, 200), keyed = PopUp(WS_EX_LAYERED, 200, 200);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 40;
  // A negative height makes the bitmap top-down, so row y starts at px[y * 40].
  bi.bmiHeader.biHeight = -20;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bmp && bits);
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) px[y * 40 + x] = x < 20 ? 0x80000080u : 0u;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  POINT at{100, 200}, from{0, 0};
  SIZE size{40, 20};
  // AC_SRC_ALPHA with constant alpha 255 leaves each pixel's own alpha in charge.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The position given here is the same as the one the window was created at.
  ASSERT_TRUE(UpdateLayeredWindow(pictured, nullptr, &at, &size, mem, &from, 0, &blend, ULW_ALPHA));
  SelectObject(mem, old);
  DeleteDC(mem);
  // The bitmap is already freed when the pixels are checked, so the checks see only what the
  // window kept.
  DeleteObject(bmp);
  // a colour key: its left half shows what lies beneath
  ASSERT_TRUE(SetLayeredWindowAttributes(keyed, kKey, 255, LWA_COLORKEY));
  ShowWindow(pictured, SW_SHOWNA);
  ShowWindow(keyed, SW_SHOWNA);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Shown(pictured) && Shown(keyed); }));

  std::string info;
  ASSERT_EQ(0, server.Run("xdpyinfo", info));
  // Without a 32-bit visual there is no per-pixel alpha to check, so the test is skipped.
  if (info.find("depth:    32 planes") == std::string::npos)
    GTEST_SKIP() << "the display has no 32-bit visual: layered windows are shown opaque";
  for (HWND h : {pictured, keyed}) {
    int depth = 0;
    cairo_surface_t* s = server.WindowPixels(ktn::ui::DisplayWindowOf(h), &depth);
    ASSERT_TRUE(s);
    cairo_surface_destroy(s);
    // Depth 32 means the server window stores an alpha channel with its pixels.
    EXPECT_EQ(32, depth) << "a layered window has pixels of its own alpha";
  }

  struct Case {
    HWND window;
    int x, y;
    uint32_t argb;
  } cases[] = {
      {pictured, 5, 10, 0x80000080u}, {pictured, 30, 10, 0u}, {keyed, 5, 10, 0u}, {keyed, 30, 10, 0xFF00A000u}};
  for (const Case& c : cases) {
    uint32_t got = 0;
    bool seen = ktn::testing::RunDisplayUntil(
        [&] {
          cairo_surface_t* s = server.WindowPixels(ktn::ui::DisplayWindowOf(c.window));
          if (!s) return false;
          // The row is found by the stride in bytes, then the column by indexing 32-bit pixels.
          got = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                  c.y * cairo_image_surface_get_stride(s))[c.x];
          cairo_surface_destroy(s);
          // Retried for up to 3 s, since the window's pixels may not have been painted yet.
          return got == c.argb;
        },
        3000);
    EXPECT_TRUE(seen) << std::hex << "at " << c.x << "," << c.y << ": 0x" << got << ", expected 0x" << c.argb;
  }
}

}  // namespace
