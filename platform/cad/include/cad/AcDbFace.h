#pragma once
// A 3D face: three or four corners in space, each edge shown or hidden.
#include "CadApi.h"
#include "AcDbEntity.h"

class KTN_CAD_API AcDbFace : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbFace)
  ACDB_DUPLICATE(AcDbFace)
  AcDbFace() = default;
  // A triangle repeats its third corner as the fourth.
  AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
           bool e0vis = true, bool e1vis = true, bool e2vis = true, bool e3vis = true);
  Acad::ErrorStatus getVertexAt(Adesk::UInt16 i, AcGePoint3d& p) const;
  Acad::ErrorStatus setVertexAt(Adesk::UInt16 i, const AcGePoint3d& p);
  Acad::ErrorStatus isEdgeVisibleAt(Adesk::UInt16 i, bool& visible) const;
  Acad::ErrorStatus makeEdgeVisibleAt(Adesk::UInt16 i);
  Acad::ErrorStatus makeEdgeInvisibleAt(Adesk::UInt16 i);
  // Bit i set: edge i is hidden (as DXF writes it).
  int invisibleEdges() const { return m_hidden; }
  void setInvisibleEdges(int bits) { m_hidden = bits & 15; }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  AcGePoint3d m_p[4];
  int m_hidden = 0;
};
