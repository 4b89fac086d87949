// BOUNDARY: closed polylines round picked points, found among the drawing's curves cut where they
// meet, with the islands inside; refused where no loop holds the point; taken back by U.
#include <algorithm>
#include <cmath>
#include <functional>

#include "CadHostFixture.h"
#include "cad/AcDbRegion.h"

using namespace cadtest;

namespace {

// Every helper below reads the host's current working database rather than the fixture's db, so
// the two must be the same drawing.
AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

// Builds a closed lightweight polyline with its corners in order (x0,y0), (x1,y0), (x1,y1),
// (x0,y1), so it runs counterclockwise when x0 < x1 and y0 < y1; the caller hands the new object
// to add.
AcDbPolyline* rectangle(double x0, double y0, double x1, double y1) {
  auto* p = new AcDbPolyline();
  p->addVertexAt(0, AcGePoint2d(x0, y0));
  p->addVertexAt(1, AcGePoint2d(x1, y0));
  p->addVertexAt(2, AcGePoint2d(x1, y1));
  p->addVertexAt(3, AcGePoint2d(x0, y1));
  p->setClosed(true);
  return p;
}

// Four lines round a rectangle, each run on past its corners by `over`.
void rectangleOfLines(AcDbDatabase& db, double x0, double y0, double x1, double y1, double over = 0) {
  // With over at 0, the four lines meet end to end. With over greater than 0, each line crosses
  // its neighbours short of their ends, so a corner exists only where the curves are cut at their
  // meeting points.
  add(db, new AcDbLine(AcGePoint3d(x0 - over, y0, 0), AcGePoint3d(x1 + over, y0, 0)));
  add(db, new AcDbLine(AcGePoint3d(x1, y0 - over, 0), AcGePoint3d(x1, y1 + over, 0)));
  add(db, new AcDbLine(AcGePoint3d(x1 + over, y1, 0), AcGePoint3d(x0 - over, y1, 0)));
  add(db, new AcDbLine(AcGePoint3d(x0, y1 + over, 0), AcGePoint3d(x0, y0 - over, 0)));
}

// Model-space ids in the order the block record gives them; madeSince reads from index `before`
// onward, so new entities have to come last in this order.
std::vector<AcDbObjectId> entities() {
  std::vector<AcDbObjectId> out;
  AcDbBlockTableRecordPointer ms(working()->modelSpaceId(), AcDb::kForRead);
  // Erased ids are skipped, so counts drop again after an entity is erased or an undo takes it
  // back.
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) out.push_back(id);
  return out;
}

// One made polyline: its area, its length along the whole path, its vertex count and whether it is
// closed.
struct Made {
  double area, length;
  int vertices;
  bool closed;
};

// The polylines added after the first `before` entities, largest first.
std::vector<Made> madeSince(size_t before) {
  std::vector<Made> out;
  auto ids = entities();
  for (size_t i = before; i < ids.size(); ++i) {
    AcDbObjectPointer<AcDbPolyline> p(ids[i], AcDb::kForRead);
    // Anything that does not open as a lightweight polyline, such as a line or circle added since,
    // is skipped rather than counted.
    if (p.openStatus() != Acad::eOk) continue;
    Made m{0, 0, (int)p->numVerts(), p->isClosed()};
    // The status is ignored, so area keeps its starting 0 if getArea fails.
    p->getArea(m.area);
    double end = 0;
    // Measuring to the end parameter takes in the closing segment of a closed polyline: a 100 by
    // 50 rectangle gives 300, not 250.
    p->getEndParam(end);
    p->getDistAtParam(end, m.length);
    out.push_back(m);
  }
  // Sorting by area puts the loop round the pick first and its islands after it, so made[0] is the
  // one whose length is checked.
  std::sort(out.begin(), out.end(), [](const Made& a, const Made& b) { return a.area > b.area; });
  return out;
}

// One scenario: a name for the trace, curves to draw, the pick typed at the prompt, and the
// expected results.
struct Case {
  const char* name;
  std::function<void(AcDbDatabase&)> draw;
  const wchar_t* pick;
  std::vector<double> areas;  // of the polylines made, largest first
  double outerLength;         // negative: not checked
  // Relative: the allowed error is tolerance times the larger of 1 and the expected area.
  double tolerance;
};

}  // namespace

class BoundaryCommand : public CadHostTest {};

