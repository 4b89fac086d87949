/*
 * Declares a circular arc stored as centre, unit normal, radius, thickness and start and end
 * angles, and maps it onto the curve protocol with the angle as its parameter. Both value
 * constructors call normalize once the fields are stored. The parameter runs from the start angle
 * to the start plus the included angle, so it can pass the stored end angle when the arc crosses
 * zero. Drawing, extents, the kept box and selection shapes come from the protected overrides.
 */
#pragma once
// A circular arc, anticlockwise from its start angle to its end angle about the normal.
#include "CadApi.h"
#include <vector>
#include "AcDbCurve.h"

class KTN_CAD_API AcDbArc : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbArc)
  ACDB_DUPLICATE(AcDbArc)
  AcDbArc() = default;
  AcDbArc(const AcGePoint3d& c, double r, double sa, double ea) : m_center(c), m_radius(r), m_start(sa), m_end(ea) {
    normalize();
  }
  // The given normal is made unit length here, while the constructor above keeps the default z
  // axis.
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
  // The plane through the centre with the normal.
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  void pieces(std::vector<Piece>& out) const override;
  // Fraction t of the included angle past the start, whatever i is. For start 3π/2 and end π/2
  // (included angle π), t = 0.5 gives 3π/2 + π/2 = 2π.
  double pieceToParam(int i, double t) const override { return m_start + t * totalAngle(); }
  void paramToPiece(double param, int& i, double& t) const override;
  Acad::ErrorStatus getStartParam(double& p) const override {
    p = m_start;
    return Acad::eOk;
  }
  Acad::ErrorStatus getEndParam(double& p) const override {
    // This is start plus the included angle, not m_end, so parameters keep rising along the arc;
    // the example above ends at 5π/2.
    p = m_start + totalAngle();
    return Acad::eOk;
  }
  // Arcs refuse reversal: eNotApplicable, with the arc left as it was.
  Acad::ErrorStatus reverseCurve() override { return Acad::eNotApplicable; }

  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  using AcDbCurve::getSplitCurves;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOwnShape; }
  bool boxShape(std::vector<double>& out) const override;
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  void normalize();
  AcGePoint3d m_center;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_radius = 0, m_start = 0, m_end = 0, m_thickness = 0;
};
