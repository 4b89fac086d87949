// The drawing view: every kind of entity painted in its colour and place, layers off and frozen
// left out, the view following ZOOM and PAN, temporary graphics over the drawing, PNGOUT.
#include <ui/WinGdi.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "CadHostFixture.h"
#include "ViewPicture.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "cad/AcGi.h"
#include "cad/CadDrawingView.h"
#include "cad/CadPrimitivePainter.h"
#include "cad/CadSavedView.h"
#include "cad/CadTextMetrics.h"
#include "cad/CadViewFunctions.h"
#include "cad/CadTransientGraphics.h"
#include <win/AciPalette.h>

using namespace cadtest;
using namespace viewtest;

namespace {

AcDbPolyline* polyline(std::vector<std::array<double, 3>> v, double width = 0, bool closed = false) {
  auto* pl = new AcDbPolyline();
  for (unsigned i = 0; i < v.size(); ++i) pl->addVertexAt(i, AcGePoint2d(v[i][0], v[i][1]), v[i][2]);
  if (width > 0) pl->setConstantWidth(width);
  pl->setClosed(closed);
  return pl;
}

void setLayer(AcDbEntity* e, const AcDbObjectId& layer) { e->setLayer(layer); }
}  // namespace

class DrawingView : public CadHostTest {};

TEST_F(DrawingView, CurvesAndPolylinesInTheirColoursAndPlaces) {
  add(*db, colored(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(70, 10, 0)), 1));
  add(*db, colored(new AcDbCircle(AcGePoint3d(120, 40, 0), AcGeVector3d::kZAxis, 15), 3));
  // An arc of a circle of radius 25 about (30,65) from (10,50) to (50,50), bulging anticlockwise:
  // below the chord, down to (30,40).
  add(*db, colored(polyline({{10, 50, 0.5}, {50, 50, 0}}), 2));
  // A wide polyline: 6 units across its centre line.
  add(*db, colored(polyline({{10, 80, 0}, {70, 80, 0}}, 6), 5));
  // An elliptical arc, the upper half of an ellipse 20 by 10 about (120,75).
  add(*db,
      colored(new AcDbEllipse(AcGePoint3d(120, 75, 0), AcGeVector3d::kZAxis, AcGeVector3d(20, 0, 0), 0.5, 0, M_PI), 6));
  Picture pic(db, sheetView());
  EXPECT_TRUE(pic.showsNear(40, 10, kRed));
  EXPECT_TRUE(pic.showsNear(10.5, 10, kRed));
  EXPECT_FALSE(pic.showsNear(40, 14, kRed));
  EXPECT_TRUE(pic.showsNear(135, 40, kGreen));
  EXPECT_TRUE(pic.showsNear(120, 25, kGreen));
  EXPECT_EQ(pic.count(115, 35, 125, 45, CLR_INVALID), 0);  // a circle, not a disc
  EXPECT_TRUE(pic.showsNear(30, 40, kYellow));
  EXPECT_TRUE(pic.showsNear(30 - 25 * std::sin(0.5), 65 - 25 * std::cos(0.5), kYellow));
  EXPECT_FALSE(pic.showsNear(30, 60, kYellow, 4));
  EXPECT_TRUE(pic.showsNear(40, 80, kBlue) && pic.showsNear(40, 82.5, kBlue) && pic.showsNear(40, 77.5, kBlue));
  EXPECT_EQ(pic.count(20, 84.5, 60, 86, kBlue), 0);
  EXPECT_TRUE(pic.showsNear(120, 85, kMagenta));
  EXPECT_FALSE(pic.showsNear(120, 65, kMagenta, 4));
}

