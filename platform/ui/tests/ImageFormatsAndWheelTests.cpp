// Pictures the window system reads: JPEG through libjpeg, BMP and ICO by
// itself; and the mouse wheel reaching the window with the focus.
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/BitmapFile.h>
#include <ui/GdiPlus.h>
#include <ui/Input.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace {

// Builds an in-memory JPEG of one solid colour at quality 95, writing the same row for every
// scanline.
std::vector<unsigned char> EncodeJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer; it is copied into the vector and released with free after
  // the compressor is destroyed.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space has to be set before this call.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
  // next_scanline advances by one with each row written, which ends the loop after h rows.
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
  // JPEG is lossy, so each channel may be off by up to 6.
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
  // 14-byte file header, 40-byte info header, two palette entries of 4 bytes and one pixel row of
  // 2 bytes padded to 4: 70 bytes.
  std::vector<unsigned char> f(14 + 40 + 2 * 4 + 4, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  // The pixels start right after the headers and palette, at byte 62.
  put32(10, 14 + 40 + 8);
  put32(14, 40);
  put32(18, 2);  // width
  put32(22, 1);  // height
  f[26] = 1;     // planes
  f[28] = 8;     // bits per pixel
  // Offset 46 of the file is where the colour count lies in the 40-byte header.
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
  // Four bytes per entry, 0x40000000 * 4 and 0x80000000 * 4 wrap a 32-bit product to 0; 1000
  // entries need 4000 bytes the 70-byte file lacks; each count must be refused.
  for (uint32_t used : {0xFFFFFFFFu, 0x80000000u, 0x40000000u, 1000u}) {
    bytes = EightBitBmp(used);
    EXPECT_EQ(ktn::ui::DecodeImage(bytes.data(), bytes.size()), nullptr) << used;
  }
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a picture is read as a bitmap and as a GDI+ bitmap from memory; either refuses it or
// reads it within a second.
bool ReadsQuickly(const std::vector<unsigned char>& bytes, const std::string& name) {
  // The timer covers both decoders, so a slow one in either fails the one-second check.
  auto start = std::chrono::steady_clock::now();
  HBITMAP bmp = ktn::ui::DecodeImage(bytes.data(), bytes.size());
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(bytes.data(), bytes.size()));
  // Both decoders must agree: DecodeImage returns a bitmap exactly when GDI+ reports Ok.
  EXPECT_EQ(bmp != nullptr, image->GetLastStatus() == Gdiplus::Ok) << name;
  if (bmp) {
    BITMAP bm{};
    GetObjectW(bmp, sizeof bm, &bm);
    EXPECT_EQ(static_cast<UINT>(bm.bmWidth), image->GetWidth()) << name;
    DeleteObject(bmp);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << name;
  // Only the DecodeImage result is returned.
  return bmp != nullptr;
}

TEST(ImageFormats, PicturesThatOnceBrokeTheDecodersAreRefusedOrReadQuickly) {
  const std::filesystem::path corpus = std::filesystem::path(KTN_SOURCE_DIR) / "fuzz/regression";
  for (const char* folder : {"image", "image-crafted"})
    for (const auto& entry : std::filesystem::directory_iterator(corpus / folder)) {
      bool read = ReadsQuickly(ReadBytes(entry.path()), entry.path().filename().string());
      // the crafted pictures are all too large (or of no depth) to be read
      if (std::string(folder) == "image-crafted") EXPECT_FALSE(read) << entry.path().filename();
    }
}

// A BMP file of the given declared size and depth, its bits (if any) zero.
std::vector<unsigned char> BmpFile(int32_t width, int32_t height, uint16_t bpp, size_t bitsSize) {
  // Two headers of 14 and 40 bytes, then the zeroed bits; with no palette the bits start at offset
  // 54.
  std::vector<unsigned char> f(14 + 40 + bitsSize, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 14 + 40);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  f[26] = 1;
  f[28] = static_cast<unsigned char>(bpp);
  return f;
}

// The same picture as a one-image icon file (the height counts the mask too).
std::vector<unsigned char> IcoFile(const std::vector<unsigned char>& bmp) {
  std::vector<unsigned char> f = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
  // The icon header and one directory entry take 22 bytes, so the image data starts at 22; len
  // drops the 14-byte file header, which icon images do not carry.
  uint32_t len = static_cast<uint32_t>(bmp.size() - 14), off = 22;
  for (uint32_t v : {len, off})
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<unsigned char>(v >> (8 * i)));
  f.insert(f.end(), bmp.begin() + 14, bmp.end());
  return f;
}

