/*
 * Evaluates B-splines and NURBS from degree, knots, control points and optional weights, using the
 * Cox–de Boor recursion in basis(). isRational reports true only when some weight differs from the
 * first by more than 1e-12.
 */
#include "cad/AcGeSplineEnt3d.h"

#include <algorithm>

bool AcGeSplineEnt3d::isRational() const {
  for (int i = 1; i < m_weights.length(); ++i)
    if (std::fabs(m_weights[i] - m_weights[0]) > 1e-12) return true;
  return false;
}

double AcGeSplineEnt3d::startParam() const {
  // The valid range runs from knot[degree] to knot[number of control points]. When those indices
  // fall outside the knot vector, the knot vector's own ends are used.
  return m_degree < m_knots.length() ? m_knots[m_degree] : m_knots.startParam();
}

double AcGeSplineEnt3d::endParam() const {
  int i = m_points.length();
  return i >= 0 && i < m_knots.length() ? m_knots[i] : m_knots.endParam();
}

double AcGeSplineEnt3d::basis(const AcGeDoubleArray& U, int i, int p, double u) {
  int m = U.length() - 1;
  if (p == 0) {
    if (U[i] <= u && u < U[i + 1]) return 1;
    // The last non-empty span holds its upper end.
    if (u == U[i + 1] && U[i] < U[i + 1]) {
      int k = i + 1;
      while (k < m && U[k + 1] == U[k]) ++k;
      return k == m ? 1 : 0;
    }
    return 0;
  }
  double a = 0, b = 0;
  // A term over a zero-length knot span is taken as 0, the usual 0/0 convention for repeated
  // knots.
  if (U[i + p] != U[i]) a = (u - U[i]) / (U[i + p] - U[i]) * basis(U, i, p - 1, u);
  if (U[i + p + 1] != U[i + 1]) b = (U[i + p + 1] - u) / (U[i + p + 1] - U[i + 1]) * basis(U, i + 1, p - 1, u);
  return a + b;
}

AcGePoint3d AcGeSplineEnt3d::evalPoint(double param) const {
  int n = m_points.length();
  if (n == 0) return AcGePoint3d();
  // With a knot count other than n+degree+1 the data is inconsistent, and evaluation returns the
  // first control point.
  if (m_knots.length() != n + m_degree + 1) return m_points[0];
  double u = std::clamp(param, startParam(), endParam());
  AcGeVector3d sum;
  double wsum = 0;
  for (int i = 0; i < n; ++i) {
    // Missing weights count as 1. The point is the weighted basis sum divided by the total weight,
    // and a zero total returns the first control point.
    double w = i < m_weights.length() ? m_weights[i] : 1.0;
    double nb = basis(m_knots.knots(), i, m_degree, u) * w;
    sum += m_points[i].asVector() * nb;
    wsum += nb;
  }
  return wsum != 0 ? AcGePoint3d::kOrigin + sum / wsum : m_points[0];
}