TEST_F(DrawingView, ColourSevenAndByLayerColours) {
  AcDbObjectId l5 = addLayer(*db, L"蓝", 5);
  auto* line = new AcDbLine(AcGePoint3d(10, 20, 0), AcGePoint3d(60, 20, 0));
  setLayer(line, l5);
  add(*db, line);  // by layer
  add(*db, colored(new AcDbLine(AcGePoint3d(10, 40, 0), AcGePoint3d(60, 40, 0)), 7));
  Picture pic(db, sheetView());
  EXPECT_TRUE(pic.showsNear(35, 20, kBlue));
  EXPECT_TRUE(pic.showsNear(35, 40, kWhite));
  // Without a database, colours are taken as recorded: by layer as 7.
  CadTransientGraphics g;
  AcGiWorldDraw wd(g);
  AcDbLine loose(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  wd.geometry().draw(&loose);
  ASSERT_EQ(g.primitives().size(), 1u);
  COLORREF c = 0;
  EXPECT_TRUE(CadPrimitivePainter(nullptr).look(g.primitives()[0], c));
  EXPECT_EQ(c, kWhite);
  CadPrimitivePainter light(nullptr);
  light.setBackground(RGB(255, 255, 255));
  EXPECT_TRUE(light.look(g.primitives()[0], c));
  EXPECT_EQ(c, RGB(0, 0, 0));
}

TEST_F(DrawingView, NestedBlocksTakeTheReferencesColourAndLayer) {
  // INNER: a by-block line on layer 0. OUTER: a by-block reference to INNER, scaled by 2.
  AcDbObjectId inner =
      makeBlock(*db, L"INNER", {colored(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), 0)});
  auto* innerRef = colored(new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner), 0);
  innerRef->setScaleFactors(AcGeVector3d(2, 2, 2));
  AcDbObjectId outer = makeBlock(*db, L"OUTER", {innerRef});
  // Red, at (20,20): the line runs from (20,20) to (40,20).
  add(*db, colored(new AcDbBlockReference(AcGePoint3d(20, 20, 0), outer), 1));
  // By layer on a blue layer, turned a quarter: the line runs up from (100,20) to (100,40).
  AcDbObjectId blue = addLayer(*db, L"块层", 5);
  auto* turned = new AcDbBlockReference(AcGePoint3d(100, 20, 0), outer);
  turned->setRotation(M_PI / 2);
  setLayer(turned, blue);
  add(*db, turned);
  // A by-block reference on a magenta layer inside a by-layer reference on the blue one: its
  // by-block line takes the outer reference's colour, the blue layer's.
  AcDbObjectId magenta = addLayer(*db, L"品红", 6);
  auto* onMagenta = colored(new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner), 0);
  setLayer(onMagenta, magenta);
  AcDbObjectId holder = makeBlock(*db, L"HOLDER", {onMagenta});
  auto* outerOnBlue = new AcDbBlockReference(AcGePoint3d(20, 60, 0), holder);
  setLayer(outerOnBlue, blue);
  add(*db, outerOnBlue);
  Picture pic(db, sheetView());
  EXPECT_TRUE(pic.showsNear(25, 60, kBlue));
  EXPECT_FALSE(pic.showsNear(25, 60, kMagenta));
  EXPECT_TRUE(pic.showsNear(30, 20, kRed));
  EXPECT_TRUE(pic.showsNear(39, 20, kRed));
  EXPECT_FALSE(pic.showsNear(45, 20, kRed, 4));
  EXPECT_TRUE(pic.showsNear(100, 30, kBlue));
  EXPECT_TRUE(pic.showsNear(100, 39, kBlue));
  EXPECT_EQ(pic.count(105, 15, 140, 25, CLR_INVALID), 0);
  // The blue layer frozen: the reference and all it holds go, whatever layer they are on.
  {
    AcDbLayerTableRecordPointer rec(blue, AcDb::kForWrite);
    ASSERT_EQ(rec.openStatus(), Acad::eOk);
    rec->setIsFrozen(true);
  }
  Picture frozen(db, sheetView());
  EXPECT_EQ(frozen.count(95, 15, 105, 45, CLR_INVALID), 0);
  EXPECT_EQ(frozen.count(15, 55, 35, 65, CLR_INVALID), 0);
  EXPECT_TRUE(frozen.showsNear(30, 20, kRed));
}

TEST_F(DrawingView, AttributesShowWithTheirReference) {
  AcDbObjectId blk =
      makeBlock(*db, L"TAG", {colored(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5), 0)});
  auto* ref = colored(new AcDbBlockReference(AcGePoint3d(40, 40, 0), blk), 3);
  AcDbObjectId refId = add(*db, ref);
  {
    AcDbObjectPointer<AcDbBlockReference> r(refId, AcDb::kForWrite);
    ASSERT_EQ(r.openStatus(), Acad::eOk);
    // Without a layer of its own, the attribute takes the reference's properties: green.
    auto* att = new AcDbAttribute();
    att->setPosition(AcGePoint3d(60, 40, 0));
    att->setHeight(8);
    att->setTextString(L"编号");
    att->setTag(L"NO");
    ASSERT_EQ(r->appendAttribute(att), Acad::eOk);
    att->close();
  }
  Picture pic(db, sheetView());
  EXPECT_TRUE(pic.showsNear(45, 40, kGreen));
  EXPECT_GT(pic.count(60, 40, 80, 48, kGreen), 20);
}

