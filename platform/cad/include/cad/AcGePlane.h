#pragma once
#include "CadApi.h"
#include "AcGeMatrix3d.h"

class KTN_CAD_API AcGePlane {
 public:
  AcGePlane() : m_normal(AcGeVector3d::kZAxis) {}
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) : m_origin(origin), m_normal(normal.normal()) {}
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v)
      : m_origin(origin), m_normal(u.crossProduct(v).normal()) {}
  static const AcGePlane kXYPlane, kYZPlane, kZXPlane;
  AcGePoint3d pointOnPlane() const { return m_origin; }
  AcGeVector3d normal() const { return m_normal; }
  double signedDistanceTo(const AcGePoint3d& p) const { return (p - m_origin).dotProduct(m_normal); }
  double distanceTo(const AcGePoint3d& p) const { return std::fabs(signedDistanceTo(p)); }
  AcGePoint3d closestPointTo(const AcGePoint3d& p) const { return p - m_normal * signedDistanceTo(p); }
  bool isOn(const AcGePoint3d& p, const AcGeTol& t = AcGeContext::gTol) const {
    return distanceTo(p) <= t.equalPoint();
  }
  void set(const AcGePoint3d& origin, const AcGeVector3d& normal) {
    m_origin = origin;
    m_normal = normal.normal();
  }

 private:
  AcGePoint3d m_origin;
  AcGeVector3d m_normal;
};
