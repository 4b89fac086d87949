/*
 * Models a ray from a base point along a unit direction, with the parameter measured as distance
 * from the base. Parameter 0 is the start, and no parameter is an end. setUnitDir and
 * subTransformBy keep m_dir normalised, which lets getPointAtParam and getParamAtPoint read a
 * parameter as a length. Drawing and selection run it far out past the base in one direction.
 */
#include "cad/AcDbRay.h"

#include <algorithm>
#include <limits>

#include "entities/AcDbEntityHelpers.h"
#include "view/AcDbEntityDraw.h"
#include "geometry/CadCurveShape.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRay, AcDbCurve, L"RAY")

SETTER(AcDbRay, setBasePoint, const AcGePoint3d&, m_base)
Acad::ErrorStatus AcDbRay::setUnitDir(const AcGeVector3d& v) {
  WRITE_CHECK
  if (v.isZeroLength()) return Acad::eInvalidInput;
  m_dir = v.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getStartParam(double& p) const {
  p = 0;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getStartPoint(AcGePoint3d& p) const {
  p = m_base;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getPointAtParam(double param, AcGePoint3d& p) const {
  // Negative parameters would lie behind the base point, off the ray.
  if (param < 0) return Acad::eInvalidInput;
  p = m_base + m_dir * param;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeVector3d d = m * m_dir;
  m_base = m * m_base;
  // If the matrix collapses the direction (for example, a projection along it), the old direction
  // is kept instead of storing a zero vector.
  if (!d.isZeroLength()) m_dir = d.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::getParamAtPoint(const AcGePoint3d& p, double& param) const {
  // The tolerance is 100 times the global point tolerance, and never below 1e-8.
  const double tol = std::max(1e-8, AcGeContext::gTol.equalPoint() * 100);
  // s is the distance of p's foot along the ray. For example, with base (0,0,0), dir (1,0,0) and p
  // (3,0.5,0), s = 3; the foot (3,0,0) is 0.5 from p, so p is rejected.
  double s = (p - m_base).dotProduct(m_dir);
  if ((m_base + m_dir * s).distanceTo(p) > tol) return Acad::ePointNotOnEntity;
  if (s < -tol) return Acad::ePointNotOnEntity;
  // Points behind the base but within tol snap to parameter 0.
  param = s < 0 ? 0 : s;
  return Acad::eOk;
}

Adesk::Boolean AcDbRay::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawInfinite(basePoint(), unitDir(), false, wd);
  return true;
}

void AcDbRay::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                  CadSelectionShape& out) const {
  // Far enough past any screen in its direction.
  AcGeVector3d d = secondPoint() - basePoint();
  // With no second point apart from the base, the outline is a single-point segment.
  if (d.length() == 0) return outline.addSegment(m, basePoint(), basePoint(), out);
  outline.addSegment(m, basePoint(), basePoint() + d.normal() * 1e12, out);
}

bool AcDbRay::curveShapes(std::vector<CadCurveShape>& out) const {
  CadCurveShape s;
  s.base = basePoint();
  s.dir = unitDir();
  s.hi = std::numeric_limits<double>::infinity();
  s.extendLo = true;
  out.push_back(s);
  return true;
}
