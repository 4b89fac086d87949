/*
 * Holds a leader as an ordered list of 3D vertices plus a normal. Edits check write access first.
 * Both pieces and drawing join consecutive vertices with straight segments.
 */
#include "cad/AcDbLeader.h"

#include <vector>

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"
#include "cad/AcGi.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLeader, AcDbCurve, L"LEADER")

bool AcDbLeader::appendVertex(const AcGePoint3d& p) {
  if (!isWriteEnabled()) return false;
  m_v.push_back(p);
  return true;
}
bool AcDbLeader::setVertexAt(int i, const AcGePoint3d& p) {
  if (!isWriteEnabled() || i < 0 || i >= numVertices()) return false;
  m_v[i] = p;
  return true;
}
void AcDbLeader::removeLastVertex() {
  if (isWriteEnabled() && !m_v.empty()) m_v.pop_back();
}
Acad::ErrorStatus AcDbLeader::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  for (auto& p : m_v) p = m * p;
  AcGeVector3d n = m * m_normal;
  // If the transform crushes the normal to zero length, the old normal is kept.
  if (!n.isZeroLength()) m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLeader::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  for (const auto& p : m_v) e.addPoint(p);
  return Acad::eOk;
}
void AcDbLeader::pieces(std::vector<Piece>& out) const {
  // n vertices give n-1 pieces, and fewer than two vertices give none.
  for (size_t i = 0; i + 1 < m_v.size(); ++i) {
    Piece p;
    p.start = m_v[i];
    p.end = m_v[i + 1];
    p.normal = m_normal;
    out.push_back(p);
  }
}

Adesk::Boolean AcDbLeader::subWorldDraw(AcGiWorldDraw* wd) {
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i < numVertices(); ++i) pts.push_back(vertexAt(i));
  // A single vertex draws nothing.
  if (pts.size() >= 2) wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
  return true;
}
