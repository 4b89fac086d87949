// What the screen shows of layered windows and windows with a region, and
// where the mouse meets them: the alpha, the colour key and the per-pixel
// picture blended over what is beneath, clicks through holes and transparent
// pixels reaching the window below.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/GdiPlus.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// A top-level window of one colour that counts the presses it receives.
struct Plain : CWnd {
  int presses = 0;
  void OnLButtonDown(UINT f, CPoint p) override {
    ++presses;
    CWnd::OnLButtonDown(f, p);
  }
  bool Make(COLORREF colour, CRect at, DWORD ex = 0) {
    HBRUSH brush = CreateSolidBrush(colour);  // the class keeps it for the run
    return CreateEx(ex, AfxRegisterWndClass(0, nullptr, brush), L"", WS_POPUP | WS_VISIBLE, at, nullptr, 0) != FALSE;
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

::testing::AssertionResult Near(COLORREF actual, COLORREF expected) {
  auto off = [](int a, int b) { return std::abs(a - b) > 2; };
  if (off(GetRValue(actual), GetRValue(expected)) || off(GetGValue(actual), GetGValue(expected)) ||
      off(GetBValue(actual), GetBValue(expected)))
    return ::testing::AssertionFailure() << "RGB(" << int(GetRValue(actual)) << ", " << int(GetGValue(actual)) << ", "
                                         << int(GetBValue(actual)) << ") is not about RGB(" << int(GetRValue(expected))
                                         << ", " << int(GetGValue(expected)) << ", " << int(GetBValue(expected)) << ")";
  return ::testing::AssertionSuccess();
}

// The colour of a pixel of a window's snapshot, read back from the PNG.
COLORREF SnapshotPixel(HWND hwnd, int x, int y) {
  auto file = ktntest::ScratchPath("layered") += ".png";
  EXPECT_TRUE(ktn::ui::snapshot(hwnd, file.string().c_str()));
  COLORREF c = CLR_INVALID;
  {
    Gdiplus::Bitmap picture(file.wstring().c_str());
    Gdiplus::Color px;
    if (picture.GetPixel(x, y, &px) == Gdiplus::Ok) c = px.ToCOLORREF();
  }
  std::filesystem::remove(file);
  return c;
}

void PressAt(POINT p) {
  ktn::ui::Click(p);
  ktn::ui::PumpMessages();
}

TEST(LayeredWindow, ConstantAlphaBlendsTheWindowOverWhatIsBeneath) {
  Plain below, above;
  ASSERT_TRUE(below.Make(kWhite, CRect(100, 100, 300, 300)));
  ASSERT_TRUE(above.Make(kRed, CRect(150, 150, 250, 250), WS_EX_LAYERED));
  ASSERT_TRUE(SetLayeredWindowAttributes(above.m_hWnd, 0, 128, LWA_ALPHA));
  ktn::ui::snapshot(below.m_hWnd, "/dev/null");
  // a layered window's snapshot shows what lies beneath it through it
  EXPECT_TRUE(Near(SnapshotPixel(above.m_hWnd, 50, 50), RGB(255, 127, 127)));
  EXPECT_TRUE(Near(ktn::ui::ScreenPixel(POINT{200, 200}), RGB(255, 127, 127)));
  EXPECT_EQ(ktn::ui::ScreenPixel(POINT{120, 120}), kWhite);
  // A half transparent window still takes the mouse.
  PressAt(POINT{200, 200});
  EXPECT_EQ(above.presses, 1);
  EXPECT_EQ(below.presses, 0);
  // As the click-through kind, it never does.
  above.ModifyStyleEx(0, WS_EX_TRANSPARENT);
  PressAt(POINT{200, 200});
  EXPECT_EQ(below.presses, 1);
}

TEST(LayeredWindow, TheColourKeyIsAHoleForTheEyeAndTheMouse) {
  Plain below, above;
  ASSERT_TRUE(below.Make(kWhite, CRect(100, 100, 300, 300)));
  ASSERT_TRUE(above.Make(kGreen, CRect(150, 150, 250, 250), WS_EX_LAYERED));
  ASSERT_TRUE(SetLayeredWindowAttributes(above.m_hWnd, kGreen, 0, LWA_COLORKEY));
  ktn::ui::snapshot(below.m_hWnd, "/dev/null");
  ktn::ui::snapshot(above.m_hWnd, "/dev/null");
  {
    CClientDC dc(&above);
    CBrush red(kRed);
    dc.FillRect(CRect(0, 0, 50, 100), &red);  // the left half red, the right half the key
  }
  EXPECT_EQ(ktn::ui::ScreenPixel(POINT{160, 200}), kRed);
  EXPECT_EQ(ktn::ui::ScreenPixel(POINT{240, 200}), kWhite);
  PressAt(POINT{160, 200});
  EXPECT_EQ(std::make_pair(above.presses, below.presses), std::make_pair(1, 0));
  PressAt(POINT{240, 200});
  EXPECT_EQ(std::make_pair(above.presses, below.presses), std::make_pair(1, 1));
}

TEST(LayeredWindow, APictureWithAlphaPerPixelIsShownAsGiven) {
  Plain below, above;
  ASSERT_TRUE(below.Make(kWhite, CRect(100, 100, 300, 300)));
  ASSERT_TRUE(above.Make(kRed, CRect(150, 150, 250, 250), WS_EX_LAYERED));
  ktn::ui::snapshot(below.m_hWnd, "/dev/null");

  // A 40 by 20 picture: the left half half-transparent blue (premultiplied), the right half transparent.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 40;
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
  POINT at{150, 150}, from{0, 0};
  SIZE size{40, 20};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

  // Refused: a window that is not layered, and one given attributes.
  EXPECT_FALSE(UpdateLayeredWindow(below.m_hWnd, nullptr, &at, &size, mem, &from, 0, &blend, ULW_ALPHA));
  Plain keyed;
  ASSERT_TRUE(keyed.Make(kRed, CRect(0, 0, 10, 10), WS_EX_LAYERED));
  SetLayeredWindowAttributes(keyed.m_hWnd, 0, 255, LWA_ALPHA);
  EXPECT_FALSE(UpdateLayeredWindow(keyed.m_hWnd, nullptr, &at, &size, mem, &from, 0, &blend, ULW_ALPHA));

  ASSERT_TRUE(UpdateLayeredWindow(above.m_hWnd, nullptr, &at, &size, mem, &from, 0, &blend, ULW_ALPHA));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  CRect r;
  above.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(150, 150, 190, 170));  // the picture's size and place
  EXPECT_TRUE(Near(ktn::ui::ScreenPixel(POINT{155, 160}), RGB(127, 127, 255)));
  EXPECT_EQ(ktn::ui::ScreenPixel(POINT{185, 160}), kWhite);
  PressAt(POINT{155, 160});
  EXPECT_EQ(std::make_pair(above.presses, below.presses), std::make_pair(1, 0));
  PressAt(POINT{185, 160});  // a wholly transparent pixel
  EXPECT_EQ(std::make_pair(above.presses, below.presses), std::make_pair(1, 1));
}

TEST(WindowRegion, AClickThroughAHoleReachesTheWindowBelow) {
  Plain below, above;
  ASSERT_TRUE(below.Make(kWhite, CRect(100, 100, 300, 300)));
  ASSERT_TRUE(above.Make(kRed, CRect(150, 150, 250, 250)));
  // a square with a square hole in its middle
  HRGN frame = CreateRectRgn(0, 0, 100, 100);
  HRGN hole = CreateRectRgn(30, 30, 70, 70);
  CombineRgn(frame, frame, hole, RGN_DIFF);
  DeleteObject(hole);
  above.SetWindowRgn(frame, TRUE);
  ktn::ui::snapshot(below.m_hWnd, "/dev/null");
  EXPECT_EQ(SnapshotPixel(above.m_hWnd, 50, 50), kWhite);  // the hole shows the window below
  EXPECT_EQ(SnapshotPixel(above.m_hWnd, 10, 10), kRed);
  PressAt(POINT{160, 160});
  EXPECT_EQ(std::make_pair(above.presses, below.presses), std::make_pair(1, 0));
  PressAt(POINT{200, 200});
  EXPECT_EQ(std::make_pair(above.presses, below.presses), std::make_pair(1, 1));

  // A child's region lets the click through to its parent.
  Plain child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), &below, 1));
  child.SetWindowRgn(CreateEllipticRgn(0, 0, 40, 40), TRUE);
  PressAt(POINT{101, 101});  // the corner outside the ellipse
  EXPECT_EQ(std::make_pair(child.presses, below.presses), std::make_pair(0, 2));
  PressAt(POINT{120, 120});
  EXPECT_EQ(std::make_pair(child.presses, below.presses), std::make_pair(1, 2));
}

}  // namespace
