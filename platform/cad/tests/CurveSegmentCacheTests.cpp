// The boundary set kept from pick to pick with a grid of its curves' boxes: round every point it
// finds the same loop and islands as an arrangement given every member's segments, while the
// members change, are erased, given back by undo and redo, and the set itself changes.
#include <functional>
#include <random>

#include "../src/geometry/CadCurveSegmentCache.h"
#include "CadHostFixture.h"
#include "../src/geometry/CadPlanarLoops.h"
#include "cad/AcDbArc.h"
#include "cad/AcDbStub.h"
#include "../src/database/CadStubVersions.h"

using namespace cadtest;

namespace {

struct Found {
  bool ok = false;
  CadPlanarLoops::Loop outer;
  std::vector<CadPlanarLoops::Loop> islands;
};

// The plain way: every member's segments added, as the curve is now.
Found everyMember(const std::vector<AcDbObjectId>& set, const AcGePoint2d& p) {
  CadPlanarLoops loops;
  for (const auto& id : set) {
    AcDbObjectPointer<AcDbCurve> c(id, AcDb::kForRead);
    if (c.openStatus() != Acad::eOk) continue;
    std::vector<CadPlanarLoops::Segment> segments;
    if (CadPlanarLoops::segmentsOf(c.object(), segments)) loops.add(segments);
  }
  Found f;
  f.ok = loops.boundaryAt(p, true, f.outer, f.islands);
  return f;
}

Found kept(CadCurveSegmentCache& cache, const std::vector<AcDbObjectId>& set, const AcGePoint2d& p) {
  cache.use(set);
  CadPlanarLoops loops;
  loops.addSet(cache);
  Found f;
  f.ok = loops.boundaryAt(p, true, f.outer, f.islands);
  return f;
}

bool sameLoop(const CadPlanarLoops::Loop& a, const CadPlanarLoops::Loop& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].start.x != b[i].start.x || a[i].start.y != b[i].start.y || a[i].end.x != b[i].end.x ||
        a[i].end.y != b[i].end.y || a[i].bulge != b[i].bulge)
      return false;
  return true;
}

void expectSame(const Found& want, const Found& got) {
  ASSERT_EQ(want.ok, got.ok);
  EXPECT_TRUE(sameLoop(want.outer, got.outer));
  ASSERT_EQ(want.islands.size(), got.islands.size());
  for (size_t i = 0; i < want.islands.size(); ++i) EXPECT_TRUE(sameLoop(want.islands[i], got.islands[i])) << i;
}

AcDbPolyline* rectangle(double x0, double y0, double x1, double y1) {
  auto* p = new AcDbPolyline();
  for (const AcGePoint2d& v : {AcGePoint2d(x0, y0), AcGePoint2d(x1, y0), AcGePoint2d(x1, y1), AcGePoint2d(x0, y1)})
    p->addVertexAt(p->numVerts(), v);
  p->setClosed(true);
  return p;
}

template <class T, class F>
void change(const AcDbObjectId& id, F f) {
  AcDbObjectPointer<T> e(id, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  f(*e.object());
}

}  // namespace

