// Entities drawn into a memory DC and into a window of a dialog: each kind in its colour and
// place, both mappings, texts, the fitted window, and entities that are erased, changed, refuse
// parameters or have no width.
#include "DwgkitFixture.h"

#include <ui/Afxwin.h>
#include <ui/Snapshot.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "AcadUtils.h"
#include "DrawEntityToDC.h"
#include "cad/AcDbLayerTableRecord.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);
const COLORREF kYellow = RGB(255, 255, 0), kGreen = RGB(0, 255, 0), kCyan = RGB(0, 255, 255);
const COLORREF kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255);
// What lies under the drawer's rectangle before it paints.
const COLORREF kUnder = RGB(10, 20, 30);

// A bitmap in a memory DC, painted in kUnder.
struct Canvas {
  CDC dc;
  CBitmap bmp;
  CBitmap* old = nullptr;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, kUnder);
  }
  ~Canvas() { dc.SelectObject(old); }
  COLORREF at(int x, int y) const { return dc.GetPixel(x, y); }
  // Whether a pixel within r of the point has the colour.
  bool near(CPoint p, COLORREF c, int r = 1) const {
    for (int y = p.y - r; y <= p.y + r; ++y)
      for (int x = p.x - r; x <= p.x + r; ++x)
        if (x >= 0 && y >= 0 && x < w && y < h && at(x, y) == c) return true;
    return false;
  }
  int count(const CRect& r, COLORREF c) const {
    return countIf(r, [c](COLORREF k) { return k == c; });
  }
  // Pixels of a shade of the colour (text is smoothed into the black).
  int countShades(const CRect& r, COLORREF c) const {
    return countIf(r, [c](COLORREF k) { return isShade(k, c); });
  }
  static bool isShade(COLORREF k, COLORREF c) {
    int kc[] = {GetRValue(k), GetGValue(k), GetBValue(k)}, cc[] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    double t = *std::max_element(kc, kc + 3) / 255.0;
    if (t < 0.25) return false;
    for (int i = 0; i < 3; ++i)
      if (std::abs(kc[i] - t * cc[i]) > 40) return false;
    return true;
  }
  template <class Pred>
  int countIf(const CRect& r, Pred pred) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (pred(at(x, y))) ++n;
    return n;
  }
  // The rows of the column that have the colour.
  std::vector<int> rowsOf(int x, COLORREF c) const {
    std::vector<int> rows;
    for (int y = 0; y < h; ++y)
      if (at(x, y) == c) rows.push_back(y);
    return rows;
  }
};

AcDbPolyline* Square(double x0, double y0, double size, int color) {
  auto* pl = new AcDbPolyline();
  pl->addVertexAt(0, AcGePoint2d(x0, y0));
  pl->addVertexAt(1, AcGePoint2d(x0 + size, y0));
  pl->addVertexAt(2, AcGePoint2d(x0 + size, y0 + size));
  pl->addVertexAt(3, AcGePoint2d(x0, y0 + size));
  pl->setClosed(true);
  pl->setColorIndex(color);
  return pl;
}

template <class T>
T* Colored(T* e, int color) {
  e->setColorIndex(color);
  return e;
}

