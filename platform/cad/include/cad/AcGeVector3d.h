/*
 * A displacement in space, with arithmetic, dot and cross products, lengths and angles.
 * Normalising, the zero-length test and equality all measure against equalVector, while
 * isParallelTo allows a thousand times that on the cross product of unit vectors.
 */
#pragma once
#include "CadApi.h"
#include <cmath>
#include "AcGeTol.h"

class AcGeMatrix3d;
class AcGePlane;

class KTN_CAD_API AcGeVector3d {
 public:
  double x = 0, y = 0, z = 0;
  constexpr AcGeVector3d() = default;
  constexpr AcGeVector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  static const AcGeVector3d kIdentity, kXAxis, kYAxis, kZAxis;

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  // A vector no longer than equalVector comes back unchanged, so a zero vector stays zero instead
  // of dividing by zero into NaN.
  AcGeVector3d normal(const AcGeTol& t = AcGeContext::gTol) const {
    double l = length();
    return l <= t.equalVector() ? *this : AcGeVector3d(x / l, y / l, z / l);
  }
  AcGeVector3d& normalize(const AcGeTol& t = AcGeContext::gTol) { return *this = normal(t); }
  double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  AcGeVector3d crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // Unsigned angle in [0, pi]; a zero-length operand gives 0. The cosine is clamped to [-1, 1]
  // because rounding can push it just outside, where acos would return NaN.
  double angleTo(const AcGeVector3d& v) const {
    double l = length() * v.length();
    if (l == 0) return 0;
    double c = dotProduct(v) / l;
    return std::acos(c > 1 ? 1 : (c < -1 ? -1 : c));
  }
  // Angle from this vector to v, anticlockwise seen from the tip of the reference vector, in
  // [0, 2 pi); a zero reference vector gives the angle without a sense, in [0, pi].
  double angleTo(const AcGeVector3d& v, const AcGeVector3d& ref) const {
    double a = angleTo(v);
    // A cross product against ref means the turn is clockwise, so the angle is taken the long way.
    // For x to -y about z: the cross is -z, so pi/2 becomes 2 pi - pi/2 = 3 pi/2.
    if (crossProduct(v).dotProduct(ref) < 0) a = 2 * M_PI - a;
    return a;
  }
  bool isZeroLength(const AcGeTol& t = AcGeContext::gTol) const { return length() <= t.equalVector(); }
  // The angle, in [0, 2 pi), from the plane's first axis to this vector's projection into the
  // plane, anticlockwise about the plane's normal.
  double angleOnPlane(const AcGePlane& plane) const;
  bool isEqualTo(const AcGeVector3d& v, const AcGeTol& t = AcGeContext::gTol) const {
    return (*this - v).length() <= t.equalVector();
  }
  bool isParallelTo(const AcGeVector3d& v, const AcGeTol& t = AcGeContext::gTol) const {
    // Measures the sine of the angle between the unit vectors through their cross product, so
    // opposite directions also count as parallel.
    return normal().crossProduct(v.normal()).length() <= t.equalVector() * 1e3;
  }
  AcGeVector3d perpVector() const {
    // Crosses with the Z axis unless both x and y are under 1/64, then with the Y axis, so the
    // product is not nearly zero. The normalised result is at right angles to this vector.
    return std::fabs(x) < 1.0 / 64 && std::fabs(y) < 1.0 / 64 ? kYAxis.crossProduct(*this).normal()
                                                              : kZAxis.crossProduct(*this).normal();
  }
  AcGeVector3d& transformBy(const AcGeMatrix3d& m);
  AcGeVector3d rotateBy(double angle, const AcGeVector3d& axis) const;
  AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-() const { return {-x, -y, -z}; }
  AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  AcGeVector3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
  AcGeVector3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }
  AcGeVector3d& operator*=(double s) { return *this = *this * s; }
  // Equal within equalVector, not exactly.
  bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};
// Lets the scalar stand on either side: 2 * v equals v * 2.
inline AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }
