/*
 * Shared geometry for entity classes: carrying an angle in a plane through a transform, and
 * working on hatch loops held as 2D vertices with bulges in a plane set by a normal and an
 * elevation. loopsArea measures the region the nested loops enclose, transformLoops moves loops
 * together with their plane, and loopsExtents bounds them in 3D through the polyline vertex form
 * that loopVertices builds.
 */
#include "entities/AcDbEntityHelpers.h"

#include <algorithm>
#include <cmath>

#include "geometry/CadPlanarLoops.h"
#include "cad/CadGeometry.h"

namespace AcDbEntityHelpers {

// Makes the angle's unit direction in the old plane, takes it to world, applies m, brings it into
// the new plane and reads the angle back with atan2.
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
    // Vertices past the end of the bulge array get bulge 0 (a straight segment).
    x.bulge = i < l.bulges.length() ? l.bulges[i] : 0;
    v.push_back(x);
  }
  return v;
}
double loopsArea(const std::vector<AcDbHatch::Loop>& loops) {
  // Each loop as segments with its area; a loop inside an odd number of others is an island.
  std::vector<CadPlanarLoops::Loop> ls;
  std::vector<double> areas;
  for (const auto& l : loops) {
    CadPlanarLoops::Loop segs;
    int n = l.vertices.length();
    for (int i = 0; i < n; ++i)
      segs.push_back({l.vertices[i], l.vertices[(i + 1) % n], i < l.bulges.length() ? l.bulges[i] : 0});
    // The absolute value is taken, so loop direction does not matter; the sign comes from nesting
    // below.
    areas.push_back(std::abs(CadPlanarLoops::signedArea(segs)));
    ls.push_back(std::move(segs));
  }
  // Whether loop i lies inside loop j: most of its vertices and midpoints off j's edge do.
  double size = 1;
  for (const auto& l : ls)
    for (const auto& sg : l) size = std::max({size, std::abs(sg.start.x), std::abs(sg.start.y)});
  const double onEdge = size * 1e-11;
  // Boxes to rule pairs out: round the points on each loop, and round all it may reach (an
  // arc's whole circle).
  struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(const AcGePoint2d& p, double r = 0) {
      x0 = std::min(x0, p.x - r), y0 = std::min(y0, p.y - r), x1 = std::max(x1, p.x + r), y1 = std::max(y1, p.y + r);
    }
  };
  std::vector<Box> on(ls.size()), reach(ls.size());
  for (size_t i = 0; i < ls.size(); ++i)
    for (const auto& sg : ls[i]) {
      AcGePoint2d mid = CadPlanarLoops::midpoint(sg);
      on[i].add(sg.start);
      on[i].add(mid);
      reach[i].add(sg.start);
      // The radius, taken around the arc's midpoint, is chord plus start-to-midpoint. For a half
      // circle of radius 1 that is 2 + 1.414, more than the circle's diameter of 2.
      if (sg.bulge != 0) reach[i].add(mid, (sg.end - sg.start).length() + (mid - sg.start).length());
    }
  auto inside = [&](size_t i, size_t j) {
    const Box &a = on[i], &b = reach[j];
    // Quick rejection: i's points must lie within j's reach box, give or take onEdge.
    if (a.x0 < b.x0 - onEdge || a.y0 < b.y0 - onEdge || a.x1 > b.x1 + onEdge || a.y1 > b.y1 + onEdge) return false;
    int in = 0, out = 0;
    // Samples about 16 segments (for 100 segments, step 6 gives 17). Points within onEdge of j are
    // skipped, so a shared edge does not vote, and a tie counts as outside.
    size_t n = ls[i].size(), step = std::max<size_t>(1, n / 16);
    for (size_t k = 0; k < n; k += step) {
      const auto& sg = ls[i][k];
      AcGePoint2d mid = CadPlanarLoops::midpoint(sg);
      for (const AcGePoint2d& p : {sg.start, mid})
        if (CadPlanarLoops::distance(ls[j], p) > onEdge) (CadPlanarLoops::contains(ls[j], p) ? in : out)++;
    }
    return in > out;
  };
  double total = 0;
  for (size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].empty()) continue;
    int depth = 0;
    for (size_t j = 0; j < ls.size(); ++j)
      if (j != i && areas[j] > areas[i] && inside(i, j)) ++depth;
    // An outer loop of area 100, a hole of 20 inside it and an island of 5 inside the hole have
    // depths 0, 1 and 2: 100 - 20 + 5 = 85.
    total += depth % 2 ? -areas[i] : areas[i];
  }
  // The total is clamped at zero.
  return std::max(0.0, total);
}
void transformLoops(std::vector<AcDbHatch::Loop>& loops, double& elevation, AcGeVector3d& normal,
                    const AcGeMatrix3d& m) {
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(normal);
  AcGeVector3d n = (m * normal).normal();
  AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
  // A negative determinant means a mirror, which reverses arc direction, so each bulge changes
  // sign.
  bool flip = m.det() < 0;
  double elev = elevation;
  for (auto& l : loops)
    for (int i = 0; i < l.vertices.length(); ++i) {
      AcGePoint3d e = toE * (m * (toW * AcGePoint3d(l.vertices[i].x, l.vertices[i].y, elevation)));
      l.vertices[i] = AcGePoint2d(e.x, e.y);
      // The elevation is read from the last vertex moved; with no vertices it stays as it was.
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
    // The true argument closes the loop, taking the last vertex back to the first.
    CadGeometry::bulgePieces(loopVertices(l), true, elevation, normal, ps);
    for (const auto& p : ps) CadGeometry::addPieceExtents(e, p);
  }
}

}  // namespace AcDbEntityHelpers