// A line that knows no points between two parameters, and counts how often it is asked.
class PatchyCurve : public AcDbCurve {
 public:
  PatchyCurve(double gapFrom, double gapTo) : m_from(gapFrom), m_to(gapTo) {}
  ACDB_DUPLICATE(PatchyCurve)
  int asked = 0;
  Acad::ErrorStatus getStartParam(double& p) const override {
    p = 0;
    return Acad::eOk;
  }
  Acad::ErrorStatus getEndParam(double& p) const override {
    p = 1;
    return Acad::eOk;
  }
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override {
    // a drawer that waits for the gap to close is let go after a while, so a test can fail
    if (++const_cast<PatchyCurve*>(this)->asked < 10000 && param > m_from && param < m_to) return Acad::eInvalidInput;
    p = AcGePoint3d(100 * param, 0, 0);
    return Acad::eOk;
  }
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override {
    e.set(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    return Acad::eOk;
  }

 private:
  double m_from, m_to;
};

class DrawEntityToDCTest : public DwgkitTest {
 protected:
  // Draws the entities into a fresh canvas through pointers or ids.
  void drawIds(Canvas& c, const AcDbObjectIdArray& ids, const CRect& rect, bool stretch = true) {
    CDrawEntityToDC drawer(stretch);
    drawer.SetDC(c.dc.GetSafeHdc(), rect);
    drawer.SetVecData(ids);
    EXPECT_TRUE(drawer.DrawDC());
  }
  void drawPointers(Canvas& c, const std::vector<AcDbEntity*>& ents, const CRect& rect, bool stretch = true) {
    CDrawEntityToDC drawer(stretch);
    drawer.SetDC(c.dc.GetSafeHdc(), rect);
    drawer.SetVecData(ents);
    EXPECT_TRUE(drawer.DrawDC());
  }
};

// The drawing spans 0..100 in X and Y (a white frame), so the window is -20..120 both ways; in a
// 280 x 140 rectangle at (0, 0) a point (X, Y) lands on (2 (X + 20), 140 - (Y + 20)).
TEST_F(DrawEntityToDCTest, EachKindIsDrawnInItsColourAndPlace) {
  AcDbObjectId red = cadtest::addLayer(*db, L"红", 1);
  AcDbObjectIdArray ids;
  ids.append(add(Square(0, 0, 100, 7)));
  auto* byLayer = new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(40, 10, 0));
  byLayer->setLayer(red);
  byLayer->setColorIndex(256);
  ids.append(add(byLayer));
  ids.append(add(Colored(new AcDbCircle(AcGePoint3d(70, 30, 0), AcGeVector3d::kZAxis, 15), 3)));
  ids.append(add(Colored(new AcDbArc(AcGePoint3d(30, 60, 0), 10, 0, M_PI), 5)));  // the upper half
  auto* bulged = new AcDbPolyline();
  bulged->addVertexAt(0, AcGePoint2d(50, 60), -1);  // clockwise: over the top
  bulged->addVertexAt(1, AcGePoint2d(70, 60));
  ids.append(add(Colored(bulged, 2)));
  ids.append(add(Colored(
      new AcDbSolid(AcGePoint3d(75, 80, 0), AcGePoint3d(95, 80, 0), AcGePoint3d(75, 95, 0), AcGePoint3d(95, 95, 0)),
      4)));
  AcDbObjectId block = makeBlock(L"预览块", {Colored(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), 6),
                                             Colored(new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(10, 5, 0)), 0)});
  ids.append(add(new AcDbBlockReference(AcGePoint3d(40, 85, 0), block)));
  ids.append(
      add(Colored(new AcDbEllipse(AcGePoint3d(20, 35, 0), AcGeVector3d::kZAxis, AcGeVector3d(10, 0, 0), 0.5), 30)));
  auto* hatch = new AcDbHatch();
  AcGePoint2dArray loop;
  for (auto [x, y] : {std::pair{55.0, 5.0}, {65.0, 5.0}, {65.0, 12.0}, {55.0, 12.0}}) loop.append(AcGePoint2d(x, y));
  hatch->appendLoop(AcDbHatch::kPolyline | AcDbHatch::kExternal, loop, AcGeDoubleArray());
  ids.append(add(Colored(hatch, 40)));

  Canvas c(300, 160);
  drawIds(c, ids, CRect(0, 0, 280, 140));
  struct Expect {
    const char* what;
    CPoint at;
    COLORREF color;
  };
  const COLORREF orange = AcadUtils::CADColorIndexToRGB(30), hatchColor = AcadUtils::CADColorIndexToRGB(40);
  const Expect drawn[] = {
      {"frame, bottom", {140, 120}, kWhite},
      {"frame, right", {240, 70}, kWhite},
      {"frame, top", {60, 20}, kWhite},
      {"line on a red layer", {90, 110}, kRed},
      {"circle, right", {210, 90}, kGreen},
      {"circle, top", {180, 75}, kGreen},
      {"arc, top", {100, 50}, kBlue},
      {"arc, an end", {80, 60}, kBlue},
      {"clockwise polyline arc, top", {160, 50}, kYellow},
      {"solid, bottom edge", {210, 40}, kCyan},
      {"solid, diagonal", {210, 32}, kCyan},
      {"block piece of colour 6", {130, 35}, kMagenta},
      {"block piece by block", {130, 30}, kWhite},
      {"ellipse, right end", {100, 85}, orange},
      {"ellipse, top", {80, 80}, orange},
      {"hatch boundary, bottom", {160, 115}, hatchColor},
      {"hatch boundary, the side that closes the loop", {150, 110}, hatchColor},
  };
  for (const Expect& e : drawn) {
    SCOPED_TRACE(e.what);
    EXPECT_TRUE(c.near(e.at, e.color));
  }
  const Expect black[] = {
      {"inside the circle", {180, 90}, kBlack},
      {"below the upper-half arc", {100, 70}, kBlack},
      {"below the clockwise polyline arc", {160, 70}, kBlack},
      {"the corner of the rectangle", {1, 1}, kBlack},
  };
  for (const Expect& e : black) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(c.at(e.at.x, e.at.y), kBlack);
  }
  // nothing outside the rectangle
  EXPECT_EQ(c.at(285, 70), kUnder);
  EXPECT_EQ(c.at(140, 145), kUnder);
}

