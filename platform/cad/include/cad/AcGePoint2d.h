/*
 * A point in the plane. Subtracting two points gives a vector, adding or subtracting a vector
 * moves the point, and two points are equal when they lie within the default point tolerance of
 * each other.
 */
#pragma once
#include "CadApi.h"
#include "AcGeVector2d.h"

class KTN_CAD_API AcGePoint2d {
 public:
  double x = 0, y = 0;
  constexpr AcGePoint2d() = default;
  constexpr AcGePoint2d(double ax, double ay) : x(ax), y(ay) {}
  static const AcGePoint2d kOrigin;
  AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
  AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  double distanceTo(const AcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
  /* With the default point tolerance of 1e-10, points 5e-11 apart compare equal, and points 2e-10
     apart do not. */
  bool isEqualTo(const AcGePoint2d& p, const AcGeTol& t = AcGeContext::gTol) const {
    return distanceTo(p) <= t.equalPoint();
  }
  bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
  /* Any index other than 0 reads y, and the writable form below does the same. */
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }
};