// Each case draws into a fresh drawing, picks one point and compares the polylines made, largest
// first, with the expected areas and outer length.
TEST_F(BoundaryCommand, MakesTheSmallestLoopRoundThePointWithItsIslands) {
  const double pi = M_PI;
  const Case cases[] = {
      {"four lines", [](AcDbDatabase& d) { rectangleOfLines(d, 0, 0, 100, 50); }, L"10,10", {5000}, 300, 1e-6},
      {"lines running on past the corners",
       [](AcDbDatabase& d) { rectangleOfLines(d, 0, 0, 100, 50, 20); },
       L"10,10",
       {5000},
       300,
       1e-6},
      {"a wall stopping short inside the room",
       [](AcDbDatabase& d) {
         rectangleOfLines(d, 0, 0, 100, 50);
         // A wall from the bottom side that stops at y = 30 leaves the room in one piece, and the
         // free segment at y = 20 touches nothing; neither splits the room nor adds a loop, so the
         // area stays 5000.
         add(d, new AcDbLine(AcGePoint3d(50, 0, 0), AcGePoint3d(50, 30, 0)));
         add(d, new AcDbLine(AcGePoint3d(20, 20, 0), AcGePoint3d(30, 20, 0)));
       },
       L"10,10",
       {5000},
       300,
       1e-6},
      {"lines lying on one another",
       [](AcDbDatabase& d) {
         rectangleOfLines(d, 0, 0, 100, 50);
         add(d, new AcDbLine(AcGePoint3d(-10, 0, 0), AcGePoint3d(60, 0, 0)));
         // The rectangle is traced three times along the bottom and twice elsewhere; the overlaps
         // must still give one loop of perimeter 300.
         add(d, rectangle(0, 0, 100, 50));
       },
       L"10,10",
       {5000},
       300,
       1e-6},
      {"a square inside a square",
       [](AcDbDatabase& d) {
         rectangleOfLines(d, 0, 0, 100, 100);
         // Picking at 10,10 gives the 100 by 100 loop and the 20 by 20 island (400) inside it; the
         // outer length is 400.
         add(d, rectangle(40, 40, 60, 60));
       },
       L"10,10",
       {10000, 400},
       400,
       1e-6},
      {"inside the island",
       [](AcDbDatabase& d) {
         // A pick inside the island makes only the island, 400 in area and 80 round.
         rectangleOfLines(d, 0, 0, 100, 100);
         add(d, rectangle(40, 40, 60, 60));
       },
       L"50,50",
       {400},
       80,
       1e-6},
      {"an island within an island is not one of the outer loop's",
       [](AcDbDatabase& d) {
         // The 20 by 20 square lies inside the 60 by 60 island, so only the 60 by 60 one (3600)
         // goes with the outer loop.
         add(d, rectangle(0, 0, 100, 100));
         add(d, rectangle(20, 20, 80, 80));
         add(d, rectangle(40, 40, 60, 60));
       },
       L"10,10",
       {10000, 3600},
       400,
       1e-6},
      {"a circle inside a square",
       [](AcDbDatabase& d) {
         add(d, rectangle(0, 0, 100, 100));
         // Radius 10 gives an island of area 100 pi.
         add(d, new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 10));
       },
       L"5,5",
       {10000, 100 * pi},
       400,
       1e-6},
      {"a circle cut by a line",
       [](AcDbDatabase& d) {
         // The diameter halves the circle; the pick above it gives 50 pi, bounded by a half
         // circumference of 10 pi and the chord of 20.
         add(d, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10));
         add(d, new AcDbLine(AcGePoint3d(-20, 0, 0), AcGePoint3d(20, 0, 0)));
       },
       L"0,5",
       {50 * pi},
       10 * pi + 20,
       1e-6},
      {"a line closed by an arc",
       [](AcDbDatabase& d) {
         add(d, new AcDbLine(AcGePoint3d(0, -10, 0), AcGePoint3d(0, 10, 0)));
         // The arc runs from -pi/2 to pi/2, the right half of a radius-10 circle; with the line
         // along x = 0 it closes the half disc that holds 3,0.
         add(d, new AcDbArc(AcGePoint3d(0, 0, 0), 10, -M_PI / 2, M_PI / 2));
       },
       L"3,0",
       {50 * pi},
       10 * pi + 20,
       1e-6},
      {"a polyline with bulges",
       [](AcDbDatabase& d) {
         // A slot: two straight sides and two half-circle ends.
         auto* p = new AcDbPolyline();
         p->addVertexAt(0, AcGePoint2d(0, 0), 0);
         // A bulge of 1 makes a half circle over the 20-long end, turning outward here, so the two
         // ends add a full circle: 800 + 100 pi in area, 80 + 20 pi round.
         p->addVertexAt(1, AcGePoint2d(40, 0), 1);
         p->addVertexAt(2, AcGePoint2d(40, 20), 0);
         p->addVertexAt(3, AcGePoint2d(0, 20), 1);
         p->setClosed(true);
         add(d, p);
       },
       L"20,10",
       {800 + 100 * pi},
       80 + 20 * pi,
       1e-6},
      {"an old-style polyline with a bulge, its normal pointing down",
       [](AcDbDatabase& d) {
         // Seen from above, the bulge turns the other way: the half disc lies below the chord.
         AcGePoint3dArray pts;
         pts.append(AcGePoint3d(0, 0, 0));
         pts.append(AcGePoint3d(20, 0, 0));
         AcGeDoubleArray bulges;
         bulges.append(1);
         bulges.append(0);
         // Two vertices, closed: a half circle on the first segment and a straight closing segment
         // back along the chord.
         auto* p = new AcDb2dPolyline(AcDb::k2dSimplePoly, pts, 0, true, 0, 0, &bulges);
         // Under the arbitrary axis rule, a downward normal sends the object x axis along world
         // -x, so the chord runs from 0 to -20 in world x and the pick -10,-3 falls inside the
         // half disc.
         p->setNormal(-AcGeVector3d::kZAxis);
         add(d, p);
       },
       L"-10,-3",
       {50 * pi},
       10 * pi + 20,
       1e-6},
      {"two overlapping squares: where they overlap",
       [](AcDbDatabase& d) {
         add(d, rectangle(0, 0, 60, 40));
         // The squares overlap in the 20 by 20 square from (40,20) to (60,40), area 400 and 80
         // round.
         add(d, rectangle(40, 20, 100, 60));
       },
       L"50,30",
       {400},
       80,
       1e-6},
      {"two overlapping squares: one's own part",
       [](AcDbDatabase& d) {
         // The first square's own part is 60 * 40 - 400 = 2000, an L shape whose perimeter equals
         // the square's 200.
         add(d, rectangle(0, 0, 60, 40));
         add(d, rectangle(40, 20, 100, 60));
       },
       L"10,10",
       {2000},
       200,
       1e-6},
      {"a room at survey coordinates in metres",
       [](AcDbDatabase& d) {
         // A 6 by 4 room (24) near 3.5 million, each wall running on 0.5, with a column of radius
         // 0.3 (0.09 pi); cuts must hold there with no rounding away of the small sizes.
         rectangleOfLines(d, 3500000, 4100000, 3500006, 4100004, 0.5);
         add(d, new AcDbCircle(AcGePoint3d(3500003, 4100002, 0), AcGeVector3d::kZAxis, 0.3));
       },
       L"3500001,4100001",
       {24, 0.09 * pi},
       20,
       1e-6},
      {"a gap of 5 mm between walls there",
       [](AcDbDatabase& d) { rectangleOfLines(d, 3500000, 4100000, 3500006, 4100000.005, 0.5); },
       L"3500001,4100000.0025",
       {0.03},
       12.01,
       1e-6},
      {"an ellipse, by chords",
       [](AcDbDatabase& d) {
         // Semi-axes 20 and 10 give 200 pi; with a tolerance of 0.5, the chord approximation may
         // miss by half of that, and its length is not checked.
         add(d, new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(20, 0, 0), 0.5));
       },
       L"1,1",
       {200 * pi},
       -1,
       0.5},
      {"a circle touching a side from inside",
       [](AcDbDatabase& d) {
         add(d, rectangle(0, 0, 100, 100));
         // The circle meets the bottom side at (50,0) only. The pick outside it gives one loop of
         // 10000 - 100 pi that runs round the circle, not a square with an island.
         add(d, new AcDbCircle(AcGePoint3d(50, 10, 0), AcGeVector3d::kZAxis, 10));
       },
       L"50,50",
       {10000 - 100 * pi},
       -1,
       1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case after the first rebuilds the fixture, so one case's curves and polylines take no
    // part in the next one's loops.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    c.draw(*db);
    size_t before = entities().size();
    // The first newline ends the command name, the pick is one point, and the empty line ends the
    // point prompt.
    std::wstring out = script(L"-BOUNDARY\n" + std::wstring(c.pick) + L"\n\n");
    auto made = madeSince(before);
    ASSERT_EQ(made.size(), c.areas.size()) << CodePage::ToUtf8(out);
    // The command reports how many polylines it created; the count must match the expected areas.
    EXPECT_TRUE(contains(out, L"BOUNDARY 已创建 " + std::to_wstring(c.areas.size()) + L" 个多段线"));
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_TRUE(made[i].closed);
      // For the 5 mm strip, the expected area is 6 * 0.005 = 0.03, below 1, so the allowed error
      // stays 1e-6 instead of shrinking to 3e-8.
      EXPECT_NEAR(made[i].area, c.areas[i], c.tolerance * std::max(1.0, c.areas[i])) << i;
    }
    // Only made[0], the loop round the pick, has its length checked.
    if (c.outerLength >= 0) EXPECT_NEAR(made[0].length, c.outerLength, 1e-6);
  }
}

