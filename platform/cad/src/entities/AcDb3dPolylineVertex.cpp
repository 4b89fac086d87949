#include "cad/AcDb3dPolylineVertex.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolylineVertex, AcDbEntity, L"VERTEX")

SETTER(AcDb3dPolylineVertex, setPosition, const AcGePoint3d&, m_pos)
Acad::ErrorStatus AcDb3dPolylineVertex::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_pos = m * m_pos;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolylineVertex::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_pos);
  return Acad::eOk;
}
