/*
 * Checks the AcGeUtils geometry helpers case by case: the shared comparison tolerances,
 * anticlockwise angles, parallel and perpendicular tests, in-place turning of vectors, matrices
 * built from an angle and mirror flags, point comparisons and lookups, range, area and triangle
 * tests, planes, and conversion between the current UCS and world coordinates. Most cases sit in
 * tables that a loop walks under SCOPED_TRACE, so a failure names its row. The AcGeUtilsTest
 * fixture saves and restores the library tolerances around each test, because several tests change
 * them and the library keeps them across calls. The last test uses the host fixture because it
 * needs a current UCS.
 */
#include "AcGeUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DwgkitFixture.h"
#include "cad/AcDbUcs.h"

using namespace AcGeUtils;

namespace {
// Short names for the unit axes, used in the case tables below.
const AcGeVector3d vX = AcGeVector3d::kXAxis, vY = AcGeVector3d::kYAxis, vZ = AcGeVector3d::kZAxis;

// Keeps the library's tolerances as they were before the test.
class AcGeUtilsTest : public ::testing::Test {
 protected:
  // Records the point and vector tolerances before the test changes them.
  void SetUp() override {
    m_point = GetPointEQ();
    m_vector = GetVectorEQ();
  }
  // Sets the saved values back, then calls both getters. The shared AcGeTol object takes a set
  // value only when its getter runs (see the first test), so without these calls the next test
  // would find this test's tolerances still in that object.
  void TearDown() override {
    SetPointEQ(m_point);
    SetVectorEQ(m_vector);
    GetPointEQTol();
    GetVectorEQTol();
  }
  // Saved tolerances; they are zero only until SetUp runs.
  double m_point = 0, m_vector = 0;
};
}  // namespace

// Both tolerances start at the host's equalPoint, the vector one included. GetPointEQTol and
// GetVectorEQTol return the same object. A setter only stores a number, and each getter copies
// just its own number into the object, so the point part still reads 0.5 after SetPointEQ(0.75)
// until GetPointEQTol runs.
TEST_F(AcGeUtilsTest, TolerancesStartAtTheHostsPointToleranceAndAreShared) {
  EXPECT_EQ(GetPointEQ(), AcGeContext::gTol.equalPoint());
  EXPECT_EQ(GetVectorEQ(), AcGeContext::gTol.equalPoint()) << "the point value, not equalVector";
  AcGeTol& kept = GetPointEQTol();
  SetPointEQ(0.5);
  SetVectorEQ(0.25);
  EXPECT_EQ(GetPointEQTol().equalPoint(), 0.5);
  EXPECT_EQ(&GetVectorEQTol(), &kept) << "one object for every caller";
  EXPECT_EQ(kept.equalVector(), 0.25);
  EXPECT_EQ(kept.equalPoint(), 0.5) << "the vector call leaves the point part as last set";
  SetPointEQ(0.75);
  EXPECT_EQ(kept.equalPoint(), 0.5) << "until the point call sets it again";
  GetPointEQTol();
  EXPECT_EQ(kept.equalPoint(), 0.75);
  // A negative tolerance of a comparison means the point tolerance.
  EXPECT_TRUE(IsPointEQ(AcGePoint3d(0, 0, 0), AcGePoint3d(0.7, 0, 0), -1));
  // With the point tolerance at 0.75, a distance of 0.7 counts as equal and 0.8 does not.
  EXPECT_FALSE(IsPointEQ(AcGePoint3d(0, 0, 0), AcGePoint3d(0.8, 0, 0), -1));
}

// GetAnticlockwiseAngle turns anticlockwise from the first vector to the second, so the result
// lies in [0, 2π). For example, vY to vX gives 3π/2 rather than −π/2, and vX to vX − vY, a turn of
// −π/4, comes out as 7π/4. Vectors of any length in the same direction give 0.
TEST_F(AcGeUtilsTest, AnticlockwiseAngles) {
  struct Case {
    AcGeVector3d a, b;
    double angle;
  } cases[] = {
      {vX, vY, M_PI / 2},
      {vY, vX, 3 * M_PI / 2},
      {vX, -vX, M_PI},
      {vX, vX * 2, 0},
      {vX, vX - vY, 7 * M_PI / 4},
      {-vY, vX, M_PI / 2},
      // Normals across vZ are turned to +vY, then to +vX.
      {vX, vZ, 3 * M_PI / 2},
      {vZ, vX, M_PI / 2},
      {vY, vZ, M_PI / 2},
      {vZ, vY, 3 * M_PI / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") to (" << c.b.x << "," << c.b.y
                                    << "," << c.b.z << ")");
    double a = GetAnticlockwiseAngle(c.a, c.b);
    EXPECT_NEAR(a, c.angle, 1e-12);
    // Every row also checks the range, so a result of 2π for parallel vectors would fail here.
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 2 * M_PI);
  }
}