class CurveSegmentCache : public CadHostTest {
 protected:
  static constexpr int n = 32;
  static constexpr double w = 100, h = 80;
  // Rooms of 100 x 80 on a grid of 32 x 32, each side its own line (2,112 lines: the loops are
  // looked for near the point), with islands in some rooms and a divider left out of the set.
  void SetUp() override {
    CadHostTest::SetUp();
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i < n; ++i) {
        set.push_back(add(*db, new AcDbLine(AcGePoint3d(i * w, j * h, 0), AcGePoint3d((i + 1) * w, j * h, 0))));
        set.push_back(add(*db, new AcDbLine(AcGePoint3d(j * w, i * h, 0), AcGePoint3d(j * w, (i + 1) * h, 0))));
        if (j == 10 && i == 10) right = set.back();  // the left side of room (10, 10)
      }
    // Room (3, 3): an island in an island in an island.
    for (double m : {10.0, 20.0, 30.0}) set.push_back(add(*db, rectangle(300 + m, 240 + m, 400 - m, 320 - m)));
    // Room (5, 5): a polyline of arcs and a circle beside it.
    auto* round = new AcDbPolyline();
    round->addVertexAt(0, AcGePoint2d(510, 420), 0.5);
    round->addVertexAt(1, AcGePoint2d(540, 420), 0);
    round->addVertexAt(2, AcGePoint2d(540, 450), -0.3);
    round->addVertexAt(3, AcGePoint2d(510, 450), 0);
    round->setClosed(true);
    bulged = add(*db, round);
    set.push_back(bulged);
    set.push_back(add(*db, new AcDbCircle(AcGePoint3d(575, 440, 0), AcGeVector3d::kZAxis, 12)));
    // Room (8, 8): a D of an arc closed by a line.
    set.push_back(add(*db, new AcDbArc(AcGePoint3d(850, 680, 0), 20, -M_PI / 2, M_PI / 2)));
    set.push_back(add(*db, new AcDbLine(AcGePoint3d(850, 660, 0), AcGePoint3d(850, 700, 0))));
    // A wall right across the drawing halving the rooms of row 16.
    across = add(*db, new AcDbLine(AcGePoint3d(-100, 1320, 0), AcGePoint3d(n * w + 100, 1320, 0)));
    set.push_back(across);
    // Room (12, 12) halved by a divider the set leaves out.
    add(*db, new AcDbLine(AcGePoint3d(1250, 960, 0), AcGePoint3d(1250, 1040, 0)));
  }

  // Each point's loop and islands both ways; at least `loops` of the points are in a loop.
  void expectSameEverywhere(const char* when, int loops = 12) {
    SCOPED_TRACE(when);
    const AcGePoint2d points[] = {
        {1650, 1300},  // half a room under the wall across the drawing
        {1750, 1060},  // a plain room
        {305, 245},    // room (3, 3) outside its islands
        {315, 255},    // between the first and the second island
        {350, 280},    // in the innermost
        {505, 405},    // room (5, 5) with the arcs and the circle
        {525, 435},    // inside the polyline of arcs
        {575, 440},    // inside the circle
        {860, 680},    // inside the D
        {1220, 1000},  // room (12, 12): the divider is not in the set
        {1040, 840},   // beside the side that is erased, moved and given back
        {1020, 760},   // where it is moved to
        {1150, 900},   // where the polyline of arcs is moved to
        {3150, 2500},  // a corner room
        {50, 40},      // the first room
        {-500, -500},  // outside everything
        {1e6, 0},      // far outside
    };
    int found = 0;
    for (const AcGePoint2d& p : points) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      Found want = everyMember(set, p);
      expectSame(want, kept(cache, set, p));
      found += want.ok;
      for (double half : {0.5, 6.0, 13.0, 50.0, 400.0})
        expectNearRuns({p.x - half, p.y - half, p.x + half, p.y + half});
    }
    EXPECT_GE(found, loops);
    // The set's extent, reach and size as every member gives them.
    std::vector<CadPlanarLoops::Segment> every;
    for (const auto& id : set) {
      AcDbObjectPointer<AcDbCurve> c(id, AcDb::kForRead);
      if (c.openStatus() == Acad::eOk) CadPlanarLoops::segmentsOf(c.object(), every);
    }
    const CadPlanarLoops::Summary want = CadPlanarLoops::summaryOf(every), got = cache.summary();
    EXPECT_EQ(cache.segmentCount(), every.size());
    if (!every.empty()) {
      EXPECT_EQ(got.box.minX, want.box.minX);
      EXPECT_EQ(got.box.minY, want.box.minY);
      EXPECT_EQ(got.box.maxX, want.box.maxX);
      EXPECT_EQ(got.box.maxY, want.box.maxY);
      EXPECT_EQ(got.reach, want.reach);
    }
    // Boxes of every size all over the drawing.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(-200, 3400), size(0, 300);
    for (int i = 0; i < 300; ++i) {
      double x = along(random), y = along(random);
      expectNearRuns({x, y, x + size(random), y + size(random) / 4}, i % 2 ? 5 : 0);
    }
  }

  // The runs the grid gives for a box: every run whose box comes within the margin, in the set's order.
  void expectNearRuns(const CadPlanarLoops::Box& box, double margin = 0) {
    std::vector<CadPlanarLoops::Run> all, near;
    cache.runs(all);
    cache.runsNear(box, margin, near);
    size_t at = 0;
    for (const auto& r : all) {
      const CadPlanarLoops::Box& b = r.summary->box;
      const bool meets = b.maxX >= box.minX - margin && b.minX <= box.maxX + margin && b.maxY >= box.minY - margin &&
                         b.minY <= box.maxY + margin;
      if (at < near.size() && near[at].first == r.first)
        ++at;
      else
        ASSERT_FALSE(meets) << "a run meeting the box " << box.minX << "," << box.minY << " " << box.maxX << ","
                            << box.maxY << " is left out or out of order";
    }
    EXPECT_EQ(at, near.size());
  }

  CadCurveSegmentCache cache;
  std::vector<AcDbObjectId> set;
  AcDbObjectId right, bulged, across;
};

