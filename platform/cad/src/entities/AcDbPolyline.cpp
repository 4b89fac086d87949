/*
 * Implements a lightweight polyline: 2D vertices, each with a bulge and start and end widths,
 * lying in the plane of a normal at a given elevation. Vertex edits check write access and the
 * index, and the 3D getters map points through ecsToWorld. Segment i runs from vertex i to vertex
 * i+1, wrapping back to vertex 0 when the polyline is closed. bulgePieces turns the vertices into
 * line and arc pieces, and the extents, explode, arc segments and splitting all build on those
 * pieces. A negative vertex width stands for the constant width.
 */
#include "cad/AcDbPolyline.h"

#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "view/AcDbEntityDraw.h"
#include "geometry/CadCurveIntersector.h"
#include "geometry/CadCurveSplitter.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, L"LWPOLYLINE")

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge, double sw,
                                            double ew) {
  WRITE_CHECK
  if (index > m_v.size()) return Acad::eInvalidIndex;
  Vertex v;
  v.pt = pt;
  v.bulge = bulge;
  v.startWidth = sw;
  v.endWidth = ew;
  m_v.insert(m_v.begin() + index, v);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
  WRITE_CHECK
  if (index >= m_v.size()) return Acad::eInvalidIndex;
  m_v.erase(m_v.begin() + index);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int i, AcGePoint2d& p) const {
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  p = m_v[i].pt;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int i, AcGePoint3d& p) const {
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  // The 2D point is raised to the elevation, then taken from the normal's plane to world.
  p = ecsToWorld() * AcGePoint3d(m_v[i].pt.x, m_v[i].pt.y, m_elevation);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int i, const AcGePoint2d& p) {
  WRITE_CHECK
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  m_v[i].pt = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int i, double& b) const {
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  b = m_v[i].bulge;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int i, double b) {
  WRITE_CHECK
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  m_v[i].bulge = b;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int i, double& s, double& e) const {
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  // A negative width is the marker set by setConstantWidth, so reading it gives m_constWidth
  // instead.
  s = m_v[i].startWidth < 0 ? m_constWidth : m_v[i].startWidth;
  e = m_v[i].endWidth < 0 ? m_constWidth : m_v[i].endWidth;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int i, double s, double e) {
  WRITE_CHECK
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  m_v[i].startWidth = s;
  m_v[i].endWidth = e;
  return Acad::eOk;
}
void AcDbPolyline::setClosed(bool c) {
  if (isWriteEnabled()) m_closed = c;
}
Acad::ErrorStatus AcDbPolyline::setPlinegen(bool on) {
  WRITE_CHECK
  m_plinegen = on;
  return Acad::eOk;
}
void AcDbPolyline::setElevation(double e) {
  if (isWriteEnabled()) m_elevation = e;
}
Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& w) const {
  w = m_constWidth;
  // The width counts as constant only if no vertex holds an explicit width that differs from it. w
  // holds m_constWidth whatever the result.
  for (const auto& v : m_v)
    if ((v.startWidth >= 0 && v.startWidth != w) || (v.endWidth >= 0 && v.endWidth != w)) return Acad::eNotApplicable;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setConstantWidth(double w) {
  WRITE_CHECK
  if (w < 0) return Acad::eInvalidInput;
  m_constWidth = w;
  // Setting -1 on every vertex makes getWidthsAt fall back to the new constant width.
  for (auto& v : m_v) v.startWidth = v.endWidth = -1;
  return Acad::eOk;
}
bool AcDbPolyline::hasBulges() const {
  for (const auto& v : m_v)
    if (v.bulge != 0) return true;
  return false;
}
AcGeMatrix3d AcDbPolyline::ecsToWorld() const { return AcGeMatrix3d::planeToWorld(m_normal); }

Acad::ErrorStatus AcDbPolyline::getArea(double& a) const {
  a = CadGeometry::bulgeArea(m_v);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  plane.set(ecsToWorld() * AcGePoint3d(0, 0, m_elevation), m_normal);
  type = AcDb::kPlanar;
  return Acad::eOk;
}
AcDbPolyline::SegType AcDbPolyline::segType(unsigned int i) const {
  size_t n = m_v.size();
  if (i >= n) return kEmpty;
  // The only vertex, or the last vertex of an open polyline, starts no segment.
  if (n == 1 || (!m_closed && i == n - 1)) return kPoint;
  const Vertex &a = m_v[i], &b = m_v[(i + 1) % n];
  if (a.pt.isEqualTo(b.pt)) return kCoincident;
  return a.bulge != 0 ? kArc : kLine;
}
Acad::ErrorStatus AcDbPolyline::getLineSegAt(unsigned int i, AcGeLineSeg3d& line) const {
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  if (segType(i) != kLine) return Acad::eNotApplicable;
  AcGePoint3d s, e;
  getPointAt(i, s);
  getPointAt((i + 1) % numVerts(), e);
  line.set(s, e);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int i, AcGeCircArc3d& arc) const {
  if (i >= m_v.size()) return Acad::eInvalidIndex;
  if (segType(i) != kArc) return Acad::eNotApplicable;
  std::vector<Vertex> two{m_v[i], m_v[(i + 1) % m_v.size()]};
  std::vector<Piece> ps;
  CadGeometry::bulgePieces(two, false, m_elevation, m_normal, ps);
  if (ps.empty() || !ps[0].arc) return Acad::eNotApplicable;
  const Piece& p = ps[0];
  // The sweep is four times the arctangent of the bulge. A bulge of 1 gives π, a half circle; a
  // bulge of 0.5 gives about 1.85.
  arc.set(p.center, p.normal, p.start - p.center, p.radius, 0, 4 * std::atan(std::fabs(m_v[i].bulge)));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeMatrix3d toW = ecsToWorld();
  AcGeVector3d n = (m * m_normal).normal();
  AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
  double elev = m_elevation;
  bool flip = m.det() < 0;
  double s = CadGeometry::linearScale(m);
  for (auto& v : m_v) {
    // Each vertex goes to world through the old plane, then through m, then into the new plane.
    AcGePoint3d w = m * (toW * AcGePoint3d(v.pt.x, v.pt.y, m_elevation));
    AcGePoint3d e = toE * w;
    v.pt = AcGePoint2d(e.x, e.y);
    // The elevation comes from the last vertex's height in the new plane. With no vertices it
    // stays unchanged.
    elev = e.z;
    // A mirroring transform, with a negative determinant, makes arcs turn the other way, so every
    // bulge changes sign.
    if (flip) v.bulge = -v.bulge;
    // Only positive widths are scaled, so the -1 marker and zero keep their meaning.
    if (v.startWidth > 0) v.startWidth *= s;
    if (v.endWidth > 0) v.endWidth *= s;
  }
  m_constWidth *= s;
  m_elevation = elev;
  m_normal = n;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  if (m_v.empty()) return Acad::eInvalidExtents;
  std::vector<Piece> ps;
  pieces(ps);
  AcGeMatrix3d toW = ecsToWorld();
  // The first vertex is added on its own, so the box contains it even when there are no pieces.
  e.addPoint(toW * AcGePoint3d(m_v[0].pt.x, m_v[0].pt.y, m_elevation));
  for (const auto& p : ps) CadGeometry::addPieceExtents(e, p);
  return Acad::eOk;
}
void AcDbPolyline::pieces(std::vector<Piece>& out) const {
  CadGeometry::bulgePieces(m_v, m_closed, m_elevation, m_normal, out);
}
int AcDbPolyline::pieceCount() const { return CadGeometry::bulgePieceCount(m_v.size(), m_closed); }
Acad::ErrorStatus AcDbPolyline::explode(AcDbVoidPtrArray& out) const {
  std::vector<Piece> ps;
  pieces(ps);
  for (const auto& p : ps) {
    AcDbCurve* c = CadGeometry::pieceToCurve(p);
    // Each piece becomes its own curve and takes this polyline's properties.
    c->setPropertiesFrom(this);
    out.append(c);
  }
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::reverseCurve() {
  WRITE_CHECK
  size_t n = m_v.size();
  if (n < 2) return Acad::eOk;
  std::vector<Vertex> r(n);
  for (size_t i = 0; i < n; ++i) r[i] = m_v[n - 1 - i];
  // Segment i of the reversed polyline is segment n-2-i of the old one (n-1 closes it).
  for (size_t i = 0; i < n; ++i) {
    // Example with n = 3. When open, new segments 0 and 1 take old segments 1 and 0. When closed,
    // new segments 0, 1 and 2 take old segments 1, 0 and 2, so the closing segment stays the
    // closing segment, reversed.
    size_t oldSeg = m_closed ? (2 * n - 2 - i) % n : n - 2 - i;
    if (!m_closed && i == n - 1) {
      // The last vertex of an open polyline starts no segment, so its bulge is set to 0.
      r[i].bulge = 0;
      continue;
    }
    // Walking a segment backwards makes its arc turn the other way and swaps its end widths.
    r[i].bulge = -m_v[oldSeg].bulge;
    r[i].startWidth = m_v[oldSeg].endWidth;
    r[i].endWidth = m_v[oldSeg].startWidth;
  }
  m_v = r;
  return Acad::eOk;
}

Adesk::Boolean AcDbPolyline::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawPolyline(this, wd);
  return true;
}

bool AcDbPolyline::boxShape(std::vector<double>& out) const {
  double width = 0;
  // The status is ignored: width gets the stored constant width even where vertices override it.
  getConstantWidth(width);
  const AcGeVector3d n = normal();
  out.insert(out.end(), {n.x, n.y, n.z});
  // After the normal come the elevation, thickness, width, the closed and plinegen flags and the
  // vertex count, then five numbers for each vertex.
  out.insert(out.end(), {elevation(), thickness(), width, double(isClosed()), double(isPlinegen()), double(numVerts())});
  for (unsigned i = 0; i < numVerts(); ++i) {
    AcGePoint2d pt;
    double bulge = 0, start = 0, end = 0;
    getPointAt(i, pt);
    getBulgeAt(i, bulge);
    getWidthsAt(i, start, end);
    out.insert(out.end(), {pt.x, pt.y, bulge, start, end});
  }
  return true;
}

bool AcDbPolyline::curveShapes(std::vector<CadCurveShape>& out) const {
  CadCurveIntersector::addPieceShapes(this, out);
  return true;
}

Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const {
  return CadCurveSplitter::split(this, params, curveSegments, [this](double a, double b) {
    auto* r = new AcDbPolyline();
    // Each part gets the vertices between the two parameters, plus this polyline's elevation,
    // normal, thickness and plinegen setting.
    r->vertices() = CadCurveSplitter::chainPart(vertices(), a, b);
    r->setElevation(elevation());
    r->setNormal(normal());
    r->setThickness(thickness());
    r->setPlinegen(isPlinegen());
    return r;
  });
}
