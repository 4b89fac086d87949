// The host's MSLIDE and VSLIDE: a slide of what the view shows (colours, clipping, chords, stroked
// Chinese text, solid fills, layers off left out), read back; a slide shown in the view until the
// view changes; names, cancels and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "CadHostFixture.h"
#include "ViewPicture.h"
#include "cad/AcGi.h"
#include "cad/CadShownSlide.h"
#include "cad/CadSlideFile.h"
#include "cad/CadTransientGraphics.h"

using namespace cadtest;

namespace {
// A solid that draws itself filled, as the drawing view fills solids.
class FilledPatch : public AcDbSolid {
 public:
  using AcDbSolid::AcDbSolid;
  Adesk::Boolean worldDraw(AcGiWorldDraw* wd) override {
    wd->subEntityTraits().setColor(colorIndex());
    wd->subEntityTraits().setLayer(layerId());
    AcGePoint3d p[4];
    for (Adesk::UInt16 i = 0; i < 4; ++i) getPointAt(i, p[i]);
    wd->geometry().polygon(4, p);
    return true;
  }
};

AcDbObjectId addColored(AcDbDatabase& db, AcDbEntity* e, int color, AcDbObjectId layer = AcDbObjectId()) {
  e->setColorIndex((Adesk::UInt16)color);
  if (!layer.isNull()) e->setLayer(layer);
  return add(db, e);
}

struct Box {
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  void add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
};

class SlideCommandTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    dir = tempDir(std::string("slide-command/") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // The view (0,0)-(400,225): a dot is 899/225 drawing units, the centre (200, 112.5) at (799.5, 449.5).
  static constexpr double kScale = 899.0 / 225;
  static double dotX(double x) { return 799.5 + (x - 200) * kScale; }
  static double dotY(double y) { return 449.5 + (y - 112.5) * kScale; }
  // The test drawing: two lines in red (one running off the view), a yellow line by its layer, a
  // green circle, a cyan Chinese text, a blue solid, and a magenta line on a layer that is off.
  void drawTestDrawing() {
    addColored(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(400, 225, 0)), 1);
    addColored(*db, new AcDbLine(AcGePoint3d(-100, 50, 0), AcGePoint3d(100, 50, 0)), 1);
    addColored(*db, new AcDbLine(AcGePoint3d(100, 100, 0), AcGePoint3d(300, 100, 0)), 256, addLayer(*db, L"墙", 2));
    addColored(*db, new AcDbCircle(AcGePoint3d(200, 112.5, 0), AcGeVector3d::kZAxis, 50), 3);
    auto* text = new AcDbText(AcGePoint3d(50, 150, 0), L"中文", AcDbObjectId(), 20);
    addColored(*db, text, 4);
    addColored(*db,
               new FilledPatch(AcGePoint3d(300, 20, 0), AcGePoint3d(350, 20, 0), AcGePoint3d(300, 60, 0),
                               AcGePoint3d(350, 60, 0)),
               5);
    AcDbObjectId off = addLayer(*db, L"关", 6);
    {
      AcDbLayerTableRecordPointer r(off, AcDb::kForWrite);
      r->setIsOff(true);
    }
    addColored(*db, new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(390, 10, 0)), 6, off);
    script(L"ZOOM\nW\n0,0\n400,225\n");
  }
  std::string dir;
};
}  // namespace