// Points that no closed loop holds produce the no-boundary message, a count of 0, and no new
// entity.
TEST_F(BoundaryCommand, OutsideEveryLoopIsRefusedAndTheDrawingKept) {
  rectangleOfLines(*db, 0, 0, 100, 50, 20);
  // Dangling lines and an open polyline close nothing.
  add(*db, new AcDbLine(AcGePoint3d(200, 0, 0), AcGePoint3d(300, 100, 0)));
  size_t before = entities().size();
  // 200,200 is clear of everything; 110,10 lies among the run-on ends past the right side; 250,10
  // lies below the dangling diagonal, which closes nothing.
  for (const wchar_t* pick : {L"200,200", L"110,10", L"250,10"}) {
    std::wstring out = script(std::wstring(L"-BOUNDARY\n") + pick + L"\n\n");
    EXPECT_TRUE(contains(out, L"未找到有效的图案填充边界。")) << CodePage::ToUtf8(out);
    EXPECT_TRUE(contains(out, L"BOUNDARY 已创建 0 个多段线"));
    // Checked after every pick, so no refused pick leaves anything behind.
    EXPECT_EQ(entities().size(), before);
  }
}

TEST_F(BoundaryCommand, PolylinesGoOnTheCurrentLayerAndUTakesThemBack) {
  addLayer(*db, L"面积", 3);
  rectangleOfLines(*db, 0, 0, 100, 100);
  add(*db, new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 10));
  // New polylines must go on the current layer, set here before the command runs.
  script(L"SETVAR CLAYER 面积\n");
  size_t before = entities().size();
  // Two picks, one repeated: the loop is made once, with its island.
  std::wstring out = script(L"-BOUNDARY 5,5\n6,6\n\n");
  auto ids = entities();
  ASSERT_EQ(ids.size(), before + 2) << CodePage::ToUtf8(out);
  for (size_t i = before; i < ids.size(); ++i) {
    AcDbEntityPointer e(ids[i], AcDb::kForRead);
    // layer() returns an allocated copy, which is released with acad_free after the comparison.
    ACHAR* layer = e->layer();
    EXPECT_STREQ(layer, L"面积");
    acad_free(layer);
  }
  // One U takes back both polylines of the single BOUNDARY run.
  script(L"U\n");
  EXPECT_EQ(entities().size(), before);
}

