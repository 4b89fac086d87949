/*
 * Plane and arc helpers for curve code: angles normalised to [0, 2π), arc extents, the area
 * enclosed by a bulged chain, and the conversion of a chain into line and arc pieces, which
 * pieceToCurve turns into new entities.
 */
#include "cad/CadGeometry.h"

#include <cmath>

namespace CadGeometry {

double normalizeAngle(double a) {
  a = std::fmod(a, 2 * M_PI);
  if (a < 0) a += 2 * M_PI;
  // Adding 2π to a tiny negative remainder can round up to exactly 2π, which is folded back to 0.
  if (a >= 2 * M_PI) a = 0;
  return a;
}

double angleInPlane(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGePoint3d& p) {
  // Both points are taken into the plane's own axes, so the angle is measured there.
  AcGePoint3d e = AcGeMatrix3d::worldToPlane(normal) * p;
  AcGePoint3d c = AcGeMatrix3d::worldToPlane(normal) * center;
  return normalizeAngle(std::atan2(e.y - c.y, e.x - c.x));
}

double linearScale(const AcGeMatrix3d& m) {
  double d = std::fabs(m.det());
  // The cube root of |det| is the matrix's uniform scale: det 8 gives 2. A singular matrix gives
  // 1.
  return d > 0 ? std::cbrt(d) : 1.0;
}

void addArcExtents(AcDbExtents& e, const AcGePoint3d& center, const AcGeVector3d& normal, double r, double sa,
                   double ea) {
  AcDbCurve::Piece p;
  p.arc = true;
  p.center = center;
  p.normal = normal;
  p.radius = r;
  p.startAngle = sa;
  p.endAngle = ea;
  // Besides the ends, each multiple of π/2 inside the sweep is added, as a fraction of the sweep.
  // An end angle at or below the start wraps once, so sa = ea is a whole circle.
  e.addPoint(p.pointAt(0));
  e.addPoint(p.pointAt(1));
  double sweep = ea - sa;
  if (sweep <= 0) sweep += 2 * M_PI;
  for (int q = 0; q < 8; ++q) {
    double a = q * M_PI / 2;
    double rel = normalizeAngle(a - sa);
    if (rel <= sweep) e.addPoint(p.pointAt(rel / sweep));
  }
}

void addPieceExtents(AcDbExtents& e, const AcDbCurve::Piece& p) {
  if (!p.arc) {
    e.addPoint(p.start);
    e.addPoint(p.end);
  } else {
    addArcExtents(e, p.center, p.normal, p.radius, p.startAngle, p.endAngle);
  }
}

double bulgeArea(const std::vector<AcDbPolyline::Vertex>& v) {
  size_t n = v.size();
  if (n < 2) return 0;
  // Measured from the first vertex, so that drawings far from the origin keep their precision.
  const AcGePoint2d o = v[0].pt;
  double a = 0;
  // Shoelace sum over the vertices, including the closing edge from the last vertex back to the
  // first.
  for (size_t i = 0; i < n; ++i) {
    AcGeVector2d p = v[i].pt - o, q = v[(i + 1) % n].pt - o;
    a += p.x * q.y - q.x * p.y;
  }
  a *= 0.5;
  for (size_t i = 0; i < n; ++i) {
    double b = v[i].bulge;
    if (b == 0) continue;
    double d = v[i].pt.distanceTo(v[(i + 1) % n].pt);
    // θ is the arc's included angle and r its radius from the chord. The segment between arc and
    // chord, r²(θ − sin θ)/2, is added for a positive bulge and taken off for a negative one.
    double theta = 4 * std::atan(std::fabs(b));
    double r = d / (2 * std::sin(theta / 2));
    double seg = 0.5 * r * r * (theta - std::sin(theta));
    a += b > 0 ? seg : -seg;
  }
  return std::fabs(a);
}

int bulgePieceCount(size_t vertices, bool closed) {
  if (vertices < 2) return 0;
  return (int)(closed ? vertices : vertices - 1);
}

void bulgePieces(const std::vector<AcDbPolyline::Vertex>& v, bool closed, double elevation, const AcGeVector3d& normal,
                 std::vector<AcDbCurve::Piece>& out) {
  size_t n = v.size();
  if (n < 2) return;
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(normal);
  const size_t segs = bulgePieceCount(n, closed);
  for (size_t i = 0; i < segs; ++i) {
    const AcGePoint2d &p = v[i].pt, &q = v[(i + 1) % n].pt;
    AcDbCurve::Piece pc;
    pc.start = toW * AcGePoint3d(p.x, p.y, elevation);
    pc.end = toW * AcGePoint3d(q.x, q.y, elevation);
    double b = v[i].bulge;
    // Same centre as a bulge point. A negative bulge flips the normal, so each arc runs
    // counterclockwise about its own normal.
    if (b != 0 && p.distanceTo(q) > 0) {
      AcGeVector2d c = q - p;
      double k = (1 - b * b) / (4 * b);
      AcGePoint2d ctr(p.x + c.x / 2 - c.y * k, p.y + c.y / 2 + c.x * k);
      pc.arc = true;
      pc.center = toW * AcGePoint3d(ctr.x, ctr.y, elevation);
      pc.radius = ctr.distanceTo(p);
      pc.normal = b > 0 ? normal : -normal;
      pc.startAngle = angleInPlane(pc.center, pc.normal, pc.start);
      double ea = angleInPlane(pc.center, pc.normal, pc.end);
      // endAngle is kept above startAngle, so the sweep is ea − sa.
      if (ea <= pc.startAngle) ea += 2 * M_PI;
      pc.endAngle = ea;
    }
    out.push_back(pc);
  }
}

AcDbCurve* pieceToCurve(const AcDbCurve::Piece& p) {
  if (!p.arc) return new AcDbLine(p.start, p.end);
  return new AcDbArc(p.center, p.normal, p.radius, p.startAngle, p.endAngle);
}

}  // namespace CadGeometry
