// More kinds in the drawing view: multiline texts by their attachment, dimensions by their blocks,
// 2D polylines with default widths, hatches of edges, text shapes; and a document's view window
// painting its drawing.
#include <ui/Snapshot.h>
#include <ui/Wnd.h>

#include "CadHostFixture.h"
#include "ViewPicture.h"
#include "cad/AcApDocManager.h"
#include "cad/CadHostWindows.h"
#include "cad/CadTextMetrics.h"

using namespace cadtest;
using namespace viewtest;

class EntityDrawing : public CadHostTest {};

TEST_F(EntityDrawing, MultilineTextHangsFromItsAttachmentPoint) {
  struct Case {
    AcDbMText::AttachmentPoint attach;
    int color;
    double x, y;  // where the attachment point is
  } cases[] = {
      {AcDbMText::kTopLeft, 1, 10, 80}, {AcDbMText::kBottomRight, 3, 150, 10}, {AcDbMText::kMiddleCenter, 5, 80, 45}};
  for (const auto& c : cases) {
    auto* t = colored(new AcDbMText(), c.color);
    t->setLocation(AcGePoint3d(c.x, c.y, 0));
    t->setTextHeight(5);
    t->setContents(L"第一行\\P第二行");
    t->setAttachment(c.attach);
    add(*db, t);
  }
  Picture pic(db, sheetView());
  // Two lines of 5 units, their base lines 25/3 apart: 13.3 units from the first capitals to the
  // last base line.
  const double block = 5 + 25.0 / 3;
  const double w = CadTextMetrics::measure(L"第一行", 5).maxX;
  // Top left: below and right of the point.
  EXPECT_GT(pic.count(10, 80 - block, 10 + w, 80, kRed), 100);
  EXPECT_EQ(pic.count(10, 81, 10 + w, 90, kRed), 0);
  EXPECT_EQ(pic.count(0, 60, 9, 90, kRed), 0);
  // Bottom right: above and left of it.
  EXPECT_GT(pic.count(150 - w, 10, 150, 10 + block, kGreen), 100);
  EXPECT_EQ(pic.count(151, 0, 160, 30, kGreen), 0);
  EXPECT_EQ(pic.count(140, 0, 160, 8, kGreen), 0);
  // Middle centre: around it, as much on each side.
  RECT ink = pic.inkBox(kBlue);
  POINT mid = pic.pixel(80, 45);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, mid.x, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, mid.y, 4);
}

TEST_F(EntityDrawing, MultilineTextWrapsAtItsWidth) {
  const double h = 5, oneChar = CadTextMetrics::measure(L"墙", h).maxX;
  auto* t = colored(new AcDbMText(), 2);
  t->setLocation(AcGePoint3d(10, 80, 0));
  t->setTextHeight(h);
  t->setWidth(oneChar * 4.5);
  t->setContents(L"墙体墙体墙体墙体");  // eight characters: two lines of four
  add(*db, t);
  Picture pic(db, sheetView());
  RECT ink = pic.inkBox(kYellow);
  POINT topLeft = pic.pixel(10, 80);
  EXPECT_LE(ink.right - topLeft.x, oneChar * 4.5 * 4 + 2);
  // Two lines: from the first capitals down past the second base line.
  EXPECT_GE(ink.bottom - topLeft.y, (h + 25.0 / 3) * 4 - 4);
  EXPECT_LT(ink.bottom - topLeft.y, (2 * h + 2 * 25.0 / 3) * 4);
}

TEST_F(EntityDrawing, DimensionsAreDrawnByTheirBlocks) {
  AcDbObjectId blk = makeBlock(*db, L"*D1",
                               {colored(new AcDbLine(AcGePoint3d(20, 30, 0), AcGePoint3d(100, 30, 0)), 0),
                                colored(new AcDbText(AcGePoint3d(50, 32, 0), L"80", AcDbObjectId(), 5), 0)});
  auto* dim = colored(new AcDbRotatedDimension(), 6);
  dim->setDimBlockId(blk);
  add(*db, dim);
  Picture pic(db, sheetView());
  EXPECT_TRUE(pic.showsNear(60, 30, kMagenta));
  EXPECT_GT(pic.count(50, 32, 58, 37, kMagenta), 20);
}