TEST_F(BoundaryCommand, AnswersAsTheTakeOffSendsThemThroughAcedCommand) {
  // Its own boundary set (the inner square left out), island detection turned off, then back on.
  rectangleOfLines(*db, 0, 0, 100, 100);
  add(*db, rectangle(40, 40, 60, 60));
  size_t before = entities().size();
  // A opens the advanced options, I N turns island detection off, and X leaves them before the
  // pick, so only the 10000 outer loop is made, without the inner square.
  std::wstring out = script(L"-BOUNDARY A I N X 10,10\n\n");
  auto made = madeSince(before);
  ASSERT_EQ(made.size(), 1u) << CodePage::ToUtf8(out);
  EXPECT_NEAR(made[0].area, 10000, 1e-6);

  before = entities().size();
  // The boundary set: windows round the outer square's four lines only, then the pick.
  out = script(L"-BOUNDARY A B N W -1,-1 101,1\nW -1,-1 1,101\nW 99,-1 101,101\nW -1,99 101,101\n\nX 10,10\n\n");
  made = madeSince(before);
  ASSERT_EQ(made.size(), 1u) << CodePage::ToUtf8(out);
  EXPECT_NEAR(made[0].area, 10000, 1e-6);

  before = entities().size();
  // With islands back on and the set still holding the whole drawing, the pick gives the outer
  // loop and the 400 island.
  out = script(L"-BOUNDARY A I Y X 10,10\n\n");
  made = madeSince(before);
  ASSERT_EQ(made.size(), 2u) << CodePage::ToUtf8(out);
}

