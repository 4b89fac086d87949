// The slide renderer: where a slide's dots land in the target rectangle, the records it draws,
// and the files it refuses without drawing anything.
#include <gtest/gtest.h>

#include <ui/WinGdi.h>
#include <ui/WinUser.h>

#include <string>
#include <vector>

#include "SldDraw.h"
#include "SlideBytes.h"

using namespace slidetest;

namespace {

// A memory bitmap of w x h, black, drawn into by the renderer.
class Canvas {
 public:
  Canvas(int w, int h) : m_w(w), m_h(h) {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bmp);
    RECT all{0, 0, w, h};
    FillRect(m_dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
  }
  int draw(const std::string& bytes, UINT flags = 0, int x = 0, int y = 0) {
    SldDrawParams p;
    p.hDC = m_dc;
    p.nWidth = m_w;
    p.nHeight = m_h;
    p.nXOffset = x;
    p.nYOffset = y;
    p.nFlags = flags | SLD_XOFFSET | SLD_YOFFSET;
    return SldDraw::DrawSldBytesToDC(p, (const unsigned char*)bytes.data(), bytes.size());
  }
  COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }
  int lit() const {
    int n = 0;
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x)
        if (at(x, y) != RGB(0, 0, 0)) ++n;
    return n;
  }
  // The rows and columns that hold anything but black.
  RECT litBox() const {
    RECT r{m_w, m_h, -1, -1};
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x)
        if (at(x, y) != RGB(0, 0, 0)) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x);
          r.bottom = std::max<LONG>(r.bottom, y);
        }
    return r;
  }

 private:
  int m_w, m_h;
  HDC m_dc;
  HBITMAP m_bmp;
  HGDIOBJ m_old;
};

const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255);

}  // namespace

TEST(SldDraw, ColourIndexesAreTheHostsPalette) {
  EXPECT_EQ(SldDraw::GetAciColor(1), kRed);
  EXPECT_EQ(SldDraw::GetAciColor(7), kWhite);
  EXPECT_EQ(SldDraw::GetAciColor(8), RGB(128, 128, 128));
  EXPECT_EQ(SldDraw::GetAciColor(255), RGB(255, 255, 255));
  EXPECT_EQ(SldDraw::GetAciColor(256), (COLORREF)-1);
  EXPECT_EQ(SldDraw::GetAciColor(-1), (COLORREF)-1);
}

TEST(SldDraw, ASquareSlideFillsASquareAreaAndItsYAxisPointsUp) {
  Canvas c(100, 100);
  // A red line along the slide's bottom, a white one up its left side.
  std::string s = header(99, 99) + color(1) + vector(0, 0, 99, 0) + color(7) + vector(0, 0, 0, 99) + kEnd;
  ASSERT_EQ(c.draw(s), SLD_OK);
  EXPECT_EQ(c.at(50, 99), kRed);
  EXPECT_EQ(c.at(0, 50), kWhite);
  EXPECT_EQ(c.at(50, 50), RGB(0, 0, 0));
}

TEST(SldDraw, AWideSlideIsScaledByTheSmallerFactorAndCentred) {
  // 200 x 100 dots in a 100 x 100 area: half size, a band of 25 pixels above and below. (The
  // proportions are kept by the factor that fits both ways; a slide never overflows its area.)
  std::string frame = header(199, 99) + color(1) + vector(0, 0, 199, 0) + vector(199, 0, 199, 99) +
                      vector(199, 99, 0, 99) + vector(0, 99, 0, 0) + kEnd;
  Canvas wide(100, 100);
  ASSERT_EQ(wide.draw(frame), SLD_OK);
  RECT box = wide.litBox();
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 99);
  EXPECT_NEAR(box.bottom - box.top, 50, 1);
  EXPECT_NEAR(box.top, 99 - box.bottom, 1) << "as much room above as below";

  // A tall slide in a square area: centred left to right.
  std::string tall = header(99, 199) + color(1) + vector(0, 0, 99, 199) + kEnd;
  Canvas c(100, 100);
  ASSERT_EQ(c.draw(tall), SLD_OK);
  box = c.litBox();
  EXPECT_LE(box.top, 1);
  EXPECT_EQ(box.bottom, 99);
  EXPECT_NEAR(box.right - box.left, 50, 1);
  EXPECT_NEAR(box.left, 99 - box.right, 1) << "as much room left as right";

  // Stretched, the wide slide fills the area both ways.
  Canvas stretched(100, 100);
  ASSERT_EQ(stretched.draw(frame, SLD_STRETCH), SLD_OK);
  box = stretched.litBox();
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.bottom, 99);
}

TEST(SldDraw, OffsetsInsetTheArea) {
  // The thumbnail's inset: offsets 2 leave a 2-pixel black margin on every side.
  Canvas c(104, 104);
  std::string s = header(99, 99) + color(2) + vector(0, 0, 99, 0) + vector(99, 0, 99, 99) + vector(99, 99, 0, 99) +
                  vector(0, 99, 0, 0) + kEnd;
  ASSERT_EQ(c.draw(s, 0, 2, 2), SLD_OK);
  RECT box = c.litBox();
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 101);
  EXPECT_EQ(box.bottom, 101);
}

