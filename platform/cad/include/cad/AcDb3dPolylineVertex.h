#pragma once
// A vertex of a 3D polyline: its position in space and whether it is one the polyline passes
// through, a spline's control point or a point the spline fit made.
#include "CadApi.h"
#include "AcDbEntity.h"

class KTN_CAD_API AcDb3dPolylineVertex : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDb3dPolylineVertex)
  ACDB_DUPLICATE(AcDb3dPolylineVertex)
  AcDb3dPolylineVertex() = default;
  explicit AcDb3dPolylineVertex(const AcGePoint3d& p) : m_pos(p) {}
  AcGePoint3d position() const { return m_pos; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  AcDb::Vertex3dType vertexType() const { return m_type; }
  void setVertexType(AcDb::Vertex3dType t) { m_type = t; }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  AcGePoint3d m_pos;
  AcDb::Vertex3dType m_type = AcDb::k3dSimpleVertex;
};