TEST_F(BoundaryCommand, CurvesOnLayersThatAreOffTakeNoPart) {
  AcDbObjectId off = addLayer(*db, L"隐藏", 1);
  rectangleOfLines(*db, 0, 0, 100, 100);
  auto* divider = new AcDbLine(AcGePoint3d(50, 0, 0), AcGePoint3d(50, 100, 0));
  divider->setLayer(off);
  // Were the divider along x = 50 seen, the pick at 10,10 would give a 5000 half instead of 10000.
  add(*db, divider);
  {
    // The scope closes the layer record before BOUNDARY runs.
    AcDbLayerTableRecordPointer l(off, AcDb::kForWrite);
    l->setIsOff(true);
  }
  size_t before = entities().size();
  script(L"-BOUNDARY 10,10\n\n");
  auto made = madeSince(before);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(made[0].area, 10000, 1e-6);
}

TEST_F(BoundaryCommand, TheTakeOffsCallsThroughAcedCommandMakeTheBoundaryLastAndARegion) {
  // A room with a round column; a line across the room that the boundary set leaves out.
  std::vector<AcDbObjectId> room;
  // The room's four sides meet end to end at 100 by 80; their ids, with the column's, make up the
  // selection set.
  room.push_back(add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0))));
  room.push_back(add(*db, new AcDbLine(AcGePoint3d(100, 0, 0), AcGePoint3d(100, 80, 0))));
  room.push_back(add(*db, new AcDbLine(AcGePoint3d(100, 80, 0), AcGePoint3d(0, 80, 0))));
  room.push_back(add(*db, new AcDbLine(AcGePoint3d(0, 80, 0), AcGePoint3d(0, 0, 0))));
  room.push_back(add(*db, new AcDbCircle(AcGePoint3d(50, 40, 0), AcGeVector3d::kZAxis, 5)));
  // The line across at x = 50 is left out of the set; if it took part, the room would split into
  // halves of 4000.
  AcDbObjectId across = add(*db, new AcDbLine(AcGePoint3d(50, -10, 0), AcGePoint3d(50, 90, 0)));
  ads_name ss = {0, 0}, en;
  for (const auto& id : room) {
    acdbGetAdsName(en, id);
    // While ss[0] is 0, no set exists yet, so the first call passes nullptr to create one and
    // later calls add to it.
    ASSERT_EQ(acedSSAdd(en, ss[0] ? ss : nullptr, ss), RTNORM);
  }
  size_t before = entities().size();
  ads_point pick = {10, 10, 0};
  // The set goes in through RTPICKS after A B N; the empty strings end the selection and then the
  // point prompt.
  ASSERT_EQ(acedCommand(RTSTR, L".boundary", RTSTR, L"A", RTSTR, L"B", RTSTR, L"N", RTPICKS, ss, RTSTR, L"", RTSTR,
                        L"X", RT3DPOINT, pick, RTSTR, L"", RTNONE),
            RTNORM);
  auto made = madeSince(before);
  // Two polylines: the 8000 room and its column island.
  ASSERT_EQ(made.size(), 2u) << CodePage::ToUtf8(CadHost::instance().commandLine().transcript());
  EXPECT_NEAR(made[0].area, 8000, 1e-6);
  ads_name last;
  // The last entity must be the outer boundary, created after its island.
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  AcDbObjectId lastId;
  acdbGetObjectId(lastId, last);
  AcDbObjectPointer<AcDbPolyline> boundary(lastId, AcDb::kForRead);
  ASSERT_EQ(boundary.openStatus(), Acad::eOk);
  double area = 0;
  boundary->getArea(area);
  EXPECT_NEAR(area, 8000, 1e-6) << "the boundary round the point is the last entity, after its island";
  // The polyline is closed before REGION runs on the set.
  boundary.close();

  // The region of the same set, its sources kept with DELOBJ at 0.
  resbuf keep;
  keep.restype = RTSHORT;
  keep.resval.rint = 0;
  keep.rbnext = nullptr;
  // With DELOBJ at 0, REGION keeps its source curves, which the checks below rely on.
  ASSERT_EQ(acedSetVar(L"DELOBJ", &keep), RTNORM);
  ASSERT_EQ(acedCommand(RTSTR, L".region", RTPICKS, ss, RTSTR, L"", RTNONE), RTNORM);
  acedSSFree(ss);
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  acdbGetObjectId(lastId, last);
  AcDbObjectPointer<AcDbRegion> region(lastId, AcDb::kForRead);
  ASSERT_EQ(region.openStatus(), Acad::eOk);
  // None of the room's curves, nor the line left out of the set, may be erased by REGION.
  for (const auto& id : room) EXPECT_FALSE(id.isErased());
  EXPECT_FALSE(across.isErased());
}