TEST_F(EntityDrawing, OldStylePolylinesAreDrawnWithTheirWidths) {
  AcGePoint3dArray pts;
  for (auto [x, y] : {std::pair{10.0, 20.0}, {70.0, 20.0}, {70.0, 60.0}}) pts.append(AcGePoint3d(x, y, 0));
  add(*db, colored(new AcDb2dPolyline(AcDb::k2dSimplePoly, pts, 0, false, 4, 4), 1));
  AcGePoint3dArray thin;
  for (auto [x, y] : {std::pair{100.0, 20.0}, {150.0, 20.0}}) thin.append(AcGePoint3d(x, y, 0));
  add(*db, colored(new AcDb2dPolyline(AcDb::k2dSimplePoly, thin), 3));
  Picture pic(db, sheetView());
  EXPECT_GT(pic.count(20, 18.5, 60, 21.5, kRed), 4 * 40 * 10);
  EXPECT_EQ(pic.count(20, 23, 60, 25, kRed), 0);
  EXPECT_TRUE(pic.showsNear(70, 40, kRed) && pic.showsNear(71.5, 40, kRed));
  EXPECT_TRUE(pic.showsNear(125, 20, kGreen));
  EXPECT_EQ(pic.count(110, 21.5, 140, 25, kGreen), 0);
}

TEST_F(EntityDrawing, HatchesOfEdgesFillAroundACircularIsland) {
  auto* h = colored(new AcDbHatch(), 4);
  h->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  std::vector<AcDbHatch::Edge> square, circle(1);
  const double c[5][2] = {{10, 10}, {70, 10}, {70, 70}, {10, 70}, {10, 10}};
  for (int i = 0; i < 4; ++i) {
    AcDbHatch::Edge e;
    e.type = AcDbHatch::kLine;
    e.start = AcGePoint2d(c[i][0], c[i][1]);
    e.end = AcGePoint2d(c[i + 1][0], c[i + 1][1]);
    square.push_back(e);
  }
  circle[0].type = AcDbHatch::kCirArc;
  circle[0].center = AcGePoint2d(40, 40);
  circle[0].radius = 15;
  circle[0].startAngle = 0;
  circle[0].endAngle = 2 * M_PI;
  ASSERT_EQ(h->appendLoop(AcDbHatch::kExternal, square), Acad::eOk);
  ASSERT_EQ(h->appendLoop(AcDbHatch::kDefault, circle), Acad::eOk);
  add(*db, h);
  Picture pic(db, sheetView());
  EXPECT_GT(pic.count(12, 12, 20, 68, kCyan), 1000);
  EXPECT_EQ(pic.count(32, 32, 48, 48, CLR_INVALID), 0);
  EXPECT_TRUE(pic.showsNear(55, 40, kCyan));
}

TEST_F(EntityDrawing, WidthFactorAndSlantShapeTheText) {
  auto* narrow = colored(new AcDbText(AcGePoint3d(10, 60, 0), L"测试", AcDbObjectId(), 10), 1);
  narrow->setWidthFactor(0.5);
  add(*db, narrow);
  auto* plain = colored(new AcDbText(AcGePoint3d(10, 20, 0), L"测试", AcDbObjectId(), 10), 3);
  add(*db, plain);
  auto* slanted = colored(new AcDbText(AcGePoint3d(100, 20, 0), L"测试", AcDbObjectId(), 10), 5);
  slanted->setOblique(M_PI / 6);
  add(*db, slanted);
  Picture pic(db, sheetView());
  RECT a = pic.inkBox(kRed), b = pic.inkBox(kGreen), s = pic.inkBox(kBlue);
  EXPECT_NEAR(a.right - a.left, (b.right - b.left) / 2.0, 3);
  EXPECT_NEAR(a.bottom - a.top, b.bottom - b.top, 2);
  EXPECT_NEAR(s.bottom - s.top, b.bottom - b.top, 2);
  // Slanted 30 degrees to the right: the ink of the upper third lies further right of the lower
  // third's than the upright text's does, by the distance between them x tan 30.
  auto lean = [&](const RECT& box, COLORREF colour) {
    const int third = (box.bottom - box.top) / 3;
    auto meanX = [&](int y0, int y1) {
      double sum = 0;
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = box.left; x < box.right; ++x)
          if (Picture::shows(pic.at(x, y), colour)) {
            sum += x;
            ++n;
          }
      return n ? sum / n : 0.0;
    };
    return meanX(box.top, box.top + third) - meanX(box.bottom - third, box.bottom);
  };
  EXPECT_NEAR(lean(s, kBlue) - lean(b, kGreen), 2.0 * (b.bottom - b.top) / 3 * std::tan(M_PI / 6), 4);
}