TEST(SldDraw, BackgroundAndEdgeFlags) {
  const std::string dot = header(99, 99) + color(1) + vector(50, 50, 50, 50) + kEnd;
  Canvas dark(100, 100);
  ASSERT_EQ(dark.draw(dot, SLD_BKCOLOR), SLD_OK);
  EXPECT_EQ(dark.at(0, 0), RGB(0, 0, 0)) << "the background colour of the parameters, black unless set";
  struct Case {
    UINT flags;
    COLORREF corner;  // what (1,1) shows afterwards on a canvas painted green first
  } cases[] = {
      {SLD_NOBACKGROUND, RGB(0, 255, 0)},
      {0, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    Canvas canvas(100, 100);
    ASSERT_EQ(canvas.draw(header(99, 99) + color(3) + vector(0, 0, 99, 99) + kEnd, SLD_STRETCH), SLD_OK);
    ASSERT_EQ(canvas.at(1, 98), RGB(0, 255, 0));
    ASSERT_EQ(canvas.draw(dot, c.flags), SLD_OK);
    EXPECT_EQ(canvas.at(1, 98), c.corner) << c.flags;
  }
  // A sunken edge: the slide is drawn inside it, the edge's pixels are not black.
  Canvas edged(100, 100);
  ASSERT_EQ(edged.draw(header(99, 99) + color(1) + vector(0, 0, 99, 0) + kEnd, SLD_SUNKEN), SLD_OK);
  EXPECT_NE(edged.at(50, 99), RGB(0, 0, 0));
  EXPECT_NE(edged.at(50, 99), kRed) << "the edge, not the slide, on the outer row";
  EXPECT_EQ(edged.at(50, 97), kRed) << "the slide's bottom line just inside the edge";
}

TEST(SldDraw, RelativeVectorsUnusedKindsAndFills) {
  Canvas c(100, 100);
  // A vector to set the last point (10,10); a common-endpoint vector (+20, 0) from there; a record
  // of an unused kind (0x90), which is one byte long, so its kind byte starts the next record (a
  // colour, 0x90 its index);
  // then a filled triangle directly before the end record, which is drawn all the same.
  std::string s = header(99, 99) + color(3) + vector(10, 10, 10, 10) + commonEnd(20, 0) + std::string("\x00\x90\xFF", 3) +
                  color(5) + fillVertex(3, 0xFFFF) + fillVertex(50, 50) + fillVertex(90, 50) + fillVertex(70, 90) +
                  fillVertex(0, 0xFFFF) + kEnd;
  ASSERT_EQ(c.draw(s), SLD_OK);
  EXPECT_EQ(c.at(20, 89), RGB(0, 255, 0)) << "common-endpoint vector from the last point";
  EXPECT_EQ(c.at(70, 40), RGB(0, 0, 255)) << "the fill inside the triangle";
  EXPECT_EQ(c.at(20, 30), RGB(0, 0, 0));
}

TEST(SldDraw, ASlideWithoutItsEndRecordEndsWithTheFile) {
  Canvas c(100, 100);
  ASSERT_EQ(c.draw(header(99, 99) + color(1) + vector(0, 0, 99, 0)), SLD_OK);
  EXPECT_EQ(c.at(50, 99), kRed);
}

TEST(SldDraw, BadFilesDrawNothingAndSaySo) {
  const std::string vec = vector(0, 0, 99, 99);
  struct Case {
    const char* what;
    std::string bytes;
    int expected;
  } cases[] = {
      {"empty", "", SLD_BAD_FILE},
      {"shorter than the header", header(99, 99).substr(0, 30), SLD_BAD_FILE},
      {"no width", header(0, 99) + vec + kEnd, SLD_NO_EXTENT},
      {"no height", header(99, 0) + vec + kEnd, SLD_NO_EXTENT},
      {"vector cut at the end", header(99, 99) + vec + vec.substr(0, 5), SLD_BAD_FILE},
      {"colour cut at the end", header(99, 99) + vec + std::string("\x01", 1), SLD_BAD_FILE},
      {"offset vector cut at the end", header(99, 99) + vec + std::string("\x01\xFB\x02", 3), SLD_BAD_FILE},
      {"fill vertex cut at the end", header(99, 99) + vec + std::string("\x00\xFD\x01", 3), SLD_BAD_FILE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Canvas c(100, 100);
    EXPECT_EQ(c.draw(k.bytes), k.expected);
    EXPECT_EQ(c.lit(), 0);
  }
}

TEST(SldDraw, FillListsAreCapped) {
  // A fill of far more vertices than any slide holds: the list stops growing at the cap, so the
  // memory a hostile file takes stays bounded, and what was kept still draws.
  std::string s = header(99, 99) + color(1) + fillVertex(3, 0xFFFF) + fillVertex(10, 10) + fillVertex(90, 10) +
                  fillVertex(50, 90);
  for (int i = 0; i < kSldMaxFillVertices * 3; ++i) s += fillVertex(50, 90);
  s += fillVertex(0, 0xFFFF) + kEnd;
  Canvas c(100, 100);
  ASSERT_EQ(c.draw(s), SLD_OK);
  EXPECT_EQ(c.at(50, 60), kRed);
}

TEST(SldDraw, FilesAreReadWholeAndMissingOnesAnswered) {
  SldDrawParams p;
  Canvas c(10, 10);
  p.strSldFile = L"/nonexistent/folder/none.sld";
  p.nWidth = p.nHeight = 10;
  EXPECT_EQ(SldDraw::DrawSldToDC(p), SLD_NO_FILE);
  // A missing slide still makes a bitmap of the size asked, black with the caption.
  HBITMAP bmp = SldDraw::CreateBitmapFromSld(60, 40, L"/nonexistent/none.sld", L"双击下载");
  ASSERT_TRUE(bmp);
  BITMAP info{};
  GetObjectW(bmp, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 60);
  EXPECT_EQ(info.bmHeight, 40);
  DeleteObject(bmp);
}