TEST_F(BoundaryCommand, ACurveFarOutOfRangeDoesNotBlurTheLoopsNearby) {
  // Cuts are found to a tolerance that grows with the drawing's size: a line reaching 1e200
  // would otherwise make every point of the room one.
  rectangleOfLines(*db, 0, 0, 100, 50);
  // The line starts on the left side at (0,25), and its far end lies 1e200 away.
  add(*db, new AcDbLine(AcGePoint3d(0, 25, 0), AcGePoint3d(1e200, 25, 0)));
  size_t before = entities().size();
  std::wstring out = script(L"-BOUNDARY 10,10\n\n");
  auto made = madeSince(before);
  ASSERT_EQ(made.size(), 1u) << CodePage::ToUtf8(out);
  // 5000 is the whole 100 by 50 room.
  EXPECT_NEAR(made[0].area, 5000, 1e-6);
}

TEST_F(BoundaryCommand, InALargeDrawingTheLoopsAreThoseOfTheWholeDrawing) {
  // Rooms of 100 x 80 on a grid of 32 x 32, each side its own line (2,112 lines), a circle in
  // one room, a stub wall in another, a frame round the whole grid 500 off, and beside it a
  // large circle cut in two by a line far from a point near its edge.
  const int n = 32;
  const double w = 100, h = 80;
  // j takes 33 values and i 32: each pass adds one horizontal and one vertical line, 33 * 32 * 2 =
  // 2112 lines.
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i < n; ++i) {
      add(*db, new AcDbLine(AcGePoint3d(i * w, j * h, 0), AcGePoint3d((i + 1) * w, j * h, 0)));
      add(*db, new AcDbLine(AcGePoint3d(j * w, i * h, 0), AcGePoint3d(j * w, (i + 1) * h, 0)));
    }
  // The column sits in the room spanning x 500 to 600 and y 560 to 640; a pick at 550,600 is
  // inside it, while 520,570 lies about 42 from its centre and so outside.
  add(*db, new AcDbCircle(AcGePoint3d(5 * w + 50, 7 * h + 40, 0), AcGeVector3d::kZAxis, 10));
  add(*db, new AcDbLine(AcGePoint3d(9 * w, 9 * h + 40, 0), AcGePoint3d(9 * w + 60, 9 * h + 40, 0)));
  add(*db, rectangle(-500, -500, n * w + 500, n * h + 500));
  add(*db, new AcDbCircle(AcGePoint3d(-3000, 1500, 0), AcGeVector3d::kZAxis, 1000));
  // The line spans the circle's full height at x = -3000 and halves it; -3950,1500 is 50 inside
  // the left edge, so it gets the left half.
  add(*db, new AcDbLine(AcGePoint3d(-3000, 450, 0), AcGePoint3d(-3000, 2550, 0)));
  const double room = w * h, pi = M_PI;
  // The frame spans 4200 by 3560 and the grid 3200 by 2560; a pick between them gives the frame
  // with the grid's outline as its island.
  const double frame = (n * w + 1000) * (n * h + 1000), grid = n * w * n * h;
  struct Pick {
    const char* name;
    const wchar_t* point;
    std::vector<double> areas;
  } picks[] = {
      {"a room in the middle", L"1650,1300", {room}},
      {"a room at a corner of the grid", L"3150,2500", {room}},
      {"the room with the circle", L"520,570", {room, 100 * pi}},
      {"inside the circle", L"550,600", {100 * pi}},
      {"the room with the stub wall", L"950,760", {room}},
      {"between the grid and the frame: the frame with the grid's outline", L"-200,-200", {frame, grid}},
      {"the half of the circle round a point near its edge", L"-3950,1500", {pi * 1000 * 1000 / 2}},
      {"outside everything", L"-600,0", {}},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.name);
    size_t before = entities().size();
    std::wstring out = script(L"-BOUNDARY\n" + std::wstring(p.point) + L"\n\n");
    auto made = madeSince(before);
    ASSERT_EQ(made.size(), p.areas.size()) << CodePage::ToUtf8(out);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(made[i].area, p.areas[i], 1e-6 * p.areas[i]) << i;
    // U removes this pick's polylines, so they do not become curves for the next pick.
    script(L"U\n");
  }
}

