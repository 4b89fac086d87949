/*
 * Keeps a 2D polyline's vertices inside the entity, as lightweight-polyline vertex records held in
 * a vector. Alongside them it stores the type, the closed and line-type-generation flags, the
 * elevation, the normal and the default widths. vertexPosition gives a vertex in world
 * coordinates, and toPolyline gives the same outline as an AcDbPolyline.
 */
#pragma once
// The older 2D polyline; its vertices are kept with it.
#include "CadApi.h"
#include <vector>
#include "AcDbPolyline.h"

class KTN_CAD_API AcDb2dPolyline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDb2dPolyline)
  ACDB_DUPLICATE(AcDb2dPolyline)
  AcDb2dPolyline() = default;
  AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& pts, double elevation = 0, bool closed = false,
                 double startWidth = 0, double endWidth = 0, const AcGeDoubleArray* bulges = nullptr);
  AcDb::Poly2dType polyType() const { return m_type; }
  // Only records the type; no vertex is refitted or changed here.
  void setPolyType(AcDb::Poly2dType t) { m_type = t; }
  bool isClosed() const override { return m_closed; }
  void makeClosed() { m_closed = true; }
  void makeOpen() { m_closed = false; }
  void setClosed(bool c) { m_closed = c; }
  // Whether the line type's pattern runs on over the vertices (else it starts again at each).
  bool isLinetypeGenerationOn() const { return m_plinegen; }
  Acad::ErrorStatus setLinetypeGenerationOn();
  Acad::ErrorStatus setLinetypeGenerationOff();
  double elevation() const { return m_elevation; }
  void setElevation(double e) { m_elevation = e; }
  AcGeVector3d normal() const { return m_normal; }
  // Only the direction is kept, since the vector is normalised before it is stored: (0,0,5) is
  // saved as (0,0,1).
  void setNormal(const AcGeVector3d& n) { m_normal = n.normal(); }
  double defaultStartWidth() const { return m_sw; }
  double defaultEndWidth() const { return m_ew; }
  // Sets only the polyline's defaults; any widths already on the vertices stay as they were.
  void setDefaultWidths(double s, double e) {
    m_sw = s;
    m_ew = e;
  }
  int numVerts() const { return (int)m_v.size(); }
  // Vertex positions in the polyline's plane, with bulges and widths.
  std::vector<AcDbPolyline::Vertex>& vertices() { return m_v; }
  const std::vector<AcDbPolyline::Vertex>& vertices() const { return m_v; }
  Acad::ErrorStatus appendVertex(const AcGePoint3d& pt, double bulge = 0);
  // The world position of vertex i.
  AcGePoint3d vertexPosition(int i) const;
  Acad::ErrorStatus getArea(double& a) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;
  void pieces(std::vector<Piece>& out) const override;
  int pieceCount() const override;
  // The same outline as a lightweight polyline.
  AcDbPolyline* toPolyline() const;

  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  using AcDbCurve::getSplitCurves;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOwnData; }
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  // By default a polyline is simple and open, lies at elevation 0 with the Z axis as its normal,
  // and has zero default widths and line-type generation off.
  AcDb::Poly2dType m_type = AcDb::k2dSimplePoly;
  std::vector<AcDbPolyline::Vertex> m_v;
  bool m_closed = false, m_plinegen = false;
  double m_elevation = 0, m_sw = 0, m_ew = 0;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
