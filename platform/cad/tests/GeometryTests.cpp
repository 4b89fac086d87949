/*
 * Tests the geometry layer: vector angles, plane frames and their 2D images, world-to-plane
 * transforms, box transformation, plane intersections, curve type identity, arcs, composite
 * curves, planarity, NURBS data, knot multiplicities, polylines, and the current UCS with its
 * system variables and file round trip. Each test builds its inputs directly and checks the
 * results against hand-worked coordinates, mostly within a small absolute tolerance. The box test
 * instead compares bit patterns, so signed zeros and NaNs must match exactly. The helpers compare
 * points and vectors coordinate by coordinate and pack curve pointers into a void-pointer array.
 * Only the UCS test uses the host fixture, whose db it saves.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "../src/entities/CadBoxCorners.h"
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbExtents.h"
#include "cad/AcEd.h"
#include "cad/AcGeCircArc3d.h"
#include "cad/AcGeCompositeCurve3d.h"
#include "cad/AcGeEllipArc3d.h"
#include "cad/AcGeLine3d.h"
#include "cad/AcGeLineSeg3d.h"
#include "cad/AcGeNurbCurve3d.h"
#include "cad/AcGePolyline3d.h"
#include "cad/AcDbUcs.h"

// The default tolerance is a constant: other libraries may read it in their own static
// initialisation, before this library's dynamic initialisation would have run.
static_assert(AcGeTol().equalPoint() == 1e-10 && AcGeTol().equalVector() == 1e-12);

namespace {
// Each coordinate is checked on its own against an absolute tolerance, so a point off by tol on
// every axis still passes although its distance is tol·√3, and the same 1e-9 applies whatever the
// coordinates' magnitude.
void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
void expectVector(const AcGeVector3d& got, const AcGeVector3d& want, double tol = 1e-9) {
  // Adding each vector to the origin turns its components into coordinates, so vectors are
  // compared exactly as points are.
  expectPoint(AcGePoint3d::kOrigin + got, AcGePoint3d::kOrigin + want, tol);
}
// The array holds bare pointers in the given order; callers pass curves made with new and never
// free them, leaving them to the composite curve that receives the list.
AcGeVoidPointerArray segments(std::initializer_list<AcGeCurve3d*> curves) {
  AcGeVoidPointerArray list;
  for (AcGeCurve3d* c : curves) list.append(c);
  return list;
}
}  // namespace

// With a reference the angle runs anticlockwise about it, from 0 to 2π: Y to X about Z is 3π/2,
// but about -Z it is π/2; X to X-Y about Z is 2π - π/4 = 7π/4. Lengths do not matter, so X to 3X
// is 0. With no reference the angle is unsigned and lies in 0..π.
TEST(Geometry, AngleToWithAndWithoutReference) {
  // none is default-constructed and stands for "no reference"; its cases must agree with the
  // one-argument call checked after the loop.
  const AcGeVector3d X = AcGeVector3d::kXAxis, Y = AcGeVector3d::kYAxis, Z = AcGeVector3d::kZAxis, none;
  struct Case {
    AcGeVector3d from, to, ref;
    double angle;
  } cases[] = {
      {X, Y, Z, M_PI / 2}, {Y, X, Z, 3 * M_PI / 2}, {Y, X, none, M_PI / 2},     {Y, X, -Z, M_PI / 2},
      {X, -X, Z, M_PI},    {X, X * 3, Z, 0},        {X, X + Y, none, M_PI / 4}, {X, X - Y, Z, 7 * M_PI / 4},
  };
  for (const auto& c : cases) {
    // Only x and y are traced, because every case lies in the XY plane.
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
    EXPECT_NEAR(c.from.angleTo(c.to, c.ref), c.angle, 1e-12);
  }
  EXPECT_NEAR(Y.angleTo(X), M_PI / 2, 1e-12) << "without a reference the angle has no sense";
}

TEST(Geometry, PlanesKeepUnitAxesAtRightAngles) {
  // Three points: origin, first axis towards the first point, second on the side of the third.
  AcGePlane p(AcGePoint3d(5, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(3, 7, 0));
  AcGePoint3d o, pu, po, pv;
  AcGeVector3d u, v;
  // The axes come back unit length even though the points are 4 and 7 away: u is (5,0,0) - (1,0,0)
  // normalised to X, and v is the part of (3,7,0) - (1,0,0) square to u, normalised to Y.
  p.get(o, u, v);
  expectPoint(o, AcGePoint3d(1, 0, 0));
  expectVector(u, AcGeVector3d::kXAxis);
  expectVector(v, AcGeVector3d::kYAxis);
  expectVector(p.normal(), AcGeVector3d::kZAxis);
  // The three-point form returns origin + u and origin + v, points one unit out along each axis,
  // not the points the plane was built from.
  p.get(pu, po, pv);
  expectPoint(pu, AcGePoint3d(2, 0, 0));
  expectPoint(pv, AcGePoint3d(1, 1, 0));
  // The 2D image of a point is its projection along the axes.
  AcGePoint2d i = AcGePoint3d(4, -2, 9).convert2d(p);
  // (4,-2,9) minus the origin (1,0,0) is (3,-2,9); its dot products with u and v give 3 and -2,
  // and the 9 along the normal is dropped.
  EXPECT_NEAR(i.x, 3, 1e-12);
  EXPECT_NEAR(i.y, -2, 1e-12);

  // A plane by its normal takes the arbitrary-axis frame, the one arcs measure angles in.
  struct Normal {
    // n is the normal the plane is given and u the first axis it must choose; a -Z normal mirrors
    // the choice to -X, and an X normal picks Y.
    AcGeVector3d n, u;
  } normals[] = {{AcGeVector3d::kZAxis, AcGeVector3d::kXAxis},
                 {-AcGeVector3d::kZAxis, -AcGeVector3d::kXAxis},
                 {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis}};
  for (const auto& c : normals) {
    AcGePlane q(AcGePoint3d(1, 2, 3), c.n);
    q.get(o, u, v);
    expectVector(u, c.u);
    // u × v must give back the normal, so the chosen frame is right-handed for each case.
    expectVector(u.crossProduct(v), c.n);
    AcGePoint2d along = (o + c.u * 2).convert2d(q);
    EXPECT_NEAR(along.x, 2, 1e-12);
    // Angles on the plane are measured from its first axis about its normal, out-of-plane parts aside.
    EXPECT_NEAR((c.u.rotateBy(1.0, c.n) + c.n * 5).angleOnPlane(q), 1.0, 1e-12);
    // A negative turn wraps to 2π - 1, so angleOnPlane never returns a negative angle.
    EXPECT_NEAR(c.u.rotateBy(-1.0, c.n).angleOnPlane(q), 2 * M_PI - 1.0, 1e-12);
  }
}

// A point is taken into a plane's frame and back to where it was; in the world's own plane the
// frame is the world's, entry for entry as the inverse works it out.
TEST(Geometry, PlaneFramesAreEachOthersInverse) {
  // The normals have lengths other than one, point down, lean slightly, lie off every axis, or
  // carry a negative zero, so the frames are checked beyond the plain +Z case.
  const AcGeVector3d normals[] = {AcGeVector3d::kZAxis,         AcGeVector3d(0, 0, 7),      -AcGeVector3d::kZAxis,
                                  AcGeVector3d(0, 0, -0.5),     AcGeVector3d(1e-3, 0, 1),   AcGeVector3d::kXAxis,
                                  AcGeVector3d(0.3, -0.4, 0.8), AcGeVector3d(-0.0, 0.0, 2)};
  const AcGePoint3d p(12.5, -3.25, 4);
  for (const AcGeVector3d& n : normals) {
    SCOPED_TRACE(testing::Message() << n.x << "," << n.y << "," << n.z);
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(n), toWorld = AcGeMatrix3d::planeToWorld(n);
    const AcGeMatrix3d inverse = toWorld.inverse();
    // EXPECT_EQ compares with ==, so -0.0 and 0.0 count as equal, but any rounding difference
    // between the two matrices fails.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(toPlane.entry[r][c], inverse.entry[r][c]) << r << "," << c;
    // Taking the point into the frame and back must return it within the default 1e-9.
    expectPoint(toWorld * (toPlane * p), p);
    // The plane's normal is its frame's Z axis.
    expectVector(toPlane * n.normal(), AcGeVector3d::kZAxis);
  }
}

// A box taken through a transform is the box of its eight corners taken through it, to the last
// bit: flat boxes (top and bottom the same) and boxes of some height, under moves, turns in the
// plan and out of it, quarter turns, mirrors and scales even and uneven. The same corners added to
// a box holding points already (as a view gathers a drawing's boxes) give what adding each
// transformed corner in turn gives, a coordinate that is not a number included.
TEST(Geometry, ABoxTransformedIsTheBoxOfItsCornersTransformed) {
  // The boxes are flat, flat and raised, flat with a -0.0 bottom, tall, a single point, zero-sized
  // with signed zeros, and one with NaN coordinates.
  const double nan = std::nan("");
  const AcDbExtents boxes[] = {
      {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 0)},      {AcGePoint3d(-3, 2, 7.5), AcGePoint3d(4, 9, 7.5)},
      {AcGePoint3d(-1, -1, -0.0), AcGePoint3d(1, 1, 0)},  {AcGePoint3d(0, 0, -2), AcGePoint3d(10, 5, 30)},
      {AcGePoint3d(1, 1, 1), AcGePoint3d(1, 1, 1)},       {AcGePoint3d(-0.0, 0, 0), AcGePoint3d(0, -0.0, 0)},
      {AcGePoint3d(nan, 1, 0), AcGePoint3d(2, nan, 0)},
  };
  // Setting entry[0][0] to -1 and entry[0][3] to 5 sends x to 5 - x, a mirror about x = 2.5 that
  // none of the factory calls builds.
  AcGeMatrix3d mirror;
  mirror.entry[0][0] = -1;
  mirror.entry[0][3] = 5;
  // Besides simple moves, turns and scales, one turn is about a centre far from the origin so that
  // rounding shows. The last entry is a product applied right to left: turn by 2.1, scale by -0.3,
  // then move by 7 along X.
  const AcGeMatrix3d transforms[] = {
      AcGeMatrix3d::translation(AcGeVector3d(100, -50, 0)),
      AcGeMatrix3d::rotation(0.7, AcGeVector3d::kZAxis, AcGePoint3d(3, 4, 0)),
      AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, AcGePoint3d(-1e6, 3e5, 0)),
      AcGeMatrix3d::rotation(M_PI / 3, AcGeVector3d::kXAxis, AcGePoint3d(0, 0, 0)),
      AcGeMatrix3d::rotation(1.1, AcGeVector3d(1, -2, 0.5), AcGePoint3d(-7, 2, 9)),
      mirror,
      AcGeMatrix3d::scaling(2.5, AcGePoint3d(1, 1, 0)),
      AcGeMatrix3d::translation(AcGeVector3d(7, 0, 0)) * AcGeMatrix3d::scaling(-0.3, AcGePoint3d(0, 0, 0)) *
          AcGeMatrix3d::rotation(2.1, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0)),
  };
  // The per-axis scales differ in sign and size, and a -0.0 is written into the y translation, so
  // signed zeros reach the results.
  AcGeMatrix3d uneven;
  uneven.entry[0][0] = 3;
  uneven.entry[1][1] = -0.25;
  uneven.entry[2][2] = 1e-3;
  uneven.entry[1][3] = -0.0;
  // Comparing raw IEEE bits makes -0.0 differ from 0.0 and lets NaN match NaN, which is why the
  // expected boxes are built from the same corners rather than worked out by hand.
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  auto expectSame = [&](const AcDbExtents& got, const AcDbExtents& want, const char* what, int b, int t) {
    for (int k = 0; k < 3; ++k)
      EXPECT_TRUE(bits(got.minPoint()[k]) == bits(want.minPoint()[k]) &&
                  bits(got.maxPoint()[k]) == bits(want.maxPoint()[k]))
          << what << ": box " << b << ", transform " << t << ", coordinate " << k << ": " << got.minPoint()[k]
          << ".." << got.maxPoint()[k] << " for " << want.minPoint()[k] << ".." << want.maxPoint()[k];
  };
  std::vector<AcGeMatrix3d> all(std::begin(transforms), std::end(transforms));
  all.push_back(uneven);
  for (int b = 0; b < int(std::size(boxes)); ++b)
    for (int t = 0; t < int(all.size()); ++t) {
      const AcGeMatrix3d& m = all[t];
      const AcGePoint3d lo = boxes[b].minPoint(), hi = boxes[b].maxPoint();
      // A box counts as flat only if both z values have the same bits. Box 2, with a -0.0 bottom
      // and a 0 top, is therefore not flat, and all eight corners go into wantAdded.
      const int corners = bits(lo.z) == bits(hi.z) ? 4 : 8;
      // want starts empty, so it ends as the box of the eight transformed corners; wantAdded
      // starts with the same non-empty box that added gets.
      AcDbExtents want, wantAdded(AcGePoint3d(-2, 3, -0.0), AcGePoint3d(1, 4, 0));
      for (int i = 0; i < 8; ++i) {
        // The low three bits of i choose hi or lo for x, y and z; for example, i = 5 (binary 101)
        // gives (hi.x, lo.y, hi.z).
        const AcGePoint3d corner = m * AcGePoint3d(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        want.addPoint(corner);
        if (i < corners) wantAdded.addPoint(corner);
      }
      // transformBy is checked only on boxes that isValid accepts; every box still goes through
      // CadBoxCorners::add below.
      if (boxes[b].isValid()) {
        AcDbExtents got = boxes[b];
        ASSERT_EQ(got.transformBy(m), Acad::eOk);
        expectSame(got, want, "transformed", b, t);
      }
      AcDbExtents added(AcGePoint3d(-2, 3, -0.0), AcGePoint3d(1, 4, 0));
      // CadBoxCorners::add gets the raw corners rather than a box, and its result must match
      // adding the same corners, in the same order, to a box that already holds points.
      CadBoxCorners::add(lo, hi, m, added);
      expectSame(added, wantAdded, "added", b, t);
    }
}

TEST(Geometry, PlanesMeetLinesAndPlanes) {
  // The floor is the plane z = 2.
  AcGePlane floor(AcGePoint3d(0, 0, 2), AcGeVector3d::kZAxis);
  AcGePoint3d hit;
  // The line from (1,1,0) along (1,0,1) reaches z = 2 at parameter 2, which gives (3,1,2).
  EXPECT_TRUE(floor.intersectWith(AcGeLine3d(AcGePoint3d(1, 1, 0), AcGeVector3d(1, 0, 1)), hit));
  expectPoint(hit, AcGePoint3d(3, 1, 2));
  EXPECT_FALSE(floor.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis), hit)) << "parallel";
  // A segment meets the plane only between its ends: 0..4 in z crosses 2, while 0..1 stops short.
  EXPECT_TRUE(floor.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 4)), hit));
  expectPoint(hit, AcGePoint3d(0, 0, 2));
  EXPECT_FALSE(floor.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 1)), hit))
      << "a segment that stops short";

  AcGeLine3d meet;
  AcGePlane wall(AcGePoint3d(5, 0, 0), AcGeVector3d::kXAxis);
  // The two planes are square to each other and meet along x = 5, z = 2; three points on the
  // returned line must lie in both planes.
  ASSERT_TRUE(floor.intersectWith(wall, meet));
  for (double t : {-3.0, 0.0, 4.0}) {
    AcGePoint3d q = meet.evalPoint(t);
    EXPECT_NEAR(floor.distanceTo(q), 0, 1e-12);
    EXPECT_NEAR(wall.distanceTo(q), 0, 1e-12);
  }
  // Planes that are parallel do not meet, even when their normals point opposite ways.
  EXPECT_FALSE(floor.intersectWith(AcGePlane(AcGePoint3d(0, 0, 9), -AcGeVector3d::kZAxis), meet));

  AcGePlane across;
  // The perpendicular plane passes through the given point and has the segment's direction, Y, as
  // its normal.
  AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 3, 0)).getPerpPlane(AcGePoint3d(1, 1, 1), across);
  expectPoint(across.pointOnPlane(), AcGePoint3d(1, 1, 1));
  expectVector(across.normal(), AcGeVector3d::kYAxis);
}

// Each curve must report its own type, count as a kind of itself and of its base kinds but not of
// a sibling, and keep its type when copied.
TEST(Geometry, KindsOfCurves) {
  AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  AcGeLine3d line(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
  AcGeCircArc3d arc;
  AcGeEllipArc3d ellipse;
  AcGePolyline3d poly;
  AcGeNurbCurve3d nurbs;
  AcGeCompositeCurve3d composite;
  struct Case {
    const AcGeEntity3d* e;
    AcGe::EntityId type;
    std::vector<AcGe::EntityId> kinds, notKinds;
  } cases[] = {
      {&seg, AcGe::kLineSeg3d, {AcGe::kLinearEnt3d, AcGe::kCurve3d, AcGe::kEntity3d}, {AcGe::kLine3d}},
      {&line, AcGe::kLine3d, {AcGe::kLinearEnt3d, AcGe::kCurve3d}, {AcGe::kLineSeg3d}},
      {&arc, AcGe::kCircArc3d, {AcGe::kCurve3d}, {AcGe::kEllipArc3d, AcGe::kLinearEnt3d}},
      {&ellipse, AcGe::kEllipArc3d, {AcGe::kCurve3d}, {AcGe::kCircArc3d}},
      {&poly, AcGe::kPolyline3d, {AcGe::kSplineEnt3d, AcGe::kCurve3d}, {AcGe::kNurbCurve3d}},
      {&nurbs, AcGe::kNurbCurve3d, {AcGe::kSplineEnt3d, AcGe::kCurve3d}, {AcGe::kPolyline3d}},
      {&composite, AcGe::kCompositeCrv3d, {AcGe::kCurve3d}, {AcGe::kLinearEnt3d}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.e->type(), c.type);
    EXPECT_TRUE(c.e->isKindOf(c.type));
    for (auto k : c.kinds) EXPECT_TRUE(c.e->isKindOf(k)) << k;
    for (auto k : c.notKinds) EXPECT_FALSE(c.e->isKindOf(k)) << k;
    // copy returns a new object, which the unique_ptr deletes at the end of each pass.
    std::unique_ptr<AcGeEntity3d> copy(c.e->copy());
    EXPECT_EQ(copy->type(), c.type);
  }
  // These checks pin the raw enumerator values, so renumbering the enumeration fails here.
  EXPECT_EQ(AcGe::kCircArc3d, 11);
  EXPECT_EQ(AcGe::kEllipArc3d, 17);
  EXPECT_EQ(AcGe::kLineSeg3d, 23);
  EXPECT_EQ(AcGe::kPolyline3d, 40);
  EXPECT_EQ(AcGe::kNurbCurve3d, 42);
  EXPECT_EQ(AcGe::kCompositeCrv3d, 47);
}

TEST(Geometry, CircularArcs) {
  // Through three points: anticlockwise about the normal the points give, from angle 0 at the start.
  AcGeCircArc3d upper(AcGePoint3d(11, 2, 0), AcGePoint3d(1, 12, 0), AcGePoint3d(-9, 2, 0));
  expectPoint(upper.center(), AcGePoint3d(1, 2, 0));
  EXPECT_NEAR(upper.radius(), 10, 1e-9);
  expectVector(upper.normal(), AcGeVector3d::kZAxis);
  EXPECT_NEAR(upper.startAng(), 0, 1e-12);
  EXPECT_NEAR(upper.endAng(), M_PI, 1e-9);
  expectPoint(upper.evalPoint(M_PI / 2), AcGePoint3d(1, 12, 0));
  // With the middle point below the chord the normal flips to -Z, and parameter π/2 still reaches
  // the middle point, now (1,-8,0).
  AcGeCircArc3d lower(AcGePoint3d(11, 2, 0), AcGePoint3d(1, -8, 0), AcGePoint3d(-9, 2, 0));
  expectVector(lower.normal(), -AcGeVector3d::kZAxis);
  expectPoint(lower.evalPoint(M_PI / 2), AcGePoint3d(1, -8, 0));
  // Going from (10,0) through (-10,0) to (0,-10) passes the far side of the circle, so the sweep
  // is 3π/2.
  AcGeCircArc3d threeQuarters(AcGePoint3d(10, 0, 0), AcGePoint3d(-10, 0, 0), AcGePoint3d(0, -10, 0));
  EXPECT_NEAR(threeQuarters.endAng(), 3 * M_PI / 2, 1e-9);

  // Built from centre, normal and radius, the arc is a full circle, and so it is closed.
  AcGeCircArc3d circle(AcGePoint3d(0, 0, 5), AcGeVector3d::kZAxis, 2);
  EXPECT_TRUE(circle.isClosed());
  EXPECT_FALSE(upper.isClosed());
  AcGePlane plane;
  // The plane found is z = 5, so (7,7,5) lies on it.
  ASSERT_TRUE(circle.isPlanar(plane));
  EXPECT_NEAR(plane.distanceTo(AcGePoint3d(7, 7, 5)), 0, 1e-12);
  AcGeLine3d line;
  EXPECT_FALSE(upper.isLinear(line));
}

TEST(Geometry, CompositeCurvesOwnTheirSegments) {
  // The segments run along a line from the origin to (10,0,0), around an arc through (15,5,0) to
  // (10,10,0), and back to the origin, so the composite is closed.
  auto* composite = new AcGeCompositeCurve3d(segments({
      new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)),
      new AcGeCircArc3d(AcGePoint3d(10, 0, 0), AcGePoint3d(15, 5, 0), AcGePoint3d(10, 10, 0)),
      new AcGeLineSeg3d(AcGePoint3d(10, 10, 0), AcGePoint3d(0, 0, 0)),
  }));
  AcGeCompositeCurve3d copy(*composite);
  delete composite;  // the copy holds segments of its own
  AcGeVoidPointerArray list;
  copy.getCurveList(list);
  ASSERT_EQ(list.length(), 3);
  EXPECT_TRUE(static_cast<AcGeCurve3d*>(list[1])->isKindOf(AcGe::kCircArc3d));
  AcGePoint3d s, e;
  ASSERT_TRUE(copy.hasStartPoint(s));
  ASSERT_TRUE(copy.hasEndPoint(e));
  expectPoint(s, AcGePoint3d(0, 0, 0));
  // Each segment takes one unit of the composite parameter; 1.5 is halfway along the arc, whose
  // centre is (10,5,0), which puts it at (15,5,0).
  expectPoint(copy.evalPoint(1.5), AcGePoint3d(15, 5, 0));
  EXPECT_TRUE(copy.isClosed());
  AcGePlane plane;
  ASSERT_TRUE(copy.isPlanar(plane));
  expectVector(plane.normal(), AcGeVector3d::kZAxis);

  // Handing the segments back keeps them; new ones replace the rest.
  list.removeAt(2);
  copy.setCurveList(list);
  EXPECT_EQ(copy.numCurves(), 2);
  EXPECT_FALSE(copy.isClosed());
  AcGeCompositeCurve3d empty;
  // An empty composite reports no start point.
  EXPECT_FALSE(empty.hasStartPoint(s));
}

TEST(Geometry, PlanarAndStraightCurves) {
  struct Case {
    const char* name;
    std::vector<AcGePoint3d> points;
    bool planar, linear;
    // The expected normal is +Z for the clockwise flat case and +Y for the upright one, whose turn
    // would give -Y by the right-hand rule, so the normal checked here does not follow the points'
    // winding.
    AcGeVector3d normal;
  } cases[] = {
      {"straight", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, true, true, {}},
      {"flat, clockwise", {{0, 0, 1}, {0, 5, 1}, {5, 5, 1}}, true, false, AcGeVector3d::kZAxis},
      {"upright", {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, true, false, AcGeVector3d::kYAxis},
      {"twisted", {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {5, 5, 5}}, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcGeVoidPointerArray list;
    // n points make n - 1 segments, which the composite takes over.
    for (size_t i = 0; i + 1 < c.points.size(); ++i) list.append(new AcGeLineSeg3d(c.points[i], c.points[i + 1]));
    AcGeCompositeCurve3d composite(list);
    AcGePoint3dArray pts;
    for (const auto& p : c.points) pts.append(p);
    AcGePolyline3d poly(pts);
    // Both curves are checked through base-class pointers, so it is their overrides of isPlanar
    // and isLinear that are tested.
    for (const AcGeCurve3d* curve : {static_cast<const AcGeCurve3d*>(&composite), (const AcGeCurve3d*)&poly}) {
      AcGePlane plane;
      AcGeLine3d line;
      ASSERT_EQ(curve->isPlanar(plane), c.planar);
      EXPECT_EQ(curve->isLinear(line), c.linear);
      // A curve that is not planar returns no plane worth checking, so the rest of the pass is
      // skipped.
      if (!c.planar) continue;
      for (const auto& p : c.points) EXPECT_NEAR(plane.distanceTo(p), 0, 1e-9);
      if (c.linear)
        for (const auto& p : c.points)
          EXPECT_NEAR(line.pointOnLine().distanceTo(p), (p - line.pointOnLine()).length(), 1e-9);
      else
        expectVector(plane.normal(), c.normal);
    }
  }
}

TEST(Geometry, NurbsCurvesFromFitAndDefinitionData) {
  AcGePoint3dArray fit;
  for (auto p :
       {AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0), AcGePoint3d(7, 3, 0), AcGePoint3d(10, 8, 0), AcGePoint3d(12, 1, 0)})
    fit.append(p);
  for (bool tangents : {false, true}) {
    SCOPED_TRACE(tangents ? "with tangents" : "without tangents");
    AcGeTol tol;
    tol.setEqualPoint(0.01);
    // The tangent form fixes the start direction to Y and the end direction to X, and both flags
    // say the tangents are given.
    AcGeNurbCurve3d curve = tangents
                                ? AcGeNurbCurve3d(fit, AcGeVector3d(0, 1, 0), AcGeVector3d(1, 0, 0), true, true, tol)
                                : AcGeNurbCurve3d(fit, tol);
    ASSERT_TRUE(curve.hasFitData());
    EXPECT_EQ(curve.degree(), 3);
    // A B-spline has as many knots as control points plus its order, which is the degree plus one.
    EXPECT_EQ(curve.numKnots(), curve.numControlPoints() + curve.order());
    AcGePoint3d s, e;
    ASSERT_TRUE(curve.hasStartPoint(s) && curve.hasEndPoint(e));
    expectPoint(s, fit[0]);
    expectPoint(e, fit.last());
    // The curve passes through every fit point.
    for (const AcGePoint3d& p : fit) {
      double nearest = 1e300;
      // The sampling assumes the fitted curve runs over parameters 0..1; the nearest of the 4001
      // samples must lie within the 0.01 fit tolerance.
      for (int k = 0; k <= 4000; ++k) nearest = std::min(nearest, curve.evalPoint(k / 4000.0).distanceTo(p));
      EXPECT_LT(nearest, 0.01);
    }
    if (tangents) {
      // The start tangent is the direction of the first steps along the curve.
      AcGeVector3d first = curve.evalPoint(1e-6) - s;
      // A step of 1e-6 along the curve must head along Y to within 1e-4 of the cosine.
      EXPECT_NEAR(first.normal().dotProduct(AcGeVector3d::kYAxis), 1, 1e-4);
    }
    AcGePoint3dArray gotFit;
    AcGeTol gotTol;
    // The flag is seeded with the opposite of the expected answer, so the check proves that
    // getFitData writes it.
    bool tangentsExist = !tangents;
    AcGeVector3d st, et;
    ASSERT_TRUE(curve.getFitData(gotFit, gotTol, tangentsExist, st, et));
    EXPECT_EQ(gotFit.length(), 5);
    EXPECT_EQ(gotTol.equalPoint(), 0.01);
    EXPECT_EQ(tangentsExist, tangents);
  }

  // By definition: a rational quarter circle.
  double k[] = {0, 0, 0, 1, 1, 1};
  // Clamped knots 0,0,0,1,1,1 with degree 2 and weights 1, √½, 1 make the standard rational
  // quarter of the unit circle, so every point on it lies at distance 1 from the origin.
  AcGePoint3dArray cps;
  cps.append(AcGePoint3d(1, 0, 0));
  cps.append(AcGePoint3d(1, 1, 0));
  cps.append(AcGePoint3d(0, 1, 0));
  AcGeDoubleArray w;
  for (double x : {1.0, std::sqrt(0.5), 1.0}) w.append(x);
  AcGeNurbCurve3d quarter(2, AcGeKnotVector(6, k, 1e-6), cps, w);
  EXPECT_FALSE(quarter.hasFitData());
  EXPECT_TRUE(quarter.isRational());
  EXPECT_NEAR(quarter.evalPoint(0.5).distanceTo(AcGePoint3d::kOrigin), 1, 1e-12);
  EXPECT_EQ(quarter.knots().tolerance(), 1e-6);
  int degree = 0;
  // degree and periodic are seeded with wrong values, so the checks show that getDefinitionData
  // overwrites them.
  bool rational = false, periodic = true;
  AcGeKnotVector knots;
  AcGePoint3dArray gotCps;
  AcGeDoubleArray gotW;
  quarter.getDefinitionData(degree, rational, periodic, knots, gotCps, gotW);
  EXPECT_EQ(degree, 2);
  EXPECT_TRUE(rational);
  EXPECT_FALSE(periodic);
  EXPECT_EQ(knots.length(), 6);
  EXPECT_EQ(knots.multiplicityAt(0), 3);
  EXPECT_EQ(gotCps.length(), 3);
  EXPECT_EQ(gotW.length(), 3);
  EXPECT_FALSE(quarter.isClosed());
}

TEST(Geometry, KnotVectorsCountKnotsWithinTheirTolerance) {
  // By default the tolerance is 1e-9, so 0, 0 and 1e-10 merge into one knot of multiplicity 3,
  // while 0.5 and 0.5 + 1e-7 stay apart. With 1e-6 those two merge, giving multiplicity 2 at index
  // 4. An index past the end gives 0.
  double k[] = {0, 0, 1e-10, 0.5, 0.5 + 1e-7, 1};
  AcGeKnotVector fine(6, k), coarse(6, k, 1e-6);
  EXPECT_EQ(fine.tolerance(), 1e-9);
  EXPECT_EQ(fine.multiplicityAt(0), 3);
  EXPECT_EQ(fine.multiplicityAt(3), 1);
  EXPECT_EQ(coarse.multiplicityAt(4), 2);
  EXPECT_EQ(coarse.multiplicityAt(9), 0);
}

TEST(Geometry, PolylinesInSpace) {
  AcGePoint3dArray pts;
  // The last point repeats the first, which makes the polyline closed; removing it opens the
  // polyline again.
  for (auto p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(4, 0, 3), AcGePoint3d(0, 0, 0)}) pts.append(p);
  AcGePolyline3d poly(pts);
  EXPECT_EQ(poly.numControlPoints(), 4);
  expectPoint(poly.controlPointAt(2), AcGePoint3d(4, 0, 3));
  // Parameter i falls on vertex i, so 1.5 is halfway from (4,0,0) to (4,0,3).
  expectPoint(poly.evalPoint(1.5), AcGePoint3d(4, 0, 1.5));
  EXPECT_TRUE(poly.isClosed());
  pts.removeAt(3);
  EXPECT_FALSE(AcGePolyline3d(pts).isClosed());
}

TEST(Geometry, LightweightPolylineSegments) {
  // (0,0) -> (10,0) line; (10,0) -> (10,10) half circle bulging to +X (anticlockwise); (10,10)
  // -> (0,10) clockwise quarter; (0,10) -> (0,10) repeated vertex; closing segment to (0,0).
  AcDbPolyline pl;
  pl.addVertexAt(0, AcGePoint2d(0, 0));
  // A bulge is the tangent of a quarter of the included angle: 1 gives a half circle,
  // anticlockwise.
  pl.addVertexAt(1, AcGePoint2d(10, 0), 1);
  // -tan(π/8) gives a quarter turn, and the minus sign makes it clockwise.
  pl.addVertexAt(2, AcGePoint2d(10, 10), -std::tan(M_PI / 8));
  pl.addVertexAt(3, AcGePoint2d(0, 10));
  pl.addVertexAt(4, AcGePoint2d(0, 10));
  // The elevation lifts every 3D segment to z = 2.
  pl.setElevation(2);
  const AcDbPolyline::SegType open[] = {AcDbPolyline::kLine, AcDbPolyline::kArc, AcDbPolyline::kArc,
                                        AcDbPolyline::kCoincident, AcDbPolyline::kPoint};
  // Segment 3 joins two equal vertices, so it is coincident; segment 4 of the open polyline is
  // only its last vertex, so it is a point. Index 5 has no vertex and is empty, and closing the
  // polyline turns segment 4 into a line back to vertex 0.
  for (unsigned int i = 0; i < 5; ++i) EXPECT_EQ(pl.segType(i), open[i]) << i;
  EXPECT_EQ(pl.segType(5), AcDbPolyline::kEmpty);
  pl.setClosed(true);
  EXPECT_EQ(pl.segType(4), AcDbPolyline::kLine);

  AcGeLineSeg3d line;
  AcGeCircArc3d arc;
  ASSERT_EQ(pl.getLineSegAt(4, line), Acad::eOk);
  expectPoint(line.startPoint(), AcGePoint3d(0, 10, 2));
  expectPoint(line.endPoint(), AcGePoint3d(0, 0, 2));
  // Asking for the wrong kind of segment gives eNotApplicable, and an index past the end gives
  // eInvalidIndex.
  EXPECT_EQ(pl.getLineSegAt(1, line), Acad::eNotApplicable);
  EXPECT_EQ(pl.getArcSegAt(0, arc), Acad::eNotApplicable);
  EXPECT_EQ(pl.getArcSegAt(9, arc), Acad::eInvalidIndex);
  EXPECT_EQ(pl.getLineSegAt(9, line), Acad::eInvalidIndex);

  ASSERT_EQ(pl.getArcSegAt(1, arc), Acad::eOk);
  // The half circle's centre is the chord's midpoint (10,5), and parameter π/2 reaches the bulge
  // at (15,5).
  expectPoint(arc.center(), AcGePoint3d(10, 5, 2));
  EXPECT_NEAR(arc.radius(), 5, 1e-12);
  expectVector(arc.normal(), AcGeVector3d::kZAxis);
  EXPECT_NEAR(arc.endAng() - arc.startAng(), M_PI, 1e-12);
  expectPoint(arc.startPoint(), AcGePoint3d(10, 0, 2));
  expectPoint(arc.endPoint(), AcGePoint3d(10, 10, 2));
  expectPoint(arc.evalPoint(M_PI / 2), AcGePoint3d(15, 5, 2));

  ASSERT_EQ(pl.getArcSegAt(2, arc), Acad::eOk);
  // A clockwise bulge comes back as an arc with normal -Z.
  expectVector(arc.normal(), -AcGeVector3d::kZAxis);
  EXPECT_NEAR(arc.endAng() - arc.startAng(), M_PI / 2, 1e-12);
  expectPoint(arc.startPoint(), AcGePoint3d(10, 10, 2));
  expectPoint(arc.endPoint(), AcGePoint3d(0, 10, 2));
  // The chord is 10 long and the arc is a quarter circle, so the radius is 5√2 and the centre lies
  // 5 away from the chord's midpoint, on the side away from the bulge.
  expectPoint(arc.center(), AcGePoint3d(5, 15, 2));
  EXPECT_LT(arc.evalPoint(M_PI / 4).y, 10) << "clockwise from right to left: it bulges to -Y";

  AcGePlane plane;
  AcDb::Planarity kind;
  ASSERT_EQ(pl.getPlane(plane, kind), Acad::eOk);
  EXPECT_NEAR(plane.distanceTo(AcGePoint3d(3, 3, 2)), 0, 1e-12);
  // An AcDbArc's plane passes through its centre and has the arc's normal.
  AcDbArc dbArc(AcGePoint3d(1, 1, 1), AcGeVector3d::kXAxis, 2, 0, 1);
  ASSERT_EQ(dbArc.getPlane(plane, kind), Acad::eOk);
  expectVector(plane.normal(), AcGeVector3d::kXAxis);
  expectPoint(plane.pointOnPlane(), AcGePoint3d(1, 1, 1));
}

// The fixture provides the host and the db that the UCS calls work on.
class UcsTest : public CadHostTest {};

TEST_F(UcsTest, CurrentUcsConvertsPointsAndDisplacements) {
  ads_point p = {1, 2, 3}, q;
  ASSERT_TRUE(acdbUcs2Wcs(p, q, false));
  // Until a UCS is set, converting a point returns it unchanged.
  EXPECT_EQ(q[0], 1);  // the world until one is set
  // Origin (10,0,0), X along world Y, Y along world -X.
  AcGeMatrix3d ucs;
  // A UCS point (1,0,0) becomes origin + 1·Y = (10,1,0), while as a displacement it is just
  // (0,1,0). (0,2,5) becomes (10,0,0) + 2·(-X) + 5·Z = (8,0,5), or (-2,0,5) as a displacement.
  ucs.setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
  struct Case {
    AcGePoint3d ucsPoint;
    bool vec;
    AcGePoint3d world;
  } cases[] = {{{1, 0, 0}, false, {10, 1, 0}},
               {{1, 0, 0}, true, {0, 1, 0}},
               {{0, 2, 5}, false, {8, 0, 5}},
               {{0, 2, 5}, true, {-2, 0, 5}}};
  for (const auto& c : cases) {
    ads_point in = {c.ucsPoint.x, c.ucsPoint.y, c.ucsPoint.z}, out, back;
    // The last argument makes the input a displacement, which ignores the UCS origin.
    ASSERT_TRUE(acdbUcs2Wcs(in, out, c.vec));
    expectPoint(AcGePoint3d(out[0], out[1], out[2]), c.world);
    ASSERT_TRUE(acdbWcs2Ucs(out, back, c.vec));
    expectPoint(AcGePoint3d(back[0], back[1], back[2]), c.ucsPoint);
  }
  // The system variables show it and refuse to be set on their own.
  resbuf rb;
  ASSERT_EQ(acedGetVar(L"UCSORG", &rb), RTNORM);
  EXPECT_EQ(rb.resval.rpoint[0], 10);
  // The lower-case name must work like the upper-case ones.
  ASSERT_EQ(acedGetVar(L"ucsxdir", &rb), RTNORM);
  EXPECT_NEAR(rb.resval.rpoint[1], 1, 1e-12);
  ASSERT_EQ(acedGetVar(L"UCSYDIR", &rb), RTNORM);
  EXPECT_NEAR(rb.resval.rpoint[0], -1, 1e-12);
  // The UCS variables are read-only through setvar and return RTERROR.
  EXPECT_EQ(acedSetVar(L"UCSORG", &rb), RTERROR);
  AcGeMatrix3d skew;
  // Axes that are not square to each other are refused with eInvalidInput.
  skew.setCoordSystem(AcGePoint3d(), AcGeVector3d(1, 0, 0), AcGeVector3d(1, 1, 0), AcGeVector3d::kZAxis);
  EXPECT_EQ(acedSetCurrentUCS(skew), Acad::eInvalidInput);
  AcGeMatrix3d now;
  ASSERT_EQ(acedGetCurrentUCS(now), Acad::eOk);
  EXPECT_TRUE(now.isEqualTo(ucs)) << "a refused UCS changes nothing";

  // The drawing keeps its UCS.
  std::string dir = cadtest::tempDir("ucs");
  std::wstring file = cadtest::wide(dir + "/ucs.dxf");
  ASSERT_EQ(db->saveAs(file.c_str()), Acad::eOk);
  // A second database, separate from the fixture's, reads the file, so the values checked come
  // from the saved drawing and not from the current UCS.
  AcDbDatabase other(false);
  ASSERT_EQ(other.readDwgFile(file.c_str()), Acad::eOk);
  expectPoint(other.ucsorg(), AcGePoint3d(10, 0, 0));
  expectVector(other.ucsxdir(), AcGeVector3d::kYAxis);
}
