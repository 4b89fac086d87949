// Windows painted at a pixel ratio above 1: headless pictures at twice the
// pixels, and a display of a high-density screen showing them sharp.
#include <gtest/gtest.h>

#include <ui/CommCtrl.h>
#include <ui/Input.h>
#include <ui/PixelRatio.h>
#include <ui/Presenter.h>
#include <ui/Resources.h>
#include <ui/Snapshot.h>
#include <ui/WinGdi.h>
#include <win/CodePage.h>

#include "XDisplayServer.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using ktn::testing::XDisplayServer;

constexpr int kName = 100;

std::string TempFolder() {
  char pattern[] = "/tmp/ktn-ratio-XXXXXX";
  const char* f = mkdtemp(pattern);
  return f ? f : "/tmp";
}

uint32_t At(cairo_surface_t* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                           static_cast<size_t>(y) * cairo_image_surface_get_stride(s))[x] &
         0xFFFFFF;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

// How many 2-by-2 blocks of a picture (on even pixels) hold pixels of
// different colours: detail finer than a unit at a ratio of 2. A picture at 1
// scaled up by repeating each pixel has none.
long FineDetail(cairo_surface_t* s, int tolerance = 24) {
  cairo_surface_flush(s);
  long n = 0;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  for (int y = 0; y + 1 < h; y += 2)
    for (int x = 0; x + 1 < w; x += 2) {
      uint32_t a = At(s, x, y);
      if (!Near(a, At(s, x + 1, y), tolerance) || !Near(a, At(s, x, y + 1), tolerance) ||
          !Near(a, At(s, x + 1, y + 1), tolerance))
        ++n;
    }
  return n;
}

// A picture scaled up twice by repeating each pixel.
cairo_surface_t* Doubled(cairo_surface_t* s) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * 2, h * 2);
  cairo_t* cr = cairo_create(out);
  cairo_scale(cr, 2, 2);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

// ---- headless --------------------------------------------------------------------

// A window painted with the calls that set pixels one by one (fills, block
// transfers from a bitmap, raster operations, single pixels) rather than
// through Cairo's paths.
LRESULT CALLBACK BlocksProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all{0, 0, 60, 40};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  // a bitmap of stripes, copied in and stretched
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 6, 4);
  HGDIOBJ old = SelectObject(mem, bmp);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(mem, x, y, (x + y) % 2 ? RGB(200, 30, 30) : RGB(20, 20, 160));
  BitBlt(dc, 3, 5, 6, 4, mem, 0, 0, SRCCOPY);
  StretchBlt(dc, 12, 5, 12, 8, mem, 0, 0, 6, 4, SRCCOPY);
  TransparentBlt(dc, 30, 5, 6, 4, mem, 0, 0, 6, 4, RGB(20, 20, 160));
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  // from the window to itself, and a raster operation on what is there
  BitBlt(dc, 40, 20, 10, 10, dc, 3, 5, SRCCOPY);
  RECT inv{5, 20, 15, 30};
  InvertRect(dc, &inv);
  SetPixel(dc, 20, 25, RGB(0, 160, 0));
  SetPixel(dc, 21, 25, GetPixel(dc, 20, 25));
  EndPaint(hwnd, &ps);
  return 0;
}

HWND MakeBlocksWindow() {
  static bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BlocksProc;
    wc.lpszClassName = L"KtnRatioBlocks";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, L"KtnRatioBlocks", L"", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr, nullptr,
                         nullptr);
}

class PixelRatioTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = TempFolder(); }
  void TearDown() override {
    ktn::ui::SetPixelRatio(1);
    if (hwnd) DestroyWindow(hwnd);
    if (!HasFailure()) (void)std::system(("rm -rf '" + folder + "'").c_str());
  }
  HWND hwnd = nullptr;
  std::string folder;
};

