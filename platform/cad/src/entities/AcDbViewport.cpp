#include "cad/AcDbViewport.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewport, AcDbEntity, L"VIEWPORT")

Acad::ErrorStatus AcDbViewport::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_center = m * m_center;
  double s = CadGeometry::linearScale(m);
  m_width *= s;
  m_height *= s;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_center - AcGeVector3d(m_width / 2, m_height / 2, 0));
  e.addPoint(m_center + AcGeVector3d(m_width / 2, m_height / 2, 0));
  return Acad::eOk;
}

// A viewport shows model space on a layout sheet; the view draws model space itself, so the
// viewport draws nothing, and nothing of it is selected by its outline.
Adesk::Boolean AcDbViewport::subWorldDraw(AcGiWorldDraw*) { return true; }

void AcDbViewport::addSelectionOutline(const CadSelectionOutline&, const AcGeMatrix3d&, AcDbObjectId, int,
                                       CadSelectionShape&) const {}
