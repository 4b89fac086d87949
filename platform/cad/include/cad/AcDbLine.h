/*
 * Keeps a segment's two ends, normal and thickness, and answers the curve base's piece queries as
 * a single straight piece whose parameter runs by distance from the start.
 */
#pragma once
// A straight segment between two points.
#include "CadApi.h"
#include <vector>
#include "AcDbCurve.h"

class KTN_CAD_API AcDbLine : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLine)
  ACDB_DUPLICATE(AcDbLine)
  AcDbLine() = default;
  // The normal stays the z axis and the thickness zero.
  AcDbLine(const AcGePoint3d& s, const AcGePoint3d& e) : m_start(s), m_end(e) {}
  AcGePoint3d startPoint() const { return m_start; }
  AcGePoint3d endPoint() const { return m_end; }
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
  AcGeVector3d normal() const { return m_normal; }
  // Stored as given, without normalizing.
  void setNormal(const AcGeVector3d& n) { m_normal = n; }
  double thickness() const { return m_thickness; }
  void setThickness(double t) { m_thickness = t; }
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override;
  void pieces(std::vector<Piece>& out) const override;
  int pieceCount() const override { return 1; }
  // The parameter is distance along the segment: with ends (0,0,0) and (3,4,0), length 5, t = 0.5
  // gives 2.5; i is ignored since there is only one piece.
  double pieceToParam(int i, double t) const override { return t * m_start.distanceTo(m_end); }
  void paramToPiece(double param, int& i, double& t) const override;
  Acad::ErrorStatus reverseCurve() override;

  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  using AcDbCurve::getSplitCurves;

 protected:
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  DrawnBox drawnBox() const override { return DrawnBox::kOwnExtents; }
  KeptBox keptBox() const override { return KeptBox::kOwnShape; }
  bool boxShape(std::vector<double>& out) const override;
  bool curveShapes(std::vector<CadCurveShape>& out) const override;

 private:
  AcGePoint3d m_start, m_end;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis;
  double m_thickness = 0;
};
