#pragma once
// What polylines and NURBS curves share: a degree, control points, weights and knots. The curve
// is evaluated as a B-spline over the knots (rational when it has weights).
#include "CadApi.h"
#include "AcGeCurve3d.h"
#include "AcGeKnotVector.h"

class KTN_CAD_API AcGeSplineEnt3d : public AcGeCurve3d {
 public:
  AcGe::EntityId type() const override { return AcGe::kSplineEnt3d; }
  int degree() const { return m_degree; }
  int order() const { return m_degree + 1; }
  int numControlPoints() const { return m_points.length(); }
  AcGePoint3d controlPointAt(int i) const { return m_points[i]; }
  int numKnots() const { return m_knots.length(); }
  double knotAt(int i) const { return m_knots[i]; }
  const AcGeKnotVector& knots() const { return m_knots; }
  // Weights other than all equal.
  bool isRational() const;
  bool isPeriodic() const { return m_periodic; }
  double startParam() const;
  double endParam() const;

  void getInterval(AcGeInterval& range) const override { range = AcGeInterval(startParam(), endParam()); }
  AcGePoint3d evalPoint(double param) const override;

 protected:
  AcGeSplineEnt3d() = default;
  void spanPoints(AcGePoint3dArray& points) const override { points.append(m_points); }
  // B-spline basis function i of degree p at u over the knots (the last span closed at its end).
  static double basis(const AcGeDoubleArray& knots, int i, int p, double u);
  int m_degree = 1;
  AcGePoint3dArray m_points;
  AcGeDoubleArray m_weights;
  AcGeKnotVector m_knots;
  bool m_periodic = false;
};
