/*
 * Checks two point queries on curves of several kinds: lines, arcs, rays, construction lines, a
 * half ellipse, a circle and a polyline ending in an arc. The first table compares the closest
 * point found on the curve as drawn with the one found when the curve may be extended past its
 * ends. The second compares the parameter found for a point with the expected one, then maps that
 * parameter back to a point. Each case builds a fresh curve held by a shared pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cad/AcDbEllipse.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbRay.h"
#include "cad/AcDbXline.h"

namespace {
using P = AcGePoint3d;
using Curve = std::shared_ptr<AcDbCurve>;
// The ray starts at (1,1) heading along +x, so a point (x,1) ahead of it has parameter x-1; (4,1)
// gives 3.
Curve ray() {
  auto* r = new AcDbRay();
  r->setBasePoint(P(1, 1, 0));
  r->setUnitDir(AcGeVector3d(1, 0, 0));
  return Curve(r);
}
// Same base and direction as the ray but unbounded both ways, so (-4,1) has parameter -5 rather
// than lying off the curve.
Curve xline() {
  auto* r = new AcDbXline();
  r->setBasePoint(P(1, 1, 0));
  r->setUnitDir(AcGeVector3d(1, 0, 0));
  return Curve(r);
}
// Major axis 4 and ratio 0.5 give a minor radius of 2; parameters 0 to π keep only the upper half,
// from (4,0) over (0,2) to (-4,0).
Curve halfEllipse() {
  return Curve(new AcDbEllipse(P(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, 0, M_PI));
}
Curve hook() {  // (0,0) -> (10,0), then a half circle below to (20,0)
  auto* p = new AcDbPolyline();
  p->addVertexAt(0, AcGePoint2d(0, 0));
  // Bulge 1 makes the second segment a half circle centred on (15,0) with radius 5, so its lowest
  // point (15,-5) has parameter 1.5.
  p->addVertexAt(1, AcGePoint2d(10, 0), 1.0);
  p->addVertexAt(2, AcGePoint2d(20, 0));
  return Curve(p);
}
}  // namespace

TEST(CurvePointQueries, ClosestPointsWithAndWithoutExtension) {
  struct Case {
    const char* name;
    Curve curve;
    P given;
    // From (0,-7) both ends of the half ellipse are sqrt(65) away, and the case expects the start
    // (4,0). For the hook, (16,9) lies 1 across and 9 up from the arc's centre, so extending the
    // arc to a circle gives the point 5 units out along (1,9)/sqrt(82).
    P plain, extended;
  } cases[] = {
      {"line past its end", Curve(new AcDbLine(P(0, 0, 0), P(10, 0, 0))), P(15, 3, 0), P(10, 0, 0), P(15, 0, 0)},
      {"arc past its end", Curve(new AcDbArc(P(0, 0, 0), 5, 0, M_PI / 2)), P(-10, 0, 0), P(0, 5, 0), P(-5, 0, 0)},
      {"ray behind its base", ray(), P(-4, 5, 0), P(1, 1, 0), P(-4, 1, 0)},
      {"construction line", xline(), P(-40, 5, 0), P(-40, 1, 0), P(-40, 1, 0)},
      {"ellipse top", halfEllipse(), P(0, 7, 0), P(0, 2, 0), P(0, 2, 0)},
      {"half ellipse from below", halfEllipse(), P(0, -7, 0), P(4, 0, 0), P(0, -2, 0)},
      {"polyline's first segment run back", hook(), P(-5, 2, 0), P(0, 0, 0), P(-5, 0, 0)},
      {"polyline's end arc run round", hook(), P(16, 9, 0), P(20, 0, 0),
       P(15 + 5 / std::sqrt(82.0), 45 / std::sqrt(82.0), 0)},
      {"circle", Curve(new AcDbCircle(P(0, 0, 0), AcGeVector3d::kZAxis, 2)), P(0, -7, 3), P(0, -2, 0), P(0, -2, 0)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3d q;
    // A plain query never leaves the curve, so points past an end land on that end.
    ASSERT_EQ(c.curve->getClosestPointTo(c.given, q), Acad::eOk);
    EXPECT_LE(q.distanceTo(c.plain), 1e-7) << q.x << "," << q.y << "," << q.z;
    ASSERT_EQ(c.curve->getClosestPointTo(c.given, q, true), Acad::eOk);
    EXPECT_LE(q.distanceTo(c.extended), 1e-7) << q.x << "," << q.y << "," << q.z;
  }
}

TEST(CurvePointQueries, ParametersOfPointsOnAndOffTheCurve) {
  struct Case {
    const char* name;
    Curve curve;
    P point;
    Acad::ErrorStatus want;
    double param;
  } cases[] = {
      {"ray", ray(), P(4, 1, 0), Acad::eOk, 3},
      {"behind the ray", ray(), P(-4, 1, 0), Acad::ePointNotOnEntity, 0},
      {"beside the ray", ray(), P(4, 1.1, 0), Acad::ePointNotOnEntity, 0},
      {"construction line both ways", xline(), P(-4, 1, 0), Acad::eOk, -5},
      {"ellipse", halfEllipse(), P(0, 2, 0), Acad::eOk, M_PI / 2},
      {"ellipse's other half", halfEllipse(), P(0, -2, 0), Acad::ePointNotOnEntity, 0},
      {"inside the ellipse", halfEllipse(), P(0, 1, 0), Acad::ePointNotOnEntity, 0},
      {"polyline arc", hook(), P(15, -5, 0), Acad::eOk, 1.5},
      {"polyline's circle, off the arc", hook(), P(15, 5, 0), Acad::ePointNotOnEntity, 0},
      {"above a line", Curve(new AcDbLine(P(0, 0, 0), P(10, 0, 0))), P(5, 0, 1), Acad::ePointNotOnEntity, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The -99 start value makes a call that returns eOk without writing the parameter fail the
    // comparison.
    double param = -99;
    ASSERT_EQ(c.curve->getParamAtPoint(c.point, param), c.want);
    // For refused points only the status is checked.
    if (c.want != Acad::eOk) continue;
    EXPECT_NEAR(param, c.param, 1e-9);
    AcGePoint3d back;
    // Mapping the parameter back must give the same point, so the two queries agree with each
    // other.
    ASSERT_EQ(c.curve->getPointAtParam(param, back), Acad::eOk);
    EXPECT_LE(back.distanceTo(c.point), 1e-9);
  }
}
