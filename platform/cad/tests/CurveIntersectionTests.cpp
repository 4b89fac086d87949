/*
 * Checks the points where two curves meet: lines, circles, arcs, polylines, ellipses, rays,
 * construction lines and splines, each pair given as the entity asked and the other entity passed
 * in. The cases vary the extension mode (on both, extend this, extend the other, extend both) and
 * check whether the curves cross in space or only when projected onto a plane. Results are
 * compared in any order within a small distance, and the array passed in is appended to rather
 * than cleared. Calls on kinds that cannot meet, a null entity or an unknown mode must return the
 * matching error and add no points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cad/AcDbEllipse.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbPoint.h"
#include "cad/AcDbRay.h"
#include "cad/AcDbSpline.h"
#include "cad/AcDbXline.h"

#include "TestCurves.h"

namespace {
using P = AcGePoint3d;
using Ent = std::shared_ptr<AcDbEntity>;

// Each helper wraps a new entity in a shared_ptr, so every case in a table owns its own entities.
Ent line(P a, P b) { return Ent(new AcDbLine(a, b)); }
Ent circle(P c, double r, AcGeVector3d n = AcGeVector3d::kZAxis) { return Ent(new AcDbCircle(c, n, r)); }
Ent arc(P c, double r, double sa, double ea) { return Ent(new AcDbArc(c, r, sa, ea)); }
// By default the ellipse runs the full turn, from 0 to 2π.
Ent ellipse(P c, AcGeVector3d major, double ratio, double sp = 0, double ep = 2 * M_PI) {
  return Ent(new AcDbEllipse(c, AcGeVector3d::kZAxis, major, ratio, sp, ep));
}
Ent square() { return Ent(testcurves::NewSquare()); }
Ent hook() { return Ent(testcurves::NewHook()); }
Ent corner2d(double elevation) { return Ent(testcurves::NewCorner2d(elevation)); }
Ent ray(P base, AcGeVector3d dir) {
  auto* r = new AcDbRay();
  r->setBasePoint(base);
  r->setUnitDir(dir);
  return Ent(r);
}
Ent xline(P base, AcGeVector3d dir) {
  auto* r = new AcDbXline();
  r->setBasePoint(base);
  r->setUnitDir(dir);
  return Ent(r);
}

// Formats the points for failure messages only.
std::string show(const AcGePoint3dArray& pts) {
  std::string s;
  for (const auto& p : pts)
    s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ") ";
  return s;
}

// The points found match the expected ones, in any order.
void expectSame(const AcGePoint3dArray& got, const std::vector<P>& want) {
  // An ASSERT inside a void helper returns from the helper only; the test goes on to its next
  // case.
  ASSERT_EQ(got.length(), (int)want.size()) << show(got);
  for (const auto& w : want) {
    bool found = false;
    for (const auto& g : got) found = found || g.distanceTo(w) <= 1e-6;
    EXPECT_TRUE(found) << "missing (" << w.x << "," << w.y << "," << w.z << ") in " << show(got);
  }
}
}  // namespace

TEST(CurveIntersections, MeetingPointsByKindAndExtension) {
  // Worked values: x²/16 + y²/4 = 1 with y = ±1 gives x² = 12, so s3 = 2√3; with x² + y² = 9 it
  // gives 3x² = 20, so e1² = 20/3 and e2² = 7/3; a radius-5 arc cut at y = 4.9 gives x² = 25 −
  // 24.01 = 0.99, so h = √0.99, and the unit circle at (5,15) cut at y = 14.9 gives the same h.
  const double s3 = std::sqrt(3.0) * 2, e1 = std::sqrt(20.0 / 3), e2 = std::sqrt(7.0 / 3), h = std::sqrt(0.99);
  struct Case {
    const char* name;
    Ent self, other;
    AcDb::Intersect type;
    std::vector<P> want;
  } cases[] = {
      {"lines crossing",
       line(P(0, 0, 0), P(10, 0, 0)),
       line(P(5, -5, 0), P(5, 5, 0)),
       AcDb::kOnBothOperands,
       {P(5, 0, 0)}},
      {"line short of the other",
       line(P(0, 0, 0), P(4, 0, 0)),
       line(P(5, -5, 0), P(5, 5, 0)),
       AcDb::kOnBothOperands,
       {}},
      {"short line extended",
       line(P(0, 0, 0), P(4, 0, 0)),
       line(P(5, -5, 0), P(5, 5, 0)),
       AcDb::kExtendThis,
       {P(5, 0, 0)}},
      {"other extended does not reach",
       line(P(0, 0, 0), P(4, 0, 0)),
       line(P(5, -5, 0), P(5, 5, 0)),
       AcDb::kExtendArg,
       {}},
      {"other extended reaches",
       line(P(5, -5, 0), P(5, 5, 0)),
       line(P(0, 0, 0), P(4, 0, 0)),
       AcDb::kExtendArg,
       {P(5, 0, 0)}},
      {"parallel lines", line(P(0, 0, 0), P(10, 0, 0)), line(P(0, 1, 0), P(10, 1, 0)), AcDb::kExtendBoth, {}},
      {"collinear overlap", line(P(0, 0, 0), P(10, 0, 0)), line(P(5, 0, 0), P(15, 0, 0)), AcDb::kOnBothOperands, {}},
      {"lines meeting end to end",
       line(P(0, 0, 0), P(10, 0, 0)),
       line(P(10, 0, 0), P(10, 5, 0)),
       AcDb::kOnBothOperands,
       {P(10, 0, 0)}},
      {"skew lines", line(P(0, 0, 0), P(10, 0, 0)), line(P(5, -5, 1), P(5, 5, 1)), AcDb::kExtendBoth, {}},
      {"lines crossing in space",
       line(P(0, 0, 0), P(10, 10, 10)),
       line(P(5, 5, 0), P(5, 5, 10)),
       AcDb::kOnBothOperands,
       {P(5, 5, 5)}},
      {"line through circle",
       circle(P(0, 0, 0), 5),
       line(P(-10, 0, 0), P(10, 0, 0)),
       AcDb::kOnBothOperands,
       {P(-5, 0, 0), P(5, 0, 0)}},
      {"tangent line", circle(P(0, 0, 0), 5), line(P(-10, 5, 0), P(10, 5, 0)), AcDb::kOnBothOperands, {P(0, 5, 0)}},
      {"line missing circle", circle(P(0, 0, 0), 5), line(P(-10, 5.01, 0), P(10, 5.01, 0)), AcDb::kExtendBoth, {}},
      {"arc keeps its own range",
       arc(P(0, 0, 0), 5, 0, M_PI / 2),
       line(P(-10, 3, 0), P(10, 3, 0)),
       AcDb::kOnBothOperands,
       {P(4, 3, 0)}},
      {"arc out of range",
       arc(P(0, 0, 0), 5, 0, M_PI / 2),
       line(P(-3, -10, 0), P(-3, 10, 0)),
       AcDb::kOnBothOperands,
       {}},
      {"arc extended to its circle",
       arc(P(0, 0, 0), 5, 0, M_PI / 2),
       line(P(-3, -10, 0), P(-3, 10, 0)),
       AcDb::kExtendThis,
       {P(-3, 4, 0), P(-3, -4, 0)}},
      {"just past the arc's end",
       arc(P(0, 0, 0), 5, 0, M_PI / 2),
       line(P(-10, 4.9, 0), P(10, 4.9, 0)),
       AcDb::kOnBothOperands,
       {P(h, 4.9, 0)}},
      {"polyline's end arc", hook(), line(P(0, 3, 0), P(30, 3, 0)), AcDb::kOnBothOperands, {}},
      {"polyline's end arc extended to its circle",
       hook(),
       line(P(0, 3, 0), P(30, 3, 0)),
       AcDb::kExtendThis,
       {P(11, 3, 0), P(19, 3, 0)}},
      {"arc end on a line",
       arc(P(0, 0, 0), 5, 0, M_PI / 2),
       line(P(-10, 0, 0), P(10, 0, 0)),
       AcDb::kOnBothOperands,
       {P(5, 0, 0)}},
      {"arcs crossing",
       arc(P(0, 0, 0), 5, 0, M_PI),
       arc(P(6, 0, 0), 5, M_PI / 2, M_PI),
       AcDb::kOnBothOperands,
       {P(3, 4, 0)}},
      {"circles touching outside", circle(P(0, 0, 0), 2), circle(P(5, 0, 0), 3), AcDb::kOnBothOperands, {P(2, 0, 0)}},
      {"circles touching inside", circle(P(0, 0, 0), 5), circle(P(3, 0, 0), 2), AcDb::kOnBothOperands, {P(5, 0, 0)}},
      {"concentric circles", circle(P(0, 0, 0), 5), circle(P(0, 0, 0), 2), AcDb::kExtendBoth, {}},
      {"bulge arc against circle",
       square(),
       circle(P(5, 15, 0), 1),
       AcDb::kOnBothOperands,
       {P(5 - h, 14.9, 0), P(5 + h, 14.9, 0)}},
      {"line through a polyline vertex counts once",
       square(),
       line(P(-5, -5, 0), P(5, 5, 0)),
       AcDb::kOnBothOperands,
       {P(0, 0, 0)}},
      {"closed polyline does not extend", square(), line(P(20, -5, 0), P(20, 5, 0)), AcDb::kExtendBoth, {}},
      {"polyline across a circle", square(), circle(P(0, 0, 0), 1), AcDb::kOnBothOperands, {P(1, 0, 0), P(0, 1, 0)}},
      {"ellipse and line",
       ellipse(P(0, 0, 0), AcGeVector3d(4, 0, 0), 0.5),
       line(P(-10, 1, 0), P(10, 1, 0)),
       AcDb::kOnBothOperands,
       {P(-s3, 1, 0), P(s3, 1, 0)}},
      {"half ellipse misses",
       ellipse(P(0, 0, 0), AcGeVector3d(4, 0, 0), 0.5, 0, M_PI),
       line(P(-10, -1, 0), P(10, -1, 0)),
       AcDb::kOnBothOperands,
       {}},
      {"half ellipse extended",
       ellipse(P(0, 0, 0), AcGeVector3d(4, 0, 0), 0.5, 0, M_PI),
       line(P(-10, -1, 0), P(10, -1, 0)),
       AcDb::kExtendThis,
       {P(-s3, -1, 0), P(s3, -1, 0)}},
      {"ellipse and circle",
       ellipse(P(0, 0, 0), AcGeVector3d(4, 0, 0), 0.5),
       circle(P(0, 0, 0), 3),
       AcDb::kOnBothOperands,
       {P(e1, e2, 0), P(-e1, e2, 0), P(e1, -e2, 0), P(-e1, -e2, 0)}},
      {"ellipse touching circle",
       ellipse(P(0, 0, 0), AcGeVector3d(4, 0, 0), 0.5),
       circle(P(0, 0, 0), 2),
       AcDb::kOnBothOperands,
       {P(0, 2, 0), P(0, -2, 0)}},
      {"tilted ellipse and line",
       ellipse(P(0, 0, 0), AcGeVector3d(0, 4, 0), 0.5),
       line(P(1, -10, 0), P(1, 10, 0)),
       AcDb::kOnBothOperands,
       {P(1, s3, 0), P(1, -s3, 0)}},
      {"2D polyline and line", corner2d(0), line(P(5, -5, 0), P(5, 5, 0)), AcDb::kOnBothOperands, {P(5, 0, 0)}},
      {"2D polyline extended at its end",
       corner2d(0),
       line(P(0, 20, 0), P(20, 20, 0)),
       AcDb::kExtendThis,
       {P(10, 20, 0)}},
      {"2D polyline above the line", corner2d(2), line(P(5, -5, 0), P(5, 5, 0)), AcDb::kExtendBoth, {}},
      {"line through a circle's plane onto it",
       circle(P(0, 0, 0), 5, AcGeVector3d::kXAxis),
       line(P(-10, 0, 5), P(10, 0, 5)),
       AcDb::kOnBothOperands,
       {P(0, 0, 5)}},
      {"line through a circle's centre",
       circle(P(0, 0, 0), 5, AcGeVector3d::kXAxis),
       line(P(-10, 0, 0), P(10, 0, 0)),
       AcDb::kOnBothOperands,
       {}},
      {"circles in crossing planes",
       circle(P(0, 0, 0), 5),
       circle(P(3, 0, 0), 2, AcGeVector3d::kYAxis),
       AcDb::kOnBothOperands,
       {P(5, 0, 0)}},
      {"ray ahead",
       ray(P(0, 0, 0), AcGeVector3d::kXAxis),
       line(P(5, -5, 0), P(5, 5, 0)),
       AcDb::kOnBothOperands,
       {P(5, 0, 0)}},
      {"ray behind", ray(P(0, 0, 0), AcGeVector3d::kXAxis), line(P(-5, -5, 0), P(-5, 5, 0)), AcDb::kOnBothOperands, {}},
      {"ray extended back",
       ray(P(0, 0, 0), AcGeVector3d::kXAxis),
       line(P(-5, -5, 0), P(-5, 5, 0)),
       AcDb::kExtendThis,
       {P(-5, 0, 0)}},
      {"construction line through circle",
       xline(P(0, 0, 0), AcGeVector3d(1, 1, 0)),
       circle(P(0, 0, 0), 2),
       AcDb::kOnBothOperands,
       {P(std::sqrt(2.0), std::sqrt(2.0), 0), P(-std::sqrt(2.0), -std::sqrt(2.0), 0)}},
  };
  // SCOPED_TRACE adds the case name to every failure message, including those raised inside
  // expectSame.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray got;
    // The call must succeed even when no points are expected; an empty result is checked by
    // expectSame, not by the status.
    ASSERT_EQ(c.self->intersectWith(c.other.get(), c.type, got), Acad::eOk);
    expectSame(got, c.want);
  }
}

// Curves that miss in space may still meet when seen along the plane's normal, and the points
// given back lie on the entity asked, not on the plane.
TEST(CurveIntersections, ProjectionSeesCurvesAlongThePlaneNormal) {
  AcGePlane xy(P(0, 0, 0), AcGeVector3d::kZAxis);
  struct Case {
    const char* name;
    Ent self, other;
    AcGePlane plane;
    // For example, the raised line in "given back on this entity" meets the other line at (5,0)
    // seen from above and is reported at its own height, (5,0,3).
    std::vector<P> want;  // on `self`
  } cases[] = {
      {"skew lines", line(P(0, 0, 0), P(10, 0, 0)), line(P(5, -5, 3), P(5, 5, 3)), xy, {P(5, 0, 0)}},
      {"given back on this entity", line(P(5, -5, 3), P(5, 5, 3)), line(P(0, 0, 0), P(10, 0, 0)), xy, {P(5, 0, 3)}},
      {"raised 2D polyline", corner2d(2), line(P(5, -5, 0), P(5, 5, 0)), xy, {P(5, 0, 2)}},
      {"circle above a line", circle(P(0, 0, 4), 5), line(P(-10, 3, 0), P(10, 3, 0)), xy, {P(-4, 3, 4), P(4, 3, 4)}},
      // A circle tipped 45 degrees about y, seen from above, is an ellipse with half-axes 5/sqrt(2) along x and 5 along
      // y.
      {"line over a tipped circle",
       line(P(1, -10, 7), P(1, 10, 7)),
       circle(P(0, 0, 0), 5, AcGeVector3d(1, 0, 1)),
       xy,
       {P(1, -std::sqrt(23.0), 7), P(1, std::sqrt(23.0), 7)}},
  };
  // The tipped circle's outline from above is x²/12.5 + y²/25 = 1, so at x = 1 y² = 25 − 2 = 23,
  // giving ±√23 at the line's own height of 7.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray got;
    // This overload takes the projection plane between the mode and the output array.
    ASSERT_EQ(c.self->intersectWith(c.other.get(), AcDb::kOnBothOperands, c.plane, got), Acad::eOk);
    expectSame(got, c.want);
  }
}

TEST(CurveIntersections, AppendsToTheCallersPointsAndRefusesOtherKinds) {
  Ent l = line(P(0, 0, 0), P(10, 0, 0)), other = line(P(5, -5, 0), P(5, 5, 0));
  AcGePoint3dArray got;
  // A marker point placed first must still be at index 0 afterwards, showing the found points are
  // appended.
  got.append(P(99, 99, 99));
  ASSERT_EQ(l->intersectWith(other.get(), AcDb::kOnBothOperands, got), Acad::eOk);
  ASSERT_EQ(got.length(), 2);
  EXPECT_TRUE(got[0].isEqualTo(P(99, 99, 99)));
  EXPECT_TRUE(got[1].isEqualTo(P(5, 0, 0)));

  Ent pt(new AcDbPoint(P(5, 0, 0)));
  AcGePoint3dArray none;
  // A null argument, a point on either side and a mode outside the enumeration each give their own
  // status, and none gains no points.
  EXPECT_EQ(l->intersectWith(nullptr, AcDb::kOnBothOperands, none), Acad::eNullEntityPointer);
  EXPECT_EQ(l->intersectWith(pt.get(), AcDb::kOnBothOperands, none), Acad::eNotApplicable);
  EXPECT_EQ(pt->intersectWith(l.get(), AcDb::kOnBothOperands, none), Acad::eNotApplicable);
  EXPECT_EQ(l->intersectWith(other.get(), (AcDb::Intersect)7, none), Acad::eInvalidInput);
  EXPECT_EQ(none.length(), 0);
}

// A clamped quadratic spline over the three control points; at its middle it sits at 0.25·0 +
// 0.5·2 + 0.25·0 = 1, at x = 5.
TEST(CurveIntersections, SplineFollowedByItsChords) {
  // A quadratic spline bowing up to y = 1 at x = 5 (control points (0,0), (5,2), (10,0)).
  AcGePoint3dArray ctrl;
  ctrl.append(P(0, 0, 0));
  ctrl.append(P(5, 2, 0));
  ctrl.append(P(10, 0, 0));
  AcGeDoubleArray knots, weights;
  // Three repeated knots at each end clamp the spline to its first and last control points.
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  Ent sp(new AcDbSpline(2, false, false, false, ctrl, knots, weights));
  AcGePoint3dArray got;
  ASSERT_EQ(sp->intersectWith(line(P(5, -5, 0), P(5, 5, 0)).get(), AcDb::kOnBothOperands, got), Acad::eOk);
  ASSERT_EQ(got.length(), 1);
  EXPECT_NEAR(got[0].x, 5, 1e-9);
  // y is held to 1e-3 while x is held to 1e-9, so a found point that is only close to the curve's
  // peak still passes.
  EXPECT_NEAR(got[0].y, 1, 1e-3);
}