// The frame 0..100 mapped into rectangles of other shapes and places.
TEST_F(DrawEntityToDCTest, StretchFillsEachAxisAndOtherwiseOneScaleKeepsTheSquareCentred) {
  struct Case {
    const char* what;
    CRect rect;
    bool stretch;
    CPoint lowerLeft, upperRight;  // where (0, 0) and (100, 100) land
  };
  // window -20..120; stretch: x = left + W/140 (X + 20), y = bottom - H/140 (Y + 20)
  // one scale s = min(W, H)/140 about the rectangle's middle
  const Case cases[] = {
      {"stretched, wide", CRect(10, 20, 290, 90), true, {50, 80}, {250, 30}},
      {"stretched, tall", CRect(0, 0, 70, 280), true, {10, 240}, {60, 40}},
      {"one scale, wide", CRect(10, 20, 290, 90), false, {125, 80}, {175, 30}},
      {"one scale, tall", CRect(0, 0, 70, 280), false, {10, 165}, {60, 115}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<AcDbPolyline> frame(Square(0, 0, 100, 1));
    Canvas c(300, 300);
    drawPointers(c, {frame.get()}, k.rect, k.stretch);
    EXPECT_TRUE(c.near(k.lowerLeft, kRed));
    EXPECT_TRUE(c.near(k.upperRight, kRed));
    EXPECT_TRUE(c.near({k.lowerLeft.x, k.upperRight.y}, kRed));
    EXPECT_TRUE(c.near({k.upperRight.x, k.lowerLeft.y}, kRed));
    EXPECT_EQ(c.count(k.rect, kRed) + c.count(k.rect, kBlack), k.rect.Width() * k.rect.Height());
  }
}

TEST_F(DrawEntityToDCTest, TextsStandAboveTheirPointInTheirOwnColourAndNeverPassSevenPixels) {
  std::unique_ptr<AcDbPolyline> frame(Square(0, 0, 100, 8));
  // height 5 is 5 pixels here; its top left corner goes to (10, 20 + 6) = (60, 94)
  std::unique_ptr<AcDbText> small(Colored(new AcDbText(AcGePoint3d(10, 20, 0), L"AB墙", AcDbObjectId(), 5), 1));
  std::unique_ptr<AcDbText> huge(Colored(new AcDbText(AcGePoint3d(10, 60, 0), L"HH柱", AcDbObjectId(), 25), 3));
  std::unique_ptr<AcDbText> empty(Colored(new AcDbText(AcGePoint3d(50, 50, 0), L"", AcDbObjectId(), 5), 5));
  std::unique_ptr<AcDbText> byLayer(new AcDbText(AcGePoint3d(60, 20, 0), L"XY", AcDbObjectId(), 5));
  byLayer->setColorIndex(256);
  Canvas c(300, 160);
  drawPointers(c, {frame.get(), small.get(), huge.get(), empty.get(), byLayer.get()}, CRect(0, 0, 280, 140));
  EXPECT_GT(c.countShades(CRect(58, 92, 100, 104), kRed), 3);
  EXPECT_EQ(c.countShades(CRect(0, 0, 58, 140), kRed) + c.countShades(CRect(0, 0, 280, 92), kRed), 0);
  // the tall text: drawn from (60, 140 - 110) = (60, 30) down, seven pixels at the most
  int top = 140, bottom = -1;
  for (int x = 55; x < 140; ++x) {
    for (int y = 0; y < 140; ++y) {
      if (!Canvas::isShade(c.at(x, y), kGreen)) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(bottom, top);
  EXPECT_GE(top, 29);
  EXPECT_LE(bottom - top + 1, 7);
  EXPECT_EQ(c.countShades(CRect(0, 0, 280, 140), kBlue), 0);  // no string, nothing drawn
  // a by-layer text is white, whatever its layer
  EXPECT_GT(c.countShades(CRect(158, 92, 200, 104), kWhite), 3);
}

// A flat drawing gets a window a quarter as high as it is wide, about the whole number its
// middle cuts to (toward zero): 140 wide, so 35 high; in a 280 x 70 rectangle sy = 2.
TEST_F(DrawEntityToDCTest, AFlatDrawingIsCentredOnTheWholeNumberOfItsMiddle) {
  struct Case {
    double y;
    int row;
  };
  // y = 70 - AS_INT((Y - (c - 17.5)) * 2) with c = 10 and -10
  const Case cases[] = {{10.9, 33}, {-10.9, 37}, {10.0, 35}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.y);
    std::unique_ptr<AcDbLine> line(Colored(new AcDbLine(AcGePoint3d(0, k.y, 0), AcGePoint3d(100, k.y, 0)), 2));
    Canvas c(300, 80);
    drawPointers(c, {line.get()}, CRect(0, 0, 280, 70));
    EXPECT_EQ(c.rowsOf(140, kYellow), std::vector<int>{k.row});
  }
}

TEST_F(DrawEntityToDCTest, ListsByIdsOpenTheirEntitiesWhenTheyDraw) {
  AcDbObjectIdArray ids;
  ids.append(add(Square(0, 0, 100, 7)));
  AcDbObjectId changed = add(Colored(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(40, 10, 0)), 1));
  AcDbObjectId erased = add(Colored(new AcDbLine(AcGePoint3d(10, 50, 0), AcGePoint3d(40, 50, 0)), 1));
  AcDbObjectId busy = add(Colored(new AcDbLine(AcGePoint3d(60, 50, 0), AcGePoint3d(90, 50, 0)), 1));
  ids.append(changed);
  ids.append(erased);
  ids.append(busy);
  ids.append(db->layerTableId());  // neither an entity nor a block: left out
  Canvas c(300, 160);
  CDrawEntityToDC drawer;
  drawer.SetDC(c.dc.GetSafeHdc(), CRect(0, 0, 280, 140));
  drawer.SetVecData(ids);
  {
    AcDbEntityPointer e(changed, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    e->setColorIndex(3);
  }
  {
    AcDbEntityPointer e(erased, AcDb::kForWrite);
    ASSERT_EQ(e->erase(), Acad::eOk);
  }
  AcDbEntityPointer held(busy, AcDb::kForWrite);  // open elsewhere while the drawer draws
  ASSERT_EQ(held.openStatus(), Acad::eOk);
  EXPECT_TRUE(drawer.DrawDC());
  EXPECT_TRUE(c.near({90, 110}, kGreen, 0));           // drawn as it is now
  EXPECT_EQ(c.count(CRect(0, 0, 280, 140), kRed), 0);  // neither the erased nor the busy one
  EXPECT_TRUE(c.near({140, 120}, kWhite, 0));          // the window still holds the frame
  held.close();
  EXPECT_TRUE(drawer.DrawDC());
  EXPECT_TRUE(c.near({190, 70}, kRed, 0));  // closed again, it is drawn
}

TEST_F(DrawEntityToDCTest, BlockRecordsAndHandleListsGiveTheirEntities) {
  AcDbObjectId block = makeBlock(
      L"框", {Square(0, 0, 100, 7), Colored(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(40, 10, 0)), 1)});
  AcDbObjectId gone;
  {
    AcDbBlockTableRecordPointer rec(block, AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(rec->newIterator(it), Acad::eOk);
    it->step();
    it->getEntityId(gone);
    delete it;
  }
  addTo(block, Colored(new AcDbLine(AcGePoint3d(10, 50, 0), AcGePoint3d(40, 50, 0)), 3));
  {
    AcDbEntityPointer e(gone, AcDb::kForWrite);
    ASSERT_EQ(e->erase(), Acad::eOk);
  }
  AcDbObjectIdArray ids;
  ids.append(block);
  Canvas c(300, 160);
  drawIds(c, ids, CRect(0, 0, 280, 140));
  EXPECT_TRUE(c.near({140, 120}, kWhite, 0));
  EXPECT_TRUE(c.near({90, 70}, kGreen, 0));
  EXPECT_EQ(c.count(CRect(0, 0, 280, 140), kRed), 0);

  AcDbObjectId frame = add(Square(0, 0, 100, 7)),
               line = add(Colored(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(40, 10, 0)), 1));
  CString list;
  ACHAR h1[32], h2[32];
  frame.handle().getIntoAsciiBuffer(h1);
  line.handle().getIntoAsciiBuffer(h2);
  list.Format(L"%s|%s|FFFFF", h1, h2);
  Canvas d(300, 160);
  CDrawEntityToDC drawer;
  drawer.SetDC(d.dc.GetSafeHdc(), CRect(0, 0, 280, 140));
  drawer.SetVecData(static_cast<LPCTSTR>(list));
  EXPECT_TRUE(drawer.DrawDC());
  EXPECT_TRUE(d.near({90, 110}, kRed, 0));
  EXPECT_TRUE(d.near({140, 120}, kWhite, 0));
}

TEST_F(DrawEntityToDCTest, ACurveThatRefusesSomeParametersLosesThoseChordsOnly) {
  // no points strictly between 0.3 and 0.5 of the line from (0, 0) to (100, 0)
  PatchyCurve curve(0.3, 0.5);
  curve.setColorIndex(1);
  std::unique_ptr<AcDbPolyline> frame(Square(0, -50, 100, 7));
  Canvas c(300, 160);
  drawPointers(c, {frame.get(), &curve}, CRect(0, 0, 280, 140));
  EXPECT_LE(curve.asked, 2 * 50 + 20);  // each of the 50 steps asks once or twice
  // the line lies on row 140 - (0 + 70) = 70; X = 2 (X + 20)
  EXPECT_TRUE(c.near({2 * (10 + 20), 70}, kRed, 0));
  EXPECT_TRUE(c.near({2 * (80 + 20), 70}, kRed, 0));
  EXPECT_FALSE(c.near({2 * (40 + 20), 70}, kRed, 0));
}

TEST_F(DrawEntityToDCTest, AnEmptyListPaintsTheBackgroundAndASetWithoutWidthStillFits) {
  Canvas c(100, 100);
  drawPointers(c, {}, CRect(10, 10, 90, 60));
  EXPECT_EQ(c.count(CRect(10, 10, 90, 60), kBlack), 80 * 50);
  EXPECT_EQ(c.at(5, 5), kUnder);
  EXPECT_EQ(c.at(50, 70), kUnder);
  // without a device context there is nothing to paint, and the drawer says so
  CDrawEntityToDC unattached;
  unattached.SetVecData(std::vector<AcDbEntity*>{});
  EXPECT_FALSE(unattached.DrawDC());
  // nor do ids that do not open, or null pointers
  Canvas n(100, 100);
  drawPointers(n, {nullptr}, CRect(10, 10, 90, 60));
  EXPECT_EQ(n.count(CRect(10, 10, 90, 60), kBlack), 80 * 50);

  // a vertical line: a window a quarter of its height wide about its X, the line down the middle
  std::unique_ptr<AcDbLine> upright(Colored(new AcDbLine(AcGePoint3d(5, 0, 0), AcGePoint3d(5, 100, 0)), 1));
  Canvas v(100, 160);
  drawPointers(v, {upright.get()}, CRect(0, 0, 80, 140));
  EXPECT_TRUE(v.near({40, 70}, kRed, 0));
  EXPECT_EQ(v.count(CRect(0, 0, 80, 140), kRed), v.count(CRect(39, 0, 41, 140), kRed));
  // a single point: a window a unit wide about it (the drawer draws no points)
  std::unique_ptr<AcDbPoint> point(new AcDbPoint(AcGePoint3d(3, 4, 0)));
  Canvas p(100, 100);
  drawPointers(p, {point.get()}, CRect(0, 0, 80, 80), false);
  EXPECT_EQ(p.count(CRect(0, 0, 80, 80), kBlack), 80 * 80);  // a point is no kind the drawer draws
}

// The drawer painting a window of a dialog when the window system asks it to.
TEST_F(DrawEntityToDCTest, ADialogsPreviewPaintsThroughTheDrawer) {
  struct Preview : CWnd {
    std::vector<AcDbEntity*> ents;
    void OnPaint() override {
      CPaintDC dc(this);
      CRect r;
      GetClientRect(&r);
      CDrawEntityToDC drawer(false);
      drawer.SetDC(dc.GetSafeHdc(), r);
      drawer.SetVecData(ents);
      drawer.DrawDC();
    }
  };
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"预览", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 200), nullptr, 0));
  Preview preview;
  ASSERT_TRUE(preview.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(20, 20, 300, 160), &dialog, 100));
  std::unique_ptr<AcDbPolyline> frame(Square(0, 0, 100, 7));
  std::unique_ptr<AcDbCircle> circle(Colored(new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 25), 1));
  preview.ents = {frame.get(), circle.get()};
  preview.Invalidate();
  preview.UpdateWindow();
  // 280 x 140, one scale of 1 about (140, 70): (X, Y) lands on (90 + X, 120 - Y)
  EXPECT_EQ(ktn::ui::PixelOf(preview.m_hWnd, 90, 70), kWhite);
  EXPECT_EQ(ktn::ui::PixelOf(preview.m_hWnd, 140, 70), kBlack);
  bool redRight = false;
  for (int dx = -1; dx <= 1; ++dx) redRight |= ktn::ui::PixelOf(preview.m_hWnd, 165 + dx, 70) == kRed;
  EXPECT_TRUE(redRight);
  EXPECT_EQ(ktn::ui::PixelOf(preview.m_hWnd, 10, 70), kBlack);  // outside the frame, inside the window
  preview.DestroyWindow();
  dialog.DestroyWindow();
}

}  // namespace
