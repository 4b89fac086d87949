#pragma once
// A leader: a line (or spline) through its vertices, with or without an arrowhead at the first,
// drawn in a dimension style; the annotation it points from is another object.
#include "CadApi.h"
#include <vector>
#include "AcDbCurve.h"

class KTN_CAD_API AcDbLeader : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLeader)
  ACDB_DUPLICATE(AcDbLeader)
  AcDbLeader() = default;
  int numVertices() const { return (int)m_v.size(); }
  AcGePoint3d vertexAt(int i) const { return i >= 0 && i < numVertices() ? m_v[i] : AcGePoint3d(); }
  bool appendVertex(const AcGePoint3d& p);
  bool setVertexAt(int i, const AcGePoint3d& p);
  void removeLastVertex();
  AcGePoint3d firstVertex() const { return vertexAt(0); }
  AcGePoint3d lastVertex() const { return vertexAt(numVertices() - 1); }
  bool hasArrowHead() const { return m_arrow; }
  void enableArrowHead() { m_arrow = true; }
  void disableArrowHead() { m_arrow = false; }
  bool isSplined() const { return m_splined; }
  void setToSplineLeader() { m_splined = true; }
  void setToStraightLeader() { m_splined = false; }
  AcDbObjectId dimensionStyle() const { return m_style; }
  void setDimensionStyle(AcDbObjectId id) { m_style = id; }
  AcDbObjectId annotationObjId() const { return m_annotation; }
  void attachAnnotation(AcDbObjectId id) { m_annotation = id; }
  AcGeVector3d normal() const { return m_normal; }
  void setNormal(const AcGeVector3d& n) { m_normal = n.normal(); }

  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  // Straight pieces between the vertices.
  void pieces(std::vector<Piece>& out) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;

 private:
  std::vector<AcGePoint3d> m_v;
  bool m_arrow = true, m_splined = false;
  AcDbObjectId m_style, m_annotation;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
