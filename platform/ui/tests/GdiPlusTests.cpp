// GDI+ drawing into device contexts: images with source rectangles and
// interpolation, alpha, texture brushes and strings.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/GdiPlus.h>

#include "TestFiles.h"

#include <filesystem>
#include <vector>

using namespace Gdiplus;

namespace {

// A 2 x 2 picture: red, green / blue, white.
Bitmap* Quad() {
  // The caller owns the returned bitmap; each test here takes it into a std::unique_ptr so it is
  // freed when the test ends.
  auto* b = new Bitmap(2, 2);
  b->SetPixel(0, 0, Color(255, 0, 0));
  b->SetPixel(1, 0, Color(0, 255, 0));
  b->SetPixel(0, 1, Color(0, 0, 255));
  b->SetPixel(1, 1, Color(255, 255, 255));
  return b;
}

// Each test starts from a 16 x 16, 32-bit bitmap selected into a memory DC and filled black, so
// any pixel a test does not draw reads RGB(0, 0, 0).
class GdiPlusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(16, 16, 1, 32, nullptr);
    // The bitmap is selected before the fill so that the fill and every later GetPixel act on this
    // 16 x 16 surface.
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 0));
  }
  CDC dc;
  CBitmap bmp;
};

TEST_F(GdiPlusTest, SourceRectanglesScaleWithNearestNeighbour) {
  std::unique_ptr<Bitmap> img(Quad());
  Graphics g(dc.m_hDC);
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  // The 2 x 2 source doubles to 4 x 4, so each source pixel becomes a 2 x 2 block; nearest
  // neighbour keeps the colours exact, which lets (3, 0) be compared as pure green and (1, 3) as
  // pure blue.
  ASSERT_EQ(g.DrawImage(img.get(), Rect(0, 0, 4, 4), 0, 0, 2, 2, UnitPixel), Ok);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(3, 0), RGB(0, 255, 0));
  EXPECT_EQ(dc.GetPixel(1, 3), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 255, 255));
  // The destination's right and bottom edges are exclusive, so (4, 4) lies just outside Rect(0, 0,
  // 4, 4).
  EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 0, 0));  // nothing outside the destination
  // only the right column of the picture, stretched over 2 x 4
  ASSERT_EQ(g.DrawImage(img.get(), Rect(8, 0, 2, 4), 1, 0, 1, 2, UnitPixel), Ok);
  // The one-column source holds green above white; stretched to 4 rows, rows 0 and 1 are green and
  // rows 2 and 3 white.
  EXPECT_EQ(dc.GetPixel(8, 0), RGB(0, 255, 0));
  EXPECT_EQ(dc.GetPixel(9, 3), RGB(255, 255, 255));
}

TEST_F(GdiPlusTest, TranslucentColoursBlendAndTexturesTile) {
  Graphics g(dc.m_hDC);
  SolidBrush blue(Color(0, 0, 255));
  g.FillRectangle(&blue, 0, 0, 16, 16);
  // Alpha 128 over blue gives red about 255 * 128 / 255 = 128 and blue about 255 * 127 / 255 =
  // 127; the tolerance of 2 absorbs rounding.
  SolidBrush halfRed(Color(128, 255, 0, 0));
  g.FillRectangle(&halfRed, 0, 0, 4, 4);
  COLORREF c = dc.GetPixel(1, 1);
  EXPECT_NEAR(GetRValue(c), 128, 2);
  EXPECT_NEAR(GetBValue(c), 127, 2);
  std::unique_ptr<Bitmap> img(Quad());
  TextureBrush tiles(img.get());
  // The 2 x 2 tile repeats every 2 pixels, so (2, 8) falls on its red cell and (5, 9) on its white
  // one.
  g.FillRectangle(&tiles, 0, 8, 8, 8);
  EXPECT_EQ(dc.GetPixel(2, 8), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(5, 9), RGB(255, 255, 255));
}

