#pragma once
// What lines and line segments share: a point, a direction, and the plane across them.
#include "CadApi.h"
#include "AcGeCurve3d.h"

class KTN_CAD_API AcGeLinearEnt3d : public AcGeCurve3d {
 public:
  AcGe::EntityId type() const override { return AcGe::kLinearEnt3d; }
  AcGePoint3d pointOnLine() const { return m_point; }
  // The unit direction.
  AcGeVector3d direction() const { return m_vector.normal(); }
  // The plane through the point at right angles to the line.
  void getPerpPlane(const AcGePoint3d& point, AcGePlane& plane) const { plane.set(point, direction()); }
  AcGePoint3d evalPoint(double param) const override { return m_point + m_vector * param; }
  bool isLinear(AcGeLine3d& line, const AcGeTol& t = AcGeContext::gTol) const override;

 protected:
  AcGeLinearEnt3d() = default;
  AcGeLinearEnt3d(const AcGePoint3d& p, const AcGeVector3d& v) : m_point(p), m_vector(v) {}
  void spanPoints(AcGePoint3dArray& points) const override;
  AcGePoint3d m_point;
  AcGeVector3d m_vector = AcGeVector3d::kXAxis;  // the whole segment for a segment
};