TEST_F(SlideCommandTest, MslideWritesWhatTheViewShows) {
  drawTestDrawing();
  const std::wstring file = wide(dir + "/test");
  script(L"MSLIDE\n" + file + L"\n");
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 0)
      << CodePage::ToUtf8(CadHost::instance().commandLine().transcript());

  CadSlideFile slide;
  ASSERT_TRUE(slide.read(file + L".sld")) << CodePage::ToUtf8(slide.lastError());
  EXPECT_EQ(slide.highX(), 1599);
  EXPECT_EQ(slide.highY(), 899);

  std::map<int, std::vector<CadSlideFile::Vector>> byColor;
  for (const auto& v : slide.vectors()) {
    byColor[v.color].push_back(v);
    // Everything lies on the screen.
    for (int x : {v.x0, v.x1}) EXPECT_TRUE(x >= 0 && x <= 1599) << x;
    for (int y : {v.y0, v.y1}) EXPECT_TRUE(y >= 0 && y <= 899) << y;
  }
  // Red, yellow by layer, green, cyan; the layer that is off is left out.
  std::vector<int> colors;
  for (const auto& [c, v] : byColor) colors.push_back(c);
  EXPECT_EQ(colors, (std::vector<int>{1, 2, 3, 4}));

  // The two red lines: the diagonal from corner to corner, the other cut at the screen's left edge.
  ASSERT_EQ(byColor[1].size(), 2u);
  Box diagonal, cut;
  for (const auto& v : byColor[1]) {
    Box& b = (v.y0 == v.y1) ? cut : diagonal;
    b.add(v.x0, v.y0);
    b.add(v.x1, v.y1);
  }
  EXPECT_NEAR(diagonal.minX, 0, 1);
  EXPECT_NEAR(diagonal.minY, 0, 1);
  EXPECT_NEAR(diagonal.maxX, dotX(400), 1);
  EXPECT_NEAR(diagonal.maxY, 899, 1);
  EXPECT_EQ(cut.minX, 0);
  EXPECT_NEAR(cut.maxX, dotX(100), 1);
  EXPECT_NEAR(cut.minY, dotY(50), 1);

  ASSERT_EQ(byColor[2].size(), 1u);
  EXPECT_NEAR(std::abs(byColor[2][0].x1 - byColor[2][0].x0), 200 * kScale, 1);

  // The circle as chords, every end on it within a dot.
  EXPECT_GE(byColor[3].size(), 32u);
  const double r = 50 * kScale;
  for (const auto& v : byColor[3]) EXPECT_NEAR(std::hypot(v.x0 - dotX(200), v.y0 - dotY(112.5)), r, 1.2);

  // The text's glyph outlines, inside the box a two-character text of height 20 takes.
  EXPECT_GE(byColor[4].size(), 40u);
  Box text;
  for (const auto& v : byColor[4]) {
    text.add(v.x0, v.y0);
    text.add(v.x1, v.y1);
  }
  EXPECT_GE(text.minX, dotX(50) - 1);
  EXPECT_LE(text.maxX, dotX(50 + 2 * 20 * 1.5));
  EXPECT_GE(text.minY, dotY(150 - 8));
  EXPECT_LE(text.maxY, dotY(150 + 20 * 1.4));
  EXPECT_GT(text.maxY - text.minY, 15 * kScale);

  // The solid as a fill in blue.
  auto fills = slide.fills();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, 5);
  Box fill;
  for (const auto& [x, y] : fills[0].points) fill.add(x, y);
  EXPECT_NEAR(fill.minX, dotX(300), 1);
  EXPECT_NEAR(fill.maxX, dotX(350), 1);
  EXPECT_NEAR(fill.minY, dotY(20), 1);
  EXPECT_NEAR(fill.maxY, dotY(60), 1);
}

