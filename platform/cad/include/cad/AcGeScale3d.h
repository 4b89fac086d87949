#pragma once
// Scale factors along the three axes, as a block reference carries them.
#include "CadApi.h"
#include <cmath>
#include "AcGeVector3d.h"

class AcGeScale3d {
 public:
  double sx = 1, sy = 1, sz = 1;
  constexpr AcGeScale3d() = default;
  constexpr explicit AcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  constexpr AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

  double operator[](unsigned int i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
  AcGeScale3d operator*(double factor) const { return {sx * factor, sy * factor, sz * factor}; }
  bool isEqualTo(const AcGeScale3d& s, const AcGeTol& t = AcGeContext::gTol) const {
    return std::fabs(sx - s.sx) <= t.equalPoint() && std::fabs(sy - s.sy) <= t.equalPoint() &&
           std::fabs(sz - s.sz) <= t.equalPoint();
  }
  bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
  bool operator!=(const AcGeScale3d& s) const { return !isEqualTo(s); }
  // The factors as the vector block references keep them in.
  AcGeVector3d asVector() const { return {sx, sy, sz}; }
  static AcGeScale3d fromVector(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
};