// Each row gives a tolerance and the three expected answers, and IsParallelOr180Turn must equal
// their OR. The tilted (1, 1e-3, 0) is not parallel within 1e-6 but is parallel within 1e-2, with
// either sign of the tilt. Two zero vectors count as parallel, though not as opposite or
// perpendicular. vY and (0, −3, 0) count as opposite despite their lengths.
TEST_F(AcGeUtilsTest, ParallelOppositeAndPerpendicular) {
  struct Case {
    AcGeVector3d a, b;
    double tol;
    bool parallel, turn180, perpendicular;
  } cases[] = {
      {vX, vX * 2, 1e-6, true, false, false},
      {vX, -vX, 1e-6, false, true, false},
      {vX, vY, 1e-6, false, false, true},
      {vX, AcGeVector3d(1, 1e-3, 0), 1e-6, false, false, false},
      {vX, AcGeVector3d(1, 1e-3, 0), 1e-2, true, false, false},
      {vX, AcGeVector3d(1, -1e-3, 0), 1e-2, true, false, false},
      {AcGeVector3d(), AcGeVector3d(), 1e-6, true, false, false},
      {vY, AcGeVector3d(0, -3, 0), 1e-6, false, true, false},
      {vZ, -vZ, 1e-6, false, true, false},
      {vX + vY, vZ, 1e-6, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") and (" << c.b.x << ","
                                    << c.b.y << "," << c.b.z << ") within " << c.tol);
    EXPECT_EQ(IsParallelTo(c.a, c.b, c.tol), c.parallel);
    EXPECT_EQ(Is180Turn(c.a, c.b, c.tol), c.turn180);
    EXPECT_EQ(IsParallelOr180Turn(c.a, c.b, c.tol), c.parallel || c.turn180);
    EXPECT_EQ(IsPerpendicularTo(c.a, c.b, c.tol), c.perpendicular);
  }
}

// Both helpers change the vector in place and return a reference to that same object. Every
// expected result of the X helper has a positive x, got by negating where needed: −vX becomes vX
// and −vX + vY becomes vX − vY. The Y column gives the other helper's expected result row by row.
TEST_F(AcGeUtilsTest, VectorsTurnedTowardsTheAxes) {
  struct Case {
    AcGeVector3d v, xPlus, yPlus;
  } cases[] = {
      {-vX, vX, -vX},
      {vX + vY, vX + vY, -(vX + vY)},
      {-vX - vY, vX + vY, -vX - vY},
      {-vX + vY, vX - vY, -vX + vY},
      {vX - vY, vX - vY, vX - vY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y);
    AcGeVector3d a = c.v, b = c.v;
    EXPECT_EQ(&GetXAxisPlusVector3d(a), &a);
    EXPECT_TRUE(a.isEqualTo(c.xPlus));
    EXPECT_EQ(&GetYAxisPlusVector3d(b), &b);
    EXPECT_TRUE(b.isEqualTo(c.yPlus));
  }
}