TEST_F(SlideCommandTest, VslideShowsTheSlideUntilTheViewChanges) {
  drawTestDrawing();
  const std::wstring file = wide(dir + "/shown.sld");
  script(L"MSLIDE\n" + file + L"\n");
  // Another view, then the slide: it is shown where it was taken, fitted to the screen.
  script(L"ZOOM\nW\n1000,1000\n1400,1225\nVSLIDE\n" + file + L"\n");
  ASSERT_TRUE(CadShownSlide::isShown());
  int circlePoints = 0, polygons = 0;
  for (const auto& p : CadShownSlide::primitives()) {
    if (p.kind == CadTransientGraphics::Primitive::kPolygon) {
      ++polygons;
      EXPECT_EQ(p.color, 5);
    }
    if (p.color != 3) continue;
    for (const auto& q : p.points) {
      ++circlePoints;
      EXPECT_NEAR(std::hypot(q.x - 1200, q.y - 1112.5), 50, 0.5);
    }
  }
  EXPECT_GT(circlePoints, 0);
  EXPECT_EQ(polygons, 1);

  script(L"REDRAW\n");
  EXPECT_TRUE(CadShownSlide::primitives().empty());
  script(L"VSLIDE\n" + file + L"\n");
  ASSERT_FALSE(CadShownSlide::primitives().empty());
  script(L"ZOOM\n2\n");
  EXPECT_TRUE(CadShownSlide::primitives().empty());
}

TEST_F(SlideCommandTest, VslideDrawsTheSlideAsTheViewItCameFrom) {
  // Lines, a circle and a fill in four colours (texts are filled in the view and stroked in a
  // slide, so they are left out of the comparison).
  addColored(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(400, 225, 0)), 1);
  addColored(*db, new AcDbLine(AcGePoint3d(20, 200, 0), AcGePoint3d(380, 200, 0)), 2);
  addColored(*db, new AcDbCircle(AcGePoint3d(200, 112.5, 0), AcGeVector3d::kZAxis, 50), 3);
  addColored(*db,
             new FilledPatch(AcGePoint3d(300, 20, 0), AcGePoint3d(350, 20, 0), AcGePoint3d(300, 60, 0),
                             AcGePoint3d(350, 60, 0)),
             5);
  script(L"ZOOM\nW\n0,0\n400,225\n");
  const CadView& view = CadHost::instance().variables().view();
  const viewtest::Picture drawing(db, view, 800, 450);
  const std::wstring file = wide(dir + "/compare.sld");
  script(L"MSLIDE\n" + file + L"\n");
  // The drawing goes; what is seen then comes from the slide alone.
  script(L"ERASE\nALL\n\n");
  ASSERT_EQ(viewtest::Picture(db, view, 800, 450).count(0, 0, 400, 225, CLR_INVALID), 0);
  script(L"VSLIDE\n" + file + L"\n");
  ASSERT_TRUE(CadShownSlide::isShown());
  const viewtest::Picture slide(db, view, 800, 450);

  // Every pixel inked in one picture shows its colour within a pixel in the other.
  const COLORREF colours[] = {viewtest::kRed, viewtest::kYellow, viewtest::kGreen, viewtest::kBlue};
  int inked = 0, unmatched = 0;
  auto matched = [](const viewtest::Picture& other, int x, int y, COLORREF c) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (viewtest::Picture::shows(other.at(x + dx, y + dy), c)) return true;
    return false;
  };
  for (int y = 1; y < 449; ++y)
    for (int x = 1; x < 799; ++x)
      for (COLORREF c : colours) {
        const bool inDrawing = viewtest::Picture::shows(drawing.at(x, y), c);
        const bool inSlide = viewtest::Picture::shows(slide.at(x, y), c);
        if (inDrawing) ++inked;
        if ((inDrawing && !matched(slide, x, y, c)) || (inSlide && !matched(drawing, x, y, c))) ++unmatched;
      }
  EXPECT_GT(inked, 2000);
  EXPECT_LE(unmatched, inked / 100) << unmatched << " of " << inked;
  script(L"REDRAW\n");
  EXPECT_FALSE(CadShownSlide::isShown());
}

