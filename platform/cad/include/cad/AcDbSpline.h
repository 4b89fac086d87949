#pragma once
// A NURBS curve: degree, control points, knots and (rational) weights; a spline made through
// fit points keeps them with its end tangents and fit tolerance.
#include "CadApi.h"
#include <vector>
#include "AcDbCurve.h"

class KTN_CAD_API AcDbSpline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSpline)
  ACDB_DUPLICATE(AcDbSpline)
  AcDbSpline() = default;
  // Through fit points (order = degree + 1); control points are not computed here.
  AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent, const AcGeVector3d& endTangent,
             int order = 4, double fitTolerance = 0.0);
  AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
             const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol = 0.0,
             double knotTol = 0.0);

  int degree() const { return m_degree; }
  bool isRational() const { return m_rational; }
  bool isClosed() const override { return m_closed; }
  bool isPeriodic() const override { return m_periodic; }
  bool isPlanar() const override { return m_planar; }
  void setPlanar(bool p) { m_planar = p; }
  AcGeVector3d normal() const { return m_normal; }
  void setNormal(const AcGeVector3d& n) { m_normal = n; }

  Acad::ErrorStatus getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                 AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots, AcGeDoubleArray& weights,
                                 double& controlPtTol, double& knotTol) const;
  // Refused (eInvalidInput): a degree below 1, fewer control points than degree + 1, a knot
  // count other than control points + degree + 1 (when knots are given), a weight count other
  // than the control points' for a rational spline.
  Acad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                 const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                 const AcGeDoubleArray& weights, double controlPtTol = 0.0, double knotTol = 0.0);
  int numControlPoints() const { return m_ctrl.length(); }
  Acad::ErrorStatus getControlPointAt(int i, AcGePoint3d& p) const;
  int numKnots() const { return m_knots.length(); }
  double weightAt(int i) const { return i >= 0 && i < m_weights.length() ? m_weights[i] : 1.0; }

  bool hasFitData() const { return m_fit.length() > 0; }
  Acad::ErrorStatus getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance, bool& tangentsExist,
                               AcGeVector3d& startTangent, AcGeVector3d& endTangent) const;
  Acad::ErrorStatus setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                               const AcGeVector3d& startTangent, const AcGeVector3d& endTangent);
  int numFitPoints() const { return m_fit.length(); }
  Acad::ErrorStatus getFitPointAt(int i, AcGePoint3d& p) const;

  // From the first to the last knot of the curve's span (de Boor).
  Acad::ErrorStatus getStartParam(double& p) const override;
  Acad::ErrorStatus getEndParam(double& p) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& p) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& p) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

  double fitTolerance() const { return m_fitTol; }
  double knotTolerance() const { return m_knotTol; }
  double controlPointTolerance() const { return m_ctrlTol; }
  AcGeVector3d startFitTangent() const { return m_startTan; }
  AcGeVector3d endFitTangent() const { return m_endTan; }

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  int m_degree = 3;
  bool m_rational = false, m_closed = false, m_periodic = false, m_planar = true;
  AcGePoint3dArray m_ctrl, m_fit;
  AcGeDoubleArray m_knots, m_weights;
  double m_ctrlTol = 0, m_knotTol = 0, m_fitTol = 0;
  AcGeVector3d m_startTan, m_endTan, m_normal = AcGeVector3d::kZAxis;
};
