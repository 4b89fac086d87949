#pragma once
// Angles and coordinate systems as DXF keeps them: angles in degrees, the points of planar
// entities in the coordinate system of their extrusion direction.
#include <cmath>

#include "cad/AcGeMatrix3d.h"
#include "cad/AcGeVector3d.h"

namespace DxfGeometry {

inline double rad(double deg) { return deg * M_PI / 180.0; }
inline double deg(double rad) { return rad * 180.0 / M_PI; }

// A point of the plane of normal n in world coordinates, and back.
inline AcGePoint3d toWorld(const AcGeVector3d& n, const AcGePoint3d& p) {
  return n.isEqualTo(AcGeVector3d::kZAxis) ? p : AcGeMatrix3d::planeToWorld(n) * p;
}
inline AcGePoint3d toPlane(const AcGeVector3d& n, const AcGePoint3d& p) {
  return n.isEqualTo(AcGeVector3d::kZAxis) ? p : AcGeMatrix3d::worldToPlane(n) * p;
}

}  // namespace DxfGeometry
