/*
 * Holds the four defining points of an angular dimension given by a center and three points. The
 * setters store the points, transformPoints moves all four by one matrix, and addPoints adds them
 * to extents.
 */
#include "cad/AcDb3PointAngularDimension.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb3PointAngularDimension, AcDbDimension, L"DIMENSION")

SETTER(AcDb3PointAngularDimension, setCenterPoint, const AcGePoint3d&, m_center)
SETTER(AcDb3PointAngularDimension, setXLine1Point, const AcGePoint3d&, m_p1)
SETTER(AcDb3PointAngularDimension, setXLine2Point, const AcGePoint3d&, m_p2)
SETTER(AcDb3PointAngularDimension, setArcPoint, const AcGePoint3d&, m_arc)
void AcDb3PointAngularDimension::transformPoints(const AcGeMatrix3d& m) {
  // All four points move by the same matrix, so the angle they define moves with them.
  m_center = m * m_center;
  m_p1 = m * m_p1;
  m_p2 = m * m_p2;
  m_arc = m * m_arc;
}
void AcDb3PointAngularDimension::addPoints(AcDbExtents& e) const {
  e.addPoint(m_center);
  e.addPoint(m_p1);
  e.addPoint(m_p2);
  e.addPoint(m_arc);
}
