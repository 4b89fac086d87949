/*
 * Represents one vertex of a 3D polyline as an entity. Its position moves under transforms and
 * gives extents of a single point; drawing and selection both use that box of extents.
 */
#include "cad/AcDb3dPolylineVertex.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolylineVertex, AcDbEntity, L"VERTEX")

SETTER(AcDb3dPolylineVertex, setPosition, const AcGePoint3d&, m_pos)
Acad::ErrorStatus AcDb3dPolylineVertex::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_pos = m * m_pos;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolylineVertex::getGeomExtents(AcDbExtents& e) const {
  // The extents are reset and then hold the one point, a box of zero size.
  e = AcDbExtents();
  e.addPoint(m_pos);
  return Acad::eOk;
}

// The host has no graphics of its own for it: the box of its extents.
Adesk::Boolean AcDb3dPolylineVertex::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawExtentsBox(this, wd);
  return true;
}

void AcDb3dPolylineVertex::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                  CadSelectionShape& out) const {
  // Selection uses the same extents that drawing shows.
  outline.addExtents(this, m, out);
}
