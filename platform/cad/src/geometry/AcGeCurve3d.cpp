/*
 * Default curve queries built on a curve's interval and its span points. Start and end come from
 * evaluating the interval's bounds, and isClosed compares them. isPlanar and isLinear sort the
 * points spanPoints gives into a point, a line, a plane or space, within the tolerance's
 * equalPoint.
 */
#include "cad/AcGeCurve3d.h"

#include "cad/AcGeLine3d.h"

namespace {
// The normal turned to +Z, or +Y when it lies across Z, or +X.
AcGeVector3d upward(AcGeVector3d n) {
  const double eps = 1e-12;
  // The first of z, y, x whose size passes 1e-12 is made positive, so opposite normals found from
  // the same points come out alike.
  double d = std::fabs(n.z) > eps ? n.z : (std::fabs(n.y) > eps ? n.y : n.x);
  return d < 0 ? -n : n;
}

// The span of the points: none (all in one place), a line, or a plane (with its normal).
enum class Span { Point, Line, Plane, Space };
Span spanOf(const AcGePoint3dArray& pts, const AcGeTol& t, AcGePoint3d& origin, AcGeVector3d& along,
            AcGeVector3d& normal) {
  // An empty array counts as a Point and leaves origin as it was passed.
  if (pts.isEmpty()) return Span::Point;
  origin = pts[0];
  // along ends up as the direction to the point farthest from the first; if every point is within
  // equalPoint of the first, the span is a Point.
  double far = 0;
  for (const AcGePoint3d& p : pts)
    if (p.distanceTo(origin) > far) {
      far = p.distanceTo(origin);
      along = p - origin;
    }
  if (far <= t.equalPoint()) return Span::Point;
  along = along.normal();
  double off = 0;
  AcGeVector3d across;
  for (const AcGePoint3d& p : pts) {
    // along is unit length, so the length of this cross product is the point's distance from the
    // line.
    AcGeVector3d c = along.crossProduct(p - origin);
    if (c.length() > off) {
      off = c.length();
      across = c;
    }
  }
  if (off <= t.equalPoint()) return Span::Line;
  normal = upward(across.normal());
  // A point off the plane by more than equalPoint makes it Space; (0,0,0), (2,0,0) and (1,1,0)
  // give the normal +Z and a Plane.
  for (const AcGePoint3d& p : pts)
    if (std::fabs((p - origin).dotProduct(normal)) > t.equalPoint()) return Span::Space;
  return Span::Plane;
}
}  // namespace

bool AcGeCurve3d::hasStartPoint(AcGePoint3d& point) const {
  AcGeInterval r;
  getInterval(r);
  if (!r.isBoundedBelow()) return false;
  point = evalPoint(r.lowerBound());
  return true;
}

bool AcGeCurve3d::hasEndPoint(AcGePoint3d& point) const {
  AcGeInterval r;
  getInterval(r);
  if (!r.isBoundedAbove()) return false;
  point = evalPoint(r.upperBound());
  return true;
}

bool AcGeCurve3d::isClosed(const AcGeTol& t) const {
  AcGePoint3d s, e;
  return hasStartPoint(s) && hasEndPoint(e) && s.isEqualTo(e, t);
}

bool AcGeCurve3d::isPlanar(AcGePlane& plane, const AcGeTol& t) const {
  AcGePoint3dArray pts;
  spanPoints(pts);
  AcGePoint3d o;
  AcGeVector3d along, normal;
  switch (spanOf(pts, t, o, along, normal)) {
    case Span::Point:
      plane.set(o, AcGeVector3d::kZAxis);
      return true;
    case Span::Line:
      // A line lies in many planes; the one chosen contains it, with a normal across it.
      plane.set(o, upward(along.perpVector()));
      return true;
    case Span::Plane:
      plane.set(o, normal);
      return true;
    default:
      return false;
  }
}

bool AcGeCurve3d::isLinear(AcGeLine3d& line, const AcGeTol& t) const {
  AcGePoint3dArray pts;
  spanPoints(pts);
  AcGePoint3d o;
  AcGeVector3d along, normal;
  Span s = spanOf(pts, t, o, along, normal);
  if (s != Span::Line) return false;
  line.set(o, along);
  return true;
}
