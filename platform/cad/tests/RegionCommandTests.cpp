// REGION: regions of closed curves and of curves joined end to end, the sources erased as DELOBJ
// says; region and hatch areas with islands; regions exploded and written to DXF and read back.
#include <algorithm>
#include <cmath>

#include "CadHostFixture.h"
#include "cad/AcDbRegion.h"

using namespace cadtest;

namespace {

AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

// Builds a 4-vertex polyline running counter-clockwise from (x0,y0). With closed false, the side
// from (x0,y1) back to (x0,y0) is missing, so the curve stays open.
AcDbPolyline* rectangle(double x0, double y0, double x1, double y1, bool closed = true) {
  auto* p = new AcDbPolyline();
  p->addVertexAt(0, AcGePoint2d(x0, y0));
  p->addVertexAt(1, AcGePoint2d(x1, y0));
  p->addVertexAt(2, AcGePoint2d(x1, y1));
  p->addVertexAt(3, AcGePoint2d(x0, y1));
  p->setClosed(closed);
  return p;
}

// Lists model space in its own order, so tests can index by position: ids.back() is the region
// added last. Erased entities are skipped, so sources deleted under DELOBJ 1 are not counted.
std::vector<AcDbObjectId> entities(AcDbDatabase* d = working()) {
  std::vector<AcDbObjectId> out;
  AcDbBlockTableRecordPointer ms(d->modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) out.push_back(id);
  return out;
}

// The regions' areas, largest first.
std::vector<double> regionAreas(AcDbDatabase* d = working()) {
  std::vector<double> out;
  for (const auto& id : entities(d)) {
    AcDbObjectPointer<AcDbRegion> r(id, AcDb::kForRead);
    // Any entity that is not a region fails to open as AcDbRegion and is left out.
    if (r.openStatus() != Acad::eOk) continue;
    double a = 0;
    r->getArea(a);
    out.push_back(a);
  }
  // Sorting through reverse iterators leaves the areas in descending order.
  std::sort(out.rbegin(), out.rend());
  return out;
}

// Each vertex takes the bulge at its index, or 0 (a straight side) past the end of bulges. For
// example, two points 20 apart with bulges {1,1} make two half circles, a disc of radius 10 with
// area 100π.
AcDbHatch::Loop loop(std::vector<AcGePoint2d> pts, int type, std::vector<double> bulges = {}) {
  AcDbHatch::Loop l;
  l.type = type | AcDbHatch::kPolyline;
  for (size_t i = 0; i < pts.size(); ++i) {
    l.vertices.append(pts[i]);
    l.bulges.append(i < bulges.size() ? bulges[i] : 0);
  }
  return l;
}

AcDbHatch::Loop square(double x0, double y0, double x1, double y1, int type) {
  return loop({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, type);
}

}  // namespace

class RegionCommand : public CadHostTest {};

// The second pass tears the fixture down and sets it up again, so it starts from an empty drawing
// without the first pass's region and lines.
TEST_F(RegionCommand, LinesJoinedEndToEndMakeARegionAndDelobjSaysWhetherTheyGo) {
  for (int delobj : {0, 1}) {
    SCOPED_TRACE(delobj);
    if (delobj) {
      TearDown();
      SetUp();
    }
    // Four lines drawn every which way round, and a line left open beside them.
    add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)));
    add(*db, new AcDbLine(AcGePoint3d(100, 50, 0), AcGePoint3d(100, 0, 0)));
    add(*db, new AcDbLine(AcGePoint3d(100, 50, 0), AcGePoint3d(0, 50, 0)));
    add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 50, 0)));
    add(*db, new AcDbLine(AcGePoint3d(200, 0, 0), AcGePoint3d(300, 0, 0)));
    std::wstring out = script(L"SETVAR DELOBJ " + std::to_wstring(delobj) + L"\nREGION ALL\n\n");
    EXPECT_TRUE(contains(out, L"已提取 1 个环。")) << CodePage::ToUtf8(out);
    EXPECT_TRUE(contains(out, L"已创建 1 个面域。"));
    auto ids = entities();
    // With DELOBJ 1, only the open line and the new region are left (2). With DELOBJ 0, all five
    // lines stay beside the region (6).
    ASSERT_EQ(ids.size(), delobj ? 2u : 6u);
    AcDbObjectPointer<AcDbRegion> r(ids.back(), AcDb::kForRead);
    ASSERT_EQ(r.openStatus(), Acad::eOk);
    double area = 0, perimeter = 0;
    r->getArea(area);
    r->getPerimeter(perimeter);
    // The lines bound a 100 by 50 rectangle: area 5000, perimeter 2·(100+50) = 300.
    EXPECT_NEAR(area, 5000, 1e-9);
    EXPECT_NEAR(perimeter, 300, 1e-9);
    // The open line stays whatever DELOBJ says.
    AcDbObjectPointer<AcDbLine> open(ids[delobj ? 0 : 4], AcDb::kForRead);
    ASSERT_EQ(open.openStatus(), Acad::eOk);
    EXPECT_EQ(open->startPoint(), AcGePoint3d(200, 0, 0));
  }
}

