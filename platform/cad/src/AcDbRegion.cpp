/*
 * Builds and measures planar regions, each stored as bulge-polyline loops at an elevation along a
 * normal. createFromCurves turns each closed curve into a region with one loop, flattening the
 * curve's pieces into its own plane. Area, perimeter, extents, transform and explode all rebuild
 * their geometry from those loops through the shared entity helpers and CadGeometry.
 */
#include "cad/AcDbRegion.h"

#include <cmath>

#include "AcDbEntityHelpers.h"
#include "cad/AcDbCircle.h"
#include "cad/AcDbPolyline.h"
#include "cad/CadGeometry.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, L"REGION")

Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions) {
  for (void* p : curves) {
    auto* c = AcDbCurve::cast(static_cast<AcRxObject*>(p));
    // Open curves, and closed curves that yield no pieces, are skipped and add nothing to regions.
    if (!c || !c->isClosed()) continue;
    std::vector<AcDbCurve::Piece> ps;
    c->pieces(ps);
    if (ps.empty()) continue;
    AcGeVector3d n = AcGeVector3d::kZAxis;
    // Only polylines and circles supply a normal; any other curve is treated as lying in the world
    // XY plane.
    if (auto* pl = AcDbPolyline::cast(c)) n = pl->normal();
    if (auto* ci = AcDbCircle::cast(c)) n = ci->normal();
    AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
    AcDbHatch::Loop l;
    l.type = AcDbHatch::kExternal | AcDbHatch::kPolyline;
    double elev = 0;
    for (const auto& pc : ps) {
      AcGePoint3d s = toE * pc.start;
      // The elevation kept is the plane z of the last piece's start point.
      elev = s.z;
      // A lone arc piece is written as two semicircles with bulge 1 each, tan(pi/4); for radius 2
      // about (0,0) the vertices are (2,0) and (-2,0).
      if (pc.arc && ps.size() == 1) {  // a circle: two half arcs
        AcGePoint3d ctr = toE * pc.center;
        l.vertices.append(AcGePoint2d(ctr.x + pc.radius, ctr.y));
        l.bulges.append(1);
        l.vertices.append(AcGePoint2d(ctr.x - pc.radius, ctr.y));
        l.bulges.append(1);
        continue;
      }
      l.vertices.append(AcGePoint2d(s.x, s.y));
      double b = 0;
      // Bulge is tan of a quarter of the sweep, e.g. a 90 degree arc gives tan(pi/8), about 0.414;
      // the sign flips when the arc's normal points against the plane normal.
      if (pc.arc) {
        double sw = pc.endAngle - pc.startAngle;
        b = std::tan(sw / 4) * (pc.normal.dotProduct(n) < 0 ? -1 : 1);
      }
      l.bulges.append(b);
    }
    auto* r = new AcDbRegion();
    r->m_loops.push_back(l);
    r->m_normal = n;
    r->m_elevation = elev;
    r->setPropertiesFrom(c);
    regions.append(r);
  }
  // eInvalidInput when no curve produced a region; otherwise the caller receives newly allocated
  // regions appended to regions.
  return regions.isEmpty() ? Acad::eInvalidInput : Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getArea(double& a) const {
  a = AcDbEntityHelpers::loopsArea(m_loops);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getPerimeter(double& p) const {
  p = 0;
  for (const auto& l : m_loops) {
    std::vector<AcDbCurve::Piece> ps;
    // The perimeter is the summed length of every piece of every closed loop, arcs included.
    CadGeometry::bulgePieces(AcDbEntityHelpers::loopVertices(l), true, m_elevation, m_normal, ps);
    for (const auto& pc : ps) p += pc.length();
  }
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcDbEntityHelpers::transformLoops(m_loops, m_elevation, m_normal, m);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  AcDbEntityHelpers::loopsExtents(m_loops, m_elevation, m_normal, e);
  // With no loops the extents stay unset, which gives eInvalidExtents.
  return e.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}
Acad::ErrorStatus AcDbRegion::explode(AcDbVoidPtrArray& out) const {
  for (const auto& l : m_loops) {
    std::vector<AcDbCurve::Piece> ps;
    CadGeometry::bulgePieces(AcDbEntityHelpers::loopVertices(l), true, m_elevation, m_normal, ps);
    for (const auto& pc : ps) {
      // Each piece becomes its own curve carrying this region's properties, and out receives the
      // new objects.
      AcDbCurve* c = CadGeometry::pieceToCurve(pc);
      c->setPropertiesFrom(this);
      out.append(c);
    }
  }
  return Acad::eOk;
}
