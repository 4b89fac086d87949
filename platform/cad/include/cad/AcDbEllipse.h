#pragma once
// An ellipse or elliptical arc: centre, normal, major axis (a vector from the centre, its length
// the major radius), the ratio of minor to major radius, and where the arc starts and ends.
// Parameters run from 0 to 2pi round the whole ellipse: the point at parameter t is
// centre + major cos t + minor sin t.
#include "CadApi.h"
#include <vector>
#include "AcDbCurve.h"

class KTN_CAD_API AcDbEllipse : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEllipse)
  ACDB_DUPLICATE(AcDbEllipse)
  AcDbEllipse() = default;
  AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
              double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  // Refused (eInvalidInput): a null axis, a ratio outside (0, 1], a normal not square to the axis.
  Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                        double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  AcGePoint3d center() const { return m_center; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& c);
  AcGeVector3d normal() const { return m_normal; }
  AcGeVector3d majorAxis() const { return m_major; }
  AcGeVector3d minorAxis() const { return m_normal.crossProduct(m_major) * m_ratio; }
  double radiusRatio() const { return m_ratio; }
  Acad::ErrorStatus setRadiusRatio(double r);
  // Angles are measured from the major axis; parameters as above.
  double startAngle() const { return angleAtParam(m_startParam); }
  double endAngle() const { return angleAtParam(m_endParam); }
  Acad::ErrorStatus setStartAngle(double a);
  Acad::ErrorStatus setEndAngle(double a);
  double paramAtAngle(double angle) const;
  double angleAtParam(double param) const;
  Acad::ErrorStatus setStartParam(double p);
  Acad::ErrorStatus setEndParam(double p);

  bool isClosed() const override;
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;
  Acad::ErrorStatus getStartParam(double& p) const override;
  Acad::ErrorStatus getEndParam(double& p) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& p) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& p) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
  // ePointNotOnEntity for a point off it.
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  using AcDbCurve::getSplitCurves;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOwnData; }
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  AcGePoint3d m_center;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis, m_major = AcGeVector3d::kXAxis;
  double m_ratio = 1, m_startParam = 0, m_endParam = 6.28318530717958647692;
};
