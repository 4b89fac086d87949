#include "cad/AcDbPoint.h"

#include "entities/AcDbEntityHelpers.h"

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