TEST_F(CurveSegmentCache, FindsWhatEveryMemberAddedFindsAsTheDrawingChanges) {
  expectSameEverywhere("as drawn");
  script(L"UNDO M\n");
  change<AcDbEntity>(right, [](AcDbEntity& e) { e.erase(); });
  expectSameEverywhere("a side erased");
  script(L"UNDO B\n");
  expectSameEverywhere("the side given back by undo");
  script(L"UNDO M\n");
  // The side moved into the next room, the polyline of arcs moved to another room.
  change<AcDbLine>(right, [](AcDbLine& l) {
    l.setStartPoint(AcGePoint3d(1050, 720, 0));
    l.setEndPoint(AcGePoint3d(1050, 800, 0));
  });
  change<AcDbPolyline>(bulged, [](AcDbPolyline& p) {
    AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(1100 - 510, 920 - 420, 0));
    p.transformBy(shift);
  });
  change<AcDbEntity>(across, [](AcDbEntity& e) { e.erase(); });
  expectSameEverywhere("moved, the wall across erased");
  script(L"UNDO B\n");
  expectSameEverywhere("the moves undone");
  script(L"REDO\n");
  {
    AcDbObjectPointer<AcDbLine> l(right, AcDb::kForRead);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    ASSERT_EQ(l->startPoint(), AcGePoint3d(1050, 720, 0)) << "REDO should have moved the side again";
  }
  expectSameEverywhere("the moves redone");
}

TEST_F(CurveSegmentCache, FindsWhatEveryMemberAddedFindsAsTheSetChanges) {
  const std::vector<AcDbObjectId> whole = set;
  expectSameEverywhere("the whole set");
  // The take-off's next pick: its set is the last one with the loop just made at its end.
  set.push_back(add(*db, rectangle(1600, 1280, 1700, 1360)));
  expectSameEverywhere("a loop made at the end");
  // A curve further out than any, and a member changed, as the set grows.
  set.push_back(add(*db, new AcDbCircle(AcGePoint3d(5000, 5000, 0), AcGeVector3d::kZAxis, 10)));
  change<AcDbEntity>(across, [](AcDbEntity& e) { e.erase(); });
  expectSameEverywhere("grown and a member erased");
  // A member gone from the middle, another put in its place.
  set.erase(set.begin() + 700);
  set.insert(set.begin() + 1000, add(*db, new AcDbLine(AcGePoint3d(3100, 2480, 0), AcGePoint3d(3200, 2560, 0))));
  expectSameEverywhere("members taken out and put in");
  // The side between rooms (9, 10) and (10, 10) left out, then the set given in the other order.
  set.erase(std::find(set.begin(), set.end(), right));
  expectSameEverywhere("a side left out");
  std::reverse(set.begin(), set.end());
  expectSameEverywhere("the other way round");
  set.push_back(set.front());
  expectSameEverywhere("a member named twice");
  set = std::vector<AcDbObjectId>(whole.end() - 40, whole.end());
  expectSameEverywhere("a few members", 0);
  // Those few kept where they were, the rest named again before them.
  set = whole;
  expectSameEverywhere("the whole set again");
  set.clear();
  expectSameEverywhere("none", 0);
}

TEST_F(CurveSegmentCache, BreaksUpOnlyTheCurvesThatChanged) {
  cache.use(set);
  const size_t first = cache.brokenUp();
  EXPECT_EQ(first, set.size());
  cache.use(set);
  EXPECT_EQ(cache.brokenUp(), first) << "the same set again";
  change<AcDbLine>(right, [](AcDbLine& l) { l.setEndPoint(AcGePoint3d(1000, 790, 0)); });
  set.push_back(add(*db, rectangle(10, 10, 20, 20)));
  cache.use(set);
  EXPECT_EQ(cache.brokenUp(), first + 2) << "one member changed, one added";
  set.erase(set.begin() + 5);
  cache.use(set);
  EXPECT_EQ(cache.brokenUp(), first + 2) << "one member taken out";
  std::rotate(set.begin() + 100, set.begin() + 101, set.begin() + 1500);
  cache.use(set);
  EXPECT_EQ(cache.brokenUp(), first + 2) << "a member named further on";
}

