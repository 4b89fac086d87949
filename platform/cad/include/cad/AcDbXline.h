#pragma once
// A line without ends through a base point along a unit direction.
#include "CadApi.h"
#include <vector>
#include "AcDbCurve.h"

class KTN_CAD_API AcDbXline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbXline)
  ACDB_DUPLICATE(AcDbXline)
  AcDbXline() = default;
  AcGePoint3d basePoint() const { return m_base; }
  Acad::ErrorStatus setBasePoint(const AcGePoint3d& p);
  AcGeVector3d unitDir() const { return m_dir; }
  // Any direction but a null one; kept unit length.
  Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);
  AcGePoint3d secondPoint() const { return m_base + m_dir; }
  // Parameter p is the distance from the base point along the direction (either way).
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const override;
  // ePointNotOnEntity for a point off it.
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  AcGePoint3d m_base;
  AcGeVector3d m_dir = AcGeVector3d::kXAxis;
};