TEST_F(EntityDrawing, AlignedAndMirroredTextsLieWhereTheirBoxesSay) {
  // Each text's ink is compared with the box CadTextMetrics places it in (what acedTextBox and the
  // selection by window use).
  struct Case {
    const char* name;
    AcDb::TextHorzMode h;
    AcDb::TextVertMode v;
    int mirror;
  } cases[] = {{"right, top", AcDb::kTextRight, AcDb::kTextTop, 0},
               {"centre, middle", AcDb::kTextCenter, AcDb::kTextVertMid, 0},
               {"backward", AcDb::kTextLeft, AcDb::kTextBase, 2},
               {"upside down", AcDb::kTextLeft, AcDb::kTextBase, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbText* t = colored(new AcDbText(AcGePoint3d(80, 45, 0), L"标高Hg", AcDbObjectId(), 8), 2);
    t->setHorizontalMode(c.h);
    t->setVerticalMode(c.v);
    t->setAlignmentPoint(AcGePoint3d(80, 45, 0));
    t->setMirrorFlags(c.mirror);
    AcDbObjectId id = add(*db, t);
    CadTextMetrics::Box box;
    {
      AcDbObjectPointer<AcDbText> r(id, AcDb::kForRead);
      box = CadTextMetrics::placedBox(*r);
    }
    Picture pic(db, sheetView());
    RECT ink = pic.inkBox(kYellow);
    POINT lo = pic.pixel(80 + box.minX, 45 + box.minY), hi = pic.pixel(80 + box.maxX, 45 + box.maxY);
    EXPECT_NEAR(ink.left, lo.x, 3);
    EXPECT_NEAR(ink.right, hi.x, 3);
    EXPECT_NEAR(ink.top, hi.y, 3);
    EXPECT_NEAR(ink.bottom, lo.y, 3);
    AcDbObjectPointer<AcDbText> w(id, AcDb::kForWrite);
    w->erase();
  }
}

TEST_F(EntityDrawing, TheDocumentsViewWindowPaintsItsDrawing) {
  add(*db, colored(new AcDbCircle(AcGePoint3d(210, 148, 0), AcGeVector3d::kZAxis, 100), 1));
  CWnd* view = CadHostWindows::viewOf(curDoc());
  ASSERT_TRUE(view);
  std::string d = tempDir("viewwindow");
  ASSERT_TRUE(ktn::ui::snapshot(view->GetSafeHwnd(), (d + "/view.png").c_str()));
  RECT client{};
  view->GetClientRect(&client);
  AcGeMatrix3d m;
  ASSERT_TRUE(CadDrawingView::worldToDevice(CadHost::instance().variables().view(), client.right, client.bottom, m));
  // The circle's rightmost point, where the view puts it in the window.
  AcGePoint3d p = m * AcGePoint3d(310, 148, 0);
  bool red = false;
  for (int dy = -2; dy <= 2 && !red; ++dy)
    for (int dx = -2; dx <= 2 && !red; ++dx)
      red = Picture::shows(ktn::ui::PixelOf(view->GetSafeHwnd(), (int)p.x + dx, (int)p.y + dy), kRed);
  EXPECT_TRUE(red);
  EXPECT_EQ(ktn::ui::PixelOf(view->GetSafeHwnd(), 2, 2), CadPrimitivePainter::kDarkBackground);
}
