/*
 * Angle of the vector on the plane's u and v axes, from u towards v, in [0, 2π).
 */
#include "cad/AcGeVector3d.h"

#include "cad/AcGePlane.h"

double AcGeVector3d::angleOnPlane(const AcGePlane& plane) const {
  AcGePoint3d o;
  AcGeVector3d u, v;
  plane.get(o, u, v);
  double a = std::atan2(dotProduct(v), dotProduct(u));
  return a < 0 ? a + 2 * M_PI : a;
}
