/*
 * Builds a NURBS curve either from definition data (degree, knots, control points, optional
 * weights) or from fit points, which interpolate() turns into control points and knots. Fitting
 * computes chord-length parameters and builds a clamped knot vector. It then fills a square system
 * of basis values, with extra end-tangent rows when both tangents are given, and solves it with
 * the local elimination routine. A singular system falls back to a degree-1 curve through the fit
 * points. Fit points, tolerance and tangents stay stored for getFitData, and interpolate empties
 * the weights.
 */
#include "cad/AcGeNurbCurve3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Solves a x = b for three right-hand sides; false for a singular system.
bool solve(std::vector<std::vector<double>> a, std::vector<AcGeVector3d> b, std::vector<AcGeVector3d>& x) {
  // Gaussian elimination with partial pivoting: each column's largest-magnitude row is swapped up
  // and eliminated from the rows below. The matrix and right-hand sides are taken by value, so the
  // caller's copies are left unchanged.
  int n = (int)a.size();
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    // A pivot below 1e-14 in magnitude counts as singular; interpolate then falls back to straight
    // segments.
    if (std::fabs(a[piv][c]) < 1e-14) return false;
    std::swap(a[piv], a[c]);
    std::swap(b[piv], b[c]);
    for (int r = c + 1; r < n; ++r) {
      double f = a[r][c] / a[c][c];
      if (f == 0) continue;
      for (int k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= b[c] * f;
    }
  }
  x.assign(n, AcGeVector3d());
  // Back substitution from the last row up, since each x[r] needs every x[k] with k > r already
  // solved.
  for (int r = n - 1; r >= 0; --r) {
    AcGeVector3d s = b[r];
    for (int k = r + 1; k < n; ++k) s -= x[k] * a[r][k];
    x[r] = s / a[r][r];
  }
  return true;
}
}  // namespace

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                                 bool isPeriodic) {
  m_degree = degree;
  m_knots = knots;
  m_points = controlPoints;
  m_periodic = isPeriodic;
}

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                                 const AcGeDoubleArray& weights, bool isPeriodic)
    : AcGeNurbCurve3d(degree, knots, controlPoints, isPeriodic) {
  m_weights = weights;
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeTol& fitTolerance)
    : m_fit(fitPoints), m_fitTol(fitTolerance) {
  interpolate();
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                                 const AcGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                                 const AcGeTol& fitTolerance)
    : m_fit(fitPoints), m_fitTol(fitTolerance) {
  if (startTangentDefined) m_startTangent = startTangent;
  if (endTangentDefined) m_endTangent = endTangent;
  // Tangent rows are used only when both tangents are defined; a single defined tangent is stored
  // and returned by getFitData but ignored by interpolate.
  m_tangents = startTangentDefined && endTangentDefined;
  interpolate();
}

bool AcGeNurbCurve3d::getFitData(AcGePoint3dArray& fitPoints, AcGeTol& fitTolerance, bool& tangentsExist,
                                 AcGeVector3d& startTangent, AcGeVector3d& endTangent) const {
  if (!hasFitData()) return false;
  fitPoints = m_fit;
  fitTolerance = m_fitTol;
  tangentsExist = m_tangents;
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  return true;
}

void AcGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, AcGeKnotVector& knots,
                                        AcGePoint3dArray& controlPoints, AcGeDoubleArray& weights) const {
  degree = m_degree;
  rational = isRational();
  periodic = m_periodic;
  // The caller's knot vector keeps its own tolerance.
  knots = AcGeKnotVector(m_knots.knots(), knots.tolerance());
  controlPoints = m_points;
  weights = m_weights;
}

