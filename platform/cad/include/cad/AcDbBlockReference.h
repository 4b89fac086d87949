#pragma once
// A reference (insert) of a block with its own attributes.
#include "CadApi.h"
#include <vector>
#include "AcDbAttribute.h"
#include "AcDbEntity.h"
#include "AcDbObjectIterator.h"

class KTN_CAD_API AcDbBlockReference : public AcDbEntity {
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
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  // Where the block's entities, placed as this reference places them (nested references in
  // turn), meet `other`, appended to `points`.
  Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type, AcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  // One level: the block's entities through the reference's transform (a circle or arc under a
  // scale that is not the same along its plane becomes an ellipse), nested references staying
  // references; the visible attributes become texts with their values.
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;
  // A copy not in any database; it carries copies of the attributes, which become its own when
  // it is added to a block.
  AcRxObject* clone() const override;
  // Adds the attribute copies a clone carries to the database as this reference's attributes.
  Acad::ErrorStatus appendCarriedAttributes();
  const std::vector<AcDbAttribute>& carriedAttributes() const { return m_carried; }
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
  std::vector<AcDbAttribute> m_carried;  // a clone's attributes, not yet in a database

 private:
  Acad::ErrorStatus meetContents(const AcDbEntity* other, AcDb::Intersect type, const AcGePlane* plane,
                                 AcGePoint3dArray& points) const;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }
  void forEachSubent(const std::function<void(AcDbEntity&)>& change) override;
};
