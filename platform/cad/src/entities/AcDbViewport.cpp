#include "cad/AcDbViewport.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "selection/CadSelectionOutline.h"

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
// viewport draws nothing.
Adesk::Boolean AcDbViewport::subWorldDraw(AcGiWorldDraw*) { return true; }

// A viewport on the sheet is picked by its frame (to lock it, for one); the sheet's own viewport
// (number 1) is not picked at all.
void AcDbViewport::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                       CadSelectionShape& out) const {
  if (m_number == 1 || m_width <= 0 || m_height <= 0) return;
  const AcGeVector3d dx(m_width / 2, 0, 0), dy(0, m_height / 2, 0);
  const AcGePoint3d p[4] = {m_center - dx - dy, m_center + dx - dy, m_center + dx + dy, m_center - dx + dy};
  for (int i = 0; i < 4; ++i) outline.addSegment(m, p[i], p[(i + 1) % 4], out);
}