TEST_F(DrawingView, SolidHatchFillsAroundItsIsland) {
  auto* h = colored(new AcDbHatch(), 4);
  h->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  AcGePoint2dArray outer, island;
  for (auto [x, y] : {std::pair{10.0, 10.0}, {50.0, 10.0}, {50.0, 50.0}, {10.0, 50.0}}) outer.append(AcGePoint2d(x, y));
  for (auto [x, y] : {std::pair{20.0, 20.0}, {40.0, 20.0}, {40.0, 40.0}, {20.0, 40.0}})
    island.append(AcGePoint2d(x, y));
  AcGeDoubleArray none;
  ASSERT_EQ(h->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, outer, none), Acad::eOk);
  ASSERT_EQ(h->appendLoop(AcDbHatch::kPolyline, island, none), Acad::eOk);
  add(*db, h);
  // A pattern hatch shows its boundary only.
  auto* p = colored(new AcDbHatch(), 2);
  p->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
  AcGePoint2dArray sq;
  for (auto [x, y] : {std::pair{100.0, 10.0}, {140.0, 10.0}, {140.0, 50.0}, {100.0, 50.0}})
    sq.append(AcGePoint2d(x, y));
  ASSERT_EQ(p->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, sq, none), Acad::eOk);
  add(*db, p);
  Picture pic(db, sheetView());
  EXPECT_GT(pic.count(12, 12, 18, 48, kCyan), 500);      // the band between the loops is filled
  EXPECT_EQ(pic.count(22, 22, 38, 38, CLR_INVALID), 0);  // the island is a hole
  EXPECT_TRUE(pic.showsNear(20, 30, kCyan));
  EXPECT_TRUE(pic.showsNear(100, 30, kYellow));
  EXPECT_EQ(pic.count(105, 15, 135, 45, CLR_INVALID), 0);
}

TEST_F(DrawingView, LayersOffAndFrozenShowNothing) {
  AcDbObjectId off = addLayer(*db, L"关", 1), frozen = addLayer(*db, L"冻结", 2);
  {
    AcDbLayerTableRecordPointer r(off, AcDb::kForWrite);
    r->setIsOff(true);
  }
  {
    AcDbLayerTableRecordPointer r(frozen, AcDb::kForWrite);
    r->setIsFrozen(true);
  }
  auto* a = new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(70, 60, 0));
  setLayer(a, off);
  add(*db, a);
  auto* b = new AcDbCircle(AcGePoint3d(100, 40, 0), AcGeVector3d::kZAxis, 20);
  setLayer(b, frozen);
  add(*db, b);
  // A by-layer entity of a block on layer 0 takes the reference's layer: off there too.
  AcDbObjectId blk = makeBlock(*db, L"ZERO", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0))});
  auto* ref = new AcDbBlockReference(AcGePoint3d(130, 10, 0), blk);
  setLayer(ref, off);
  add(*db, ref);
  Picture pic(db, sheetView());
  EXPECT_EQ(pic.count(0, 0, 160, 90, CLR_INVALID), 0);
}

TEST_F(DrawingView, RotatedChineseTextCoversItsMeasuredBox) {
  // Unrotated: the ink lies within the box acedTextBox's metrics give, and fills most of it.
  const std::wstring s = L"图层ABC";
  auto* t = colored(new AcDbText(AcGePoint3d(10, 20, 0), s.c_str(), AcDbObjectId(), 10), 2);
  add(*db, t);
  // Turned a quarter about (120,10): its base line runs up, its glyphs stand to the left.
  auto* r = colored(new AcDbText(AcGePoint3d(120, 10, 0), L"中文", AcDbObjectId(), 10), 3);
  r->setRotation(M_PI / 2);
  add(*db, r);
  Picture pic(db, sheetView());
  CadTextMetrics::Box box = CadTextMetrics::measure(s, 10);
  RECT ink = pic.inkBox(kYellow);
  POINT lo = pic.pixel(10 + box.minX, 20 + box.minY), hi = pic.pixel(10 + box.maxX, 20 + box.maxY);
  EXPECT_NEAR(ink.left, lo.x, 2);
  EXPECT_NEAR(ink.right, hi.x, 3);
  EXPECT_NEAR(ink.top, hi.y, 2);
  EXPECT_NEAR(ink.bottom, lo.y, 3);
  EXPECT_GT(pic.count(110, 12, 120, 28, kGreen), 100);
  EXPECT_EQ(pic.count(123, 12, 140, 30, kGreen), 0);
  EXPECT_EQ(pic.count(125, 5, 150, 9, kGreen), 0);
}