TEST_F(SlideCommandTest, VslideFitsASlideOfAnotherScreenIntoTheView) {
  // A 1024 x 768 slide (a gallery's) with one vector across its middle, shown in the view
  // (0,0)-(400,225): its height fills the view's, its width is centred.
  CadSlideFile slide(1024, 768);
  slide.setColor(2);
  slide.addVector(0, 0, 1023, 767);
  const std::wstring file = wide(dir + "/gallery.sld");
  ASSERT_TRUE(slide.write(file));
  script(L"ZOOM\nW\n0,0\n400,225\nVSLIDE\n" + file + L"\n");
  const auto& shown = CadShownSlide::primitives();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].color, 2);
  ASSERT_EQ(shown[0].points.size(), 2u);
  AcGePoint3d a = shown[0].points[0], b = shown[0].points[1];
  if (a.x > b.x) std::swap(a, b);
  const double width = 225.0 * 1023 / 767;
  EXPECT_NEAR(a.x, 200 - width / 2, 1e-6);
  EXPECT_NEAR(b.x, 200 + width / 2, 1e-6);
  EXPECT_NEAR(a.y, 0, 1e-6);
  EXPECT_NEAR(b.y, 225, 1e-6);
}

TEST_F(SlideCommandTest, NamesCancelsAndFailures) {
  addColored(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 0)), 1);
  CadCommandLine& line = CadHost::instance().commandLine();

  // A name with its own extension keeps it.
  script(L"MSLIDE\n" + wide(dir + "/own.ext") + L"\n");
  EXPECT_TRUE(std::filesystem::exists(dir + "/own.ext"));

  // Cancelled at the file name: nothing written.
  const size_t before = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
  line.queueScript(L"\x1b");
  EXPECT_EQ(acedCommand(RTSTR, L"MSLIDE", RTNONE), RTCAN);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), before);

  // A slide that cannot be written or read: the host's message, the old file kept.
  line.reset();
  std::filesystem::create_directories(dir + "/folder.sld");
  script(L"MSLIDE\n" + wide(dir + "/folder.sld") + L"\n");
  EXPECT_EQ(line.errorCount(), 1);
  EXPECT_TRUE(contains(line.transcript(), L"无法写入幻灯片文件")) << CodePage::ToUtf8(line.transcript());
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder.sld"));

  line.reset();
  script(L"VSLIDE\n" + wide(dir + "/missing") + L"\n");
  EXPECT_EQ(line.errorCount(), 1);
  EXPECT_TRUE(contains(line.transcript(), L"missing.sld")) << CodePage::ToUtf8(line.transcript());
  EXPECT_TRUE(CadShownSlide::primitives().empty());
}

// An application's slide names are Windows paths: a drive's slide is written into the folder that
// stands for the drive and read back from there, never under a file of that name in the working
// folder.
TEST_F(SlideCommandTest, ADrivesPathNamesTheSlideInTheDrivesFolder) {
  addColored(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 0)), 1);
  const char* old = getenv("KTN_DRIVE_C");
  const std::string kept = old ? old : "";
  setenv("KTN_DRIVE_C", (dir + "/c").c_str(), 1);
  std::filesystem::create_directories(dir + "/c");
  CadCommandLine& line = CadHost::instance().commandLine();
  line.reset();
  script(L"MSLIDE\nC:\\幻灯片\\图块\n");
  EXPECT_EQ(line.errorCount(), 1) << "the drive's folder has no such folder yet";
  std::filesystem::create_directories(dir + "/c/幻灯片");
  line.reset();
  script(L"MSLIDE\nC:\\幻灯片\\图块\n");
  EXPECT_EQ(line.errorCount(), 0) << CodePage::ToUtf8(line.transcript());
  EXPECT_TRUE(std::filesystem::exists(dir + "/c/幻灯片/图块.sld"));
  EXPECT_FALSE(std::filesystem::exists("C:\\幻灯片\\图块.sld"));
  script(L"VSLIDE\nC:\\幻灯片\\图块.sld\n");
  EXPECT_EQ(line.errorCount(), 0) << CodePage::ToUtf8(line.transcript());
  EXPECT_FALSE(CadShownSlide::primitives().empty());
  if (old)
    setenv("KTN_DRIVE_C", kept.c_str(), 1);
  else
    unsetenv("KTN_DRIVE_C");
}
