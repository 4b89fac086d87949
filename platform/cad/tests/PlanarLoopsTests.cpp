// Curves broken into segments as loops are found among them: lines and polylines of lines give
// exactly the segments of their pieces, and a run's summary is exactly the union of its
// segments' boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "../src/geometry/CadPlanarLoops.h"
#include "cad/AcDbArc.h"
#include "cad/AcDbLine.h"
#include "cad/AcDbPolyline.h"

namespace {

// Compares the bytes rather than the values, so -0.0 and 0.0 count as different and a NaN equals
// itself. This lets a test demand results bit for bit.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The plain way for curves whose pieces are all straight: each piece's ends seen from above,
// those of no length or out of range left out.
std::vector<CadPlanarLoops::Segment> ofStraightPieces(const AcDbCurve* c) {
  // The expected segments are worked out straight from the curve's pieces and not through
  // CadPlanarLoops. Any arc piece fails the test, because the reference gives each segment a bulge
  // of 0.
  std::vector<AcDbCurve::Piece> pieces;
  c->pieces(pieces);
  std::vector<CadPlanarLoops::Segment> out;
  for (const auto& pc : pieces) {
    EXPECT_FALSE(pc.arc);
    CadPlanarLoops::Segment s{AcGePoint2d(pc.start.x, pc.start.y), AcGePoint2d(pc.end.x, pc.end.y), 0};
    // A piece whose ends differ only in z has no length seen from above, so it is dropped. For
    // example, the line from (2,2,0) to (2,2,9) gives no segment.
    bool usable = s.start.x != s.end.x || s.start.y != s.end.y;
    // A piece is also dropped when any coordinate is infinite, NaN, or beyond 1e15 in size. So an
    // infinite vertex removes the two pieces that touch it.
    for (double v : {s.start.x, s.start.y, s.end.x, s.end.y})
      usable = usable && std::isfinite(v) && std::abs(v) <= 1e15;
    if (usable) out.push_back(s);
  }
  return out;
}

// Vertices are added at the end in the order given. The returned polyline belongs to the caller,
// and the test holds it in a unique_ptr.
AcDbPolyline* polyline(std::initializer_list<AcGePoint2d> points, bool closed, double elevation = 0,
                       AcGeVector3d normal = AcGeVector3d::kZAxis) {
  auto* p = new AcDbPolyline();
  for (const AcGePoint2d& v : points) p->addVertexAt(p->numVerts(), v);
  p->setClosed(closed);
  p->setElevation(elevation);
  p->setNormal(normal);
  return p;
}

}  // namespace

