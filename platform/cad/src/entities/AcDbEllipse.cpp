/*
 * Ellipse entity held as center, unit normal, major axis vector, minor-to-major ratio in (0, 1]
 * and a start and end parameter. The point at parameter t is center + major·cos t + minor·sin t.
 * Angles given by callers are measured from the major axis and converted to parameters through
 * paramAtAngle. Transforms rebuild true perpendicular axes from the images of the old ones and
 * shift the stored parameters so every point stays put. Extents, drawing, selection and
 * intersection shapes all sample or describe the same parameter range.
 */
#include "cad/AcDbEllipse.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"
#include "geometry/CadCurveShape.h"
#include "selection/CadSelectionOutline.h"
#include "geometry/CadCurveIntersector.h"
#include "geometry/CadCurveSplitter.h"
#include "cad/AcGi.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, L"ELLIPSE")

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                         double radiusRatio, double startAngle, double endAngle) {
  set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}

// Rejects zero axes, a ratio outside (0, 1], and a normal more than 1e-6 (as a cosine) away from
// perpendicular to the major axis; on rejection nothing is stored.
Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                                   double endAngle) {
  WRITE_CHECK
  if (majorAxis.isZeroLength() || unitNormal.isZeroLength() || !(radiusRatio > 0 && radiusRatio <= 1) ||
      std::fabs(unitNormal.normal().dotProduct(majorAxis.normal())) > 1e-6)
    return Acad::eInvalidInput;
  m_center = center;
  m_normal = unitNormal.normal();
  m_major = majorAxis;
  m_ratio = radiusRatio;
  // Both ends are given as angles and stored as parameters.
  m_startParam = paramAtAngle(startAngle);
  m_endParam = paramAtAngle(endAngle);
  // A span of exactly one turn is forced to exactly 2π in parameter, because converting each end
  // angle on its own with its turn count need not keep them one turn apart.
  if (std::fabs(endAngle - startAngle - 2 * M_PI) < 1e-12) m_endParam = m_startParam + 2 * M_PI;
  return Acad::eOk;
}

