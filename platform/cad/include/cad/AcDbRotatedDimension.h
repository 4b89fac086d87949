/*
 * Adds one rotation angle (m_rot, 0 by default) to the aligned dimension, set by the rotating
 * constructor or setRotation; measurement() is overridden so the result depends on that angle.
 */
#pragma once
// A dimension measured along a given direction.
#include "CadApi.h"
#include "AcDbAlignedDimension.h"

class KTN_CAD_API AcDbRotatedDimension : public AcDbAlignedDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRotatedDimension)
  ACDB_DUPLICATE(AcDbRotatedDimension)
  AcDbRotatedDimension() = default;
  AcDbRotatedDimension(double rotation, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& line,
                       const ACHAR* text = nullptr, AcDbObjectId style = AcDbObjectId());
  double rotation() const { return m_rot; }
  Acad::ErrorStatus setRotation(double r);
  double measurement() const override;

 private:
  double m_rot = 0;
};
