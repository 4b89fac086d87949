/*
 * Elliptical arcs in 3D, kept as a centre, unit major and minor axes at right angles, two radii
 * and start and end angles, which evalPoint turns into points.
 */
#include "cad/AcGeEllipArc3d.h"

AcGeEllipArc3d& AcGeEllipArc3d::set(const AcGePoint3d& center, const AcGeVector3d& majorAxis,
                                    const AcGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle) {
  m_center = center;
  m_major = majorAxis.isZeroLength() ? AcGeVector3d::kXAxis : majorAxis.normal();
  // The minor axis is kept at right angles to the major axis.
  AcGeVector3d m = minorAxis - m_major * minorAxis.dotProduct(m_major);
  // A minor axis along the major leaves nothing, so +Z × major is used; when the major lies along
  // Z that is zero as well, and the major's perpVector is taken.
  m_minor = m.isZeroLength() ? AcGeVector3d::kZAxis.crossProduct(m_major).normal() : m.normal();
  if (m_minor.isZeroLength()) m_minor = m_major.perpVector();
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  m_start = startAngle;
  m_end = endAngle;
  return *this;
}

AcGePoint3d AcGeEllipArc3d::evalPoint(double angle) const {
  return m_center + m_major * (m_majorRadius * std::cos(angle)) + m_minor * (m_minorRadius * std::sin(angle));
}

// Closed when the sweep reaches 2π less equalVector.
bool AcGeEllipArc3d::isClosed(const AcGeTol& t) const { return m_end - m_start >= 2 * M_PI - t.equalVector(); }

bool AcGeEllipArc3d::isPlanar(AcGePlane& plane, const AcGeTol&) const {
  plane.set(m_center, normal());
  return true;
}

void AcGeEllipArc3d::spanPoints(AcGePoint3dArray& points) const {
  points.append(startPoint());
  points.append(evalPoint((m_start + m_end) / 2));
  points.append(endPoint());
  points.append(m_center);
}
