#pragma once
// Lightweight polyline: 2D vertices in its own plane, with bulges and widths.
#include "CadApi.h"
#include <vector>
#include "AcDbCurve.h"
#include "AcGeCircArc3d.h"
#include "AcGeLineSeg3d.h"

class KTN_CAD_API AcDbPolyline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPolyline)
  ACDB_DUPLICATE(AcDbPolyline)
  AcDbPolyline() = default;
  explicit AcDbPolyline(unsigned int numVerts) { m_v.reserve(numVerts); }
  struct Vertex {
    AcGePoint2d pt;
    double bulge = 0, startWidth = -1, endWidth = -1;
  };
  unsigned int numVerts() const { return (unsigned int)m_v.size(); }
  // The kind of the segment from a vertex to the next: the last vertex of an open polyline
  // starts none (kPoint), nor does the only vertex; a segment whose ends meet is kCoincident.
  enum SegType { kLine, kArc, kCoincident, kPoint, kEmpty };
  SegType segType(unsigned int index) const;
  // The segment from a vertex in world coordinates: eInvalidIndex past the vertices,
  // eNotApplicable for a segment of the other kind. An arc runs anticlockwise about its normal
  // (the polyline's normal, reversed for a negative bulge) from angle 0 at its start point.
  Acad::ErrorStatus getLineSegAt(unsigned int index, AcGeLineSeg3d& line) const;
  Acad::ErrorStatus getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const;
  Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge = 0, double startWidth = -1,
                                double endWidth = -1);
  Acad::ErrorStatus removeVertexAt(unsigned int index);
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& pt) const;
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& pt) const;
  Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& pt);
  Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
  Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
  bool isClosed() const override { return m_closed; }
  void setClosed(bool c);
  // Whether the line type's pattern runs on over the vertices (else it starts again at each).
  bool isPlinegen() const { return m_plinegen; }
  Acad::ErrorStatus setPlinegen(bool on);
  double elevation() const { return m_elevation; }
  void setElevation(double e);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  Acad::ErrorStatus getConstantWidth(double& w) const;
  Acad::ErrorStatus setConstantWidth(double w);
  bool hasBulges() const;
  bool isOnlyLines() const { return !hasBulges(); }
  Acad::ErrorStatus getArea(double& a) const override;
  // The polyline's own plane (its normal, through its elevation).
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;
  void pieces(std::vector<Piece>& out) const override;
  int pieceCount() const override;
  Acad::ErrorStatus reverseCurve() override;
  const std::vector<Vertex>& vertices() const { return m_v; }
  std::vector<Vertex>& vertices() { return m_v; }
  // The polyline's own plane to world.
  AcGeMatrix3d ecsToWorld() const;

  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  using AcDbCurve::getSplitCurves;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOwnShape; }
  bool boxShape(std::vector<double>& out) const override;
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  std::vector<Vertex> m_v;
  bool m_closed = false, m_plinegen = false;
  double m_elevation = 0, m_thickness = 0, m_constWidth = 0;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