TEST_F(RegionCommand, ClosedCurvesOfEveryKindAndMixedLoops) {
  add(*db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10));
  add(*db, rectangle(100, 0, 120, 10));
  add(*db, new AcDbEllipse(AcGePoint3d(200, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(20, 0, 0), 0.5));
  // A line and an arc make a half disc; an open polyline and a line a triangle.
  add(*db, new AcDbLine(AcGePoint3d(300, -10, 0), AcGePoint3d(300, 10, 0)));
  add(*db, new AcDbArc(AcGePoint3d(300, 0, 0), 10, -M_PI / 2, M_PI / 2));
  auto* open = new AcDbPolyline();
  open->addVertexAt(0, AcGePoint2d(400, 0));
  open->addVertexAt(1, AcGePoint2d(440, 0));
  open->addVertexAt(2, AcGePoint2d(440, 30));
  add(*db, open);
  add(*db, new AcDbLine(AcGePoint3d(400, 0, 0), AcGePoint3d(440, 30, 0)));
  // Three lines meeting at one end make no loop of that end.
  add(*db, new AcDbLine(AcGePoint3d(500, 0, 0), AcGePoint3d(510, 0, 0)));
  add(*db, new AcDbLine(AcGePoint3d(500, 0, 0), AcGePoint3d(500, 10, 0)));
  add(*db, new AcDbLine(AcGePoint3d(500, 0, 0), AcGePoint3d(490, -5, 0)));
  std::wstring out = script(L"REGION ALL\n\n");
  EXPECT_TRUE(contains(out, L"已创建 5 个面域。")) << CodePage::ToUtf8(out);
  auto areas = regionAreas();
  ASSERT_EQ(areas.size(), 5u);
  // Circle π·10² = 100π. Rectangle 20·10 = 200. Ellipse π·20·(20·0.5) = 200π. Half disc 100π/2 =
  // 50π. Right triangle with legs 40 and 30 gives 600. These are sorted descending to line up with
  // regionAreas.
  const double want[] = {200 * M_PI, 100 * M_PI, 600, 50 * M_PI, 200};
  std::vector<double> sorted(std::begin(want), std::end(want));
  std::sort(sorted.rbegin(), sorted.rend());
  // The tolerance is relative, a thousandth of each expected area.
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(areas[i], sorted[i], sorted[i] * 1e-3) << i;
  // The three lines that made no loop are kept.
  EXPECT_EQ(entities().size(), 5u + 3u);
}

TEST_F(RegionCommand, NothingClosedMakesNoRegionAndUTakesARegionBack) {
  add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  // An open rectangle, like the lone line, closes no loop, so both are kept.
  add(*db, rectangle(20, 0, 30, 10, false));
  std::wstring out = script(L"REGION ALL\n\n");
  EXPECT_TRUE(contains(out, L"已创建 0 个面域。")) << CodePage::ToUtf8(out);
  EXPECT_EQ(entities().size(), 2u);

  add(*db, rectangle(100, 0, 110, 10));
  // L picks the entity added last, the closed rectangle.
  script(L"REGION L\n\n");
  ASSERT_EQ(regionAreas().size(), 1u);
  EXPECT_EQ(entities().size(), 3u) << "the closed polyline went";
  // Undo removes the region and brings the polyline back, so the entity count is unchanged.
  script(L"U\n");
  EXPECT_EQ(regionAreas().size(), 0u);
  EXPECT_EQ(entities().size(), 3u) << "the closed polyline is back";
}

