/*
 * Implements a straight line entity between two stored points, with a normal and a thickness. It
 * gives the shared curve code its one straight piece, a mapping from parameter to piece, a flat
 * list of numbers and the new lines made when it is split.
 */
#include "cad/AcDbLine.h"

#include <algorithm>

#include "entities/AcDbEntityHelpers.h"
#include "geometry/CadCurveIntersector.h"
#include "geometry/CadCurveSplitter.h"
#include "cad/AcGi.h"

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
  // Only the normal's direction is kept after the transform, rescaled to unit length.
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
// The parameter is a distance from the start. On a line of length 10, parameter 4 gives piece 0 at
// fraction 0.4. A line of zero length always gives 0.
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

Adesk::Boolean AcDbLine::subWorldDraw(AcGiWorldDraw* wd) {
  AcGePoint3d pts[2] = {m_start, m_end};
  wd->geometry().polyline(2, pts);
  return true;
}

bool AcDbLine::boxShape(std::vector<double>& out) const {
  // Ten numbers in a fixed order: start x, y, z, end x, y, z, normal x, y, z, then thickness.
  out.insert(out.end(), {m_start.x, m_start.y, m_start.z, m_end.x, m_end.y, m_end.z, m_normal.x, m_normal.y,
                         m_normal.z, m_thickness});
  return true;
}

bool AcDbLine::curveShapes(std::vector<CadCurveShape>& out) const {
  CadCurveIntersector::addPieceShapes(this, out);
  return true;
}

Acad::ErrorStatus AcDbLine::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  // For each parameter range the splitter asks for, this builds a new line between the points at
  // those two parameters and copies this line's normal and thickness onto it.
  return CadCurveSplitter::split(this, params, curveSegments, [this](double a, double b) {
    AcGePoint3d p, q;
    getPointAtParam(a, p);
    getPointAtParam(b, q);
    auto* r = new AcDbLine(p, q);
    r->setNormal(m_normal);
    r->setThickness(m_thickness);
    return r;
  });
}
