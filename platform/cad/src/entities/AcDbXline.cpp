/*
 * Models a line that is infinite both ways through a base point along a unit direction. Any real
 * parameter gives the point at that signed distance from the base. setUnitDir and subTransformBy
 * keep the direction normalised, which getParamAtPoint's projection relies on.
 */
#include "cad/AcDbXline.h"

#include <algorithm>

#include "entities/AcDbEntityHelpers.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbXline, AcDbCurve, L"XLINE")

SETTER(AcDbXline, setBasePoint, const AcGePoint3d&, m_base)
Acad::ErrorStatus AcDbXline::setUnitDir(const AcGeVector3d& v) {
  WRITE_CHECK
  if (v.isZeroLength()) return Acad::eInvalidInput;
  m_dir = v.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbXline::getPointAtParam(double param, AcGePoint3d& p) const {
  // Any parameter, negative ones included, is on the line.
  p = m_base + m_dir * param;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbXline::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeVector3d d = m * m_dir;
  m_base = m * m_base;
  if (!d.isZeroLength()) m_dir = d.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbXline::getParamAtPoint(const AcGePoint3d& p, double& param) const {
  const double tol = std::max(1e-8, AcGeContext::gTol.equalPoint() * 100);
  double s = (p - m_base).dotProduct(m_dir);
  if ((m_base + m_dir * s).distanceTo(p) > tol) return Acad::ePointNotOnEntity;
  // A negative s is kept, so points behind the base get negative parameters.
  param = s;
  return Acad::eOk;
}
