#pragma once
// What named views and viewport records share: centre, size, direction and target.
#include "CadApi.h"
#include "AcDbSymbolTableRecord.h"

class KTN_CAD_API AcDbAbstractViewTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAbstractViewTableRecord)
  AcGePoint2d centerPoint() const { return m_center; }
  void setCenterPoint(const AcGePoint2d& p) { m_center = p; }
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  AcGeVector3d viewDirection() const { return m_dir; }
  void setViewDirection(const AcGeVector3d& v) { m_dir = v; }
  AcGePoint3d target() const { return m_target; }
  void setTarget(const AcGePoint3d& p) { m_target = p; }

 private:
  AcGePoint2d m_center;
  double m_height = 1, m_width = 1;
  AcGeVector3d m_dir = AcGeVector3d::kZAxis;
  AcGePoint3d m_target;
};