TEST_F(BoundaryCommand, EachPickSeesTheCurvesAsTheyAreNow) {
  // The curves' segments are kept from pick to pick; a curve changed, erased or given back by U
  // in between is seen as it is now.
  rectangleOfLines(*db, 0, 0, 100, 100);
  // The four sides in drawing order: bottom, right, top, left, as used below.
  auto lines = entities();
  ASSERT_EQ(lines.size(), 4u);
  // Runs BOUNDARY at one point and returns the largest area made, or 0 if none; it then erases
  // what it made, so later picks see only the drawn lines.
  auto areaAt = [&](const wchar_t* pick) {
    size_t before = entities().size();
    std::wstring out = script(std::wstring(L"-BOUNDARY\n") + pick + L"\n\n");
    auto made = madeSince(before);
    double area = made.empty() ? 0 : made.front().area;
    for (size_t i = before, n = entities().size(); i < n; ++i) {
      // Erased ids drop out of entities(), so index `before` always names the next new entity
      // still standing; the loop runs once per entity made.
      AcDbObjectPointer<AcDbEntity> e(entities()[before], AcDb::kForWrite);
      if (e.openStatus() == Acad::eOk) e->erase();
    }
    return area;
  };
  EXPECT_NEAR(areaAt(L"50,50"), 10000, 1e-6);
  // The right side moved out to x = 150 (its ends on the run-on top and bottom are not there:
  // the top and bottom are lengthened first).
  auto setLine = [&](const AcDbObjectId& id, AcGePoint3d a, AcGePoint3d b) {
    AcDbObjectPointer<AcDbLine> l(id, AcDb::kForWrite);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    l->setStartPoint(a);
    l->setEndPoint(b);
  };
  // The mark lets UNDO B below give back all three edits at once.
  script(L"UNDO M\n");
  setLine(lines[0], {0, 0, 0}, {150, 0, 0});
  setLine(lines[2], {150, 100, 0}, {0, 100, 0});
  // The bottom and top now reach x = 150, so the moved right side closes a 150 by 100 room holding
  // both 50,50 and 120,50.
  setLine(lines[1], {150, 0, 0}, {150, 100, 0});
  EXPECT_NEAR(areaAt(L"50,50"), 15000, 1e-6);
  EXPECT_NEAR(areaAt(L"120,50"), 15000, 1e-6);
  script(L"UNDO B\n");
  EXPECT_NEAR(areaAt(L"50,50"), 10000, 1e-6);
  // After UNDO B the right side is back at x = 100, so 120,50 is outside every loop.
  EXPECT_EQ(areaAt(L"120,50"), 0);
  {
    AcDbObjectPointer<AcDbLine> l(lines[3], AcDb::kForWrite);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    l->erase();
  }
  // With the left side erased, the square is open and no loop holds the point.
  EXPECT_EQ(areaAt(L"50,50"), 0);
}

