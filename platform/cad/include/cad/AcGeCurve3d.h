#pragma once
// A curve in space: its parameter range, its points, and whether it is closed, planar or
// straight.
#include "CadApi.h"
#include "AcGeEntity3d.h"
#include "AcGeInterval.h"
#include "AcGePlane.h"

class AcGeLine3d;

class KTN_CAD_API AcGeCurve3d : public AcGeEntity3d {
 public:
  AcGe::EntityId type() const override { return AcGe::kCurve3d; }
  virtual void getInterval(AcGeInterval& range) const = 0;
  virtual AcGePoint3d evalPoint(double param) const = 0;
  // The point at the lower (upper) end of the range; false for an unbounded end.
  virtual bool hasStartPoint(AcGePoint3d& point) const;
  virtual bool hasEndPoint(AcGePoint3d& point) const;
  // Bounded at both ends, and the ends meet.
  virtual bool isClosed(const AcGeTol& t = AcGeContext::gTol) const;
  // Whether the curve lies in one plane, and that plane; a straight curve answers a plane that
  // holds it. The plane's normal points to +Z (else +Y, else +X) for a curve that does not say.
  virtual bool isPlanar(AcGePlane& plane, const AcGeTol& t = AcGeContext::gTol) const;
  // Whether the curve lies on one straight line, and that line.
  virtual bool isLinear(AcGeLine3d& line, const AcGeTol& t = AcGeContext::gTol) const;

 protected:
  // Points whose plane (or line) is the curve's: the curve lies in every plane that holds them.
  virtual void spanPoints(AcGePoint3dArray& points) const = 0;
  friend class AcGeCompositeCurve3d;
};