// The cubic (lower degree for fewer than four points) through the fit points, parametrised by
// chord length from 0 to 1; with both end tangents, their directions are the curve's at its ends.
void AcGeNurbCurve3d::interpolate() {
  int n = m_fit.length();
  m_points.removeAll();
  m_weights.removeAll();
  AcGeDoubleArray U;
  // Zero fit points leave empty control points and knots; one point becomes a degenerate line of
  // two coincident control points on knots 0 0 1 1.
  if (n < 2) {
    m_degree = 1;
    if (n == 1) {
      m_points.append(m_fit[0]);
      m_points.append(m_fit[0]);
      for (double k : {0.0, 0.0, 1.0, 1.0}) U.append(k);
    }
    m_knots = AcGeKnotVector(U);
    return;
  }
  std::vector<double> u(n, 0.0);
  double total = 0;
  for (int k = 1; k < n; ++k) total += m_fit[k].distanceTo(m_fit[k - 1]);
  // Chord-length parameters: points (0,0,0), (3,0,0), (3,4,0) have segment lengths 3 and 4, giving
  // u = 0, 3/7, 1. If all points coincide (total 0), the parameters are spaced evenly at k/(n-1).
  for (int k = 1; k < n; ++k)
    u[k] = total > 0 ? u[k - 1] + m_fit[k].distanceTo(m_fit[k - 1]) / total : double(k) / (n - 1);
  // Pins the last parameter to exactly 1 against rounding in the running sum, so it matches the
  // clamped end knots.
  u[n - 1] = 1;
  bool tangents = m_tangents && !m_startTangent.isZeroLength() && !m_endTangent.isZeroLength();
  // Without tangents the degree drops to n-1 for two or three points. With tangents it stays
  // cubic, and two extra control points make room for the tangent rows.
  int p = tangents ? 3 : std::min(3, n - 1);
  int m = tangents ? n + 2 : n;  // control points
  for (int i = 0; i <= p; ++i) U.append(0);
  // With tangents the inner fit parameters themselves are the interior knots: n-2 of them plus
  // 2(p+1) end knots give n+6 = m+p+1 knots.
  if (tangents) {
    for (int k = 1; k <= n - 2; ++k) U.append(u[k]);
  } else {
    // Interior knots are averages of p consecutive parameters, n-p-1 of them, so there are m+p+1
    // knots in all. With four points (p = 3) there are none, and the knots are 0 0 0 0 1 1 1 1.
    for (int j = 1; j <= n - p - 1; ++j) {
      double s = 0;
      for (int i = j; i <= j + p - 1; ++i) s += u[i];
      U.append(s / p);
    }
  }
  for (int i = 0; i <= p; ++i) U.append(1);

  std::vector<std::vector<double>> a(m, std::vector<double>(m, 0.0));
  std::vector<AcGeVector3d> b(m);
  // One row per fit point: the basis functions at its parameter, applied to the unknown control
  // points, must give the point.
  auto interpolateRow = [&](int row, int k) {
    for (int i = 0; i < m; ++i) a[row][i] = basis(U, i, p, u[k]);
    b[row] = m_fit[k].asVector();
  };
  if (tangents) {
    double scale = total > 0 ? total : 1;
    // Rows 0 and m-1 pin the end control points to the end fit points. Rows 1 and m-2 set P1-P0
    // and the last control point difference along the unit tangents. Each is scaled by the total
    // chord length times the end knot span over the degree.
    a[0][0] = 1;
    b[0] = m_fit[0].asVector();
    a[1][0] = -1;
    a[1][1] = 1;
    b[1] = m_startTangent.normal() * (scale * (U[p + 1] - U[0]) / p);
    // Fit points 1..n-2 fill rows 2..n-1, between the tangent rows at each end.
    for (int k = 1; k <= n - 2; ++k) interpolateRow(k + 1, k);
    a[m - 2][m - 2] = -1;
    a[m - 2][m - 1] = 1;
    b[m - 2] = m_endTangent.normal() * (scale * (U[m + p] - U[m - 1]) / p);
    a[m - 1][m - 1] = 1;
    b[m - 1] = m_fit[n - 1].asVector();
  } else {
    for (int k = 0; k < n; ++k) interpolateRow(k, k);
  }
  std::vector<AcGeVector3d> x;
  if (!solve(a, b, x)) {
    // Points that give no system (repeated points): the straight segments through them.
    m_degree = 1;
    m_points = m_fit;
    U.removeAll();
    U.append(0);
    for (int k = 0; k < n; ++k) U.append(u[k]);
    U.append(1);
    m_knots = AcGeKnotVector(U);
    return;
  }
  m_degree = p;
  // The solution vectors are position vectors; adding them to the origin turns them into control
  // points. The weights stay empty, so the fitted curve is not rational.
  for (const AcGeVector3d& v : x) m_points.append(AcGePoint3d::kOrigin + v);
  m_knots = AcGeKnotVector(U);
}