TEST(ImageFormats, DeclaredSizesAndDepthsAreCheckedBeforeAnythingIsFilled) {
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bpp;
    size_t bitsSize;
    bool read;
  } cases[] = {
      {"a small 24-bit picture", 2, 2, 24, 16, true},     {"a small top-down 32-bit picture", 2, -2, 32, 16, true},
      {"no bits per pixel", 16384, 16384, 0, 0, false},   {"16 bits per pixel (not read)", 2, 2, 16, 16, false},
      {"height INT_MIN", 2, INT_MIN, 24, 16, false},      {"width INT_MIN", INT_MIN, 2, 24, 16, false},
      {"wider than a surface", 40000, 1, 1, 5000, false}, {"the bits missing", 4096, 4096, 24, 64, false},
  };
  for (const Case& c : cases) {
    auto bmp = BmpFile(c.width, c.height, c.bpp, c.bitsSize);
    EXPECT_EQ(ReadsQuickly(bmp, c.what), c.read) << c.what;
    // as an icon the declared height is twice the picture's
    auto ico = IcoFile(BmpFile(c.width, c.height == INT_MIN ? INT_MIN : c.height * 2, c.bpp, c.bitsSize * 2));
    EXPECT_EQ(ReadsQuickly(ico, c.what), c.read) << c.what << " (icon)";
  }
}

TEST(ImageFormats, BitmapsLargerThanASurfaceAreRefused) {
  EXPECT_EQ(CreateBitmap(40000, 1, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(1, 32768, 1, 32, nullptr), nullptr);
  // 32767 pixels is the widest bitmap accepted; 40000 and a height of 32768 are refused.
  HBITMAP edge = CreateBitmap(32767, 1, 1, 32, nullptr);
  EXPECT_NE(edge, nullptr);
  DeleteObject(edge);
  HDC screen = GetDC(nullptr);
  for (SIZE size : {SIZE{40000, 1}, SIZE{1, 32768}}) {
    // Clearing the error first makes GetLastError report this call only.
    SetLastError(0);
    EXPECT_EQ(CreateCompatibleBitmap(screen, size.cx, size.cy), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  }
  HBITMAP compatible = CreateCompatibleBitmap(screen, 32767, 2);
  EXPECT_NE(compatible, nullptr);
  DeleteObject(compatible);
  ReleaseDC(nullptr, screen);
}

TEST(ImageFormats, WrittenBitmapFilesReadBackPixelForPixel) {
  // Widths whose rows need zero to three bytes of padding; every pixel a colour of its own.
  auto colourAt = [](int x, int y) { return RGB(10 + 20 * x, 200 - 30 * y, (x * 7 + y * 13) & 0xFF); };
  for (int width : {4, 5, 6, 7}) {
    const int height = 3;
    std::vector<unsigned char> file = ktn::ui::BitmapFileBytes(width, height, colourAt);
    // Rows are padded to 4 bytes: widths 4, 5, 6, 7 give 12, 15, 18, 21 bytes, padded to 12, 16,
    // 20, 24, that is 0 to 3 bytes of padding.
    const size_t rowBytes = (width * 3 + 3) / 4 * 4;
    ASSERT_EQ(file.size(), 54 + rowBytes * height) << width;
    // Only the low two bytes of the size field are read; every file here is under 65536 bytes (at
    // most 54 + 24 * 3 = 126).
    EXPECT_EQ(file[2] | file[3] << 8, static_cast<int>(file.size())) << width;  // the size the header declares
    HBITMAP bmp = ktn::ui::DecodeImage(file.data(), file.size());
    ASSERT_NE(bmp, nullptr) << width;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) EXPECT_EQ(GetPixel(dc, x, y), colourAt(x, y)) << width << " " << x << "," << y;
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  // A zero or negative side yields an empty vector rather than a file.
  for (auto [w, h] : {std::pair{0, 3}, {3, 0}, {-1, 2}})
    EXPECT_TRUE(ktn::ui::BitmapFileBytes(w, h, colourAt).empty()) << w << "x" << h;
}

TEST(Wheel, TurnsReachTheFocusWindowAndClimbToItsParent) {
  struct Parent : CWnd {
    int delta = 0;
    // Only the parent handles the wheel; it adds up the deltas it receives so the test can see
    // what arrived.
    BOOL OnMouseWheel(UINT, short d, CPoint) override {
      delta += d;
      return TRUE;
    }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1));
  // The wheel goes to the focus window, so the child is given the focus first.
  child.SetFocus();
  ktn::ui::Wheel(CPoint(10, 10), -WHEEL_DELTA);
  // Pumping delivers the queued wheel message before the count is checked.
  ktn::ui::PumpMessages();
  EXPECT_EQ(parent.delta, -WHEEL_DELTA);  // the child does not handle it: its default passes it up
  parent.DestroyWindow();
}

}  // namespace
