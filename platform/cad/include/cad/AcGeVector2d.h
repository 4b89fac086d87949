/*
 * A displacement in the plane, with its length, dot product and polar angle, and a zero test
 * against the vector tolerance.
 */
#pragma once
#include "CadApi.h"
#include <cmath>
#include "AcGeTol.h"

class KTN_CAD_API AcGeVector2d {
 public:
  double x = 0, y = 0;
  constexpr AcGeVector2d() = default;
  constexpr AcGeVector2d(double ax, double ay) : x(ax), y(ay) {}
  static const AcGeVector2d kXAxis, kYAxis;
  double length() const { return std::hypot(x, y); }
  /* atan2's negative results are shifted up by 2 pi, keeping the angle in [0, 2 pi): (0, -1) gives
     3 pi / 2 rather than -pi / 2. */
  double angle() const {
    double a = std::atan2(y, x);
    return a < 0 ? a + 2 * M_PI : a;
  }
  AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
  AcGeVector2d operator-() const { return {-x, -y}; }
  double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
  /* Zero means no longer than equalVector, which is 1e-12 by default. */
  bool isZeroLength(const AcGeTol& t = AcGeContext::gTol) const { return length() <= t.equalVector(); }
};
