// Pictures the window system reads: JPEG through libjpeg, BMP and ICO by
// itself; and the mouse wheel reaching the window with the focus.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

std::vector<unsigned char> EncodeJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
  while (c.next_scanline < c.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<unsigned char> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return bytes;
}

TEST(ImageFormats, JpegThumbnailsDecode) {
  auto bytes = EncodeJpeg(8, 6, 40, 120, 200);
  HBITMAP bmp = ktn::ui::DecodeImage(bytes.data(), bytes.size());
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  GetObjectW(bmp, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 6);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  COLORREF c = GetPixel(dc, 4, 3);
  EXPECT_NEAR(GetRValue(c), 40, 6);
  EXPECT_NEAR(GetGValue(c), 120, 6);
  EXPECT_NEAR(GetBValue(c), 200, 6);
  DeleteDC(dc);
  DeleteObject(bmp);
  const unsigned char junk[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(ktn::ui::DecodeImage(junk, sizeof junk), nullptr);  // a broken file is refused, not crashed on
}

// An 8-bit BMP file two pixels wide and one high, its palette counted in the header as told.
std::vector<unsigned char> EightBitBmp(uint32_t colorsUsed) {
  std::vector<unsigned char> f(14 + 40 + 2 * 4 + 4, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 14 + 40 + 8);
  put32(14, 40);
  put32(18, 2);     // width
  put32(22, 1);     // height
  f[26] = 1;        // planes
  f[28] = 8;        // bits per pixel
  put32(46, colorsUsed);
  const unsigned char palette[] = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  std::copy(std::begin(palette), std::end(palette), f.begin() + 54);
  f[62] = 1;  // blue, then red
  f[63] = 0;
  return f;
}

TEST(ImageFormats, BitmapFilesDecodeAndPalettesBeyondTheFileAreRefused) {
  auto bytes = EightBitBmp(2);
  HBITMAP bmp = ktn::ui::DecodeImage(bytes.data(), bytes.size());
  ASSERT_NE(bmp, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  DeleteDC(dc);
  DeleteObject(bmp);
  for (uint32_t used : {0xFFFFFFFFu, 0x80000000u, 0x40000000u, 1000u}) {
    bytes = EightBitBmp(used);
    EXPECT_EQ(ktn::ui::DecodeImage(bytes.data(), bytes.size()), nullptr) << used;
  }
}

TEST(Wheel, TurnsReachTheFocusWindowAndClimbToItsParent) {
  struct Parent : CWnd {
    int delta = 0;
    BOOL OnMouseWheel(UINT, short d, CPoint) override {
      delta += d;
      return TRUE;
    }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1));
  child.SetFocus();
  ktn::ui::Wheel(CPoint(10, 10), -WHEEL_DELTA);
  ktn::ui::PumpMessages();
  EXPECT_EQ(parent.delta, -WHEEL_DELTA);  // the child does not handle it: its default passes it up
  parent.DestroyWindow();
}

}  // namespace
