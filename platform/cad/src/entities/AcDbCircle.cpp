/*
 * Circle entity defined by a center, a unit normal and a positive radius. It supplies the generic
 * curve code with one closed arc piece covering 0 to 2π, and maps a parameter, which is an angle
 * in radians, onto that piece. Drawing, extents, intersection shapes and splitting all work from
 * those same three values; splitting turns each cut span into a separate arc.
 */
#include "cad/AcDbCircle.h"

#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "geometry/CadCurveIntersector.h"
#include "geometry/CadCurveSplitter.h"
#include "cad/AcDbArc.h"
#include "cad/AcGi.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, L"CIRCLE")

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) {
  WRITE_CHECK
  m_center = c;
  return Acad::eOk;
}
// Zero and negative radii are rejected, so a stored radius is always positive.
Acad::ErrorStatus AcDbCircle::setRadius(double r) {
  WRITE_CHECK
  if (r <= 0) return Acad::eInvalidInput;
  m_radius = r;
  return Acad::eOk;
}
// A zero vector is rejected; any other is stored scaled to unit length.
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
// πr², e.g. radius 2 gives about 12.566.
Acad::ErrorStatus AcDbCircle::getArea(double& a) const {
  a = M_PI * m_radius * m_radius;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  plane.set(m_center, m_normal);
  type = AcDb::kPlanar;
  return Acad::eOk;
}
// A circle can only stay a circle under uniform scale with rotation or reflection, so any other
// matrix is refused and nothing changes.
Acad::ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
  m_center = m * m_center;
  // For a uniform scale of 2, a radius of 3 becomes 6.
  m_radius *= m.scale();
  m_normal = (m * m_normal).normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  CadGeometry::addArcExtents(e, m_center, m_normal, m_radius, 0, 2 * M_PI);
  return Acad::eOk;
}
// One arc piece spanning the full turn; its start and end are the same point because the circle is
// closed.
void AcDbCircle::pieces(std::vector<Piece>& out) const {
  Piece p;
  p.arc = true;
  p.center = m_center;
  p.radius = m_radius;
  p.normal = m_normal;
  p.startAngle = 0;
  p.endAngle = 2 * M_PI;
  p.start = p.end = p.pointAt(0);
  out.push_back(p);
}
void AcDbCircle::paramToPiece(double param, int& i, double& t) const {
  i = 0;
  // The parameter is an angle, so dividing by a full turn gives the fraction along the single
  // piece: π gives t = 0.5.
  t = param / (2 * M_PI);
}

Adesk::Boolean AcDbCircle::subWorldDraw(AcGiWorldDraw* wd) {
  wd->geometry().circle(center(), radius(), normal());
  return true;
}

bool AcDbCircle::boxShape(std::vector<double>& out) const {
  const AcGePoint3d c = center();
  const AcGeVector3d n = normal();
  // Appends eight numbers in a fixed order: center x, y, z, normal x, y, z, radius, thickness.
  out.insert(out.end(), {c.x, c.y, c.z, n.x, n.y, n.z, radius(), thickness()});
  return true;
}

bool AcDbCircle::curveShapes(std::vector<CadCurveShape>& out) const {
  CadCurveIntersector::addPieceShapes(this, out);
  return true;
}

Acad::ErrorStatus AcDbCircle::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  // Pieces are arcs; cut once, a circle stays whole (an arc cannot go all the way round).
  return CadCurveSplitter::split(
      this, params, curveSegments,
      [this](double a, double b) {
        // Each span between cut parameters a and b becomes a new arc on the same center, normal
        // and radius, keeping the thickness.
        auto* r = new AcDbArc(center(), normal(), radius(), a, b);
        r->setThickness(thickness());
        return r;
      },
      true);
}
