/*
 * Declares a dimension whose value is the straight distance between its two extension-line points,
 * with a third point placing the dimension line. Its points are moved by a matrix and added to
 * extents through the protected overrides of the dimension base.
 */
#pragma once
// A dimension measured along the line through its two extension points.
#include "CadApi.h"
#include "AcDbDimension.h"

class KTN_CAD_API AcDbAlignedDimension : public AcDbDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAlignedDimension)
  ACDB_DUPLICATE(AcDbAlignedDimension)
  AcDbAlignedDimension() = default;
  AcDbAlignedDimension(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& line,
                       const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
  AcGePoint3d xLine1Point() const { return m_p1; }
  AcGePoint3d xLine2Point() const { return m_p2; }
  AcGePoint3d dimLinePoint() const { return m_line; }
  Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
  Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
  Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& p);
  // Only the two extension points count, so moving the dimension-line point never changes the
  // value; for example, (0,0,0) and (3,4,0) measure 5.
  double measurement() const override { return m_p1.distanceTo(m_p2); }

 protected:
  void transformPoints(const AcGeMatrix3d& m) override;
  void addPoints(AcDbExtents& e) const override;
  AcGePoint3d m_p1, m_p2, m_line;
};
