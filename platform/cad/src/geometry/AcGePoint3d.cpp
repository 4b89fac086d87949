/*
 * Gives the point's plane coordinates: its offset from the plane origin dotted with each axis.
 */
#include "cad/AcGePoint3d.h"

#include "cad/AcGePlane.h"

AcGePoint2d AcGePoint3d::convert2d(const AcGePlane& plane) const {
  AcGePoint3d o;
  AcGeVector3d u, v;
  plane.get(o, u, v);
  AcGeVector3d d = *this - o;
  return {d.dotProduct(u), d.dotProduct(v)};
}