TEST_F(CurveSegmentCache, SeesAChangeHoweverManyObjectsChangedAfterIt) {
  // A line outside the set, changed again and again after the member: past the versions that
  // are remembered with their slots the cache must look at every member.
  const AcDbObjectId other = add(*db, new AcDbLine(AcGePoint3d(-50, -50, 0), AcGePoint3d(-40, -40, 0)));
  constexpr unsigned k = CadStubVersions::kRemembered;
  double x = 1000;
  for (unsigned after : {0u, 1u, k - 2, k - 1, k, k + 1, 2 * k}) {
    cache.use(set);
    x += 5;
    change<AcDbLine>(right, [x](AcDbLine& l) { l.setEndPoint(AcGePoint3d(x, 800, 0)); });
    for (unsigned i = 0; i < after; ++i) other.stub()->touch();
    expectSameEverywhere((std::string("changes after it: ") + std::to_string(after)).c_str());
  }
}

TEST_F(CurveSegmentCache, SeesAMemberChangedAgainAfterTheSetWasUsedWhileItWasOpen) {
  cache.use(set);
  {
    AcDbObjectPointer<AcDbLine> l(right, AcDb::kForWrite);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    l->setStartPoint(AcGePoint3d(1050, 720, 0));
    cache.use(set);
    // No new version: the object is still open for change.
    l->setEndPoint(AcGePoint3d(1050, 800, 0));
  }
  expectSameEverywhere("changed again while open");
  // An erased member is looked at again each time: given back without a pick in between.
  change<AcDbEntity>(across, [](AcDbEntity& e) { e.erase(); });
  cache.use(set);
  {
    AcDbObjectPointer<AcDbEntity> e(across, AcDb::kForWrite, true);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    e->erase(false);
  }
  expectSameEverywhere("erased, then given back");
}

// A set may name curves of two drawings, whose objects are numbered each in its own drawing: a
// curve of the other drawing with the number of a member's object is told apart from it, and
// changes to either are seen.
TEST_F(CurveSegmentCache, SeesChangesToASetThatNamesCurvesOfTwoDrawings) {
  expectSameEverywhere("one drawing's");
  AcDbDatabase other(true, true);
  AcDbObjectId twin;
  for (int i = 0; i < 10000 && (twin.isNull() || twin.stub()->added < right.stub()->added); ++i)
    twin = add(other, new AcDbLine(AcGePoint3d(-3000, i * 10.0, 0), AcGePoint3d(-2000, i * 10.0, 0)));
  ASSERT_EQ(twin.stub()->added, right.stub()->added);
  set.push_back(twin);
  expectSameEverywhere("with a curve of the other drawing");
  change<AcDbLine>(twin, [](AcDbLine& l) { l.setEndPoint(AcGePoint3d(1050, 800, 0)); });
  expectSameEverywhere("the other drawing's curve moved into the rooms");
  change<AcDbLine>(right, [](AcDbLine& l) { l.setStartPoint(AcGePoint3d(1050, 720, 0)); });
  expectSameEverywhere("the member of the same number moved");
  set.erase(std::find(set.begin(), set.end(), right));
  expectSameEverywhere("that member left out");
  change<AcDbLine>(twin, [](AcDbLine& l) { l.setEndPoint(AcGePoint3d(-2000, 5, 0)); });
  expectSameEverywhere("the other drawing's curve moved back");
}

// Which slot had which version is remembered only from the first caller on that will ask (a
// run that never asks keeps none of it): versions given before are not told, those after are,
// in order.
static bool RememberedFromTheFirstCallerOn() {
  static const char slots[4] = {};
  auto slot = [](int i) { return reinterpret_cast<const AcDbStub*>(&slots[i]); };
  std::vector<const AcDbStub*> out;
  const unsigned long long before = CadStubVersions::last();
  CadStubVersions::give(slot(0));
  const unsigned long long from = CadStubVersions::remember();
  CadStubVersions::give(slot(1));
  CadStubVersions::give(slot(2));
  CadStubVersions::give(slot(1));
  bool ok = from == before + 1 && !CadStubVersions::touchedSince(before, out) && out.empty();
  ok = ok && CadStubVersions::touchedSince(from, out) &&
       out == std::vector<const AcDbStub*>{slot(1), slot(2), slot(1)};
  return ok && CadStubVersions::remember() == from + 3 && CadStubVersions::touchedSince(from + 2, out) &&
         out == std::vector<const AcDbStub*>{slot(1)};
}

// In a process of its own, where nothing has asked yet.
TEST(CadStubVersions, SlotsAreRememberedFromTheFirstCallerThatWillAskOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RememberedFromTheFirstCallerOn() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