// Parameters are stored as given, with no angle conversion.
SETTER(AcDbEllipse, setCenter, const AcGePoint3d&, m_center)
SETTER(AcDbEllipse, setStartParam, double, m_startParam)
SETTER(AcDbEllipse, setEndParam, double, m_endParam)
Acad::ErrorStatus AcDbEllipse::setRadiusRatio(double r) {
  // The same (0, 1] range that set enforces.
  WRITE_CHECK
  if (!(r > 0 && r <= 1)) return Acad::eInvalidInput;
  m_ratio = r;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::setStartAngle(double a) { return setStartParam(paramAtAngle(a)); }
Acad::ErrorStatus AcDbEllipse::setEndAngle(double a) { return setEndParam(paramAtAngle(a)); }

// The point at angle a from the major axis lies at parameter t with tan a = ratio tan t.
double AcDbEllipse::paramAtAngle(double angle) const {
  // With ratio 0.5, angle π/4 gives t = atan2(0.707, 0.354) ≈ 1.107.
  double t = std::atan2(std::sin(angle), m_ratio * std::cos(angle));
  // Whole turns are kept, so the sign survives: −π/4 gives −1.107, and 2π + π/4 gives 1.107 + 2π.
  double turns = std::floor(angle / (2 * M_PI));
  if (t < 0) t += 2 * M_PI;
  return t + turns * 2 * M_PI;
}
// The inverse of paramAtAngle, with whole turns kept the same way.
double AcDbEllipse::angleAtParam(double param) const {
  double a = std::atan2(m_ratio * std::sin(param), std::cos(param));
  double turns = std::floor(param / (2 * M_PI));
  if (a < 0) a += 2 * M_PI;
  return a + turns * 2 * M_PI;
}

// Closed when the parameter span is a full turn in either direction, within 1e-9.
bool AcDbEllipse::isClosed() const { return std::fabs(std::fabs(m_endParam - m_startParam) - 2 * M_PI) < 1e-9; }
Acad::ErrorStatus AcDbEllipse::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  plane = AcGePlane(m_center, m_normal);
  type = AcDb::kPlanar;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getStartParam(double& p) const {
  p = m_startParam;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getEndParam(double& p) const {
  p = m_endParam;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& p) const {
  p = m_center + m_major * std::cos(param) + minorAxis() * std::sin(param);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getStartPoint(AcGePoint3d& p) const { return getPointAtParam(m_startParam, p); }
Acad::ErrorStatus AcDbEllipse::getEndPoint(AcGePoint3d& p) const { return getPointAtParam(m_endParam, p); }

Acad::ErrorStatus AcDbEllipse::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeVector3d u = m * m_major, v = m * minorAxis();
  // An axis collapsing to nothing, or both axes becoming parallel, would flatten the ellipse, so
  // such matrices are refused and nothing changes.
  if (u.isZeroLength() || v.isZeroLength() || u.crossProduct(v).isZeroLength()) return Acad::eCannotScaleNonUniformly;
  // The axes' images are conjugate half-diameters: the point at parameter t is u cos t + v sin t.
  // A scale along other directions leaves them oblique, so the true axes are found at t0, and
  // each parameter moves by t0 to keep its point. The normal follows the axes (a mirror turns
  // it over).
  double t0 = 0.5 * std::atan2(2 * u.dotProduct(v), u.dotProduct(u) - v.dotProduct(v));
  AcGeVector3d a = u * std::cos(t0) + v * std::sin(t0);
  AcGeVector3d b = v * std::cos(t0) - u * std::sin(t0);
  m_center = m * m_center;
  m_normal = a.crossProduct(b).normal();
  m_startParam -= t0;
  m_endParam -= t0;
  // In that example a is longer, so the else branch makes it the major axis with ratio 0.5 and
  // parameters lowered by π/2. Either branch keeps the ratio at most 1.
  if (b.length() > a.length()) {
    // The second axis is the longer one: it is the major axis now.
    m_major = b;
    m_ratio = a.length() / b.length();
    m_startParam -= M_PI / 2;
    m_endParam -= M_PI / 2;
  } else {
    m_major = a;
    m_ratio = b.length() / a.length();
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  // 64 equal parameter steps, so 65 points including both ends.
  const int steps = 64;
  for (int i = 0; i <= steps; ++i) {
    AcGePoint3d p;
    getPointAtParam(m_startParam + (m_endParam - m_startParam) * i / steps, p);
    e.addPoint(p);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getParamAtPoint(const AcGePoint3d& p, double& param) const {
  const double tol = std::max(1e-8, AcGeContext::gTol.equalPoint() * 100);
  AcGeVector3d w = p - m_center, v = minorAxis();
  // Dividing by each axis's squared length gives the cosine and sine of the parameter, with the
  // axes taken as perpendicular.
  double a = std::atan2(w.dotProduct(v) / v.lengthSqrd(), w.dotProduct(m_major) / m_major.lengthSqrd());
  AcGePoint3d on;
  getPointAtParam(a, on);
  if (on.distanceTo(p) > tol) return Acad::ePointNotOnEntity;
  // The span is made positive so it can be compared with the offset from the start.
  double span = m_endParam - m_startParam;
  while (span <= 0) span += 2 * M_PI;
  // The offset of the point from the start, folded into [0, 2π).
  double rel = std::fmod(a - m_startParam, 2 * M_PI);
  if (rel < 0) rel += 2 * M_PI;
  // The point tolerance becomes a parameter tolerance by dividing by the major radius.
  double ta = tol / m_major.length();
  // For an arc from 0 to π, a point at 3π/2 is past the end and before the wrap-around, so it is
  // off the entity.
  if (rel > span + ta) {
    if (rel < 2 * M_PI - ta) return Acad::ePointNotOnEntity;
    rel = 0;  // just before the start
  }
  // A point slightly past the end is clamped to the end parameter.
  param = m_startParam + std::min(rel, span);
  return Acad::eOk;
}

// By its points, from the start parameter to the end one.
Adesk::Boolean AcDbEllipse::subWorldDraw(AcGiWorldDraw* wd) {
  double t0 = 0, t1 = 2 * M_PI;
  getStartParam(t0);
  getEndParam(t1);
  if (!std::isfinite(t0) || !std::isfinite(t1)) return true;
  // fmod keeps the sign of t1 − t0, so a negative or zero remainder gets one turn added: equal
  // parameters or a full turn draw the whole ellipse.
  double sweep = std::fmod(t1 - t0, 2 * M_PI);
  if (sweep <= 1e-12) sweep += 2 * M_PI;
  const AcGeVector3d major = majorAxis(), minor = minorAxis();
  if (major.isZeroLength()) return true;
  const AcGePoint3d c = center();
  // 96 segments per full turn and never fewer than 8, e.g. 48 for a half turn.
  const int steps = std::max(8, (int)std::ceil(sweep / (2 * M_PI) * 96));
  std::vector<AcGePoint3d> pts;
  pts.reserve(steps + 1);
  for (int i = 0; i <= steps; ++i) {
    const double t = t0 + sweep * i / steps;
    pts.push_back(c + major * std::cos(t) + minor * std::sin(t));
  }
  wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
  return true;
}

void AcDbEllipse::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId,
                                      int, CadSelectionShape& out) const {
  double p0 = 0, p1 = 0;
  getStartParam(p0);
  getEndParam(p1);
  // A closed ellipse always takes the full turn; otherwise the sweep comes from the anticlockwise
  // span between the parameters.
  double sweep = isClosed() ? 2 * M_PI : CadSelectionOutline::anticlockwiseSweep(p0, p1);
  outline.addEllipse(m, center(), majorAxis(), minorAxis(), p0, sweep, out);
}

bool AcDbEllipse::curveShapes(std::vector<CadCurveShape>& out) const {
  CadCurveShape s;
  s.conic = true;
  s.base = center();
  s.u = majorAxis();
  s.v = minorAxis();
  // The high end is raised by whole turns until it lies above the low one.
  getStartParam(s.lo);
  getEndParam(s.hi);
  while (s.hi <= s.lo) s.hi += 2 * M_PI;
  // Only an open ellipse may be extended past its ends.
  s.extendLo = s.extendHi = !isClosed();
  out.push_back(s);
  return true;
}

Acad::ErrorStatus AcDbEllipse::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  // Each span between cut parameters a and b becomes a new ellipse on the same center, normal,
  // major axis and ratio.
  return CadCurveSplitter::split(this, params, curveSegments, [this](double a, double b) {
    auto* r = new AcDbEllipse(center(), normal(), majorAxis(), radiusRatio());
    r->setStartParam(a);
    r->setEndParam(b);
    return r;
  });
}
