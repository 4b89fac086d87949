/*
 * Sets an unweighted degree-1 spline with knots 0, 0, 1, …, n-1, n-1, so parameter i lands on
 * point i.
 */
#include "cad/AcGePolyline3d.h"

AcGePolyline3d& AcGePolyline3d::set(const AcGePoint3dArray& points) {
  m_degree = 1;
  m_points = points;
  m_weights.removeAll();
  AcGeDoubleArray k;
  int n = points.length();
  if (n > 0) {
    k.append(0);
    for (int i = 0; i < n; ++i) k.append(i);
    k.append(n - 1);
  }
  m_knots = AcGeKnotVector(k);
  return *this;
}