// CalcMatrixByParam takes a rotation angle, the two mirror flags and an origin. With no angle and
// the ZX mirror, (0, 1, 0) goes to y = −1. A quarter turn placed at (5, 6, 0) sends (1, 0, 3) to
// (0, 1, 3) and then to (5, 7, 3).
TEST_F(AcGeUtilsTest, MatricesFromParametersAndMirrors) {
  AcGeMatrix3d m;
  CalcMatrixByParam(0, true, false, AcGePoint3d::kOrigin, m);
  AcGePoint3d p = m * AcGePoint3d(0, 1, 0);
  EXPECT_NEAR(p.y, -1, 1e-12);
  EXPECT_TRUE(IsMirrorMatrix(m, -1));
  CalcMatrixByParam(M_PI / 2, false, false, AcGePoint3d(5, 6, 0), m);
  p = m * AcGePoint3d(1, 0, 3);
  EXPECT_NEAR(p.x, 5, 1e-12);
  EXPECT_NEAR(p.y, 7, 1e-12);
  EXPECT_NEAR(p.z, 3, 1e-12) << "Z stays world Z";
  // A single mirror is a reflection whatever the angle; both mirrors are a half turn.
  for (double angle : {0.0, 0.3, M_PI / 2, 2.0, M_PI, 4.0, 3 * M_PI / 2, 6.0, -1.0})
    for (int zx = 0; zx < 2; ++zx)
      for (int yz = 0; yz < 2; ++yz) {
        SCOPED_TRACE(testing::Message() << "angle " << angle << " ZX " << zx << " YZ " << yz);
        CalcMatrixByParam(angle, zx, yz, AcGePoint3d(3, -2, 0), m);
        // The int loop counters serve as the flags, and zx != yz is true exactly when one mirror
        // is on. That case must give a reflection with a negative determinant at every angle.
        EXPECT_EQ(IsMirrorMatrix(m, 1e-9), zx != yz);
        EXPECT_EQ(m.det() < 0, zx != yz);
      }
}

// IsPointEQ is expected to be strict. At a distance equal to the tolerance (0.1 along Z) the
// points differ, and a tolerance of 0 makes even identical points differ. With −1 the point
// tolerance applies, which these rows expect to lie between 1e-11 and 1e-9. The array and 2D
// overloads must agree with the 3D one. The 2D checks run only on rows with no Z move, since Z is
// dropped there.
TEST_F(AcGeUtilsTest, PointsEqualWithinATolerance) {
  AcGePoint3d p(1, 2, 3);
  struct Case {
    AcGeVector3d move;
    double tol;
    bool equal;
  } cases[] = {
      {{0.05, 0, 0}, 0.1, true}, {{0.2, 0, 0}, 0.1, false}, {{0, 0, 0.1}, 0.1, false},
      {{0, 0, 0}, 0, false},     {{0, 0, 1e-11}, -1, true}, {{0, 0, 1e-9}, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.z << " within " << c.tol);
    AcGePoint3d q = p + c.move;
    EXPECT_EQ(IsPointEQ(p, q, c.tol), c.equal);
    double a[3] = {p.x, p.y, p.z}, b[3] = {q.x, q.y, q.z};
    EXPECT_EQ(IsPointEQ(a, b, c.tol), c.equal);
    if (c.move.z == 0) {
      EXPECT_EQ(IsPointEQ(AcGePoint2d(p.x, p.y), AcGePoint2d(q.x, q.y), c.tol), c.equal);
      EXPECT_EQ(IsPoint2dEQ(a, b, c.tol), c.equal);
    }
  }
  // Null arrays are never equal, whatever the tolerance.
  EXPECT_FALSE(IsPointEQ(static_cast<const double*>(nullptr), static_cast<const double*>(nullptr), 1));

  AcGePoint3dArray pts;
  // An empty array holds no point.
  EXPECT_FALSE(IsPtInArray(p, pts, 1));
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 2, 3.05));
  EXPECT_TRUE(IsPtInArray(p, pts, 0.1));
  EXPECT_TRUE(IsInPtArray(p, pts, 0.1));
  EXPECT_FALSE(IsPtInArray(p, pts, 0.01));
  // Found by the distance of the projections into the plane, the tolerance included.
  pts.append(AcGePoint3d(1, 2, 90));
  // Projected into XY, (1, 2, 0) and (1, 2, 3.05) coincide, so index 1 is found though the points
  // are 3.05 apart.
  EXPECT_EQ(FindPointIndex(AcGePoint3d(1, 2, 0), pts, 0.05, AcGePlane::kXYPlane), 1);
  // In YZ the nearest projection is (0, 0) of index 0, which is 2 away, far beyond 0.01.
  EXPECT_EQ(FindPointIndex(AcGePoint3d(1, 2, 0), pts, 0.01, AcGePlane::kYZPlane), -1);
  // (8, 2, 90) projects exactly onto index 2, and a zero tolerance still finds it, unlike
  // IsPointEQ above.
  EXPECT_EQ(FindPointIndex(AcGePoint3d(8, 2, 90), pts, 0, AcGePlane::kYZPlane), 2);
  // (2, 2) lies exactly 1.0 from the projections of indexes 1 and 2, and the lower index is
  // returned.
  EXPECT_EQ(FindPointIndex(AcGePoint3d(2, 2, 0), pts, 1.0, AcGePlane::kXYPlane), 1) << "at most, not below";
}