TEST_F(DrawingView, SplinesPointsAndSolids) {
  AcGePoint3dArray ctrl;
  for (auto [x, y] : {std::pair{10.0, 10.0}, {20.0, 40.0}, {40.0, 40.0}, {50.0, 10.0}})
    ctrl.append(AcGePoint3d(x, y, 0));
  AcGeDoubleArray knots, weights;
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) knots.append(k);
  add(*db, colored(new AcDbSpline(3, false, false, false, ctrl, knots, weights), 1));
  // A spline whose knots give it no length, and one whose knots do not fit its points: both
  // drawn by their control points, and neither holds the view up.
  AcGeDoubleArray flat, short_;
  for (double k : {1, 1, 1, 1, 1, 1, 1, 1}) flat.append(k);
  short_.append(0);
  AcGePoint3dArray far;
  for (auto [x, y] : {std::pair{60.0, 60.0}, {70.0, 70.0}, {80.0, 60.0}, {90.0, 70.0}})
    far.append(AcGePoint3d(x, y, 0));
  add(*db, colored(new AcDbSpline(3, false, false, false, far, flat, weights), 2));
  add(*db, colored(new AcDbSpline(3, false, false, false, far, short_, weights), 2));
  add(*db, colored(new AcDbPoint(AcGePoint3d(100, 20, 0)), 3));
  auto* solid = colored(
      new AcDbSolid(AcGePoint3d(120, 10, 0), AcGePoint3d(150, 10, 0), AcGePoint3d(120, 30, 0), AcGePoint3d(150, 30, 0)),
      5);
  add(*db, solid);
  Picture pic(db, sheetView());
  // The curve starts and ends at its end control points and passes below the inner ones.
  EXPECT_TRUE(pic.showsNear(10, 10, kRed) && pic.showsNear(50, 10, kRed));
  EXPECT_TRUE(pic.showsNear(30, 32.5, kRed));
  EXPECT_FALSE(pic.showsNear(30, 40, kRed, 3));
  EXPECT_TRUE(pic.showsNear(75, 65, kYellow));
  EXPECT_TRUE(pic.showsNear(100, 20, kGreen, 1));
  // A solid's third and fourth corners lie across: the whole rectangle is filled.
  EXPECT_GT(pic.count(122, 12, 148, 28, kBlue), 2000);
}

namespace {
// Where the view puts a world point in a 16:9 picture, from what acedTrans and the view variables
// say: the display point, off VIEWCTR, at VIEWSIZE to the picture's height.
POINT viewPixel(const AcGePoint3d& world, int w, int h) {
  resbuf from{}, to{}, ctr{}, size{};
  from.restype = RTSHORT;
  from.resval.rint = 0;
  to.restype = RTSHORT;
  to.resval.rint = 2;
  ads_point in = {world.x, world.y, world.z}, out;
  acedTrans(in, &from, &to, 0, out);
  acedGetVar(L"VIEWCTR", &ctr);
  acedGetVar(L"VIEWSIZE", &size);
  const double s = h / size.resval.rreal;
  return {(LONG)std::floor(w / 2.0 + (out[0] - ctr.resval.rpoint[0]) * s),
          (LONG)std::floor(h / 2.0 - (out[1] - ctr.resval.rpoint[1]) * s)};
}
bool redAround(const Picture& pic, POINT p) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (Picture::shows(pic.at(p.x + dx, p.y + dy), kRed)) return true;
  return false;
}
}  // namespace

