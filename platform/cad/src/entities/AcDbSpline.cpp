/*
 * Keeps a spline as NURBS data (degree, control points, knots, optional weights), as fit points
 * with end tangents, or both, and evaluates, draws and selects it. With at least degree+1 control
 * points, parameters run over the knot domain and points come from de Boor's algorithm on weighted
 * points. When the stored knot count is wrong, clamped uniform knots are filled in. Otherwise the
 * curve is read as the polyline through the fit points, with parameter i at fit point i. Start and
 * end points, drawing, selection and curve shapes all go through getStartParam, getEndParam and
 * getPointAtParam.
 */
#include "cad/AcDbSpline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"
#include "geometry/CadCurveShape.h"
#include "selection/CadSelectionOutline.h"
#include "cad/AcGi.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbSpline, AcDbCurve, L"SPLINE")

AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                       const AcGeVector3d& endTangent, int order, double fitTolerance) {
  // order is degree + 1, so a cubic has order 4.
  setFitData(fitPoints, order - 1, fitTolerance, startTangent, endTangent);
}

AcDbSpline::AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
                       const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol,
                       double knotTol) {
  setNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, controlPtTol, knotTol);
}

Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                           AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                           AcGeDoubleArray& weights, double& controlPtTol, double& knotTol) const {
  degree = m_degree;
  rational = m_rational;
  closed = m_closed;
  periodic = m_periodic;
  controlPoints = m_ctrl;
  knots = m_knots;
  weights = m_weights;
  controlPtTol = m_ctrlTol;
  knotTol = m_knotTol;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                           const AcGeDoubleArray& weights, double controlPtTol, double knotTol) {
  WRITE_CHECK
  int n = controlPoints.length();
  // n control points of degree p need n + p + 1 knots (for example, 4 cubic points need 8). An
  // empty knot list is accepted and filled in later by knotsOf. A rational spline needs one weight
  // per control point.
  if (degree < 1 || n < degree + 1 || (knots.length() > 0 && knots.length() != n + degree + 1) ||
      (rational && weights.length() != n))
    return Acad::eInvalidInput;
  // Nothing is stored unless every check passes, so a refused call leaves the spline as it was.
  m_degree = degree;
  m_rational = rational;
  m_closed = closed;
  m_periodic = periodic;
  m_ctrl = controlPoints;
  m_knots = knots;
  m_weights = weights;
  m_ctrlTol = controlPtTol;
  m_knotTol = knotTol;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getControlPointAt(int i, AcGePoint3d& p) const {
  if (i < 0 || i >= m_ctrl.length()) return Acad::eInvalidIndex;
  p = m_ctrl[i];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                         bool& tangentsExist, AcGeVector3d& startTangent,
                                         AcGeVector3d& endTangent) const {
  if (!hasFitData()) return Acad::eNotApplicable;
  fitPoints = m_fit;
  degree = m_degree;
  fitTolerance = m_fitTol;
  // Tangents count as given when either one is nonzero.
  tangentsExist = !m_startTan.isZeroLength() || !m_endTan.isZeroLength();
  startTangent = m_startTan;
  endTangent = m_endTan;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                         const AcGeVector3d& startTangent, const AcGeVector3d& endTangent) {
  WRITE_CHECK
  if (degree < 1 || fitPoints.length() < 2) return Acad::eInvalidInput;
  m_fit = fitPoints;
  m_degree = degree;
  m_fitTol = fitTolerance;
  m_startTan = startTangent;
  m_endTan = endTangent;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitPointAt(int i, AcGePoint3d& p) const {
  if (i < 0 || i >= m_fit.length()) return Acad::eInvalidIndex;
  p = m_fit[i];
  return Acad::eOk;
}

namespace {
// The knots of a clamped uniform spline, for control points given without any.
std::vector<double> knotsOf(const AcGeDoubleArray& given, int degree, int n) {
  std::vector<double> k;
  for (int i = 0; i < given.length(); ++i) k.push_back(given[i]);
  // Stored knots are used only when their count is exactly right; any other count is replaced.
  if ((int)k.size() == n + degree + 1) return k;
  k.clear();
  // Clamped uniform knots are degree+1 zeros, then 1, 2, ..., then degree+1 copies of n - degree.
  // For example, n = 4 and degree 2 give 0,0,0,1,2,2,2.
  for (int i = 0; i < n + degree + 1; ++i) k.push_back(i <= degree ? 0 : i >= n ? n - degree : i - degree);
  return k;
}
}  // namespace

Acad::ErrorStatus AcDbSpline::getStartParam(double& p) const {
  // With too few control points for the degree, a fit-only curve starts at 0 and anything else has
  // no geometry.
  if (m_ctrl.length() < m_degree + 1) return hasFitData() ? (p = 0, Acad::eOk) : Acad::eDegenerateGeometry;
  // The domain starts at knot[degree], which is 0 for filled-in knots.
  p = knotsOf(m_knots, m_degree, m_ctrl.length())[m_degree];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getEndParam(double& p) const {
  if (m_ctrl.length() < m_degree + 1)
    return hasFitData() ? (p = m_fit.length() - 1, Acad::eOk) : Acad::eDegenerateGeometry;
  // The domain ends at knot[n], which is n - degree for filled-in knots.
  p = knotsOf(m_knots, m_degree, m_ctrl.length())[m_ctrl.length()];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& out) const {
  int n = m_ctrl.length(), p = m_degree;
  if (n < p + 1) {
    // Fit points only: the polygon through them.
    if (m_fit.length() < 2) return Acad::eDegenerateGeometry;
    // The segment index is clamped to 0..count-2, so parameters outside the range extend the first
    // or last segment. For example, 1.25 with 4 fit points lies a quarter of the way from point 1
    // to point 2.
    int i = std::min(std::max(0, (int)param), m_fit.length() - 2);
    double t = param - i;
    out = m_fit[i] + (m_fit[i + 1] - m_fit[i]) * t;
    return Acad::eOk;
  }
  std::vector<double> k = knotsOf(m_knots, p, n);
  // Parameters outside the knot domain are refused.
  if (param < k[p] || param > k[n]) return Acad::eInvalidInput;
  // span is the last interval [k[span], k[span+1]) containing param, capped at n-1 so that param
  // == k[n] uses the final span.
  int span = p;
  while (span < n - 1 && param >= k[span + 1]) ++span;
  // de Boor on homogeneous points.
  std::vector<double> x(p + 1), y(p + 1), z(p + 1), w(p + 1);
  // The p+1 control points that affect the span are scaled by their weights (1 when not rational),
  // giving homogeneous coordinates.
  for (int j = 0; j <= p; ++j) {
    int idx = span - p + j;
    double wt = m_rational ? weightAt(idx) : 1.0;
    x[j] = m_ctrl[idx].x * wt;
    y[j] = m_ctrl[idx].y * wt;
    z[j] = m_ctrl[idx].z * wt;
    w[j] = wt;
  }
  // Each round r blends neighbours with alpha = (t - k[i]) / (k[i+p-r+1] - k[i]). Running j
  // downward keeps x[j-1] at the previous round's value. After p rounds, x[p] through w[p] hold
  // the point.
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      int i = span - p + j;
      double d = k[i + p - r + 1] - k[i];
      // A zero-width interval, from repeated knots, gives alpha 0 instead of dividing by zero.
      double a = d == 0 ? 0 : (param - k[i]) / d;
      x[j] = (1 - a) * x[j - 1] + a * x[j];
      y[j] = (1 - a) * y[j - 1] + a * y[j];
      z[j] = (1 - a) * z[j - 1] + a * z[j];
      w[j] = (1 - a) * w[j - 1] + a * w[j];
    }
  // A weight that blends to zero cannot be divided out.
  if (w[p] == 0) return Acad::eDegenerateGeometry;
  out = AcGePoint3d(x[p] / w[p], y[p] / w[p], z[p] / w[p]);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getStartPoint(AcGePoint3d& p) const {
  double t = 0;
  Acad::ErrorStatus es = getStartParam(t);
  // A failure from the parameter lookup is passed through unchanged.
  return es == Acad::eOk ? getPointAtParam(t, p) : es;
}

Acad::ErrorStatus AcDbSpline::getEndPoint(AcGePoint3d& p) const {
  double t = 0;
  Acad::ErrorStatus es = getEndParam(t);
  return es == Acad::eOk ? getPointAtParam(t, p) : es;
}

Acad::ErrorStatus AcDbSpline::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  for (int i = 0; i < m_ctrl.length(); ++i) m_ctrl[i] = m * m_ctrl[i];
  for (int i = 0; i < m_fit.length(); ++i) m_fit[i] = m * m_fit[i];
  // Tangents are transformed as vectors, so the translation does not move them.
  m_startTan = m * m_startTan;
  m_endTan = m * m_endTan;
  AcGeVector3d n = m * m_normal;
  // If the matrix collapses the normal, the old normal is kept.
  if (!n.isZeroLength()) m_normal = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getGeomExtents(AcDbExtents& e) const {
  // The curve lies within its control polygon.
  e = AcDbExtents();
  for (int i = 0; i < m_ctrl.length(); ++i) e.addPoint(m_ctrl[i]);
  // Fit points are added too, which gives a fit-only spline extents.
  for (int i = 0; i < m_fit.length(); ++i) e.addPoint(m_fit[i]);
  // eOk is returned even when no point was added.
  return Acad::eOk;
}

namespace {
// Straight pieces per knot span when a spline is followed by its chord polyline for intersections;
// the chords of a smooth span stay within about a thousandth of its size, the display's own
// resolution.
constexpr int kSplineChordsPerSpan = 32;
}  // namespace

// By points along it. A parameter the curve cannot give a point at is passed over; a curve that
// gives too few is drawn by its control (or fit) points. The number of samples is bounded, so a
// degenerate curve never holds the drawing up.
Adesk::Boolean AcDbSpline::subWorldDraw(AcGiWorldDraw* wd) {
  std::vector<AcGePoint3d> pts;
  double t0 = 0, t1 = 0;
  if (getStartParam(t0) == Acad::eOk && getEndParam(t1) == Acad::eOk && std::isfinite(t0) && std::isfinite(t1) &&
      t1 > t0) {
    // The sample count is 16 per point, using the larger of the control and fit counts, kept
    // within 32..2048. For example, 7 control points give n = 112, so 113 samples.
    const int n = std::clamp(std::max(numControlPoints(), numFitPoints()) * 16, 32, 2048);
    for (int i = 0; i <= n; ++i) {
      AcGePoint3d p;
      // The last sample is taken at t1 exactly, so rounding never stops short of the end.
      const double t = i == n ? t1 : t0 + (t1 - t0) * i / n;
      if (getPointAtParam(t, p) == Acad::eOk && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        pts.push_back(p);
    }
  }
  if (pts.size() < 2) {
    pts.clear();
    // With fewer than two control points, the fallback draws through the fit points.
    const bool fit = numControlPoints() < 2;
    const int n = fit ? numFitPoints() : numControlPoints();
    for (int i = 0; i < n; ++i) {
      AcGePoint3d p;
      if ((fit ? getFitPointAt(i, p) : getControlPointAt(i, p)) == Acad::eOk) pts.push_back(p);
    }
  }
  // With fewer than two points, nothing is drawn.
  if (pts.size() >= 2) wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
  return true;
}

void AcDbSpline::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId,
                                     int, CadSelectionShape& out) const {
  double t0 = 0, t1 = 0;
  AcGePoint3d probe;
  if (getStartParam(t0) != Acad::eOk || getEndParam(t1) != Acad::eOk || getPointAtParam(t0, probe) != Acad::eOk)
    return outline.addExtents(this, m, out);
  outline.addChords(
      [&](double t) {
        AcGePoint3d p;
        // A parameter that getPointAtParam refuses, such as one just past t1 from rounding, is
        // retried clamped into [t0, t1].
        if (getPointAtParam(t, p) != Acad::eOk) getPointAtParam(std::clamp(t, t0, t1), p);
        p = m * p;
        // After m is applied, the point is taken to 2D by dropping z.
        return AcGePoint2d(p.x, p.y);
      },
      t0, t1, out);
}

bool AcDbSpline::curveShapes(std::vector<CadCurveShape>& out) const {
  // Followed by its chords (see kSplineChordsPerSpan); a spline does not extend.
  double lo, hi;
  // A spline with no usable domain adds no shapes but still returns true.
  if (getStartParam(lo) != Acad::eOk || getEndParam(hi) != Acad::eOk || !(hi > lo)) return true;
  // The span count is control points minus degree, at least 1. For example, 6 cubic points give 3
  // spans and 96 chords.
  int spans = std::max(1, numControlPoints() - degree());
  int n = spans * kSplineChordsPerSpan;
  AcGePoint3d prev;
  getPointAtParam(lo, prev);
  for (int i = 1; i <= n; ++i) {
    AcGePoint3d p;
    // The last chord ends exactly at hi.
    getPointAtParam(i == n ? hi : lo + (hi - lo) * i / n, p);
    CadCurveShape s;
    s.base = prev;
    s.dir = p - prev;
    // Zero-length chords, where samples coincide, are dropped so every shape has a direction.
    if (!s.dir.isZeroLength()) out.push_back(s);
    prev = p;
  }
  return true;
}
