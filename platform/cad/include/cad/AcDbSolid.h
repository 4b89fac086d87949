/*
 * Keeps four corners, a normal and a thickness; corners are read and written by index through
 * getPointAt and setPointAt, and the three-point constructor is the triangle form. Transforming,
 * extents, drawing and selection outline are its own overrides, with kOwnExtents as its drawn box
 * and kOther as its kept box.
 */
#pragma once
// A 2D solid: a filled triangle or quadrilateral.
#include "CadApi.h"
#include "AcDbEntity.h"

class KTN_CAD_API AcDbSolid : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSolid)
  ACDB_DUPLICATE(AcDbSolid)
  AcDbSolid() = default;
  AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
  AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2);
  Acad::ErrorStatus getPointAt(Adesk::UInt16 i, AcGePoint3d& p) const;
  Acad::ErrorStatus setPointAt(Adesk::UInt16 i, const AcGePoint3d& p);
  AcGeVector3d normal() const { return m_normal; }
  void setNormal(const AcGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  // Storage for four corners whichever constructor made the solid.
  AcGePoint3d m_p[4];
  // Defaults to the Z axis, so a solid built without setNormal has Z as its normal.
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_thickness = 0;
};
