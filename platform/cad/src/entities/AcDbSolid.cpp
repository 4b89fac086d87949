/*
 * Keeps a filled solid as four corner points and a normal. The three-point constructor repeats the
 * third point as the fourth, which gives a triangle.
 */
#include "cad/AcDbSolid.h"

#include "entities/AcDbEntityHelpers.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbSolid, AcDbEntity, L"SOLID")

AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) {
  m_p[0] = p0;
  m_p[1] = p1;
  m_p[2] = p2;
  m_p[3] = p3;
}
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2) : AcDbSolid(p0, p1, p2, p2) {}
Acad::ErrorStatus AcDbSolid::getPointAt(Adesk::UInt16 i, AcGePoint3d& p) const {
  // The index is unsigned, so only values above 3 are out of range.
  if (i > 3) return Acad::eInvalidIndex;
  p = m_p[i];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::setPointAt(Adesk::UInt16 i, const AcGePoint3d& p) {
  WRITE_CHECK
  if (i > 3) return Acad::eInvalidIndex;
  m_p[i] = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  for (auto& p : m_p) p = m * p;
  // Corners move as points, while the normal is carried as a vector and renormalised.
  m_normal = (m * m_normal).normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  for (const auto& p : m_p) e.addPoint(p);
  // Four corners always give a point set, so eOk is returned without a check.
  return Acad::eOk;
}

Adesk::Boolean AcDbSolid::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawSolid(this, wd);
  return true;
}

void AcDbSolid::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                    CadSelectionShape& out) const {
  // Its corners are kept in the order 1, 2, 4, 3 around it.
  AcGePoint3d p[4];
  for (int i = 0; i < 4; ++i) getPointAt((Adesk::UInt16)i, p[i]);
  // Visiting corners 0, 1, 3, 2 and closing back to 0 traces the outline; the order 0, 1, 2, 3
  // would cross over itself.
  const int order[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i) outline.addSegment(m, p[order[i]], p[order[(i + 1) % 4]], out);
}