// The rows expect IsInRange to accept a range whose XY corners lie within the rectangle of p1 and
// p2 widened by a margin just under 1, in whichever order p1 and p2 come. So 10.5 and −0.99 pass
// while 12 and −1 fail. Z plays no part, as the row from −50 to 50 shows.
TEST_F(AcGeUtilsTest, BoxesWithinARange) {
  struct Case {
    AcGePoint3d p1, p2, lo, hi;
    bool inside;
  } cases[] = {
      {{0, 0, 0}, {10, 10, 0}, {0.5, 0.5, 0}, {10.5, 9, 0}, true},
      {{0, 0, 0}, {10, 10, 0}, {0.5, 0.5, 0}, {12, 9, 0}, false},
      {{10, 10, 0}, {0, 0, 0}, {2, 2, 0}, {8, 8, 0}, true},
      {{10, 0, 0}, {0, 10, 0}, {2, 2, -50}, {8, 8, 50}, true},
      {{0, 0, 0}, {10, 10, 0}, {-0.99, 0, 0}, {5, 5, 0}, true},
      {{0, 0, 0}, {10, 10, 0}, {-1, 0, 0}, {5, 5, 0}, false},
      {{0, 0, 0}, {10, 10, 0}, {2, 11.5, 0}, {5, 12, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo.x << "," << c.lo.y << " to " << c.hi.x << "," << c.hi.y);
    EXPECT_EQ(IsInRange(c.p1, c.p2, AcDbExtents(c.lo, c.hi)), c.inside);
  }
}

// CalcArea is expected to give the unsigned area of the points projected into XY. Both windings of
// the square give 100. The raised triangle projects to (1,1), (5,1), (1,4), which gives 4 × 3 / 2
// = 6 whatever its Z. The L shape is 4 × 1 + 1 × 2 = 6, and fewer than three points give 0.
TEST_F(AcGeUtilsTest, AreasAndTriangles) {
  auto poly = [](std::initializer_list<AcGePoint3d> pts) {
    AcGePoint3dArray a;
    for (const auto& p : pts) a.append(p);
    return a;
  };
  struct Case {
    const char* name;
    AcGePoint3dArray pts;
    double area;
  } cases[] = {
      {"square", poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 100},
      {"square clockwise", poly({{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}), 100},
      {"triangle off the ground", poly({{1, 1, 5}, {5, 1, -3}, {1, 4, 8}}), 6},
      {"L shape", poly({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}), 6},
      {"two points", poly({{0, 0, 0}, {5, 5, 0}}), 0},
      {"none", poly({}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CalcArea(c.pts), c.area, 1e-12);
  }
  // The three-point overload gets the same 4 by 3 right triangle.
  EXPECT_NEAR(CalcArea(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 3, 0)), 6, 1e-12);

  AcGePoint3d a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
  struct In {
    AcGePoint3d p;
    double tol;
    bool inside;
  } ins[] = {{a, 1e-9, true},          {b, 1e-9, true},         {{5, 5, 0}, 1e-9, true},
             {{2, 2, 0}, 1e-9, true},  {{5, 0, 7}, 1e-9, true}, {{20, 20, 0}, 1e-9, false},
             {{6, 6, 0}, 1e-9, false}, {{6, 6, 0}, 21, true}};
  // Vertices count as inside, and so does (5, 5) on the hypotenuse. Z is ignored for (5, 0, 7).
  // (6, 6), just past the hypotenuse, is outside at 1e-9 but taken in with a tolerance of 21.
  for (const auto& i : ins) {
    SCOPED_TRACE(testing::Message() << i.p.x << "," << i.p.y);
    EXPECT_EQ(PtInTriangle(i.p, a, b, c, i.tol), i.inside);
  }
}

// GetPlane builds the plane through (1, 1, 0) with its first axis towards (5, 1, 0) and its second
// along vZ, so the normal is vX × vZ = −vY. PlaneDist measures the two points after projecting
// them into that plane: (0, 1, 0) and (3, 1, 4) are 5 apart.
TEST_F(AcGeUtilsTest, Planes) {
  AcGePlane plane;
  ASSERT_TRUE(GetPlane(AcGePoint3d(1, 1, 0), AcGePoint3d(5, 1, 0), vZ, plane));
  AcGePoint3d o;
  AcGeVector3d u, w;
  plane.get(o, u, w);
  EXPECT_TRUE(o.isEqualTo(AcGePoint3d(1, 1, 0)));
  EXPECT_TRUE(u.isEqualTo(vX));
  EXPECT_TRUE(w.isEqualTo(vZ));
  EXPECT_TRUE(plane.normal().isEqualTo(-vY));
  EXPECT_NEAR(PlaneDist(AcGePoint3d(0, 7, 0), AcGePoint3d(3, -2, 4), plane), 5, 1e-12);

  AcGePlane moved;
  // GetParallelPlane keeps both axes and moves only the origin.
  ASSERT_TRUE(GetParallelPlane(plane, AcGePoint3d(0, 9, 0), moved));
  AcGeVector3d mu, mw;
  moved.get(o, mu, mw);
  EXPECT_TRUE(o.isEqualTo(AcGePoint3d(0, 9, 0)));
  EXPECT_TRUE(mu.isEqualTo(u) && mw.isEqualTo(w));

  struct Pair {
    const char* name;
    AcGePlane a, b;
    bool coplanar;
  } pairs[] = {
      {"same plane, other origin", AcGePlane(AcGePoint3d(0, 0, 2), vZ), AcGePlane(AcGePoint3d(7, -3, 2), vZ), true},
      {"raised", AcGePlane(AcGePoint3d(0, 0, 2), vZ), AcGePlane(AcGePoint3d(0, 0, 2.5), vZ), false},
      {"facing the other way", AcGePlane(AcGePoint3d(0, 0, 2), vZ), AcGePlane(AcGePoint3d(0, 0, 2), -vZ), false},
      {"tilted", AcGePlane(AcGePoint3d(0, 0, 0), vZ), AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 1)), false},
      {"upright", AcGePlane(AcGePoint3d(4, 0, 0), vX), AcGePlane(AcGePoint3d(4, 9, 9), vX), true},
  };
  // The origin may move within the plane, but a flipped normal, a raise or a tilt makes two planes
  // not coplanar.
  for (const auto& c : pairs) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsCoplanarTo(c.a, c.b), c.coplanar);
  }

  struct OnPlane {
    AcGeVector3d v;
    bool on;
  } ons[] = {{vX, true}, {-vX, true}, {vZ, true}, {vX + vZ * 3, true}, {vY, false}, {vX + vY, false}};
  // IsOnPlane asks whether a direction lies in the plane. Anything spanned by vX and vZ does, in
  // either sign, and any part along vY keeps it out.
  for (const auto& c : ons) {
    SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z);
    EXPECT_EQ(IsOnPlane(c.v, plane), c.on);
  }
}