TEST_F(PixelRatioTest, EveryUnitIsPaintedOnTwoByTwoPixels) {
  hwnd = MakeBlocksWindow();
  std::string one = folder + "/one.png", two = folder + "/two.png";
  ASSERT_TRUE(ktn::ui::snapshot(hwnd, one.c_str()));
  ASSERT_TRUE(ktn::ui::SetPixelRatio(2));
  ASSERT_TRUE(ktn::ui::snapshot(hwnd, two.c_str()));
  cairo_surface_t* a = cairo_image_surface_create_from_png(one.c_str());
  cairo_surface_t* b = cairo_image_surface_create_from_png(two.c_str());
  ASSERT_EQ(60, cairo_image_surface_get_width(a));
  ASSERT_EQ(120, cairo_image_surface_get_width(b));
  ASSERT_EQ(80, cairo_image_surface_get_height(b));
  // what is set pixel by pixel lands on the same place, each unit on its four pixels
  long wrong = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      for (int d = 0; d < 4; ++d)
        if (At(a, x, y) != At(b, 2 * x + d % 2, 2 * y + d / 2)) ++wrong;
  EXPECT_EQ(0, wrong) << "see " << folder;
  // the whole screen too, and the window on it where it lies
  std::string screen = folder + "/screen.png";
  ASSERT_TRUE(ktn::ui::snapshotScreen(screen.c_str()));
  cairo_surface_t* all = cairo_image_surface_create_from_png(screen.c_str());
  EXPECT_EQ(2 * GetSystemMetrics(SM_CXSCREEN), cairo_image_surface_get_width(all));
  EXPECT_EQ(2 * GetSystemMetrics(SM_CYSCREEN), cairo_image_surface_get_height(all));
  EXPECT_EQ(0x00A000u, At(all, 2 * 10 + 41, 2 * 10 + 51));  // the green pixel at (20, 25)
  cairo_surface_destroy(all);
  // a window's colour is still read at its units
  EXPECT_EQ(RGB(0, 160, 0), ktn::ui::PixelOf(hwnd, 21, 25));
  EXPECT_EQ(RGB(200, 30, 30), ktn::ui::PixelOf(hwnd, 4, 5));
  cairo_surface_destroy(a);
  cairo_surface_destroy(b);
}

TEST_F(PixelRatioTest, OnlyWholeRatiosUpToFourAreTaken) {
  for (int r : {0, -1, 5}) EXPECT_FALSE(ktn::ui::SetPixelRatio(r)) << r;
  EXPECT_EQ(1, ktn::ui::PixelRatio());
  EXPECT_TRUE(ktn::ui::SetPixelRatio(3));
  EXPECT_EQ(3, ktn::ui::PixelRatio());
}

// ---- on a display ----------------------------------------------------------------

struct DialogSeen {
  UINT command = 0;
};

INT_PTR CALLBACK NameProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    reinterpret_cast<DialogSeen*>(GetWindowLongPtrW(dlg, DWLP_USER))->command = LOWORD(wp);
    return TRUE;
  }
  return FALSE;
}

ktn::ui::DialogTemplate NameTemplate() {
  return {0,
          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
          0,
          30,
          30,
          180,
          70,
          L"构件命名",
          nullptr,
          9,
          {{L"Static", L"构件名称:", 0xFFFF, WS_VISIBLE, 0, 7, 9, 40, 10},
           {L"Edit", L"", kName, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 50, 7, 120, 14},
           {L"Static", L"名称用于工程量汇总", 0xFFFF, WS_VISIBLE, 0, 7, 28, 160, 10},
           {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 66, 50, 50, 14},
           {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 120, 50, 50, 14}}};
}

class DisplayPixelRatioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Why();
    folder = TempFolder();
    unsetenv("KTN_SCALE");
  }
  void TearDown() override {
    unsetenv("KTN_SCALE");
    if (dialog) DestroyWindow(dialog);
    ktn::ui::StopDisplayPresenter();
    ktn::ui::SetPixelRatio(1);
    server.Stop();
    if (!HasFailure()) (void)std::system(("rm -rf '" + folder + "'").c_str());
  }

  // The screen's resource database saying how many dots an inch it has.
  void SetDpi(int dpi) {
    ASSERT_EQ(0, server.Run("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t" +
                            std::to_string(dpi) + "\n'"));
  }

  // A point of a window in the display's pixels, as xdotool's arguments.
  static std::string OnDisplay(HWND hwnd, int ratio) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return std::to_string((r.left + r.right) / 2 * ratio) + " " + std::to_string((r.top + r.bottom) / 2 * ratio);
  }

  XDisplayServer server;
  std::string folder;
  HWND dialog = nullptr;
};

TEST_F(DisplayPixelRatioTest, TheScreensDotsAnInchOrKtnScaleGiveTheRatio) {
  struct Case {
    int dpi;  // 0: none named
    const char* env;
    int ratio;
  } cases[] = {{0, nullptr, 1},   {96, nullptr, 1},  {192, nullptr, 2}, {144, nullptr, 2},
               {120, nullptr, 1}, {288, nullptr, 3}, {960, nullptr, 4}, {96, "2", 2},
               {192, "1", 1},     {192, "x", 2},     {192, "7", 2}};
  for (const Case& c : cases) {
    if (c.dpi) SetDpi(c.dpi);
    if (c.env)
      setenv("KTN_SCALE", c.env, 1);
    else
      unsetenv("KTN_SCALE");
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
    EXPECT_EQ(c.ratio, ktn::ui::PixelRatio()) << c.dpi << " dpi, KTN_SCALE " << (c.env ? c.env : "unset");
    ktn::ui::StopDisplayPresenter();
    EXPECT_EQ(1, ktn::ui::PixelRatio()) << "the ratio from before comes back";
  }
}

