/*
 * Circular arcs in 3D, each a centre, a unit normal, a unit reference vector lying in the arc's
 * plane (angle 0), a radius and start and end angles. Both other setters end in the full set, and
 * evalPoint, isClosed and spanPoints work from what it stores.
 */
#include "cad/AcGeCircArc3d.h"

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius) {
  // A zero normal falls back to +Z, and the full circle runs from 0 to 2π starting at the normal's
  // perpVector.
  AcGeVector3d n = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
  return set(center, n, n.perpVector(), radius, 0, 2 * M_PI);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                                  double radius, double startAngle, double endAngle) {
  m_center = center;
  m_normal = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
  // The reference vector is kept in the arc's plane.
  AcGeVector3d r = refVec - m_normal * refVec.dotProduct(m_normal);
  // A reference along the normal leaves nothing in the plane, so the normal's perpVector is taken
  // instead.
  m_ref = r.isZeroLength() ? m_normal.perpVector() : r.normal();
  m_radius = radius;
  m_start = startAngle;
  m_end = endAngle;
  return *this;
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& start, const AcGePoint3d& second, const AcGePoint3d& end) {
  AcGeVector3d a = second - start, b = end - start, w = a.crossProduct(b);
  double w2 = w.lengthSqrd();
  if (w2 <= 0) {
    // The points are on one line: no circle passes through them; a circle of no size at the start.
    return set(start, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 0, 0, 0);
  }
  // Start (0,0,0), second (1,1,0) and end (2,0,0) give w = (0,0,-2) and toCenter = (1,0,0): the
  // centre is (1,0,0), the radius 1, the reference (-1,0,0) and the sweep π.
  AcGeVector3d toCenter = (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(w) / (2 * w2);
  AcGePoint3d c = start + toCenter;
  AcGeVector3d n = w.normal(), r0 = (start - c).normal();
  double sweep = r0.angleTo(end - c, n);
  return set(c, n, r0, toCenter.length(), 0, sweep);
}

AcGePoint3d AcGeCircArc3d::evalPoint(double angle) const {
  // Angle 0 lies along the reference and π/2 along normal × reference.
  AcGeVector3d y = m_normal.crossProduct(m_ref);
  return m_center + m_ref * (m_radius * std::cos(angle)) + y * (m_radius * std::sin(angle));
}

// Closed when the sweep reaches 2π less equalVector.
bool AcGeCircArc3d::isClosed(const AcGeTol& t) const { return m_end - m_start >= 2 * M_PI - t.equalVector(); }

bool AcGeCircArc3d::isPlanar(AcGePlane& plane, const AcGeTol&) const {
  plane.set(m_center, m_normal);
  return true;
}

void AcGeCircArc3d::spanPoints(AcGePoint3dArray& points) const {
  points.append(startPoint());
  points.append(evalPoint((m_start + m_end) / 2));
  points.append(endPoint());
  points.append(m_center);
}