TEST(PlanarLoopsSegments, LinesAndPolylinesOfLinesGiveTheSegmentsOfTheirPiecesBitForBit) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<AcDbCurve*()> make;
  } cases[] = {
      {"a line", [] { return new AcDbLine(AcGePoint3d(1.5, -2, 3), AcGePoint3d(-7, 4.25, -1)); }},
      {"a line through zeros of both signs",
       [] { return new AcDbLine(AcGePoint3d(-0.0, 0.0, 0), AcGePoint3d(0.0, -0.0, 5)); }},
      {"a line of no length", [] { return new AcDbLine(AcGePoint3d(2, 2, 0), AcGePoint3d(2, 2, 9)); }},
      {"a closed rectangle",
       [] {
         // The cases cover signed zeros, repeated and unusable vertices, elevations and normals
         // that are not the world's. With one vertex there is nothing to join, so no segment is
         // expected.
         return polyline({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true);
       }},
      {"an open run at an elevation",
       [] {
         return polyline({{1e5, 2e5}, {1e5 + 3, 2e5}, {1e5 + 3, 2e5 + 4}}, false, 12.5);
       }},
      {"vertices on zeros of both signs",
       [] {
         return polyline({{-0.0, -0.0}, {5, -0.0}, {-0.0, 5}}, true, -0.0);
       }},
      {"a vertex repeated",
       [] {
         return polyline({{0, 0}, {0, 0}, {10, 0}, {10, 10}}, true);
       }},
      {"a vertex out of range",
       [] {
         return polyline({{0, 0}, {inf, 0}, {10, 10}, {0, 10}}, true);
       }},
      {"a vertex not a number",
       [] {
         return polyline({{0, 0}, {10, nan}, {10, 10}, {0, 10}}, true);
       }},
      {"an elevation out of range",
       [] {
         return polyline({{0, 0}, {10, 0}, {10, 10}}, true, inf);
       }},
      {"the world's plane, its normal long",
       [] {
         return polyline({{0, 0}, {10, 0}, {10, 10}}, true, 3, AcGeVector3d(0, 0, 2));
       }},
      {"a plane upside down",
       [] {
         return polyline({{0, 0}, {10, 0}, {10, 10}}, true, 3, AcGeVector3d(0, 0, -1));
       }},
      {"a plane at a slant",
       [] {
         return polyline({{0, 0}, {10, 0}, {10, 10}}, false, 2, AcGeVector3d(0, 0.6, 0.8));
       }},
      {"one vertex",
       [] {
         return polyline({{3, 4}}, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcDbCurve> curve(c.make());
    const auto want = ofStraightPieces(curve.get());
    // The segment already in the vector must stay first. segmentsOf has to append to it, not clear
    // it, so the count is one more than expected and results are compared from index 1.
    std::vector<CadPlanarLoops::Segment> got = {{AcGePoint2d(9, 9), AcGePoint2d(8, 8), 0}};  // kept ahead
    // segmentsOf returns true exactly when it appended at least one segment. For the line of no
    // length it returns false and appends nothing.
    EXPECT_EQ(CadPlanarLoops::segmentsOf(curve.get(), got), !want.empty());
    ASSERT_EQ(got.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
      const auto &w = want[i], &g = got[i + 1];
      // Each end must match bit for bit, signs of zero included, and each bulge must be 0.
      EXPECT_TRUE(sameBits(w.start.x, g.start.x) && sameBits(w.start.y, g.start.y) && sameBits(w.end.x, g.end.x) &&
                  sameBits(w.end.y, g.end.y) && g.bulge == 0)
          << i << ": " << g.start.x << "," << g.start.y << " " << g.end.x << "," << g.end.y;
    }
  }
}

TEST(PlanarLoopsSegments, ARunsSummaryIsTheUnionOfItsSegmentsBoxes) {
  // Straight segments, arcs either way round and an arc past half a turn, near and far out.
  std::vector<CadPlanarLoops::Segment> run = {
      {AcGePoint2d(3, -4), AcGePoint2d(-2.5, 7), 0},
      {AcGePoint2d(-2.5, 7), AcGePoint2d(10, 7), 0.4},
      {AcGePoint2d(10, 7), AcGePoint2d(12, -30), -0.25},
      {AcGePoint2d(12, -30), AcGePoint2d(12.5, -30.5), 2.5},
      {AcGePoint2d(-0.0, 0.0), AcGePoint2d(1e7 + 0.5, -3e6), 0},
  };
  // Here the expected box is built by taking the min and max over boxOf of each segment, starting
  // from an empty box of infinities. Reach is the largest absolute end coordinate, which is 1e7 +
  // 0.5 for this run.
  const CadPlanarLoops::Summary s = CadPlanarLoops::summaryOf(run);
  CadPlanarLoops::Box want{INFINITY, INFINITY, -INFINITY, -INFINITY};
  double reach = 0;
  for (const auto& seg : run) {
    const CadPlanarLoops::Box b = CadPlanarLoops::boxOf(seg);
    want = {std::min(want.minX, b.minX), std::min(want.minY, b.minY), std::max(want.maxX, b.maxX),
            std::max(want.maxY, b.maxY)};
    reach = std::max({reach, std::abs(seg.start.x), std::abs(seg.start.y), std::abs(seg.end.x), std::abs(seg.end.y)});
  }
  EXPECT_TRUE(sameBits(s.box.minX, want.minX) && sameBits(s.box.minY, want.minY) && sameBits(s.box.maxX, want.maxX) &&
              sameBits(s.box.maxY, want.maxY));
  // The reach must match exactly, not just come close.
  EXPECT_EQ(s.reach, reach);
  // Each straight segment alone: its ends' box.
  for (const auto& seg : run) {
    if (seg.bulge != 0) continue;
    // A straight segment on its own has a summary box equal to its ends' box; only the min x and
    // max y are checked.
    const CadPlanarLoops::Summary one = CadPlanarLoops::summaryOf({seg});
    const CadPlanarLoops::Box b = CadPlanarLoops::boxOf(seg);
    EXPECT_TRUE(sameBits(one.box.minX, b.minX) && sameBits(one.box.maxY, b.maxY));
  }
}