TEST_F(DisplayPixelRatioTest, DialogWithChineseLabelsIsShownSharpAtTwiceThePixelsAndTakesClicks) {
  ktn::ui::DialogTemplate tpl = NameTemplate();
  DialogSeen seen;
  dialog = CreateDialogIndirectParamW(nullptr, &tpl, nullptr, NameProc, reinterpret_cast<LPARAM>(&seen));
  ASSERT_TRUE(dialog);
  RECT wr, da = ktn::ui::DisplayedArea(dialog);
  GetWindowRect(dialog, &wr);
  int w = da.right - da.left, h = da.bottom - da.top;
  // the dialog as a screen of ratio 1 shows it
  std::string one = folder + "/one.png";
  ASSERT_TRUE(ktn::ui::snapshot(dialog, one.c_str()));

  SetDpi(192);
  std::string error;
  ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
  ASSERT_EQ(2, ktn::ui::PixelRatio());
  unsigned long x = ktn::ui::DisplayWindowOf(dialog);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return server.Viewable(ktn::ui::DisplayWindowOf(dialog)); }));
  x = ktn::ui::DisplayWindowOf(dialog);
  RECT shownArea = server.WindowArea(x);
  EXPECT_EQ(2 * w, shownArea.right - shownArea.left);
  EXPECT_EQ(2 * h, shownArea.bottom - shownArea.top);

  // what the display shows is the headless picture at 2, pixel for pixel
  std::string two = folder + "/two.png";
  cairo_surface_t* headless = nullptr;
  cairo_surface_t* shown = nullptr;
  long differs = -1;
  ktn::testing::RunDisplayUntil(
      [&] {
        if (headless) cairo_surface_destroy(headless);
        if (shown) cairo_surface_destroy(shown);
        EXPECT_TRUE(ktn::ui::snapshot(dialog, two.c_str()));
        ktn::ui::SyncDisplay();
        headless = ktn::testing::CropPng(two.c_str(), 2 * (da.left - wr.left), 2 * (da.top - wr.top), 2 * w, 2 * h);
        shown = server.Screenshot(RECT{2 * da.left, 2 * da.top, 2 * da.right, 2 * da.bottom});
        differs = ktn::testing::DifferentPixels(headless, shown, 8, (folder + "/two-diff.png").c_str());
        return differs >= 0 && differs <= 60;
      },
      3000);
  ASSERT_TRUE(shown && headless);
  cairo_surface_write_to_png(shown, (folder + "/two-display.png").c_str());
  EXPECT_EQ(2 * w, cairo_image_surface_get_width(shown));
  EXPECT_GE(differs, 0);
  EXPECT_LE(differs, 60) << "the display shows the snapshot at 2 (see " << folder << ")";

  // sharp: the text and edges have detail within each unit, which the picture
  // at 1 scaled up lacks (and the measure finds none in it)
  cairo_surface_t* low = ktn::testing::CropPng(one.c_str(), da.left - wr.left, da.top - wr.top, w, h);
  cairo_surface_t* upscaled = Doubled(low);
  EXPECT_EQ(0, FineDetail(upscaled));
  long detail = FineDetail(shown);
  EXPECT_GT(detail, 400) << "see " << folder;
  EXPECT_GT(ktn::testing::DifferentPixels(upscaled, shown, 24), detail / 2);
  cairo_surface_destroy(low);
  cairo_surface_destroy(upscaled);
  cairo_surface_destroy(headless);
  cairo_surface_destroy(shown);

  // clicks at the display's pixels reach the control under them, keys the field clicked into
  ASSERT_EQ(0, server.Xdotool("mousemove " + OnDisplay(GetDlgItem(dialog, kName), 2) + " click 1"));
  // (the keys go to the display window that has the display's focus)
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return GetFocus() == GetDlgItem(dialog, kName) && server.Focus() == x; }));
  ASSERT_EQ(0, server.Xdotool("type --delay 10 'L-3'"));
  std::wstring typed;
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    wchar_t t[32] = L"";
    GetDlgItemTextW(dialog, kName, t, 32);
    typed = t;
    return typed == L"L-3";
  })) << CodePage::ToUtf8(typed);
  ASSERT_EQ(0, server.Xdotool("mousemove " + OnDisplay(GetDlgItem(dialog, IDCANCEL), 2) + " click 1"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return seen.command != 0; }));
  EXPECT_EQ(static_cast<UINT>(IDCANCEL), seen.command);
}

}  // namespace
