/*
 * Stores the four points of the two lines and the arc point as plain fields. The measured angle is
 * worked out from them on each call and is never stored. Moving the points and adding them to
 * extents are done by the two protected overrides of AcDbDimension.
 */
#pragma once
// An angle between two lines, each given by a start and an end point, its arc through the arc point.
#include "CadApi.h"
#include "AcDbDimension.h"

class KTN_CAD_API AcDb2LineAngularDimension : public AcDbDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDb2LineAngularDimension)
  ACDB_DUPLICATE(AcDb2LineAngularDimension)
  AcDb2LineAngularDimension() = default;
  AcGePoint3d xLine1Start() const { return m_l1s; }
  Acad::ErrorStatus setXLine1Start(const AcGePoint3d& p);
  AcGePoint3d xLine1End() const { return m_l1e; }
  Acad::ErrorStatus setXLine1End(const AcGePoint3d& p);
  AcGePoint3d xLine2Start() const { return m_l2s; }
  Acad::ErrorStatus setXLine2Start(const AcGePoint3d& p);
  AcGePoint3d xLine2End() const { return m_l2e; }
  Acad::ErrorStatus setXLine2End(const AcGePoint3d& p);
  AcGePoint3d arcPoint() const { return m_arc; }
  Acad::ErrorStatus setArcPoint(const AcGePoint3d& p);
  double measurement() const override { return (m_l1e - m_l1s).angleTo(m_l2e - m_l2s); }

 protected:
  void transformPoints(const AcGeMatrix3d& m) override;
  void addPoints(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_l1s, m_l1e, m_l2s, m_l2e, m_arc;
};
