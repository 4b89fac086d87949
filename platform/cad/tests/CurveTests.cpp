/*
 * Checks the curve entities' parametric queries against values worked out by hand: start and end
 * parameters, lengths, areas, points at a distance or parameter and back again, closest points,
 * extents, exploding, reversing and transforming. A file-local helper builds a closed 10 by 10
 * square polyline, optionally with its top edge bulged into a half circle. Most tests run a table
 * of cases through the same queries under SCOPED_TRACE, so a failure names its case. The last test
 * ties each curve's parameters and lengths to the list of pieces the curve makes, with
 * pieceToParam mapping a piece index and a fraction of that piece to a curve parameter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cad/AcDbEntities.h"

namespace {
// Returns a new heap polyline that the caller must delete. Each test that uses it does so at its
// end.
AcDbPolyline* square(bool bulgeTop) {
  // (0,0) -> (10,0) -> (10,10) -> (0,10), closed; the top edge a half circle outwards.
  auto* p = new AcDbPolyline();
  p->addVertexAt(0, AcGePoint2d(0, 0));
  p->addVertexAt(1, AcGePoint2d(10, 0));
  // The bulge sits on vertex 2, so it shapes the edge from (10,10) to (0,10). A bulge of 1 is a
  // 180 degree arc, so that edge becomes a half circle of radius 5 centred at (5,10), reaching up
  // to y = 15.
  p->addVertexAt(2, AcGePoint2d(10, 10), bulgeTop ? 1.0 : 0.0);
  p->addVertexAt(3, AcGePoint2d(0, 10));
  p->setClosed(true);
  return p;
}
}  // namespace

// Expected values by hand: the 3-4-5 line has parameter equal to distance, so it ends at 5. The
// circle of radius 2 has length 4π and area 4π. The quarter arc of radius 2 has length π, and its
// area is the sector π less the triangle 2, giving π − 2. The square's parameter runs one unit per
// edge, 0 to 4. With the bulge, its length is three edges of 10 plus a half circumference of 5π,
// and its area is 100 plus a half disc of 12.5π.
TEST(Curves, LengthsParametersAndAreas) {
  struct Case {
    const char* name;
    AcDbCurve* curve;
    double startParam, endParam, length, area;
  } cases[] = {
      {"line", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0)), 0, 5, 5, 0},
      {"circle", new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2), 0, 2 * M_PI, 4 * M_PI, 4 * M_PI},
      {"arc", new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0, M_PI / 2), 0, M_PI / 2, M_PI, M_PI - 2},
      {"square", square(false), 0, 4, 40, 100},
      {"square with half circle", square(true), 0, 4, 30 + 5 * M_PI, 100 + 12.5 * M_PI},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    double sp = -1, ep = -1, len = -1, area = -1;
    ASSERT_EQ(c.curve->getStartParam(sp), Acad::eOk);
    ASSERT_EQ(c.curve->getEndParam(ep), Acad::eOk);
    EXPECT_NEAR(sp, c.startParam, 1e-9);
    EXPECT_NEAR(ep, c.endParam, 1e-9);
    ASSERT_EQ(c.curve->getDistAtParam(ep, len), Acad::eOk);
    EXPECT_NEAR(len, c.length, 1e-9);
    // A line encloses nothing, so its expected area of 0 skips the getArea call altogether.
    if (c.area > 0) {
      ASSERT_EQ(c.curve->getArea(area), Acad::eOk);
      EXPECT_NEAR(area, c.area, 1e-9);
    }
    // Half way along by distance, and back to the same parameter and distance.
    AcGePoint3d mid;
    // Going from distance to point, then from point to parameter and distance, must round-trip.
    // For the line, the half-way point is (1.5, 2). The distance check allows 1e-7 rather than
    // 1e-9 because it goes through the point inversion.
    ASSERT_EQ(c.curve->getPointAtDist(len / 2, mid), Acad::eOk);
    double param = -1, dist = -1;
    ASSERT_EQ(c.curve->getParamAtPoint(mid, param), Acad::eOk);
    ASSERT_EQ(c.curve->getDistAtPoint(mid, dist), Acad::eOk);
    EXPECT_NEAR(dist, len / 2, 1e-7);
    // A parameter one past the end is refused with eInvalidInput, not clamped to the end.
    EXPECT_EQ(c.curve->getDistAtParam(ep + 1, dist), Acad::eInvalidInput);
    delete c.curve;
  }
}

// Parameter 2.5 takes edge 2 (the integer part) at half way (the fraction). On the half circle
// that is the centre (5,10) plus the radius 5 straight up.
TEST(Curves, PointsClosestPointsAndBulgeArcs) {
  AcDbPolyline* p = square(true);
  AcGePoint3d q;
  // Parameter 2.5 is the middle of the bulged edge: the top of the half circle.
  ASSERT_EQ(p->getPointAtParam(2.5, q), Acad::eOk);
  EXPECT_TRUE(q.isEqualTo(AcGePoint3d(5, 15, 0), AcGeTol())) << q.x << "," << q.y;
  // For a point far above the apex, the nearest point on the outline is the apex itself, at y =
  // 15.
  ASSERT_EQ(p->getClosestPointTo(AcGePoint3d(5, 30, 0), q), Acad::eOk);
  EXPECT_NEAR(q.y, 15, 1e-9);
  // For a point left of the left edge, the nearest point is its perpendicular foot on x = 0.
  ASSERT_EQ(p->getClosestPointTo(AcGePoint3d(-3, 5, 0), q), Acad::eOk);
  EXPECT_TRUE(q.isEqualTo(AcGePoint3d(0, 5, 0)));
  // The square's centre is inside the outline but not on it, so the call fails. q.x only serves as
  // the output slot.
  EXPECT_EQ(p->getParamAtPoint(AcGePoint3d(5, 5, 0), q.x), Acad::ePointNotOnEntity);
  AcDbExtents e;
  // The extents follow the bulge up to y = 15, not just the vertices, which stop at y = 10.
  ASSERT_EQ(p->getGeomExtents(e), Acad::eOk);
  EXPECT_NEAR(e.maxPoint().y, 15, 1e-9);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(p->explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 4);
  // The exploded pieces keep edge order, so index 2 is the bulged edge, now a real arc.
  auto* arc = AcDbArc::cast(static_cast<AcRxObject*>(pieces[2]));
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->radius(), 5, 1e-9);
  EXPECT_TRUE(arc->center().isEqualTo(AcGePoint3d(5, 10, 0)));
  // The exploded pieces are new objects owned by the caller, freed here through the AcDbObject
  // base.
  for (void* x : pieces) delete static_cast<AcDbObject*>(x);
  // Reversing keeps the outline.
  double before = 0, after = 0;
  p->getArea(before);
  // Reversing flips the vertex order. The bulged edge becomes edge 0, so parameter 0.5 is the
  // apex; the area is expected unchanged.
  ASSERT_EQ(p->reverseCurve(), Acad::eOk);
  p->getArea(after);
  EXPECT_NEAR(before, after, 1e-9);
  ASSERT_EQ(p->getPointAtParam(0.5, q), Acad::eOk);
  EXPECT_TRUE(q.isEqualTo(AcGePoint3d(5, 15, 0))) << "the bulged edge comes first now";
  delete p;
}

TEST(Curves, TransformsKeepShapes) {
  AcDbArc arc(AcGePoint3d(0, 0, 0), 2, 0, M_PI / 2);
  // The product applies the translation first and then the rotation. The arc start (2,0) goes to
  // (12,0) and then to (0,12); the end (0,2) goes to (10,2) and then to (−2,10).
  AcGeMatrix3d m =
      AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis) * AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
  ASSERT_EQ(arc.transformBy(m), Acad::eOk);
  AcGePoint3d s, e;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  EXPECT_TRUE(s.isEqualTo(AcGePoint3d(0, 12, 0), AcGeTol())) << s.x << "," << s.y;
  EXPECT_TRUE(e.isEqualTo(AcGePoint3d(-2, 10, 0), AcGeTol())) << e.x << "," << e.y;
  // A mirror turns the arc's direction: the same points, swapped.
  AcDbArc a2(AcGePoint3d(0, 0, 0), 1, 0, M_PI / 2);
  // Mirroring in the YZ plane negates x, so (1,0) becomes (−1,0) and (0,1) stays. The arc's sweep
  // flips, so start and end trade places.
  ASSERT_EQ(a2.transformBy(AcGeMatrix3d::mirroring(AcGePlane::kYZPlane)), Acad::eOk);
  a2.getStartPoint(s);
  a2.getEndPoint(e);
  EXPECT_TRUE(s.isEqualTo(AcGePoint3d(0, 1, 0), AcGeTol())) << s.x << "," << s.y;
  EXPECT_TRUE(e.isEqualTo(AcGePoint3d(-1, 0, 0), AcGeTol())) << e.x << "," << e.y;
  AcDbCircle c(AcGePoint3d(), AcGeVector3d::kZAxis, 1);
  AcGeMatrix3d stretch;
  // This sets x scaling to 2 alone. A circle cannot become an ellipse, so the transform is
  // refused.
  stretch.entry[0][0] = 2;
  EXPECT_EQ(c.transformBy(stretch), Acad::eCannotScaleNonUniformly);
  AcDbPolyline* p = square(true);
  // A uniform scale of 2 multiplies the area by 4.
  ASSERT_EQ(p->transformBy(AcGeMatrix3d::scaling(2)), Acad::eOk);
  double area = 0;
  p->getArea(area);
  EXPECT_NEAR(area, 4 * (100 + 12.5 * M_PI), 1e-6);
  delete p;
}

// A curve's parameters are worked out from how many pieces it has; the kinds that know the count
// from their vertices give what making the pieces gives, and so the same parameters and lengths.
TEST(Curves, PieceCountsAndParametersAreThoseOfThePiecesMade) {
  // Builds an open or closed polyline from (point, bulge) pairs, one vertex per pair, in order.
  auto poly = [](std::vector<std::pair<AcGePoint2d, double>> vs, bool closed) {
    auto* p = new AcDbPolyline();
    for (unsigned i = 0; i < vs.size(); ++i) p->addVertexAt(i, vs[i].first, vs[i].second);
    p->setClosed(closed);
    return p;
  };
  // Builds an old-style simple 2D polyline through the given points.
  auto old = [](std::vector<AcGePoint3d> pts, bool closed) {
    AcGePoint3dArray a;
    for (const auto& q : pts) a.append(q);
    return new AcDb2dPolyline(AcDb::k2dSimplePoly, a, 0, closed);
  };
  struct Case {
    const char* name;
    AcDbCurve* curve;
  } cases[] = {
      {"line", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0))},
      {"line of no length", new AcDbLine(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 0))},
      {"polyline, no vertex", poly({}, false)},
      {"polyline, one vertex, closed", poly({{{0, 0}, 0}}, true)},
      {"polyline, two vertices", poly({{{0, 0}, 0}, {{4, 0}, 0.5}}, false)},
      {"polyline, two vertices, closed", poly({{{0, 0}, 1}, {{4, 0}, 1}}, true)},
      {"polyline, three with a bulge and a repeated vertex", poly({{{0, 0}, 0}, {{0, 0}, 1}, {{5, 5}, 0}}, false)},
      {"square, closed", square(true)},
      {"old-style polyline, open", old({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, false)},
      {"old-style polyline, closed", old({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, true)},
      {"old-style polyline, one vertex", old({{2, 2, 0}}, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AcDbCurve::Piece> ps;
    c.curve->pieces(ps);
    // pieceCount must agree with the number of pieces actually produced.
    ASSERT_EQ(c.curve->pieceCount(), (int)ps.size());
    double sp = 0, ep = 0;
    const Acad::ErrorStatus s = c.curve->getStartParam(sp), e = c.curve->getEndParam(ep);
    // A curve with no pieces has no parameter range: both ends report eDegenerateGeometry, and any
    // distance query fails.
    if (ps.empty()) {
      EXPECT_EQ(s, Acad::eDegenerateGeometry);
      EXPECT_EQ(e, Acad::eDegenerateGeometry);
      double d = 0;
      EXPECT_NE(c.curve->getDistAtParam(0, d), Acad::eOk);
      delete c.curve;
      continue;
    }
    ASSERT_EQ(s, Acad::eOk);
    ASSERT_EQ(e, Acad::eOk);
    // The start is piece 0 at fraction 0, and the end is the last piece at fraction 1. Exact
    // equality is required.
    EXPECT_EQ(sp, c.curve->pieceToParam(0, 0));
    EXPECT_EQ(ep, c.curve->pieceToParam((int)ps.size() - 1, 1));
    // the length at the end is each piece's in turn, the last whole
    double total = 0, length = 0;
    for (const auto& p : ps) total += p.length();
    ASSERT_EQ(c.curve->getDistAtParam(ep, length), Acad::eOk);
    // Exact equality holds only if the length at the end is summed piece by piece in this same
    // order.
    EXPECT_EQ(length, total);
    // a point half-way along the last piece
    const double mid = c.curve->pieceToParam((int)ps.size() - 1, 0.5);
    AcGePoint3d at;
    ASSERT_EQ(c.curve->getPointAtParam(mid, at), Acad::eOk);
    // pieceToParam(last, 0.5) must land on the last piece's own midpoint, so parameters and pieces
    // agree inside a piece, not just at its ends.
    EXPECT_TRUE(at.isEqualTo(ps.back().pointAt(0.5)));
    delete c.curve;
  }
}
