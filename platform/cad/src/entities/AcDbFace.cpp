/*
 * A four-cornered face in 3D with a hidden flag per edge. The corners sit in m_p, and bit i of
 * m_hidden is set when edge i is hidden, so a face with all edges visible has m_hidden of 0. Every
 * per-corner and per-edge call refuses indices above 3.
 */
#include "cad/AcDbFace.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbFace, AcDbEntity, L"3DFACE")

AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                   bool e0vis, bool e1vis, bool e2vis, bool e3vis)
    : m_p{p0, p1, p2, p3}, m_hidden((e0vis ? 0 : 1) | (e1vis ? 0 : 2) | (e2vis ? 0 : 4) | (e3vis ? 0 : 8)) {}

Acad::ErrorStatus AcDbFace::getVertexAt(Adesk::UInt16 i, AcGePoint3d& p) const {
  if (i > 3) return Acad::eInvalidIndex;
  p = m_p[i];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::setVertexAt(Adesk::UInt16 i, const AcGePoint3d& p) {
  WRITE_CHECK
  if (i > 3) return Acad::eInvalidIndex;
  m_p[i] = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(Adesk::UInt16 i, bool& visible) const {
  if (i > 3) return Acad::eInvalidIndex;
  // Edge 2 is tested with m_hidden & 4.
  visible = !(m_hidden & (1 << i));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeVisibleAt(Adesk::UInt16 i) {
  WRITE_CHECK
  if (i > 3) return Acad::eInvalidIndex;
  m_hidden &= ~(1 << i);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeInvisibleAt(Adesk::UInt16 i) {
  WRITE_CHECK
  if (i > 3) return Acad::eInvalidIndex;
  m_hidden |= 1 << i;
  return Acad::eOk;
}
// Only the corners move; their order is kept even under a mirror.
Acad::ErrorStatus AcDbFace::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  for (auto& p : m_p) p = m * p;
  return Acad::eOk;
}
// Always succeeds, since the box is built from exactly four points.
Acad::ErrorStatus AcDbFace::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  for (const auto& p : m_p) e.addPoint(p);
  return Acad::eOk;
}

Adesk::Boolean AcDbFace::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawFace(this, wd);
  return true;
}

void AcDbFace::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                   CadSelectionShape& out) const {
  AcGePoint3d p[4];
  for (int i = 0; i < 4; ++i) getVertexAt((Adesk::UInt16)i, p[i]);
  // The last segment closes corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) outline.addSegment(m, p[i], p[(i + 1) % 4], out);
}