TEST_F(GdiPlusTest, StringsAreDrawnAndMeasured) {
  CBitmap wide;
  wide.CreateBitmap(200, 40, 1, 32, nullptr);
  // Selecting the 200 x 40 bitmap replaces the fixture's 16 x 16 one, which is too small for the
  // text.
  dc.SelectObject(&wide);
  dc.FillSolidRect(0, 0, 200, 40, RGB(255, 255, 255));
  Graphics g(dc.m_hDC);
  LOGFONTW lf{};
  // A negative height asks for that character height, so the em is 14 pixels.
  lf.lfHeight = -14;
  Font font(dc.m_hDC, &lf);
  EXPECT_EQ(font.PixelSize(), 14.0f);
  SolidBrush black(Color(0, 0, 0));
  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentCenter);
  // A length of -1 draws up to the terminating null.
  ASSERT_EQ(g.DrawString(L"套件管理", -1, &font, RectF(0, 0, 200, 40), &centred, &black), Ok);
  int dark = 0, leftDark = 0;
  // A pixel is dark when its red is below 128 on the white background.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (GetRValue(dc.GetPixel(x, y)) < 128) {
        ++dark;
        if (x < 50) ++leftDark;
      }
  EXPECT_GT(dark, 50);
  EXPECT_EQ(leftDark, 0);  // centred text leaves the left quarter blank
  RectF one, two;
  g.MeasureString(L"套件", -1, &font, PointF(0, 0), &one);
  g.MeasureString(L"套件管理", -1, &font, PointF(0, 0), &two);
  // Twice the characters must measure more than 1.5 times the width, leaving room for fixed
  // padding in the measured box.
  EXPECT_GT(two.Width, one.Width * 1.5f);
  // The measured box is at least one em tall.
  EXPECT_GE(two.Height, 14.0f);
}

TEST_F(GdiPlusTest, AccessKeysAreUnderlinedHiddenOrKeptAsTheFormatSays) {
  CBitmap wide;
  wide.CreateBitmap(120, 40, 1, 32, nullptr);
  dc.SelectObject(&wide);
  Graphics g(dc.m_hDC);
  LOGFONTW lf{};
  lf.lfHeight = -16;
  Font font(dc.m_hDC, &lf);
  SolidBrush black(Color(0, 0, 0));
  // The dark pixels of a text drawn at (4, 4).
  auto draw = [&](const wchar_t* text, HotkeyPrefix prefix) {
    // Each call clears the same surface before drawing, so every returned map holds only that text
    // and earlier results can be compared as whole vectors.
    dc.FillSolidRect(0, 0, 120, 40, RGB(255, 255, 255));
    StringFormat format;
    format.SetHotkeyPrefix(prefix);
    g.DrawString(text, -1, &font, RectF(4, 4, 110, 34), &format, &black);
    std::vector<bool> dark(120 * 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) dark[y * 120 + x] = GetRValue(dc.GetPixel(x, y)) < 128;
    return dark;
  };
  std::vector<bool> plain = draw(L"OK", HotkeyPrefixNone);
  // Hiding drops the "&" and draws no underline, so the pixels match plain "OK" exactly.
  EXPECT_EQ(draw(L"&OK", HotkeyPrefixHide), plain);
  // Shown: the same letters and a line under the first only.
  RectF o;
  // The width of "O" bounds where the underline may lie: from the text's left edge at x = 4 to 4 +
  // o.Width.
  g.MeasureString(L"O", -1, &font, PointF(0, 0), &o);
  std::vector<bool> shown = draw(L"&OK", HotkeyPrefixShow);
  int added = 0, outsideFirst = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      // A pixel dark in plain but not in shown means part of a letter went missing.
      if (plain[y * 120 + x] && !shown[y * 120 + x]) ++outsideFirst;  // a letter lost
      // From here only pixels that Show added are counted.
      if (!shown[y * 120 + x] || plain[y * 120 + x]) continue;
      ++added;
      // An added pixel more than one pixel past the first letter's box would mean the underline
      // reached "K".
      if (x > 4 + o.Width + 1) ++outsideFirst;
    }
  // More than 3 added pixels shows that an underline was drawn.
  EXPECT_GT(added, 3);
  EXPECT_EQ(outsideFirst, 0);
  // Kept as text without a prefix setting; "&&" is one "&", underlining nothing.
  RectF kept, stripped, doubled, one;
  StringFormat show;
  show.SetHotkeyPrefix(HotkeyPrefixShow);
  // With no format the "&" is measured as a character, so it comes out wider than with Show, which
  // strips it.
  g.MeasureString(L"&OK", -1, &font, RectF(0, 0, 0, 0), nullptr, &kept);
  g.MeasureString(L"&OK", -1, &font, RectF(0, 0, 0, 0), &show, &stripped);
  g.MeasureString(L"A&&B", -1, &font, RectF(0, 0, 0, 0), &show, &doubled);
  g.MeasureString(L"A&B", -1, &font, RectF(0, 0, 0, 0), nullptr, &one);
  EXPECT_GT(kept.Width, stripped.Width);
  EXPECT_EQ(doubled.Width, one.Width);
  EXPECT_EQ(draw(L"A&&B", HotkeyPrefixShow), draw(L"A&B", HotkeyPrefixNone));
}

