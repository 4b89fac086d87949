/*
 * Reports an unbounded interval and no start or end point, so code that asks a curve for its ends
 * treats the line as open both ways; evaluation and the line test come from the linear base.
 */
#pragma once
// An unbounded straight line through a point along a direction.
#include "CadApi.h"
#include "AcGeLinearEnt3d.h"

class KTN_CAD_API AcGeLine3d : public AcGeLinearEnt3d {
 public:
  AcGeLine3d() = default;
  AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& direction) { set(point, direction); }
  AcGeLine3d(const AcGePoint3d& p1, const AcGePoint3d& p2) { set(p1, p2); }
  AcGeLine3d& set(const AcGePoint3d& point, const AcGeVector3d& direction);
  // Passes p2 - p1 as the direction, so the line runs from p1 towards p2.
  AcGeLine3d& set(const AcGePoint3d& p1, const AcGePoint3d& p2) { return set(p1, p2 - p1); }
  AcGe::EntityId type() const override { return AcGe::kLine3d; }
  AcGeEntity3d* copy() const override { return new AcGeLine3d(*this); }
  void getInterval(AcGeInterval& range) const override { range = AcGeInterval(); }
  bool hasStartPoint(AcGePoint3d&) const override { return false; }
  bool hasEndPoint(AcGePoint3d&) const override { return false; }
};
