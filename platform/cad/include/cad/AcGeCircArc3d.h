#pragma once
// A circular arc: a centre, a normal, a reference vector in the arc's plane and angles measured
// from it anticlockwise about the normal. A full circle runs from 0 to 2 pi.
#include "CadApi.h"
#include "AcGeCurve3d.h"

class KTN_CAD_API AcGeCircArc3d : public AcGeCurve3d {
 public:
  AcGeCircArc3d() = default;
  AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, double radius) { set(center, normal, radius); }
  AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec, double radius,
                double startAngle, double endAngle) {
    set(center, normal, refVec, radius, startAngle, endAngle);
  }
  // The arc from the start point through the second point to the end point (angles from 0,
  // the reference vector towards the start point).
  AcGeCircArc3d(const AcGePoint3d& start, const AcGePoint3d& second, const AcGePoint3d& end) {
    set(start, second, end);
  }
  AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
  AcGeCircArc3d& set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec, double radius,
                     double startAngle, double endAngle);
  AcGeCircArc3d& set(const AcGePoint3d& start, const AcGePoint3d& second, const AcGePoint3d& end);

  AcGe::EntityId type() const override { return AcGe::kCircArc3d; }
  AcGeEntity3d* copy() const override { return new AcGeCircArc3d(*this); }
  AcGePoint3d center() const { return m_center; }
  AcGeVector3d normal() const { return m_normal; }
  AcGeVector3d refVec() const { return m_ref; }
  double radius() const { return m_radius; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  AcGePoint3d startPoint() const { return evalPoint(m_start); }
  AcGePoint3d endPoint() const { return evalPoint(m_end); }

  void getInterval(AcGeInterval& range) const override { range = AcGeInterval(m_start, m_end); }
  AcGePoint3d evalPoint(double angle) const override;
  // A whole turn.
  bool isClosed(const AcGeTol& t = AcGeContext::gTol) const override;
  // The plane through the centre with the arc's normal.
  bool isPlanar(AcGePlane& plane, const AcGeTol& t = AcGeContext::gTol) const override;

 protected:
  void spanPoints(AcGePoint3dArray& points) const override;

 private:
  AcGePoint3d m_center;
  AcGeVector3d m_normal = AcGeVector3d::kZAxis, m_ref = AcGeVector3d::kXAxis;
  double m_radius = 1, m_start = 0, m_end = 2 * M_PI;
};
