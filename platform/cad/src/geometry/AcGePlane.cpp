/*
 * Keeps a plane as an origin, a unit normal and two in-plane axes, and intersects it with lines,
 * segments and other planes. Each set overload rebuilds the normal and both axes, with m_v taken
 * as normal × m_u. Input that spans no plane falls back to a plane across the one direction given,
 * or to the z axis.
 */
#include "cad/AcGePlane.h"

#include "cad/AcGeLine3d.h"
#include "cad/AcGeLineSeg3d.h"

constinit const AcGePlane AcGePlane::kXYPlane(AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1)),
    AcGePlane::kYZPlane(AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0)),
    AcGePlane::kZXPlane(AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0));

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal) {
  m_origin = origin;
  // A zero normal gives a plane with the z axis as its normal.
  m_normal = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
  m_u = m_normal.perpVector();
  m_v = m_normal.crossProduct(m_u).normal();
  return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& pntU, const AcGePoint3d& org, const AcGePoint3d& pntV) {
  // Three points: the vectors from org to pntU and to pntV become the u and v axes.
  return set(org, pntU - org, pntV - org);
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  AcGeVector3d n = uAxis.crossProduct(vAxis);
  if (uAxis.isZeroLength() || n.isZeroLength()) {
    // No plane is spanned: the plane across the one direction given, if any.
    return set(origin, uAxis.isZeroLength() ? (vAxis.isZeroLength() ? AcGeVector3d::kZAxis : vAxis.perpVector())
                                            : uAxis.perpVector());
  }
  m_origin = origin;
  m_u = uAxis.normal();
  m_normal = n.normal();
  // v is rebuilt from normal × u, so it is perpendicular to u even when vAxis was not. It stays on
  // vAxis's side, since the normal came from u × v.
  m_v = m_normal.crossProduct(m_u).normal();
  return *this;
}

void AcGePlane::get(AcGePoint3d& origin, AcGeVector3d& uAxis, AcGeVector3d& vAxis) const {
  origin = m_origin;
  uAxis = m_u;
  vAxis = m_v;
}

void AcGePlane::get(AcGePoint3d& pntU, AcGePoint3d& org, AcGePoint3d& pntV) const {
  org = m_origin;
  // Points one axis length from the origin along each axis.
  pntU = m_origin + m_u;
  pntV = m_origin + m_v;
}

bool AcGePlane::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point, const AcGeTol& t) const {
  AcGePoint3d p0 = line.pointOnLine();
  AcGeVector3d d = line.evalPoint(1) - p0;
  double along = d.length();
  if (along <= t.equalPoint()) return false;
  // denom is the cosine between the normal and the line direction. A line parallel to the plane
  // within tolerance gives no point, even when it lies in the plane.
  double denom = m_normal.dotProduct(d / along);
  if (std::fabs(denom) <= t.equalVector()) return false;
  double s = m_normal.dotProduct(m_origin - p0) / denom;  // distance along the line from p0
  // Only a segment is bounded: s must lie between pointOnLine() (0) and evalPoint(1) (along), with
  // equalPoint slack at each end.
  if (line.type() == AcGe::kLineSeg3d && (s < -t.equalPoint() || s > along + t.equalPoint())) return false;
  point = p0 + d * (s / along);
  return true;
}

bool AcGePlane::intersectWith(const AcGePlane& other, AcGeLine3d& line, const AcGeTol& t) const {
  const AcGeVector3d &n1 = m_normal, &n2 = other.m_normal;
  AcGeVector3d dir = n1.crossProduct(n2);
  if (dir.length() <= t.equalVector()) return false;
  // d1 and d2 are the planes' offsets in n·x = d. The point p = c1 n1 + c2 n2 solves both plane
  // equations; det = 1 - (n1·n2)² is nonzero because near-parallel normals returned above.
  double d1 = n1.dotProduct(m_origin.asVector()), d2 = n2.dotProduct(other.m_origin.asVector());
  double n12 = n1.dotProduct(n2), det = 1 - n12 * n12;  // both normals are unit vectors
  AcGeVector3d p = n1 * ((d1 - d2 * n12) / det) + n2 * ((d2 - d1 * n12) / det);
  line.set(AcGePoint3d::kOrigin + p, dir);
  return true;
}
