/*
 * Geometry helpers for hatch loops. Each loop holds 2D points with bulges in a plane given by a
 * normal and an elevation, and the helpers turn loops into bulged vertices and from those compute
 * area, transformed loops and extents. Work in world space goes through planeToWorld and
 * worldToPlane matrices.
 */
#include "AcDbEntityHelpers.h"

#include <algorithm>
#include <cmath>

#include "cad/CadGeometry.h"

namespace AcDbEntityHelpers {

// Takes the angle's direction from the old plane into world space, applies m, then reads the angle
// back in the new plane through atan2 before normalising it.
double transformAngle(double angle, const AcGeVector3d& normal, const AcGeMatrix3d& m, const AcGeVector3d& newNormal) {
  AcGeVector3d dir = AcGeMatrix3d::planeToWorld(normal) * AcGeVector3d(std::cos(angle), std::sin(angle), 0);
  AcGeVector3d nd = AcGeMatrix3d::worldToPlane(newNormal) * (m * dir);
  return CadGeometry::normalizeAngle(std::atan2(nd.y, nd.x));
}

std::vector<AcDbPolyline::Vertex> loopVertices(const AcDbHatch::Loop& l) {
  std::vector<AcDbPolyline::Vertex> v;
  for (int i = 0; i < l.vertices.length(); ++i) {
    AcDbPolyline::Vertex x;
    x.pt = l.vertices[i];
    // Vertices with no bulge entry count as straight segments.
    x.bulge = i < l.bulges.length() ? l.bulges[i] : 0;
    v.push_back(x);
  }
  return v;
}
double loopsArea(const std::vector<AcDbHatch::Loop>& loops) {
  double outer = 0, inner = 0;
  for (size_t i = 0; i < loops.size(); ++i) {
    double a = CadGeometry::bulgeArea(loopVertices(loops[i]));
    // The first loop always counts as outer whatever its type. Later loops add to the outer area
    // only when flagged external, otherwise they are subtracted, and the result is clamped at
    // zero.
    if (i == 0 || (loops[i].type & AcDbHatch::kExternal))
      outer += a;
    else
      inner += a;
  }
  return std::max(0.0, outer - inner);
}
void transformLoops(std::vector<AcDbHatch::Loop>& loops, double& elevation, AcGeVector3d& normal,
                    const AcGeMatrix3d& m) {
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(normal);
  AcGeVector3d n = (m * normal).normal();
  AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
  // A mirroring matrix reverses the direction of travel, so bulge signs are negated to keep each
  // arc bulging to the same side.
  bool flip = m.det() < 0;
  double elev = elevation;
  for (auto& l : loops)
    for (int i = 0; i < l.vertices.length(); ++i) {
      AcGePoint3d e = toE * (m * (toW * AcGePoint3d(l.vertices[i].x, l.vertices[i].y, elevation)));
      l.vertices[i] = AcGePoint2d(e.x, e.y);
      // The elevation comes from the last vertex transformed; with no vertices it stays as passed
      // in.
      elev = e.z;
      if (flip && i < l.bulges.length()) l.bulges[i] = -l.bulges[i];
    }
  elevation = elev;
  normal = n;
}
void loopsExtents(const std::vector<AcDbHatch::Loop>& loops, double elevation, const AcGeVector3d& normal,
                  AcDbExtents& e) {
  for (const auto& l : loops) {
    std::vector<AcDbCurve::Piece> ps;
    CadGeometry::bulgePieces(loopVertices(l), true, elevation, normal, ps);
    for (const auto& p : ps) CadGeometry::addPieceExtents(e, p);
  }
}

}  // namespace AcDbEntityHelpers
