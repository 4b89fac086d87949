#pragma once
// An ordinate: the x or y distance of a defining point from the origin, its leader ending at the leader end point.
#include "CadApi.h"
#include "AcDbDimension.h"

class KTN_CAD_API AcDbOrdinateDimension : public AcDbDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDbOrdinateDimension)
  ACDB_DUPLICATE(AcDbOrdinateDimension)
  AcDbOrdinateDimension() = default;
  AcGePoint3d origin() const { return m_origin; }
  Acad::ErrorStatus setOrigin(const AcGePoint3d& p);
  AcGePoint3d definingPoint() const { return m_def; }
  Acad::ErrorStatus setDefiningPoint(const AcGePoint3d& p);
  AcGePoint3d leaderEndPoint() const { return m_leaderEnd; }
  Acad::ErrorStatus setLeaderEndPoint(const AcGePoint3d& p);
  bool isUsingXAxis() const { return m_usingX; }
  bool isUsingYAxis() const { return !m_usingX; }
  Acad::ErrorStatus useXAxis();
  Acad::ErrorStatus useYAxis();
  double measurement() const override { return m_usingX ? m_def.x - m_origin.x : m_def.y - m_origin.y; }

 protected:
  void transformPoints(const AcGeMatrix3d& m) override;
  void addPoints(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_origin, m_def, m_leaderEnd;
  bool m_usingX = true;
};
