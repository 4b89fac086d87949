/*
 * Holds multi-line text's contents with formatting codes, its location, height, width, rotation,
 * style, attachment point and normal; plain text is derived from the contents, and drawing,
 * extents and selection outlines come from overrides.
 */
#pragma once
// Multi-line text with formatting codes.
#include "CadApi.h"
#include <string>
#include "AcDbEntity.h"

class KTN_CAD_API AcDbMText : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbMText)
  ACDB_DUPLICATE(AcDbMText)
  enum AttachmentPoint {
    // Values run 1 to 9 row by row, top to bottom and left to right within a row, so kMiddleCenter
    // is 5 and kBottomRight 9.
    kTopLeft = 1,
    kTopCenter,
    kTopRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kBottomLeft,
    kBottomCenter,
    kBottomRight
  };
  AcGePoint3d location() const { return m_loc; }
  Acad::ErrorStatus setLocation(const AcGePoint3d& p);
  ACHAR* contents() const;
  // Points into the held string, so the pointer lasts only until the contents change or the object
  // goes.
  const ACHAR* contentsConst() const { return m_text.c_str(); }
  int setContents(const ACHAR* s);
  double textHeight() const { return m_height; }
  Acad::ErrorStatus setTextHeight(double h);
  double width() const { return m_width; }
  Acad::ErrorStatus setWidth(double w);
  double rotation() const { return m_rotation; }
  Acad::ErrorStatus setRotation(double r);
  AcDbObjectId textStyle() const { return m_style; }
  Acad::ErrorStatus setTextStyle(AcDbObjectId id);
  AttachmentPoint attachment() const { return m_attach; }
  Acad::ErrorStatus setAttachment(AttachmentPoint a);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  // The contents without formatting codes.
  std::wstring text() const;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kTexts; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  AcGePoint3d m_loc;
  std::wstring m_text;
  // A new text is 2.5 high, with width and rotation zero.
  double m_height = 2.5, m_width = 0, m_rotation = 0;
  AcDbObjectId m_style;
  // The attachment starts at the top left.
  AttachmentPoint m_attach = kTopLeft;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
