#pragma once
// An elliptical arc: a centre, unit major and minor axes, their radii, and angles from the
// major axis towards the minor axis (the point at angle a is centre + R cos a major + r sin a
// minor). A full ellipse runs from 0 to 2 pi.
#include "CadApi.h"
#include "AcGeCurve3d.h"

class KTN_CAD_API AcGeEllipArc3d : public AcGeCurve3d {
 public:
  AcGeEllipArc3d() = default;
  AcGeEllipArc3d(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle = 0, double endAngle = 2 * M_PI) {
    set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
  }
  AcGeEllipArc3d& set(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle = 0, double endAngle = 2 * M_PI);

  AcGe::EntityId type() const override { return AcGe::kEllipArc3d; }
  AcGeEntity3d* copy() const override { return new AcGeEllipArc3d(*this); }
  AcGePoint3d center() const { return m_center; }
  AcGeVector3d majorAxis() const { return m_major; }
  AcGeVector3d minorAxis() const { return m_minor; }
  AcGeVector3d normal() const { return m_major.crossProduct(m_minor).normal(); }
  double majorRadius() const { return m_majorRadius; }
  double minorRadius() const { return m_minorRadius; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  AcGePoint3d startPoint() const { return evalPoint(m_start); }
  AcGePoint3d endPoint() const { return evalPoint(m_end); }

  void getInterval(AcGeInterval& range) const override { range = AcGeInterval(m_start, m_end); }
  AcGePoint3d evalPoint(double angle) const override;
  bool isClosed(const AcGeTol& t = AcGeContext::gTol) const override;
  bool isPlanar(AcGePlane& plane, const AcGeTol& t = AcGeContext::gTol) const override;

 protected:
  void spanPoints(AcGePoint3dArray& points) const override;

 private:
  AcGePoint3d m_center;
  AcGeVector3d m_major = AcGeVector3d::kXAxis, m_minor = AcGeVector3d::kYAxis;
  double m_majorRadius = 1, m_minorRadius = 1, m_start = 0, m_end = 2 * M_PI;
};
