#pragma once
// Straight segments through points in space; the parameter runs from 0 at the first point by
// one per segment.
#include "CadApi.h"
#include "AcGeSplineEnt3d.h"

class KTN_CAD_API AcGePolyline3d : public AcGeSplineEnt3d {
 public:
  AcGePolyline3d() = default;
  explicit AcGePolyline3d(const AcGePoint3dArray& points) { set(points); }
  AcGePolyline3d& set(const AcGePoint3dArray& points);
  AcGe::EntityId type() const override { return AcGe::kPolyline3d; }
  AcGeEntity3d* copy() const override { return new AcGePolyline3d(*this); }
  int numFitPoints() const { return numControlPoints(); }
  AcGePoint3d fitPointAt(int i) const { return controlPointAt(i); }
};