TEST_F(DrawingView, FollowsZoomAndPan) {
  // A small red cross at (60,40) and a white frame around the drawing.
  add(*db, colored(new AcDbLine(AcGePoint3d(59, 40, 0), AcGePoint3d(61, 40, 0)), 1));
  add(*db, colored(new AcDbLine(AcGePoint3d(60, 39, 0), AcGePoint3d(60, 41, 0)), 1));
  add(*db, colored(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(200, 100, 0)), 7));
  const CadView& view = CadHost::instance().variables().view();
  for (const wchar_t* s : {L"ZOOM\nW\n40,30\n80,50\n", L"PAN\n0,0\n7,3\n", L"ZOOM\n2X\n", L"ZOOM\nE\n"}) {
    script(s);
    POINT p = viewPixel(AcGePoint3d(60, 40, 0), 640, 360);
    Picture pic(db, view);
    ASSERT_GE(p.x, 2);
    ASSERT_LT(p.x, 638);
    EXPECT_TRUE(redAround(pic, p)) << s << " at " << p.x << "," << p.y;
    // and nothing red a few pixels off.
    EXPECT_FALSE(redAround(pic, POINT{p.x + 12, p.y + 12})) << s;
  }
}

TEST_F(DrawingView, EmptyDrawingsAndPicturesWithoutPixelsPaintNothing) {
  CadView start;
  AcGeMatrix3d m;
  EXPECT_FALSE(CadDrawingView::worldToDevice(start, 0, 100, m));
  EXPECT_FALSE(CadDrawingView::worldToDevice(start, 100, 0, m));
  Picture empty(db, start, 64, 36);
  EXPECT_EQ(empty.count(-1e9, -1e9, 1e9, 1e9, CLR_INVALID), 0);
  // Entities of no size draw nothing (and divide by nothing).
  add(*db, colored(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 0), 1));
  add(*db, colored(new AcDbText(AcGePoint3d(0, 0, 0), L"", AcDbObjectId(), 0), 1));
  add(*db, colored(new AcDbArc(AcGePoint3d(0, 0, 0), 0, 0, 1), 1));
  Picture degenerate(db, sheetView(), 64, 36);
  EXPECT_EQ(degenerate.count(-1e9, -1e9, 1e9, 1e9, CLR_INVALID), 0);
  // An area of no pixels is left alone.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  CadDrawingView::paint(dc, RECT{4, 4, 4, 8}, db, sheetView(), nullptr);
  EXPECT_EQ(GetPixel(dc, 4, 5), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST_F(DrawingView, HugeAndFarAwayGeometryIsCutToTheView) {
  // Zoomed far into a huge circle and a long line: both still cross the picture where they should.
  add(*db, colored(new AcDbCircle(AcGePoint3d(0, -1e6, 0), AcGeVector3d::kZAxis, 1e6 + 45), 1));
  add(*db, colored(new AcDbLine(AcGePoint3d(-1e9, 30, 0), AcGePoint3d(1e9, 30, 0)), 3));
  add(*db, colored(new AcDbXline(), 2));
  Picture pic(db, sheetView());
  EXPECT_TRUE(pic.showsNear(80, 45, kRed));
  EXPECT_TRUE(pic.showsNear(5, 30, kGreen) && pic.showsNear(155, 30, kGreen));
}

TEST_F(DrawingView, TemporaryGraphicsShowOverTheDrawing) {
  struct Marker : AcEdInputPointMonitor {
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult&) override {
      in.drawContext()->subEntityTraits().setColor(6);
      AcGePoint3d pts[2] = {in.lastPoint(), in.computedPoint()};
      in.drawContext()->geometry().polyline(2, pts);
      return Acad::eOk;
    }
  } marker;
  add(*db, colored(new AcDbCircle(AcGePoint3d(80, 45, 0), AcGeVector3d::kZAxis, 20), 3));
  AcEdInputPointManager* m = curDoc()->inputPointManager();
  ASSERT_EQ(m->addPointMonitor(&marker), Acad::eOk);
  m->cursorMoved(AcGePoint3d(140, 45, 0), AcGePoint3d(20, 45, 0));
  {
    Picture pic(db, sheetView(), 640, 360, &m->transientGraphics());
    EXPECT_TRUE(pic.showsNear(80, 45, kMagenta));
    EXPECT_TRUE(pic.showsNear(100, 45, kMagenta));  // over the circle
    EXPECT_TRUE(pic.showsNear(80, 25, kGreen));
  }
  m->removePointMonitor(&marker);
}

