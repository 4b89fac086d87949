#pragma once
// An unbounded plane: an origin and two unit axes at right angles; the normal is their cross
// product. A plane given by its normal takes the arbitrary-axis frame of the normal (the frame
// the drawing's entities measure their angles in); a plane given by three points or two axes
// keeps the direction of the first axis and the side of the second.
#include "CadApi.h"
#include "AcGeMatrix3d.h"

class AcGeLine3d;
class AcGeLinearEnt3d;

class KTN_CAD_API AcGePlane {
 public:
  constexpr AcGePlane() : m_u(1, 0, 0), m_v(0, 1, 0), m_normal(0, 0, 1) {}
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) { set(origin, normal); }
  AcGePlane(const AcGePoint3d& pntU, const AcGePoint3d& org, const AcGePoint3d& pntV) { set(pntU, org, pntV); }
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
    set(origin, uAxis, vAxis);
  }
  static const AcGePlane kXYPlane, kYZPlane, kZXPlane;

  AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal);
  // Origin org, first axis towards pntU, second axis on the side of pntV.
  AcGePlane& set(const AcGePoint3d& pntU, const AcGePoint3d& org, const AcGePoint3d& pntV);
  AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
  void get(AcGePoint3d& origin, AcGeVector3d& uAxis, AcGeVector3d& vAxis) const;
  // The points one unit along each axis from the origin, and the origin.
  void get(AcGePoint3d& pntU, AcGePoint3d& org, AcGePoint3d& pntV) const;
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& uAxis, AcGeVector3d& vAxis) const {
    get(origin, uAxis, vAxis);
  }

  AcGePoint3d pointOnPlane() const { return m_origin; }
  AcGeVector3d normal() const { return m_normal; }
  double signedDistanceTo(const AcGePoint3d& p) const { return (p - m_origin).dotProduct(m_normal); }
  double distanceTo(const AcGePoint3d& p) const { return std::fabs(signedDistanceTo(p)); }
  AcGePoint3d closestPointTo(const AcGePoint3d& p) const { return p - m_normal * signedDistanceTo(p); }
  bool isOn(const AcGePoint3d& p, const AcGeTol& t = AcGeContext::gTol) const {
    return distanceTo(p) <= t.equalPoint();
  }
  // The point where a line (or a segment, within its ends) meets the plane; false when it runs
  // parallel to the plane or a segment stops short of it.
  bool intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& point, const AcGeTol& t = AcGeContext::gTol) const;
  // The line two planes meet in; false for parallel planes.
  bool intersectWith(const AcGePlane& other, AcGeLine3d& line, const AcGeTol& t = AcGeContext::gTol) const;

 private:
  constexpr AcGePlane(const AcGeVector3d& u, const AcGeVector3d& v, const AcGeVector3d& n)
      : m_u(u), m_v(v), m_normal(n) {}
  AcGePoint3d m_origin;
  AcGeVector3d m_u, m_v, m_normal;
};
