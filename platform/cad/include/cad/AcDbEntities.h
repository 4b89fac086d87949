#pragma once
// Point, texts, block references with attributes, hatch, region, dimensions, 2D solid, viewport.
#include <string>
#include <vector>
#include "AcDbCurves.h"

class AcDbPoint : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPoint)
  ACDB_DUPLICATE(AcDbPoint)
  AcDbPoint() = default;
  explicit AcDbPoint(const AcGePoint3d& p) : m_pos(p) {}
  AcGePoint3d position() const { return m_pos; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_pos;
};

class AcDbText : public AcDbEntity {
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
  bool isDefaultAlignment() const { return m_h == AcDb::kTextLeft && m_v == AcDb::kTextBase; }
  // The contents, a copy the caller frees with acad_free.
  ACHAR* textString() const;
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
  bool isMirroredInX() const { return m_mirror & 2; }
  bool isMirroredInY() const { return m_mirror & 4; }
  int mirrorFlags() const { return m_mirror; }
  void setMirrorFlags(int f) { m_mirror = f; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_pos, m_align;
  std::wstring m_text;
  AcDbObjectId m_style;
  double m_height = 2.5, m_rotation = 0, m_width = 1, m_oblique = 0;
  AcDb::TextHorzMode m_h = AcDb::kTextLeft;
  AcDb::TextVertMode m_v = AcDb::kTextBase;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  int m_mirror = 0;
};

class AcDbAttributeDefinition : public AcDbText {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition)
  ACDB_DUPLICATE(AcDbAttributeDefinition)
  AcDbAttributeDefinition() = default;
  AcDbAttributeDefinition(const AcGePoint3d& pos, const ACHAR* text, const ACHAR* tag, const ACHAR* prompt,
                          AcDbObjectId style = AcDbObjectId());
  ACHAR* tag() const;
  const ACHAR* tagConst() const { return m_tag.c_str(); }
  Acad::ErrorStatus setTag(const ACHAR* t);
  ACHAR* prompt() const;
  const ACHAR* promptConst() const { return m_prompt.c_str(); }
  Acad::ErrorStatus setPrompt(const ACHAR* p);
  bool isInvisible() const { return m_flags & 1; }
  bool isConstant() const { return m_flags & 2; }
  int attFlags() const { return m_flags; }
  void setAttFlags(int f) { m_flags = f; }

 private:
  std::wstring m_tag, m_prompt;
  int m_flags = 0;
};

class AcDbAttribute : public AcDbText {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAttribute)
  ACDB_DUPLICATE(AcDbAttribute)
  ACHAR* tag() const;
  const ACHAR* tagConst() const { return m_tag.c_str(); }
  Acad::ErrorStatus setTag(const ACHAR* t);
  bool isInvisible() const { return m_flags & 1; }
  int attFlags() const { return m_flags; }
  void setAttFlags(int f) { m_flags = f; }
  Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& blkXform);

 private:
  std::wstring m_tag;
  int m_flags = 0;
};

class AcDbObjectIterator {
 public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids) : m_ids(std::move(ids)) {}
  bool done() const { return m_pos >= m_ids.size(); }
  void step() { ++m_pos; }
  void start() { m_pos = 0; }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : m_ids[m_pos]; }
  AcDbEntity* entity() const { return nullptr; }

 private:
  std::vector<AcDbObjectId> m_ids;
  size_t m_pos = 0;
};

class AcDbBlockReference : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockReference)
  ACDB_DUPLICATE(AcDbBlockReference)
  AcDbBlockReference() = default;
  AcDbBlockReference(const AcGePoint3d& pos, AcDbObjectId block) : m_pos(pos), m_block(block) {}
  AcDbObjectId blockTableRecord() const { return m_block; }
  Acad::ErrorStatus setBlockTableRecord(AcDbObjectId id);
  AcGePoint3d position() const { return m_pos; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  double rotation() const { return m_rotation; }
  Acad::ErrorStatus setRotation(double r);
  AcGeVector3d scaleFactors() const { return m_scale; }
  Acad::ErrorStatus setScaleFactors(const AcGeVector3d& s);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  // Block coordinates to world: position, rotation about the normal, scale, less the block's origin.
  AcGeMatrix3d blockTransform() const;
  Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& m);
  Acad::ErrorStatus appendAttribute(AcDbAttribute* att);
  Acad::ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* att);
  AcDbObjectIterator* attributeIterator() const { return new AcDbObjectIterator(m_atts); }
  const std::vector<AcDbObjectId>& attributeIds() const { return m_atts; }
  void ownedIds(AcDbObjectIdArray& ids) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;
  // Storage side.
  void adoptAttributeId(AcDbObjectId id) { m_atts.push_back(id); }
  void clearAttributeIds() { m_atts.clear(); }

 private:
  AcGePoint3d m_pos;
  AcDbObjectId m_block;
  double m_rotation = 0;
  AcGeVector3d m_scale{1, 1, 1};
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  std::vector<AcDbObjectId> m_atts;
};

class AcDbMText : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbMText)
  ACDB_DUPLICATE(AcDbMText)
  enum AttachmentPoint {
    kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight, kBottomLeft, kBottomCenter, kBottomRight
  };
  AcGePoint3d location() const { return m_loc; }
  Acad::ErrorStatus setLocation(const AcGePoint3d& p);
  ACHAR* contents() const;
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
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_loc;
  std::wstring m_text;
  double m_height = 2.5, m_width = 0, m_rotation = 0;
  AcDbObjectId m_style;
  AttachmentPoint m_attach = kTopLeft;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};