TEST_F(DrawingView, PngOutWritesThePictureOrSaysWhyNot) {
  std::string d = tempDir("pngout");
  add(*db, colored(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(400, 300, 0)), 1));
  std::wstring out = script(L"PNGOUT\n" + wide(d) + L"/视图\n");
  std::ifstream png(d + "/视图.png", std::ios::binary);
  ASSERT_TRUE(png.good()) << std::string(out.begin(), out.end());
  char head[24] = {};
  png.read(head, sizeof head);
  EXPECT_EQ(std::string(head + 1, 3), "PNG");
  auto be32 = [&](int at) {
    return (unsigned char)head[at] << 24 | (unsigned char)head[at + 1] << 16 | (unsigned char)head[at + 2] << 8 |
           (unsigned char)head[at + 3];
  };
  EXPECT_EQ(be32(16), (unsigned)CadDrawingView::kDefaultWidth);
  EXPECT_EQ(be32(20), (unsigned)CadDrawingView::kDefaultHeight);
  // A folder that is not there: the reason, and no picture.
  out = script(L"PNGOUT\n" + wide(d) + L"/无此目录/a.png\n");
  EXPECT_TRUE(contains(out, L"无法写入文件")) << std::string(out.begin(), out.end());
  // An empty answer ends the command with nothing written.
  out = script(L"PNGOUT\n\n");
  EXPECT_FALSE(contains(out, L"无法写入文件"));
  std::wstring error;
  EXPECT_FALSE(CadDrawingView::writeCurrentPng(wide(d) + L"/big.png", 0, 10, error));
  EXPECT_TRUE(contains(error, L"图像尺寸无效"));
}

TEST_F(DrawingView, HighlightedEntitiesShowWideAndDashed) {
  AcDbObjectId lit = add(*db, colored(new AcDbLine(AcGePoint3d(10, 20, 0), AcGePoint3d(150, 20, 0)), 1));
  add(*db, colored(new AcDbLine(AcGePoint3d(10, 60, 0), AcGePoint3d(150, 60, 0)), 1));
  auto setLit = [&](bool on) {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, lit, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(on ? e->highlight() : e->unhighlight(), Acad::eOk);
    e->close();
  };
  setLit(true);
  Picture pic(db, sheetView());
  const POINT a = pic.pixel(10, 20), b = pic.pixel(150, 20), c = pic.pixel(10, 60);
  // Two rows off the line's centre: lit where the highlight is, dark beside the plain line.
  int litBeside = 0, plainBeside = 0, litGaps = 0;
  for (LONG x = a.x + 2; x < b.x - 2; ++x) {
    if (Picture::shows(pic.at(x, a.y + 2), kRed) || Picture::shows(pic.at(x, a.y - 2), kRed)) ++litBeside;
    if (Picture::shows(pic.at(x, c.y + 2), kRed) || Picture::shows(pic.at(x, c.y - 2), kRed)) ++plainBeside;
  }
  EXPECT_GT(litBeside, (b.x - a.x) / 3);
  EXPECT_EQ(plainBeside, 0);
  // Dashed: the wide strokes stop and start again along the line.
  for (LONG x = a.x + 2; x < b.x - 2; ++x)
    if (!Picture::shows(pic.at(x, a.y + 2), kRed) && !Picture::shows(pic.at(x, a.y - 2), kRed)) ++litGaps;
  EXPECT_GT(litGaps, 3);

  setLit(false);
  Picture after(db, sheetView());
  int beside = 0;
  for (LONG x = a.x + 2; x < b.x - 2; ++x)
    if (Picture::shows(after.at(x, a.y + 2), kRed) || Picture::shows(after.at(x, a.y - 2), kRed)) ++beside;
  EXPECT_EQ(beside, 0);
}

