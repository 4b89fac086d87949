#pragma once
// A polyline through points in space, straight between them (a spline-fit one keeps its
// control and fit points as vertices of those types). Its vertices are kept with it.
#include "CadApi.h"
#include <vector>
#include "AcDb3dPolylineVertex.h"
#include "AcDbCurve.h"

class KTN_CAD_API AcDb3dPolyline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDb3dPolyline)
  ACDB_DUPLICATE(AcDb3dPolyline)
  AcDb3dPolyline() = default;
  AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);
  AcDb::Poly3dType polyType() const { return m_type; }
  Acad::ErrorStatus setPolyType(AcDb::Poly3dType t);
  bool isClosed() const override { return m_closed; }
  Acad::ErrorStatus makeClosed();
  Acad::ErrorStatus makeOpen();
  // Takes the vertex's position and type; the vertex (not in any database) is deleted.
  Acad::ErrorStatus appendVertex(AcDb3dPolylineVertex* vertex);
  Acad::ErrorStatus appendVertex(const AcGePoint3d& p, AcDb::Vertex3dType type = AcDb::k3dSimpleVertex);
  int numVerts() const { return (int)m_v.size(); }
  std::vector<AcDb3dPolylineVertex>& vertices() { return m_v; }
  const std::vector<AcDb3dPolylineVertex>& vertices() const { return m_v; }
  bool isPlanar() const override;
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  // Straight pieces between the vertices the polyline passes through.
  void pieces(std::vector<Piece>& out) const override;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void forEachSubent(const std::function<void(AcDbEntity&)>& change) override {
    for (auto& v : m_v) change(v);
  }

 private:
  AcDb::Poly3dType m_type = AcDb::k3dSimplePoly;
  std::vector<AcDb3dPolylineVertex> m_v;
  bool m_closed = false;
};
