#pragma once
// Line, arc, circle, lightweight polyline and 2D polyline.
#include <vector>
#include "AcDbCurve.h"

class AcDbLine : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLine)
  ACDB_DUPLICATE(AcDbLine)
  AcDbLine() = default;
  AcDbLine(const AcGePoint3d& s, const AcGePoint3d& e) : m_start(s), m_end(e) {}
  AcGePoint3d startPoint() const { return m_start; }
  AcGePoint3d endPoint() const { return m_end; }
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
  AcGeVector3d normal() const { return m_normal; }
  void setNormal(const AcGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  void pieces(std::vector<Piece>& out) const override;
  double pieceToParam(int i, double t) const override { return t * m_start.distanceTo(m_end); }
  void paramToPiece(double param, int& i, double& t) const override;
  Acad::ErrorStatus reverseCurve() override;

 private:
  AcGePoint3d m_start, m_end;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_thickness = 0;
};

class AcDbCircle : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbCircle)
  ACDB_DUPLICATE(AcDbCircle)
  AcDbCircle() = default;
  AcDbCircle(const AcGePoint3d& c, const AcGeVector3d& n, double r) : m_center(c), m_normal(n.normal()), m_radius(r) {}
  AcGePoint3d center() const { return m_center; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& c);
  double radius() const { return m_radius; }
  Acad::ErrorStatus setRadius(double r);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  bool isClosed() const override { return true; }
  bool isPeriodic() const override { return true; }
  Acad::ErrorStatus getArea(double& a) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  void pieces(std::vector<Piece>& out) const override;
  double pieceToParam(int i, double t) const override { return t * 2 * M_PI; }
  void paramToPiece(double param, int& i, double& t) const override;

 private:
  AcGePoint3d m_center;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_radius = 0, m_thickness = 0;
};

class AcDbArc : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbArc)
  ACDB_DUPLICATE(AcDbArc)
  AcDbArc() = default;
  AcDbArc(const AcGePoint3d& c, double r, double sa, double ea) : m_center(c), m_radius(r), m_start(sa), m_end(ea) {
    normalize();
  }
  AcDbArc(const AcGePoint3d& c, const AcGeVector3d& n, double r, double sa, double ea)
      : m_center(c), m_normal(n.normal()), m_radius(r), m_start(sa), m_end(ea) {
    normalize();
  }
  AcGePoint3d center() const { return m_center; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& c);
  double radius() const { return m_radius; }
  Acad::ErrorStatus setRadius(double r);
  double startAngle() const { return m_start; }
  Acad::ErrorStatus setStartAngle(double a);
  double endAngle() const { return m_end; }
  Acad::ErrorStatus setEndAngle(double a);
  AcGeVector3d normal() const { return m_normal; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  // Included angle, 0 to 2 pi.
  double totalAngle() const;
  Acad::ErrorStatus getArea(double& a) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  void pieces(std::vector<Piece>& out) const override;
  double pieceToParam(int i, double t) const override { return m_start + t * totalAngle(); }
  void paramToPiece(double param, int& i, double& t) const override;
  Acad::ErrorStatus getStartParam(double& p) const override {
    p = m_start;
    return Acad::eOk;
  }
  Acad::ErrorStatus getEndParam(double& p) const override {
    p = m_start + totalAngle();
    return Acad::eOk;
  }
  Acad::ErrorStatus reverseCurve() override { return Acad::eNotApplicable; }

 private:
  void normalize();
  AcGePoint3d m_center;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_radius = 0, m_start = 0, m_end = 0, m_thickness = 0;
};

// Lightweight polyline: 2D vertices in its own plane, with bulges and widths.
class AcDbPolyline : public AcDbCurve {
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
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;
  void pieces(std::vector<Piece>& out) const override;
  Acad::ErrorStatus reverseCurve() override;
  const std::vector<Vertex>& vertices() const { return m_v; }
  std::vector<Vertex>& vertices() { return m_v; }
  // The polyline's own plane to world.
  AcGeMatrix3d ecsToWorld() const;

 private:
  std::vector<Vertex> m_v;
  bool m_closed = false;
  double m_elevation = 0, m_thickness = 0, m_constWidth = 0;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};

// The older 2D polyline; its vertices are kept with it.
class AcDb2dPolyline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDb2dPolyline)
  ACDB_DUPLICATE(AcDb2dPolyline)
  AcDb2dPolyline() = default;
  AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& pts, double elevation = 0, bool closed = false,
                 double startWidth = 0, double endWidth = 0, const AcGeDoubleArray* bulges = nullptr);
  AcDb::Poly2dType polyType() const { return m_type; }
  void setPolyType(AcDb::Poly2dType t) { m_type = t; }
  bool isClosed() const override { return m_closed; }
  void makeClosed() { m_closed = true; }
  void makeOpen() { m_closed = false; }
  void setClosed(bool c) { m_closed = c; }
  double elevation() const { return m_elevation; }
  void setElevation(double e) { m_elevation = e; }
  AcGeVector3d normal() const { return m_normal; }
  void setNormal(const AcGeVector3d& n) { m_normal = n.normal(); }
  double defaultStartWidth() const { return m_sw; }
  double defaultEndWidth() const { return m_ew; }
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
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  Acad::ErrorStatus explode(AcDbVoidPtrArray& out) const override;
  void pieces(std::vector<Piece>& out) const override;
  // The same outline as a lightweight polyline.
  AcDbPolyline* toPolyline() const;

 private:
  AcDb::Poly2dType m_type = AcDb::k2dSimplePoly;
  std::vector<AcDbPolyline::Vertex> m_v;
  bool m_closed = false;
  double m_elevation = 0, m_sw = 0, m_ew = 0;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
