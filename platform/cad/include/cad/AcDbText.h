/*
 * A text entity keeps each value in its own field and hands it back as stored, while the setters
 * and the transform override report a status. The alignment test looks only at the two modes, and
 * the mirror tests read single bits of one stored flag word.
 */
#pragma once
// Single-line text: position, alignment, style, height and the plane it lies in.
#include "CadApi.h"
#include <string>
#include "AcDbEntity.h"

class KTN_CAD_API AcDbText : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbText)
  ACDB_DUPLICATE(AcDbText)
  AcDbText() = default;
  AcDbText(const AcGePoint3d& pos, const ACHAR* text, AcDbObjectId style = AcDbObjectId(), double height = 0,
           double rotation = 0);
  AcGePoint3d position() const { return m_pos; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  AcGePoint3d alignmentPoint() const { return m_align; }
  Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& p);
  // Any horizontal mode but left or any vertical mode but base makes this false.
  bool isDefaultAlignment() const { return m_h == AcDb::kTextLeft && m_v == AcDb::kTextBase; }
  // The contents, a copy the caller frees with acad_free.
  ACHAR* textString() const;
  // Borrowed, not a copy: valid until the text changes or the entity goes, and nothing to free.
  const ACHAR* textStringConst() const { return m_text.c_str(); }
  Acad::ErrorStatus setTextString(const ACHAR* s);
  AcDbObjectId textStyle() const { return m_style; }
  Acad::ErrorStatus setTextStyle(AcDbObjectId id);
  double height() const { return m_height; }
  Acad::ErrorStatus setHeight(double h);
  double rotation() const { return m_rotation; }
  Acad::ErrorStatus setRotation(double r);
  double widthFactor() const { return m_width; }
  Acad::ErrorStatus setWidthFactor(double w);
  double oblique() const { return m_oblique; }
  Acad::ErrorStatus setOblique(double o);
  AcDb::TextHorzMode horizontalMode() const { return m_h; }
  Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode m);
  AcDb::TextVertMode verticalMode() const { return m_v; }
  Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode m);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  // Bit 2 is the X mirror and bit 4 the Y mirror, as the style's flag bits name them: flags 6 make
  // both tests true, while other bits are kept but read by neither.
  bool isMirroredInX() const { return m_mirror & 2; }
  bool isMirroredInY() const { return m_mirror & 4; }
  int mirrorFlags() const { return m_mirror; }
  // Stores the flags unchecked.
  void setMirrorFlags(int f) { m_mirror = f; }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kTexts; }
  KeptBox keptBox() const override { return KeptBox::kOwnData; }

 private:
  AcGePoint3d m_pos, m_align;
  std::wstring m_text;
  AcDbObjectId m_style;
  // A default-built text is 2.5 high, unrotated, width factor 1 and not oblique; the constructor
  // taking a position has a height argument whose default is 0.
  double m_height = 2.5, m_rotation = 0, m_width = 1, m_oblique = 0;
  AcDb::TextHorzMode m_h = AcDb::kTextLeft;
  AcDb::TextVertMode m_v = AcDb::kTextBase;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  int m_mirror = 0;
};
