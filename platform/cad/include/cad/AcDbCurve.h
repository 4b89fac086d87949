#pragma once
// The curve protocol: parameters, points, distances, lengths, areas and closest points.
#include "CadApi.h"
#include "AcDbEntity.h"
#include "AcGePlane.h"

class KTN_CAD_API AcDbCurve : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbCurve)
  virtual bool isClosed() const { return false; }
  virtual bool isPeriodic() const { return false; }
  virtual bool isPlanar() const { return true; }
  virtual Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const;
  virtual Acad::ErrorStatus getStartParam(double& p) const;
  virtual Acad::ErrorStatus getEndParam(double& p) const;
  virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& p) const;
  virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& p) const;
  virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& p) const;
  virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& p, double& param) const;
  virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
  virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
  virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& p, double& dist) const;
  virtual Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& p) const;
  virtual Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& d) const;
  virtual Acad::ErrorStatus getFirstDeriv(const AcGePoint3d& p, AcGeVector3d& d) const;
  virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest,
                                              bool extend = false) const;
  virtual Acad::ErrorStatus getArea(double& area) const { return Acad::eNotApplicable; }
  // New curves, not in a database, that together run along this one cut at the parameters (or
  // points) given, appended to `curveSegments`: an open curve gives one more than the cuts
  // inside it, a closed one as many as the cuts, the last running over its start. Lines, arcs,
  // circles, ellipses, lightweight and 2D polylines; a parameter off the curve is eInvalidInput
  // and a point off it what getParamAtPoint says, with nothing appended. A kind that cannot be cut
  // into curves of its own kind (rays, construction lines, splines, 3D polylines, leaders, the
  // curves of applications) keeps this default: eNotApplicable.
  virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const;
  virtual Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const;
  virtual Acad::ErrorStatus getOffsetCurves(double, AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }
  virtual Acad::ErrorStatus reverseCurve() { return Acad::eNotApplicable; }
  // The curve as a chain of line and arc pieces in world coordinates (the common ground of the protocol).
  struct Piece {
    bool arc = false;
    AcGePoint3d start, end;
    AcGePoint3d center;                               // arcs
    double radius = 0, startAngle = 0, endAngle = 0;  // arcs, anticlockwise about the normal
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    double length() const;
    AcGePoint3d pointAt(double t) const;  // t from 0 to 1
    AcGeVector3d derivAt(double t) const;
    double closestT(const AcGePoint3d& p) const;
  };
  virtual void pieces(std::vector<Piece>& out) const {}
  // How many pieces `pieces` makes, without making them where a kind knows it from its data.
  virtual int pieceCount() const;
  // Parameter of a point on piece i at fraction t, and back.
  virtual double pieceToParam(int i, double t) const { return i + t; }
  virtual void paramToPiece(double param, int& i, double& t) const;
  Acad::ErrorStatus getPieceAt(double param, Piece& piece, double& t) const;

 protected:
  // Deliberate defaults for curves, each right for the kinds that keep it:
  //   subWorldDraw          the box of its extents: what the host shows of a curve of an
  //                         application's own kind that does not draw itself (every host kind draws
  //                         its own graphics);
  //   addSelectionOutline   its line and arc pieces, else its extents box: right for every curve
  //                         made of pieces (lines, arcs, circles, polylines, leaders); ellipses,
  //                         splines, rays and construction lines give their own;
  //   drawnBox              kDrawn: a curve draws no text (the drawn extents take its own extents),
  //                         but inside a block it is looked at as drawn unless its kind says so;
  //   keptBox               kOther: its extents are measured each time unless its kind says so.
  Adesk::Boolean subWorldDraw(AcGiWorldDraw* wd) override;
  void addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& toDisplay, AcDbObjectId inherited,
                           int depth, CadSelectionShape& out) const override;
  DrawnBox drawnBox() const override { return DrawnBox::kDrawn; }
  KeptBox keptBox() const override { return KeptBox::kOther; }

 private:
  // The pieces, and the index of the one the parameter falls on with the fraction along it.
  Acad::ErrorStatus locatePiece(double param, std::vector<Piece>& ps, int& i, double& t) const;
};