TEST_F(DrawingView, CursorToolTipShowsBesideTheCursorInsideTheView) {
  struct Tipper : AcEdInputPointMonitor {
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint&, AcEdInputPointMonitorResult& out) override {
      out.setAdditionalTooltipString(L"构件名称:外墙240\n工程量:  12(m)");
      out.setAppendToTooltipStr(true);
      return Acad::eOk;
    }
  } tipper;
  AcEdInputPointManager* m = curDoc()->inputPointManager();
  ASSERT_EQ(m->addPointMonitor(&tipper), Acad::eOk);
  const COLORREF tipColour = CadPrimitivePainter::kTooltipBackground;
  m->cursorMoved(AcGePoint3d(40, 60, 0), AcGePoint3d());
  {
    Picture pic(db, sheetView(), 640, 360, &m->transientGraphics());
    const POINT cursor = pic.pixel(40, 60);
    RECT box = pic.inkBox(tipColour);
    ASSERT_LT(box.left, box.right) << "no tool tip drawn";
    EXPECT_NEAR(box.left, cursor.x + CadPrimitivePainter::kTooltipOffset, 2);
    EXPECT_NEAR(box.top, cursor.y + CadPrimitivePainter::kTooltipOffset, 2);
    // Two lines of text, dark on the pale box.
    int dark = 0;
    for (LONG y = box.top + 2; y < box.bottom - 2; ++y)
      for (LONG x = box.left + 2; x < box.right - 2; ++x) {
        const COLORREF c = pic.at(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++dark;
      }
    EXPECT_GT(dark, 100);
    EXPECT_GT(box.bottom - box.top, 2 * 12);
  }
  // Near the view's bottom right corner the tip turns to the cursor's other side.
  struct Case {
    RECT area;
    double x, y;
    RECT want;
  } cases[] = {
      {{0, 0, 640, 360}, 100, 100, {116, 116, 216, 146}},
      {{0, 0, 640, 360}, 600, 100, {484, 116, 584, 146}},
      {{0, 0, 640, 360}, 100, 340, {116, 294, 216, 324}},
      {{0, 0, 90, 20}, 10, 10, {0, 0, 100, 30}},
  };
  for (const Case& c : cases) {
    RECT r = CadPrimitivePainter::tooltipBox(c.area, c.x, c.y, 92, 22);
    EXPECT_EQ(r.left, c.want.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.want.top) << c.x << "," << c.y;
    EXPECT_EQ(r.right, c.want.right) << c.x << "," << c.y;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.x << "," << c.y;
  }
  m->removePointMonitor(&tipper);
  // No monitor gives a text at the next move: no tip.
  m->cursorMoved(AcGePoint3d(40, 60, 0), AcGePoint3d());
  Picture pic(db, sheetView(), 640, 360, &m->transientGraphics());
  EXPECT_EQ(pic.inkBox(tipColour).right, -1);
}

// A drawing that kept no view opens at its extents, worked out when the view is first used: read
// or copied, and before a command changes what the drawing holds. A save with nothing having
// looked leaves the record as it was read; a drawing closed first leaves the start view.
TEST_F(CadHostTest, ADrawingWithoutAKeptViewShowsItsExtentsWhenTheViewIsFirstUsed) {
  const std::string dir = tempDir("opening-view");
  add(*db, new AcDbLine(AcGePoint3d(1000, 1000, 0), AcGePoint3d(1100, 1050, 0)));
  const std::wstring file = wide(dir + "/line.dxf");
  ASSERT_EQ(db->dxfOut(file.c_str()), Acad::eOk);
  CadView& view = CadHost::instance().variables().view();
  const AcGePoint2d extents(1050, 1025), start(210, 148.5);
  struct Case {
    const char* how;
    std::function<void()> look;
    AcGePoint2d center;
    double height;
  } cases[] = {
      {"read", [&] { view.height(); }, extents, 56.25},
      {"copied", [&] { EXPECT_EQ(CadView(view).center(), extents); }, extents, 56.25},
      {"a command drawing elsewhere", [&] { script(L"LINE 0,0 5000,5000\n\n"); }, extents, 56.25},
      {"a save first", [&] {
         AcDbDatabase* opened = acdbHostApplicationServices()->workingDatabase();
         EXPECT_FALSE(CadSavedView::keep(opened, view));
         EXPECT_TRUE(view.pending());
         CadView kept;
         EXPECT_FALSE(CadSavedView::kept(opened, kept)) << "the empty record stays";
       }, extents, 56.25},
      {"the drawing closed first", [&] { acDocManager->closeAll(); }, start, 297},
      {"the session reset first", [&] { CadHost::instance().resetSession(); EXPECT_FALSE(view.pending()); }, start, 297},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(file), Acad::eOk);
    EXPECT_TRUE(view.pending());
    c.look();
    EXPECT_EQ(view.center(), c.center);
    EXPECT_DOUBLE_EQ(view.height(), c.height);
    EXPECT_FALSE(view.pending());
    EXPECT_FALSE(view.popPrevious()) << "no view to go back to";
  }
}
