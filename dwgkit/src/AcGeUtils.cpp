/*
 * Geometry helpers for a CAD host: tolerances held in file-level globals, point and vector
 * equality, angle and parallel tests, plane relations, user and world coordinate conversion, and
 * polygon areas. A negative tol argument falls back to the module point tolerance through
 * pointTolOr. GetPointEQTol and GetVectorEQTol both fill and return one shared AcGeTol, so each
 * call changes what an earlier returned reference holds. The vector tests are built on
 * GetAnticlockwiseAngle, and PtInTriangle is built on the shoelace area in CalcArea.
 */
#include "AcGeUtils.h"

#include <cmath>

#include "MathUtils.h"
#include "cad/AcEd.h"
#include "cad/AcGeLine3d.h"
#include "cad/AcDbUcs.h"

namespace {
// Taken from the host when the library is loaded (the host's tolerance is constant-initialised,
// so it is there whatever order the libraries start in). Both start at the point tolerance.
double g_pointTol = AcGeContext::gTol.equalPoint();
double g_vectorTol = AcGeContext::gTol.equalPoint();
// Shared by both tolerance getters; GetPointEQTol updates only its point part and GetVectorEQTol
// only its vector part.
AcGeTol g_sharedTol;

// Only a negative value selects the default; 0 is kept, and since the comparisons use strict
// less-than, IsPointEQ with tol 0 never reports equal.
double pointTolOr(double tol) { return tol < 0 ? g_pointTol : tol; }
}  // namespace

