/*
 * An arc keeps its center, radius, unit normal, and start and end angles in radians, with the
 * angles normalized. totalAngle gives the sweep from start to end and is always positive. Pieces,
 * extents, area and the mapping from a parameter to a piece all build on that sweep. A transform
 * rebuilds the angles from the transformed end points.
 */
#include "cad/AcDbArc.h"

#include <algorithm>
#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "view/AcDbEntityDraw.h"
#include "geometry/CadCurveIntersector.h"
#include "geometry/CadCurveSplitter.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, L"ARC")

void AcDbArc::normalize() {
  m_start = CadGeometry::normalizeAngle(m_start);
  m_end = CadGeometry::normalizeAngle(m_end);
}
double AcDbArc::totalAngle() const {
  // Equal start and end angles give a full 2π. For example, start 3π/2 and end π/2 give -π, plus
  // 2π, which is π.
  double s = m_end - m_start;
  while (s <= 0) s += 2 * M_PI;
  return s;
}
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) {
  WRITE_CHECK
  m_center = c;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setRadius(double r) {
  WRITE_CHECK
  if (r <= 0) return Acad::eInvalidInput;
  m_radius = r;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
  WRITE_CHECK
  m_start = CadGeometry::normalizeAngle(a);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
  WRITE_CHECK
  m_end = CadGeometry::normalizeAngle(a);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  // The normal is stored at unit length; a zero vector is refused.
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getArea(double& a) const {
  double t = totalAngle();
  // This is the area between the arc and its chord, ½r²(θ − sin θ); a half circle, θ = π, gives
  // ½πr².
  a = 0.5 * m_radius * m_radius * (t - std::sin(t));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  plane.set(m_center, m_normal);
  type = AcDb::kPlanar;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
  std::vector<Piece> ps;
  pieces(ps);
  // The end points are taken and transformed before the center, radius and normal change.
  AcGePoint3d s = m * ps[0].start, e = m * ps[0].end;
  m_center = m * m_center;
  m_radius *= m.scale();
  m_normal = (m * m_normal).normal();
  // A mirror reverses the direction of travel, so start and end are swapped to keep the arc
  // running the same way about the new normal.
  if (m.det() < 0) std::swap(s, e);
  m_start = CadGeometry::angleInPlane(m_center, m_normal, s);
  m_end = CadGeometry::angleInPlane(m_center, m_normal, e);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  // The end is given as start plus sweep, so the range handed on always increases.
  CadGeometry::addArcExtents(e, m_center, m_normal, m_radius, m_start, m_start + totalAngle());
  return Acad::eOk;
}
void AcDbArc::pieces(std::vector<Piece>& out) const {
  Piece p;
  p.arc = true;
  p.center = m_center;
  p.radius = m_radius;
  p.normal = m_normal;
  p.startAngle = m_start;
  p.endAngle = m_start + totalAngle();
  p.start = p.pointAt(0);
  p.end = p.pointAt(1);
  out.push_back(p);
}
void AcDbArc::paramToPiece(double param, int& i, double& t) const {
  i = 0;
  double rel = param - m_start;
  // A parameter up to 1e-12 below the start is not wrapped. t is the parameter's fraction of the
  // sweep; for example, start 0, sweep π and parameter π/2 give t = 0.5.
  if (rel < -1e-12) rel += 2 * M_PI;
  t = rel / totalAngle();
}

Adesk::Boolean AcDbArc::subWorldDraw(AcGiWorldDraw* wd) {
  double sweep = std::fmod(endAngle() - startAngle(), 2 * M_PI);
  // A sweep that is not finite, from NaN or infinite angles, draws nothing.
  if (!std::isfinite(sweep)) return true;
  if (sweep <= 0) sweep += 2 * M_PI;
  wd->geometry().circularArc(center(), radius(), normal(), EntityDraw::atAngle(normal(), startAngle()), sweep);
  return true;
}

bool AcDbArc::boxShape(std::vector<double>& out) const {
  const AcGePoint3d c = center();
  const AcGeVector3d n = normal();
  // Ten numbers in this fixed order: center, normal, radius, both angles and thickness.
  out.insert(out.end(), {c.x, c.y, c.z, n.x, n.y, n.z, radius(), startAngle(), endAngle(), thickness()});
  return true;
}

bool AcDbArc::curveShapes(std::vector<CadCurveShape>& out) const {
  CadCurveIntersector::addPieceShapes(this, out);
  return true;
}

Acad::ErrorStatus AcDbArc::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  return CadCurveSplitter::split(this, params, curveSegments, [this](double a, double b) {
    // Each part is a new arc between a and b on the same circle, keeping the thickness.
    auto* r = new AcDbArc(center(), normal(), radius(), a, b);
    r->setThickness(thickness());
    return r;
  });
}
