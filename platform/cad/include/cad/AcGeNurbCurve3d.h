#pragma once
// A NURBS curve, given either by its definition (degree, knots, control points, weights) or by
// points it passes through (fit data) with optional end tangents; a curve given by fit points
// is the cubic through them and keeps its fit data.
#include "CadApi.h"
#include "AcGeSplineEnt3d.h"

class KTN_CAD_API AcGeNurbCurve3d : public AcGeSplineEnt3d {
 public:
  AcGeNurbCurve3d() = default;
  AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                  bool isPeriodic = false);
  AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                  const AcGeDoubleArray& weights, bool isPeriodic = false);
  explicit AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeTol& fitTolerance = AcGeContext::gTol);
  AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent, const AcGeVector3d& endTangent,
                  bool startTangentDefined = true, bool endTangentDefined = true,
                  const AcGeTol& fitTolerance = AcGeContext::gTol);

  AcGe::EntityId type() const override { return AcGe::kNurbCurve3d; }
  AcGeEntity3d* copy() const override { return new AcGeNurbCurve3d(*this); }
  double weightAt(int i) const { return i < m_weights.length() ? m_weights[i] : 1.0; }

  bool hasFitData() const { return !m_fit.isEmpty(); }
  int numFitPoints() const { return m_fit.length(); }
  // False when the curve has no fit data. The tangents are those given, zero where none was.
  bool getFitData(AcGePoint3dArray& fitPoints, AcGeTol& fitTolerance, bool& tangentsExist, AcGeVector3d& startTangent,
                  AcGeVector3d& endTangent) const;
  void getDefinitionData(int& degree, bool& rational, bool& periodic, AcGeKnotVector& knots,
                         AcGePoint3dArray& controlPoints, AcGeDoubleArray& weights) const;

 private:
  void interpolate();
  AcGePoint3dArray m_fit;
  AcGeTol m_fitTol;
  AcGeVector3d m_startTangent, m_endTangent;
  bool m_tangents = false;
};
