/*
 * A point entity holding one position, given at construction or through setPosition and changed by
 * subTransformBy; it reports its own extents as its drawn box and its own data as its kept box,
 * and supplies its own drawing and selection outline.
 */
#pragma once
// A point entity.
#include "CadApi.h"
#include "AcDbEntity.h"

class KTN_CAD_API AcDbPoint : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPoint)
  ACDB_DUPLICATE(AcDbPoint)
  AcDbPoint() = default;
  // Explicit, so an AcGePoint3d never turns into a point entity by implicit conversion.
  explicit AcDbPoint(const AcGePoint3d& p) : m_pos(p) {}
  AcGePoint3d position() const { return m_pos; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOwnData; }

 private:
  AcGePoint3d m_pos;
};