TEST(GdiPlusImage, FilesAreReadAndMissingOnesReported) {
  // The missing file is reported through the status of the returned Image.
  std::unique_ptr<Image> missing(Image::FromFile(L"/no/such/picture.png"));
  EXPECT_EQ(missing->GetLastStatus(), FileNotFound);
  const char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  1,  0,  24,
                      0,   0,   0,  0, 0, 4, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30, 0};
  // The length is given with sizeof so the embedded zero bytes stay in the string.
  const std::string picture(bmp, sizeof bmp);
  auto folder = ktntest::ScratchPath("ktn-gdiplus");
  ktntest::WriteAll(folder / "pic.bmp", picture);
  Bitmap pic((folder / "pic.bmp").wstring().c_str());
  ASSERT_EQ(pic.GetLastStatus(), Ok);
  EXPECT_EQ(pic.GetWidth(), 1u);
  Color c;
  pic.GetPixel(0, 0, &c);
  EXPECT_EQ(c.ToCOLORREF(), RGB(30, 20, 10));

  // A suite path with a drive letter, backslashes and a Chinese folder name.
  ktntest::WriteAll(folder / u8"图标" / "pic.bmp", picture);
  ::setenv("KTN_DRIVE_Q", folder.c_str(), 1);
  // The file is read in the constructor, so the variable can be unset and the folder removed
  // before the status is checked.
  Bitmap onDrive(L"Q:\\图标\\pic.bmp");
  ::unsetenv("KTN_DRIVE_Q");
  std::filesystem::remove_all(folder);
  ASSERT_EQ(onDrive.GetLastStatus(), Ok);
  onDrive.GetPixel(0, 0, &c);
  EXPECT_EQ(c.ToCOLORREF(), RGB(30, 20, 10));
}

TEST(GdiPlusFont, FontsFromAGdiFontTakeItsEmSizeInPixels) {
  struct Case {
    LONG height;
    REAL em;
  };
  // negative: the character height; positive: the cell, of which the em is 7/8; zero: the default
  for (Case c : {Case{-16, 16}, Case{16, 14}, Case{0, 12}, Case{1, 1}}) {
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = FW_BOLD;
    Font f(nullptr, &lf);
    // Streaming the height names the failing case.
    EXPECT_EQ(f.GetSize(), c.em) << c.height;
    EXPECT_EQ(f.GetUnit(), UnitPixel);
    EXPECT_EQ(f.PixelSize(), c.em);
    EXPECT_EQ(f.GetStyle(), FontStyleBold);
  }
  // and measure as the GDI font of that height does
  LOGFONTW lf{};
  lf.lfHeight = -20;
  HFONT gdi = CreateFontIndirectW(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, gdi);
  SIZE gdiSize{};
  GetTextExtentPoint32W(dc, L"工程量", 3, &gdiSize);
  // The GDI font is deselected again before it is wrapped, so the DC and font can be deleted at
  // the end in either order.
  SelectObject(dc, old);
  Font f(dc, gdi);
  RectF box;
  Graphics(dc).MeasureString(L"工程量", 3, &f, PointF(0, 0), &box);
  // The GDI+ width is truncated to whole pixels before comparing it with the GDI extent.
  EXPECT_EQ(static_cast<LONG>(box.Width), gdiSize.cx);
  DeleteDC(dc);
  DeleteObject(gdi);
}

}  // namespace