// Each case gives the same loops to a hatch and to a region outside any database; both must report
// the same area.
TEST(LoopAreas, IslandsAreTakenAwayByHowLoopsLieInsideOneAnother) {
  const int ext = AcDbHatch::kExternal, none = AcDbHatch::kDefault;
  struct Case {
    const char* name;
    std::vector<AcDbHatch::Loop> loops;
    double area;
  } cases[] = {
      {"one square", {square(0, 0, 100, 100, ext)}, 10000},
      {"a square island", {square(0, 0, 100, 100, ext), square(40, 40, 60, 60, none)}, 9600},
      {"an island flagged external as some programs write it",
       {square(0, 0, 100, 100, ext), square(40, 40, 60, 60, ext)},
       9600},
      {"the island first", {square(40, 40, 60, 60, none), square(0, 0, 100, 100, ext)}, 9600},
      {"an island within an island is filled again",
       {square(0, 0, 100, 100, ext), square(20, 20, 80, 80, none), square(40, 40, 60, 60, none)},
       10000 - 3600 + 400},
      {"two outer loops side by side", {square(0, 0, 10, 10, ext), square(20, 0, 30, 10, ext)}, 200},
      {"a round island", {square(0, 0, 100, 100, ext), loop({{40, 50}, {60, 50}}, none, {1, 1})}, 10000 - 100 * M_PI},
      {"an island touching the outer loop's side", {square(0, 0, 100, 100, ext), square(0, 40, 20, 60, none)}, 9600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbHatch h;
    AcDbRegion r;
    for (const auto& l : c.loops) {
      // A failed append stops the whole test, not just this case.
      ASSERT_EQ(h.appendLoop(l), Acad::eOk);
      r.loops().push_back(l);
    }
    double ha = 0, ra = 0;
    ASSERT_EQ(h.getArea(ha), Acad::eOk);
    ASSERT_EQ(r.getArea(ra), Acad::eOk);
    EXPECT_NEAR(ha, c.area, 1e-6);
    EXPECT_NEAR(ra, c.area, 1e-6);
  }
}

TEST_F(RegionCommand, ARegionWithAHoleExplodesToItsCurvesAndRoundTripsThroughDxf) {
  auto* r = new AcDbRegion();
  r->loops().push_back(square(0, 0, 100, 100, AcDbHatch::kExternal));
  r->loops().push_back(loop({{40, 50}, {60, 50}}, AcDbHatch::kDefault, {1, 1}));
  AcDbObjectId id = add(*db, r);
  double perimeter = 0;
  {
    AcDbObjectPointer<AcDbRegion> rg(id, AcDb::kForRead);
    rg->getPerimeter(perimeter);
    // Four sides of 100 plus the circle's circumference 2π·10.
    EXPECT_NEAR(perimeter, 400 + 20 * M_PI, 1e-9);
    AcDbVoidPtrArray parts;
    // The exploded parts belong to the test and are deleted in the loop below. They come back as
    // void pointers and are cast through AcRxObject before the entity cast.
    ASSERT_EQ(rg->explode(parts), Acad::eOk);
    int lines = 0, arcs = 0;
    for (void* p : parts) {
      auto* e = static_cast<AcDbEntity*>(static_cast<AcRxObject*>(p));
      lines += AcDbLine::cast(e) != nullptr;
      arcs += AcDbArc::cast(e) != nullptr;
      delete e;
    }
    // One line per side of the square, and one arc per bulged segment of the round hole.
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(arcs, 2);
  }
  std::string dir = tempDir("region-round-trip");
  // The drawing is written to DXF and read into a second database. The region read back must keep
  // its hole: area 10000 − 100π.
  ASSERT_EQ(db->saveAs(CodePage::FromUtf8(dir + "/r.dxf").c_str()), Acad::eOk);
  AcDbDatabase back(false, true);
  ASSERT_EQ(back.readDwgFile(CodePage::FromUtf8(dir + "/r.dxf").c_str()), Acad::eOk);
  auto areas = regionAreas(&back);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_NEAR(areas[0], 10000 - 100 * M_PI, 1e-9);
}
