/*
 * Stores the centre, the two extension points and the arc point as fields. The angle is derived
 * from them on each call. Transforms and extents go through the two protected overrides.
 */
#pragma once
// An angle at a centre between two extension points, its arc through the arc point.
#include "CadApi.h"
#include "AcDbDimension.h"

class KTN_CAD_API AcDb3PointAngularDimension : public AcDbDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDb3PointAngularDimension)
  ACDB_DUPLICATE(AcDb3PointAngularDimension)
  AcDb3PointAngularDimension() = default;
  AcGePoint3d centerPoint() const { return m_center; }
  Acad::ErrorStatus setCenterPoint(const AcGePoint3d& p);
  AcGePoint3d xLine1Point() const { return m_p1; }
  Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
  AcGePoint3d xLine2Point() const { return m_p2; }
  Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
  AcGePoint3d arcPoint() const { return m_arc; }
  Acad::ErrorStatus setArcPoint(const AcGePoint3d& p);
  // The unsigned angle at the centre between the rays to the two points. With the centre at the
  // origin, (1,0,0) and (0,1,0) give pi/2 whichever comes first; the arc point is not used.
  double measurement() const override { return (m_p1 - m_center).angleTo(m_p2 - m_center); }

 protected:
  void transformPoints(const AcGeMatrix3d& m) override;
  void addPoints(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_center, m_p1, m_p2, m_arc;
};
