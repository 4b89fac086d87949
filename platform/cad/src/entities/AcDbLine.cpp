#include "cad/AcDbLine.h"

#include <algorithm>

#include "entities/AcDbEntityHelpers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, L"LINE")

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
  WRITE_CHECK
  m_start = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
  WRITE_CHECK
  m_end = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_start = m * m_start;
  m_end = m * m_end;
  m_normal = (m * m_normal).normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_start);
  e.addPoint(m_end);
  return Acad::eOk;
}
void AcDbLine::pieces(std::vector<Piece>& out) const {
  Piece p;
  p.start = m_start;
  p.end = m_end;
  out.push_back(p);
}
void AcDbLine::paramToPiece(double param, int& i, double& t) const {
  double l = m_start.distanceTo(m_end);
  i = 0;
  t = l > 0 ? param / l : 0;
}
Acad::ErrorStatus AcDbLine::reverseCurve() {
  WRITE_CHECK
  std::swap(m_start, m_end);
  return Acad::eOk;
}
