/*
 * Base for dimension entities: keeps the text, text position, style and block ids and a normal,
 * and leaves each kind to supply its measurement and its defining points through transformPoints
 * and addPoints. drawnBox kDrawn has the box found by drawing the entity, and keptBox kOther has
 * kept boxes measured again each time.
 */
#pragma once
// What every dimension has: text, its position, style and block.
#include "CadApi.h"
#include <string>
#include "AcDbEntity.h"

class KTN_CAD_API AcDbDimension : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDimension)
  AcGePoint3d textPosition() const { return m_textPos; }
  Acad::ErrorStatus setTextPosition(const AcGePoint3d& p);
  ACHAR* dimensionText() const;
  const ACHAR* dimensionTextConst() const { return m_text.c_str(); }
  Acad::ErrorStatus setDimensionText(const ACHAR* t);
  AcDbObjectId dimensionStyle() const { return m_style; }
  Acad::ErrorStatus setDimensionStyle(AcDbObjectId id);
  AcDbObjectId dimBlockId() const { return m_block; }
  Acad::ErrorStatus setDimBlockId(AcDbObjectId id);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  // A kind without a measurement of its own gives 0.
  virtual double measurement() const { return 0; }
  // Always eOk; the value comes from the virtual overload, so a subclass's measurement is the one
  // given.
  Acad::ErrorStatus measurement(double& v) const {
    v = measurement();
    return Acad::eOk;
  }
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }
  virtual void transformPoints(const AcGeMatrix3d& m) {}
  virtual void addPoints(AcDbExtents& e) const {}

 private:
  AcGePoint3d m_textPos;
  std::wstring m_text;
  AcDbObjectId m_style, m_block;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
