/*
 * Stores the three points of an ordinate dimension and a flag for the measured axis.
 * transformPoints moves exactly those three points, and addPoints grows the extents by exactly
 * those three points.
 */
#include "cad/AcDbOrdinateDimension.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbOrdinateDimension, AcDbDimension, L"DIMENSION")

SETTER(AcDbOrdinateDimension, setOrigin, const AcGePoint3d&, m_origin)
SETTER(AcDbOrdinateDimension, setDefiningPoint, const AcGePoint3d&, m_def)
SETTER(AcDbOrdinateDimension, setLeaderEndPoint, const AcGePoint3d&, m_leaderEnd)
Acad::ErrorStatus AcDbOrdinateDimension::useXAxis() {
  WRITE_CHECK
  m_usingX = true;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbOrdinateDimension::useYAxis() {
  WRITE_CHECK
  m_usingX = false;
  return Acad::eOk;
}
void AcDbOrdinateDimension::transformPoints(const AcGeMatrix3d& m) {
  m_origin = m * m_origin;
  m_def = m * m_def;
  m_leaderEnd = m * m_leaderEnd;
}
void AcDbOrdinateDimension::addPoints(AcDbExtents& e) const {
  e.addPoint(m_origin);
  e.addPoint(m_def);
  e.addPoint(m_leaderEnd);
}
