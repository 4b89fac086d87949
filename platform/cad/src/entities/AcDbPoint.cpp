/*
 * Implements a point entity at one position. A transform moves it, and its extents are that single
 * point. Both drawing and selection treat it as a segment of zero length that starts and ends at
 * the position.
 */
#include "cad/AcDbPoint.h"

#include "entities/AcDbEntityHelpers.h"
#include "selection/CadSelectionOutline.h"
#include "cad/AcGi.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, L"POINT")

SETTER(AcDbPoint, setPosition, const AcGePoint3d&, m_pos)
Acad::ErrorStatus AcDbPoint::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_pos = m * m_pos;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_pos);
  return Acad::eOk;
}

Adesk::Boolean AcDbPoint::subWorldDraw(AcGiWorldDraw* wd) {
  // A line of no length: a dot on the screen.
  AcGePoint3d pts[2] = {position(), position()};
  wd->geometry().polyline(2, pts);
  return true;
}

void AcDbPoint::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                    CadSelectionShape& out) const {
  outline.addSegment(m, position(), position(), out);
}