namespace AcGeUtils {

// ---- tolerances
void SetPointEQ(double tol) { g_pointTol = tol; }
double GetPointEQ() { return g_pointTol; }
void SetVectorEQ(double tol) { g_vectorTol = tol; }
double GetVectorEQ() { return g_vectorTol; }

// Returns the same object as GetVectorEQTol, so a caller holding this reference sees any vector
// tolerance set since.
AcGeTol& GetPointEQTol() {
  g_sharedTol.setEqualPoint(g_pointTol);
  return g_sharedTol;
}

AcGeTol& GetVectorEQTol() {
  g_sharedTol.setEqualVector(g_vectorTol);
  return g_sharedTol;
}

// ---- points and vectors
AcGeVector3d& GetXAxisPlusVector3d(AcGeVector3d& v) {
  // angleTo with the Z reference gives 0 to 2 pi counterclockwise from X; vectors strictly left of
  // the Y axis are reversed, e.g. (-1,1,0) at 3 pi/4 becomes (1,-1,0), while (0,-1,0) at exactly 3
  // pi/2 is kept.
  double a = v.angleTo(AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  if (a > M_PI / 2 && a < 3 * M_PI / 2) v = -v;
  return v;
}

AcGeVector3d& GetYAxisPlusVector3d(AcGeVector3d& v) {
  // Only fourth-quadrant vectors are reversed, e.g. (1,-1,0) at 7 pi/4 becomes (-1,1,0); a
  // third-quadrant vector such as (-1,-1,0) is returned unchanged.
  double a = v.angleTo(AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  if (a > 3 * M_PI / 2 && a < 2 * M_PI) v = -v;
  return v;
}

double GetAnticlockwiseAngle(const AcGeVector3d& va, const AcGeVector3d& vb) {
  // The cross product serves as the rotation axis, turned to face +Z, or +Y when it has no Z part,
  // or +X after that, so the angle reads counterclockwise from that axis in the range 0 to 2 pi.
  AcGeVector3d n = va.crossProduct(vb);
  double d = n.dotProduct(AcGeVector3d::kZAxis);
  if (MathUtils::IsZero(d)) d = n.dotProduct(AcGeVector3d::kYAxis);
  if (MathUtils::IsZero(d)) d = n.dotProduct(AcGeVector3d::kXAxis);
  // Example: va=(0,1,0), vb=(1,0,0) gives n=(0,0,-1), which is flipped to +Z, so the result is 3
  // pi/2 rather than pi/2.
  if (MathUtils::IsZero(d) || d < 0) n = -n;
  return va.angleTo(vb, n);
}

AcGePoint3d& GetMidPoint(const AcGePoint3d& p1, const AcGePoint3d& p2, AcGePoint3d& mid) {
  mid = AcGePoint3d((p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5, (p1.z + p2.z) * 0.5);
  return mid;
}

AcGePoint3d GetMidPoint(const AcGePoint3d& p1, const AcGePoint3d& p2) {
  AcGePoint3d mid;
  return GetMidPoint(p1, p2, mid);
}

// Changes p in place and returns that same point.
AcGePoint3d& MovePoint(const AcGeVector3d& v, AcGePoint3d& p) { return p.transformBy(AcGeMatrix3d::translation(v)); }

void TransformPoint3dArray(const AcGeMatrix3d& m, AcGePoint3dArray& points) {
  for (AcGePoint3d& p : points) p.transformBy(m);
}

// The X and Y axes are turned about Z by angle, then mirrored across ZX (negating Y parts) and/or
// YZ (negating X parts), and placed at base with Z unchanged; angle 0 with mirrorZX gives
// x=(1,0,0), y=(0,-1,0).
void CalcMatrixByParam(double angle, bool mirrorZX, bool mirrorYZ, const AcGePoint3d& base, AcGeMatrix3d& m) {
  AcGeVector3d x = AcGeVector3d::kXAxis.rotateBy(angle, AcGeVector3d::kZAxis);
  AcGeVector3d y = AcGeVector3d::kYAxis.rotateBy(angle, AcGeVector3d::kZAxis);
  if (mirrorZX) {
    AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane::kZXPlane);
    x.transformBy(mirror);
    y.transformBy(mirror);
  }
  if (mirrorYZ) {
    AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane::kYZPlane);
    x.transformBy(mirror);
    y.transformBy(mirror);
  }
  m.setCoordSystem(base, x, y, AcGeVector3d::kZAxis);
}

bool IsMirrorMatrix(const AcGeMatrix3d& m, double tol) {
  // Maps the origin and two points 1000 along X and Y, then measures in the XY plane the turn from
  // the mapped X direction to the mapped Y direction; a mirror leaves Y a quarter turn clockwise,
  // i.e. 3 pi/2; tol is compared against radians.
  AcGePoint3d o = m * AcGePoint3d(0, 0, 0), x = m * AcGePoint3d(1000, 0, 0), y = m * AcGePoint3d(0, 1000, 0);
  ads_point ao = {o.x, o.y, o.z}, ax = {x.x, x.y, x.z}, ay = {y.x, y.y, y.z};
  double a = MathUtils::TransAngleIn2PI(acutAngle(ao, ay) - acutAngle(ao, ax));
  // The difference of two directions lies in (-2 pi, 2 pi): a quarter turn clockwise is -pi/2
  // as well as 3 pi/2.
  if (a < 0) a += 2 * M_PI;
  return std::fabs(a - 3 * M_PI / 2) < pointTolOr(tol);
}

bool IsPointEQ(const AcGePoint3d& p1, const AcGePoint3d& p2, double tol) { return p1.distanceTo(p2) < pointTolOr(tol); }

bool IsPointEQ(const AcGePoint2d& p1, const AcGePoint2d& p2, double tol) { return p1.distanceTo(p2) < pointTolOr(tol); }

// A null array on either side compares unequal, even when both are null.
bool IsPointEQ(const double p1[3], const double p2[3], double tol) {
  if (!p1 || !p2) return false;
  return IsPointEQ(AcGePoint3d(p1[0], p1[1], p1[2]), AcGePoint3d(p2[0], p2[1], p2[2]), tol);
}

bool IsPoint2dEQ(const double p1[2], const double p2[2], double tol) {
  if (!p1 || !p2) return false;
  return IsPointEQ(AcGePoint2d(p1[0], p1[1]), AcGePoint2d(p2[0], p2[1]), tol);
}

bool IsPtInArray(const AcGePoint3d& p, const AcGePoint3dArray& points, double tol) {
  for (const AcGePoint3d& q : points)
    if (IsPointEQ(p, q, tol)) return true;
  return false;
}

bool IsInPtArray(const AcGePoint3d& p, const AcGePoint3dArray& points, double tol) {
  return IsPtInArray(p, points, tol);
}

// Compares in the plane's own 2D coordinates, so points differing only along the normal match;
// returns the first match or -1, and accepts a distance equal to tol.
int FindPointIndex(const AcGePoint3d& p, const AcGePoint3dArray& points, double tol, const AcGePlane& plane) {
  tol = pointTolOr(tol);
  for (int i = 0; i < points.length(); ++i)
    if (PlaneDist(points[i], p, plane) <= tol) return i;
  return -1;
}

bool IsInRange(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcDbExtents& box) {
  // True when the segment's X and Y spans, taken in either order, cover the box; le treats values
  // within 1.0 as equal and Z is ignored, e.g. p1=(0,0), p2=(10,10) covers a box reaching x 10.8.
  auto le = [](double a, double b) { return a < b || MathUtils::IsDoubleEQ(a, b, 1.0); };
  const AcGePoint3d &lo = box.minPoint(), &hi = box.maxPoint();
  bool x = (le(p1.x, lo.x) && le(hi.x, p2.x)) || (le(p2.x, lo.x) && le(hi.x, p1.x));
  bool y = (le(p1.y, lo.y) && le(hi.y, p2.y)) || (le(p2.y, lo.y) && le(hi.y, p1.y));
  return x && y;
}

AcGePoint3d UcsToWcs(const AcGePoint3d& p, bool displacement) {
  ads_point in = {p.x, p.y, p.z}, out = {p.x, p.y, p.z};
  acdbUcs2Wcs(in, out, displacement);
  return AcGePoint3d(out[0], out[1], out[2]);
}

AcGePoint3d WcsToUcs(const AcGePoint3d& p, bool displacement) {
  ads_point in = {p.x, p.y, p.z}, out = {p.x, p.y, p.z};
  acdbWcs2Ucs(in, out, displacement);
  return AcGePoint3d(out[0], out[1], out[2]);
}

// ---- vector relations
bool Is180Turn(const AcGeVector3d& va, const AcGeVector3d& vb, double tol) {
  return std::fabs(GetAnticlockwiseAngle(va, vb) - M_PI) < tol;
}

bool IsParallelTo(const AcGeVector3d& va, const AcGeVector3d& vb, double tol) {
  // Two zero vectors count as parallel; otherwise an angle near 0 or near 2 pi counts, since the
  // angle wraps at 2 pi.
  if (va.isZeroLength(AcGeContext::gTol) && vb.isZeroLength(AcGeContext::gTol)) return true;
  double a = GetAnticlockwiseAngle(va, vb);
  return std::fabs(a - 2 * M_PI) < tol || std::fabs(a) < tol;
}

bool IsParallelOr180Turn(const AcGeVector3d& va, const AcGeVector3d& vb, double tol) {
  return Is180Turn(va, vb, tol) || IsParallelTo(va, vb, tol);
}

bool IsPerpendicularTo(const AcGeVector3d& va, const AcGeVector3d& vb, double tol) {
  // Without a reference vector angleTo gives 0 to pi, so either perpendicular direction passes.
  return std::fabs(va.angleTo(vb) - M_PI / 2) < tol;
}

// ---- planes
bool GetPlane(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGeVector3d& v, AcGePlane& plane) {
  // The plane passes through p2, p1 and a point 1000 along v from p1; the result is always true.
  plane.set(p2, p1, p1 + v * 1000);
  return true;
}

bool GetParallelPlane(const AcGePlane& plane, const AcGePoint3d& point, AcGePlane& out) {
  AcGePoint3d origin;
  AcGeVector3d u, w;
  // Keeps the plane's axes and moves its origin to point; the result is always true.
  plane.get(origin, u, w);
  out.set(point, u, w);
  return true;
}

bool IsCoplanarTo(const AcGePlane& a, const AcGePlane& b) {
  // Parallel planes are the same plane when a line through the world origin along a's normal meets
  // both at one point.
  if (!IsParallelTo(a.normal(), b.normal(), g_vectorTol)) return false;
  AcGeLine3d line(AcGePoint3d::kOrigin, a.normal());
  AcGePoint3d pa, pb;
  a.intersectWith(line, pa, AcGeContext::gTol);
  b.intersectWith(line, pb, AcGeContext::gTol);
  return pa.isEqualTo(pb, AcGeContext::gTol);
}

bool IsOnPlane(const AcGeVector3d& v, const AcGePlane& plane) {
  AcGePoint3d origin;
  AcGeVector3d u, w;
  plane.get(origin, u, w);
  // For a non-zero v in the plane, v crossed with an in-plane axis lies along the normal; the
  // other axis is used when v lies along the first.
  AcGeVector3d c = v.crossProduct(u);
  if (MathUtils::IsZero(c.length())) c = v.crossProduct(w);
  AcGeVector3d n = plane.normal();
  return std::fabs(GetAnticlockwiseAngle(c, n) - M_PI) < g_vectorTol || IsParallelTo(c, n, g_vectorTol);
}

double PlaneDist(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePlane& plane) {
  // Both points are projected into the plane's 2D coordinates, so the distance ignores any offset
  // along the normal.
  return p1.convert2d(plane).distanceTo(p2.convert2d(plane));
}

// ---- areas
double CalcArea(const AcGePoint3dArray& points) {
  // Shoelace form using XY only: half the absolute sum of y_i times (x_prev minus x_next), with
  // fewer than 3 points giving 0; for (0,0),(4,0),(0,3) only the last term, (4-0)*3=12, is
  // non-zero, giving area 6.
  int n = points.length();
  if (n < 3) return 0;
  auto term = [&](int i) {
    const AcGePoint3d &prev = points[(i + n - 1) % n], &next = points[(i + 1) % n];
    return (prev.x - next.x) * points[i].y;
  };
  double sum = term(n - 1) + term(0);
  for (int i = 1; i <= n - 2; ++i) sum += term(i);
  return std::fabs(sum * 0.5);
}

double CalcArea(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
  AcGePoint3dArray points;
  points.append(a);
  points.append(b);
  points.append(c);
  return CalcArea(points);
}

// A point inside or on the triangle splits it into three parts whose areas sum to the whole;
// outside, the sum is larger; XY only.
bool PtInTriangle(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, double tol) {
  double whole = CalcArea(a, b, c);
  double parts = CalcArea(p, c, a) + CalcArea(p, b, c) + CalcArea(p, a, b);
  return MathUtils::IsDoubleEQ(whole, parts, tol);
}

}  // namespace AcGeUtils
