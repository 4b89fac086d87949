/*
 * Declares a full circle stored as centre, unit normal, radius and thickness, always closed and
 * periodic. It maps onto the curve protocol with a parameter from 0 to 2π. Unlike the arc, it
 * stores no angles, so the parameter comes only from the fraction along its piece. Drawing,
 * extents, the kept box and selection shapes come from the protected overrides.
 */
#pragma once
// A full circle about a centre, in the plane of its normal.
#include "CadApi.h"
#include <cmath>
#include <vector>
#include "AcDbCurve.h"

class KTN_CAD_API AcDbCircle : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbCircle)
  ACDB_DUPLICATE(AcDbCircle)
  AcDbCircle() = default;
  // Only this constructor makes the given normal unit length; the default one keeps the z axis.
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
  // The plane through the centre with the normal.
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  void pieces(std::vector<Piece>& out) const override;
  // The piece index is ignored: fraction t becomes t·2π, so t = 0.25 gives π/2 and t = 1 gives 2π.
  double pieceToParam(int i, double t) const override { return t * 2 * M_PI; }
  void paramToPiece(double param, int& i, double& t) const override;

  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  using AcDbCurve::getSplitCurves;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOwnShape; }
  bool boxShape(std::vector<double>& out) const override;
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  AcGePoint3d m_center;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_radius = 0, m_thickness = 0;
};
