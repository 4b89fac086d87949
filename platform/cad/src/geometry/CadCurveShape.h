#pragma once
// One straight or conic stretch of a curve, what intersections and closest points are worked out
// on: a straight shape runs base + dir * s for s from lo to hi (either may be infinite); a conic
// one runs base + u cos s + v sin s (base the centre, u and v its conjugate half-axes).
#include <cmath>

#include "cad/AcGePoint3d.h"
#include "cad/AcGeVector3d.h"

struct CadCurveShape {
  bool conic = false;
  AcGePoint3d base;
  AcGeVector3d dir, u, v;
  double lo = 0, hi = 1;
  // Which ends run on when the curve is extended: a straight end to infinity, a conic to
  // its whole circle or ellipse.
  bool extendLo = false, extendHi = false;
  AcGePoint3d at(double s) const { return conic ? base + u * std::cos(s) + v * std::sin(s) : base + dir * s; }
};
