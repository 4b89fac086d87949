/*
 * Builds planar regions from closed curves and answers area, perimeter, extents, explode,
 * transform and selection for them. Each region holds hatch-style loops of 2D vertices with
 * bulges, plus an elevation and a normal giving their plane. In createFromCurves, tiltedLoop turns
 * a closed curve whose normal is off the Z axis into a region of its own. All other curves are
 * broken into segments and handed together to CadPlanarLoops, which joins them into loops.
 * Perimeter and explode rebuild curve pieces from the stored vertices and bulges.
 */
#include "cad/AcDbRegion.h"

#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "geometry/CadPlanarLoops.h"
#include "cad/AcDbCircle.h"
#include "cad/AcDbPolyline.h"
#include "cad/CadGeometry.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, L"REGION")

namespace {
// A closed curve in a plane of its own (not seen from above): its pieces in that plane.
bool tiltedLoop(AcDbCurve* c, AcDbHatch::Loop& l, AcGeVector3d& n, double& elev) {
  std::vector<AcDbCurve::Piece> ps;
  c->pieces(ps);
  // A curve with no pieces, or an open one, cannot bound a region.
  if (ps.empty() || !c->isClosed()) return false;
  n = AcGeVector3d::kZAxis;
  if (auto* pl = AcDbPolyline::cast(c)) n = pl->normal();
  if (auto* ci = AcDbCircle::cast(c)) n = ci->normal();
  // A curve whose normal is along Z is left to the joined-loop path in createFromCurves.
  if (n.isParallelTo(AcGeVector3d::kZAxis)) return false;
  // Vertices are taken in the curve's own plane. elev ends up as the in-plane z of the last
  // piece's start.
  AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
  l.type = AcDbHatch::kExternal | AcDbHatch::kPolyline;
  for (const auto& pc : ps) {
    AcGePoint3d s = toE * pc.start;
    elev = s.z;
    // A bulge of 1 is a half circle, so two opposite points of a diameter, each with bulge 1,
    // close the circle. For example, center (0,0) and radius 2 give (2,0) and (-2,0).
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
    if (pc.arc) {
      double sw = pc.endAngle - pc.startAngle;
      // The bulge is tan(sweep/4): a quarter arc (sweep pi/2) gives about 0.414. An arc whose
      // normal faces against n turns the other way in the plane, so the sign flips.
      b = std::tan(sw / 4) * (pc.normal.dotProduct(n) < 0 ? -1 : 1);
    }
    l.bulges.append(b);
  }
  return true;
}
}  // namespace

Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions,
                                               std::vector<std::vector<int>>* sources) {
  // Each input slot gets one segment chain and one start elevation, so the indices match curves
  // and the sources entries.
  std::vector<std::vector<CadPlanarLoops::Segment>> chains(curves.length());
  std::vector<double> elevation(curves.length(), 0);
  for (int i = 0; i < curves.length(); ++i) {
    auto* c = AcDbCurve::cast(static_cast<AcRxObject*>(curves[i]));
    // An entry that is not a curve keeps an empty chain and adds nothing.
    if (!c) continue;
    AcDbHatch::Loop l;
    AcGeVector3d n;
    double elev = 0;
    if (tiltedLoop(c, l, n, elev)) {
      auto* r = new AcDbRegion();
      r->m_loops.push_back(l);
      r->m_normal = n;
      r->m_elevation = elev;
      r->setPropertiesFrom(c);
      regions.append(r);
      // sources gets one entry per appended region, listing the input curves it came from.
      if (sources) sources->push_back({i});
      continue;
    }
    AcGePoint3d start;
    // The elevation stays 0 when the curve gives no start point.
    if (c->getStartPoint(start) == Acad::eOk) elevation[i] = start.z;
    CadPlanarLoops::segmentsOf(c, chains[i]);
  }
  std::vector<std::vector<int>> used;
  // used[k] lists the input indices joined into loops[k]; the first of them supplies the loop's
  // elevation and properties.
  std::vector<CadPlanarLoops::Loop> loops = CadPlanarLoops::joinedLoops(chains, used);
  for (size_t k = 0; k < loops.size(); ++k) {
    const CadPlanarLoops::Loop& loop =
        CadPlanarLoops::signedArea(loops[k]) < 0 ? CadPlanarLoops::reversed(loops[k]) : loops[k];
    AcDbHatch::Loop l;
    l.type = AcDbHatch::kExternal | AcDbHatch::kPolyline;
    for (const auto& s : loop) {
      l.vertices.append(s.start);
      l.bulges.append(s.bulge);
    }
    auto* r = new AcDbRegion();
    r->m_loops.push_back(l);
    r->m_elevation = elevation[used[k].front()];
    r->setPropertiesFrom(static_cast<AcDbEntity*>(static_cast<AcRxObject*>(curves[used[k].front()])));
    regions.append(r);
    if (sources) sources->push_back(used[k]);
  }
  // When no curve yields a region, the result is eInvalidInput even if some input was given.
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
    // Each loop is closed (true), so its last vertex joins back to its first.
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
  // Starting from empty extents means a region with no loop points reports eInvalidExtents.
  e = AcDbExtents();
  AcDbEntityHelpers::loopsExtents(m_loops, m_elevation, m_normal, e);
  return e.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}
Acad::ErrorStatus AcDbRegion::explode(AcDbVoidPtrArray& out) const {
  for (const auto& l : m_loops) {
    std::vector<AcDbCurve::Piece> ps;
    CadGeometry::bulgePieces(AcDbEntityHelpers::loopVertices(l), true, m_elevation, m_normal, ps);
    for (const auto& pc : ps) {
      // Each line or arc piece becomes a separate curve that carries the region's properties.
      AcDbCurve* c = CadGeometry::pieceToCurve(pc);
      c->setPropertiesFrom(this);
      out.append(c);
    }
  }
  return Acad::eOk;
}

// Drawn by the box of its extents; selected by its outline.
Adesk::Boolean AcDbRegion::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawExtentsBox(this, wd);
  return true;
}

void AcDbRegion::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                     CadSelectionShape& out) const {
  outline.addLoops(m, loops(), elevation(), normal(), out);
}
