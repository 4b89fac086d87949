/*
 * Keeps the start point and the whole start-to-end vector in the linear base, so evalPoint(0) is
 * the start and evalPoint(1) the end; the end point, midpoint and length are all read off that
 * vector.
 */
#pragma once
// A straight segment from a start to an end point; parameters run from 0 to 1.
#include "CadApi.h"
#include "AcGeLinearEnt3d.h"

class KTN_CAD_API AcGeLineSeg3d : public AcGeLinearEnt3d {
 public:
  AcGeLineSeg3d() = default;
  // Start (1,0,0) and end (3,0,0) give the vector (2,0,0), midpoint (2,0,0) and length 2.
  AcGeLineSeg3d(const AcGePoint3d& start, const AcGePoint3d& end) : AcGeLinearEnt3d(start, end - start) {}
  AcGeLineSeg3d& set(const AcGePoint3d& start, const AcGePoint3d& end);
  AcGe::EntityId type() const override { return AcGe::kLineSeg3d; }
  AcGeEntity3d* copy() const override { return new AcGeLineSeg3d(*this); }
  void getInterval(AcGeInterval& range) const override { range = AcGeInterval(0, 1); }
  AcGePoint3d startPoint() const { return m_point; }
  AcGePoint3d endPoint() const { return m_point + m_vector; }
  AcGePoint3d midPoint() const { return m_point + m_vector * 0.5; }
  double length() const { return m_vector.length(); }
};