// A hatch with polyline-form boundary loops (vertices with bulges, in the hatch's plane).
class AcDbHatch : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbHatch)
  ACDB_DUPLICATE(AcDbHatch)
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchLoopType { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 0x10 };
  struct Loop {
    int type = kPolyline | kExternal;
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
  };
  const ACHAR* patternName() const { return m_pattern.c_str(); }
  HatchPatternType patternType() const { return m_ptype; }
  Acad::ErrorStatus setPattern(HatchPatternType t, const ACHAR* name);
  bool isSolidFill() const { return m_pattern == L"SOLID"; }
  double patternScale() const { return m_scale; }
  Acad::ErrorStatus setPatternScale(double s);
  double patternAngle() const { return m_angle; }
  Acad::ErrorStatus setPatternAngle(double a);
  bool associative() const { return m_assoc; }
  Acad::ErrorStatus setAssociative(bool a);
  double elevation() const { return m_elevation; }
  Acad::ErrorStatus setElevation(double e);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  int numLoops() const { return (int)m_loops.size(); }
  Acad::ErrorStatus appendLoop(int type, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges);
  Acad::ErrorStatus getLoopAt(int i, int& type, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const;
  Acad::ErrorStatus removeLoopAt(int i);
  Acad::ErrorStatus evaluateHatch(bool = false) { return Acad::eOk; }
  Acad::ErrorStatus getArea(double& a) const;
  const std::vector<Loop>& loops() const { return m_loops; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 private:
  std::wstring m_pattern = L"SOLID";
  HatchPatternType m_ptype = kPreDefined;
  double m_scale = 1, m_angle = 0, m_elevation = 0;
  bool m_assoc = false;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  std::vector<Loop> m_loops;
};

// A region kept by its outline (polyline-form loops, like a hatch's).
class AcDbRegion : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegion)
  ACDB_DUPLICATE(AcDbRegion)
  // One region per closed curve of the array.
  static Acad::ErrorStatus createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions);
  bool isNull() const { return m_loops.empty(); }
  Acad::ErrorStatus getArea(double& a) const;
  Acad::ErrorStatus getPerimeter(double& p) const;
  const std::vector<AcDbHatch::Loop>& loops() const { return m_loops; }
  std::vector<AcDbHatch::Loop>& loops() { return m_loops; }
  AcGeVector3d normal() const { return m_normal; }
  void setNormal(const AcGeVector3d& n) { m_normal = n; }
  double elevation() const { return m_elevation; }
  void setElevation(double e) { m_elevation = e; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;

 private:
  std::vector<AcDbHatch::Loop> m_loops;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_elevation = 0;
};

class AcDbDimension : public AcDbEntity {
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
  virtual double measurement() const { return 0; }
  Acad::ErrorStatus measurement(double& v) const {
    v = measurement();
    return Acad::eOk;
  }
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;

 protected:
  virtual void transformPoints(const AcGeMatrix3d& m) {}
  virtual void addPoints(AcDbExtents& e) const {}

 private:
  AcGePoint3d m_textPos;
  std::wstring m_text;
  AcDbObjectId m_style, m_block;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};

class AcDbAlignedDimension : public AcDbDimension {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAlignedDimension)
  ACDB_DUPLICATE(AcDbAlignedDimension)
  AcDbAlignedDimension() = default;
  AcDbAlignedDimension(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& line, const ACHAR* text = nullptr,
                       AcDbObjectId style = AcDbObjectId());
  AcGePoint3d xLine1Point() const { return m_p1; }
  AcGePoint3d xLine2Point() const { return m_p2; }
  AcGePoint3d dimLinePoint() const { return m_line; }
  Acad::ErrorStatus setXLine1Point(const AcGePoint3d& p);
  Acad::ErrorStatus setXLine2Point(const AcGePoint3d& p);
  Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& p);
  double measurement() const override { return m_p1.distanceTo(m_p2); }

 protected:
  void transformPoints(const AcGeMatrix3d& m) override;
  void addPoints(AcDbExtents& e) const override;
  AcGePoint3d m_p1, m_p2, m_line;
};

class AcDbRotatedDimension : public AcDbAlignedDimension {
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

class AcDbSolid : public AcDbEntity {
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
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_p[4];
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_thickness = 0;
};

class AcDbViewport : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewport)
  ACDB_DUPLICATE(AcDbViewport)
  AcGePoint3d centerPoint() const { return m_center; }
  void setCenterPoint(const AcGePoint3d& p) { m_center = p; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  AcGePoint2d viewCenter() const { return m_viewCenter; }
  void setViewCenter(const AcGePoint2d& p) { m_viewCenter = p; }
  double viewHeight() const { return m_viewHeight; }
  void setViewHeight(double h) { m_viewHeight = h; }
  Adesk::Int16 number() const { return m_number; }
  void setNumber(Adesk::Int16 n) { m_number = n; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 private:
  AcGePoint3d m_center;
  double m_width = 0, m_height = 0, m_viewHeight = 0;
  AcGePoint2d m_viewCenter;
  Adesk::Int16 m_number = 1;
};