// Uses the host fixture, because the conversion reads the drawing's current UCS.
class AcGeUtilsHostTest : public DwgkitTest {};

// The UCS has its X axis along vY, its Y axis along −vX and its origin at (100, 50, 0). So (3, 4,
// 5) maps to (100 − 4, 50 + 3, 5) = (96, 53, 5). As a displacement the origin is not added, giving
// (−4, 3, 5), and WcsToUcs undoes both.
TEST_F(AcGeUtilsHostTest, UserCoordinatesToWorldAndBack) {
  AcGePoint3d p(3, 4, 5);
  EXPECT_TRUE(UcsToWcs(p).isEqualTo(p)) << "the world until a UCS is set";
  // Turned a quarter about vZ, at (100, 50, 0).
  AcGeMatrix3d ucs;
  ucs.setCoordSystem(AcGePoint3d(100, 50, 0), vY, -vX, vZ);
  ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
  EXPECT_TRUE(UcsToWcs(p).isEqualTo(AcGePoint3d(96, 53, 5)));
  EXPECT_TRUE(UcsToWcs(p, true).isEqualTo(AcGePoint3d(-4, 3, 5))) << "a displacement is not shifted";
  EXPECT_TRUE(WcsToUcs(AcGePoint3d(96, 53, 5)).isEqualTo(p));
  EXPECT_TRUE(WcsToUcs(AcGePoint3d(-4, 3, 5), true).isEqualTo(p));
}