TEST_F(BoundaryCommand, InALargeDrawingEachPickOfTheTakeOffSeesItsSetAsItIsNow) {
  // The take-off's way: a set of its own handed through acedCommand, several points in one
  // command. Rooms of 100 x 80 on a grid of 32 x 32 (2,112 lines and their segments: the loops
  // are looked for near each point), one divider left out of the set, a column in a room.
  const int n = 32;
  const double w = 100, h = 80, room = w * h;
  std::vector<AcDbObjectId> set;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i < n; ++i) {
      set.push_back(add(*db, new AcDbLine(AcGePoint3d(i * w, j * h, 0), AcGePoint3d((i + 1) * w, j * h, 0))));
      set.push_back(add(*db, new AcDbLine(AcGePoint3d(j * w, i * h, 0), AcGePoint3d(j * w, (i + 1) * h, 0))));
    }
  set.push_back(add(*db, new AcDbCircle(AcGePoint3d(3 * w + 50, 3 * h + 40, 0), AcGeVector3d::kZAxis, 10)));
  // The divider across room (7,7) is not in the set, so the pick at 720,600 gets the whole room.
  add(*db, new AcDbLine(AcGePoint3d(7 * w + 50, 7 * h, 0), AcGePoint3d(7 * w + 50, 8 * h, 0)));
  // A polyline halving room (15, 15) that runs on upwards and ends in a short step far away.
  auto* halves = new AcDbPolyline();
  // The polyline is open. Its run along x = 1550 from 1200 to 1280 splits room (15,15), which
  // spans 1500 to 1600 by 1200 to 1280, and the pick at 1520,1240 gets the left half, 50 * 80 =
  // room / 2.
  for (const AcGePoint2d& v :
       {AcGePoint2d(1550, 1200), AcGePoint2d(1550, 1280), AcGePoint2d(1550, 1900), AcGePoint2d(1555, 1900)})
    halves->addVertexAt(halves->numVerts(), v);
  set.push_back(add(*db, halves));
  // The lines round room (10, 10) that a pick in it meets: its right side, shared with (11, 10).
  AcDbObjectId right;
  for (const auto& id : set) {
    AcDbObjectPointer<AcDbLine> l(id, AcDb::kForRead);
    // Room (10,10) spans 1000 to 1100 by 800 to 880; its right side is the vertical line along x =
    // 1100 that starts at y = 800.
    if (l.openStatus() == Acad::eOk && l->startPoint() == AcGePoint3d(11 * w, 10 * h, 0) &&
        l->endPoint() == AcGePoint3d(11 * w, 11 * h, 0))
      right = id;
  }
  ASSERT_FALSE(right.isNull());
  ads_name ss = {0, 0}, en;
  for (const auto& id : set) {
    acdbGetAdsName(en, id);
    ASSERT_EQ(acedSSAdd(en, ss[0] ? ss : nullptr, ss), RTNORM);
  }
  // The areas BOUNDARY makes for the points, largest first.
  auto areasAt = [&](std::vector<AcGePoint3d> points) {
    size_t before = entities().size();
    ads_point p[4];
    // At most four points are copied, but only the one-, two- and three-point calls below exist;
    // any other count takes the three-point call.
    for (size_t i = 0; i < points.size() && i < 4; ++i) p[i][0] = points[i].x, p[i][1] = points[i].y, p[i][2] = 0;
    const int given = (int)points.size();
    int r = given == 1 ? acedCommand(RTSTR, L".boundary", RTSTR, L"A", RTSTR, L"B", RTSTR, L"N", RTPICKS, ss, RTSTR,
                                     L"", RTSTR, L"X", RT3DPOINT, p[0], RTSTR, L"", RTNONE)
            : given == 2
                ? acedCommand(RTSTR, L".boundary", RTSTR, L"A", RTSTR, L"B", RTSTR, L"N", RTPICKS, ss, RTSTR, L"",
                              RTSTR, L"X", RT3DPOINT, p[0], RT3DPOINT, p[1], RTSTR, L"", RTNONE)
                : acedCommand(RTSTR, L".boundary", RTSTR, L"A", RTSTR, L"B", RTSTR, L"N", RTPICKS, ss, RTSTR, L"",
                              RTSTR, L"X", RT3DPOINT, p[0], RT3DPOINT, p[1], RT3DPOINT, p[2], RTSTR, L"", RTNONE);
    EXPECT_EQ(r, RTNORM);
    std::vector<double> out;
    for (const Made& m : madeSince(before)) out.push_back(m.area);
    return out;
  };
  auto expectAreas = [](const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6 * want[i]) << i;
  };
  {
    SCOPED_TRACE("three points in one command: a plain room, the one with the column, the divided one");
    // The column's room gives the room and a 100 pi island, so, largest first, three rooms come
    // before the column.
    expectAreas(areasAt({{1050, 840, 0}, {320, 260, 0}, {720, 600, 0}}), {room, room, room, 100 * M_PI});
  }
  {
    SCOPED_TRACE("the half of a room a polyline parts");
    expectAreas(areasAt({{1520, 1240, 0}}), {room / 2});
  }
  script(L"UNDO M\n");
  {
    AcDbObjectPointer<AcDbLine> l(right, AcDb::kForWrite);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    l->erase();
  }
  {
    SCOPED_TRACE("its right side erased: the room runs into the next");
    // Without its right side, room (10,10) joins room (11,10): one loop of 2 * room.
    expectAreas(areasAt({{1050, 840, 0}}), {2 * room});
  }
  script(L"UNDO B\n");
  {
    SCOPED_TRACE("given back by U");
    expectAreas(areasAt({{1050, 840, 0}}), {room});
  }
  {
    AcDbObjectPointer<AcDbLine> l(right, AcDb::kForWrite);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    // The start moves up to y = 840, leaving a gap from 800 to 840 in the side.
    l->setStartPoint(AcGePoint3d(11 * w, 10 * h + 40, 0));
  }
  {
    SCOPED_TRACE("its right side shortened: open, the room runs into the next");
    // Both points lie in the joined room, so the loop is made once, not twice.
    expectAreas(areasAt({{1050, 820, 0}, {1050, 860, 0}}), {2 * room});
  }
  acedSSFree(ss);
}
