/*
 * Line, circle, arc and polyline entities each keep their geometry in their own fields, map it
 * through a matrix in transformBy, report a bounding box and describe themselves as a list of
 * straight or arc pieces. The pieces, together with paramToPiece, which turns a curve parameter
 * into a piece index and a fraction, let shared CadGeometry code measure, bound and explode any
 * curve. Lightweight polylines hold 2D vertices in the plane of their normal at an elevation. The
 * 2D polyline uses the same vertex type and borrows the lightweight polyline's code by converting
 * to it.
 */
#include "cad/AcDbCurves.h"

#include <algorithm>
#include <cmath>

#include "cad/CadGeometry.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, L"LINE")
ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, L"CIRCLE")
ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, L"ARC")
ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, L"LWPOLYLINE")
ACRX_DXF_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, L"POLYLINE")

#define WRITE_CHECK \
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;

// ---- line
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
  WRITE_CHECK
  m_start = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
  WRITE_CHECK
  m_end = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_start = m * m_start;
  m_end = m * m_end;
  // The mapped normal is made unit length again, since a scaling matrix changes its length.
  m_normal = (m * m_normal).normal();
  return Acad::eOk;
}
// The two end points span a line's box exactly.
Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_start);
  e.addPoint(m_end);
  return Acad::eOk;
}
void AcDbLine::pieces(std::vector<Piece>& out) const {
  Piece p;
  p.start = m_start;
  p.end = m_end;
  out.push_back(p);
}
// The parameter is a distance along the line: param 5 on a line of length 10 gives t 0.5. A
// zero-length line gives t 0 instead of dividing by zero.
void AcDbLine::paramToPiece(double param, int& i, double& t) const {
  double l = m_start.distanceTo(m_end);
  i = 0;
  t = l > 0 ? param / l : 0;
}
// Swapping the end points is all that reversing takes; no other field depends on the direction.
Acad::ErrorStatus AcDbLine::reverseCurve() {
  WRITE_CHECK
  std::swap(m_start, m_end);
  return Acad::eOk;
}

// ---- circle
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) {
  WRITE_CHECK
  m_center = c;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::setRadius(double r) {
  WRITE_CHECK
  if (r <= 0) return Acad::eInvalidInput;
  m_radius = r;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getArea(double& a) const {
  a = M_PI * m_radius * m_radius;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
  m_center = m * m_center;
  m_radius *= m.scale();
  m_normal = (m * m_normal).normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  // Bounds the full turn from 0 to 2π in the circle's plane.
  CadGeometry::addArcExtents(e, m_center, m_normal, m_radius, 0, 2 * M_PI);
  return Acad::eOk;
}
// A circle is one closed arc piece whose start and end are both the point at angle 0.
void AcDbCircle::pieces(std::vector<Piece>& out) const {
  Piece p;
  p.arc = true;
  p.center = m_center;
  p.radius = m_radius;
  p.normal = m_normal;
  p.startAngle = 0;
  p.endAngle = 2 * M_PI;
  p.start = p.end = p.pointAt(0);
  out.push_back(p);
}
// The parameter is an angle, so π gives t 0.5.
void AcDbCircle::paramToPiece(double param, int& i, double& t) const {
  i = 0;
  t = param / (2 * M_PI);
}

// ---- arc
void AcDbArc::normalize() {
  m_start = CadGeometry::normalizeAngle(m_start);
  m_end = CadGeometry::normalizeAngle(m_end);
}
// Gives the counter-clockwise sweep from start to end, in the range (0, 2π]. Start 350° and end
// 10° give −340° + 360° = 20°. Equal angles give a full turn, not zero.
double AcDbArc::totalAngle() const {
  double s = m_end - m_start;
  while (s <= 0) s += 2 * M_PI;
  return s;
}
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) {
  WRITE_CHECK
  m_center = c;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setRadius(double r) {
  WRITE_CHECK
  if (r <= 0) return Acad::eInvalidInput;
  m_radius = r;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
  WRITE_CHECK
  m_start = CadGeometry::normalizeAngle(a);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
  WRITE_CHECK
  m_end = CadGeometry::normalizeAngle(a);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
// Gives the area between the arc and its chord, r²(θ − sin θ)/2. A half circle of radius 1 gives
// (π − 0)/2 = π/2.
Acad::ErrorStatus AcDbArc::getArea(double& a) const {
  double t = totalAngle();
  a = 0.5 * m_radius * m_radius * (t - std::sin(t));
  return Acad::eOk;
}
// The end points are mapped first, and the angles are then read again around the mapped centre,
// which carries any rotation over. A mirror (negative determinant) reverses the direction of
// travel, so the points are swapped to keep the arc counter-clockwise about the new normal.
Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
  std::vector<Piece> ps;
  pieces(ps);
  // ps[0] exists because pieces pushes exactly one piece for an arc.
  AcGePoint3d s = m * ps[0].start, e = m * ps[0].end;
  m_center = m * m_center;
  m_radius *= m.scale();
  m_normal = (m * m_normal).normal();
  if (m.det() < 0) std::swap(s, e);
  m_start = CadGeometry::angleInPlane(m_center, m_normal, s);
  m_end = CadGeometry::angleInPlane(m_center, m_normal, e);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  // The end is passed as start plus sweep, so an arc that crosses angle 0 is bounded over the part
  // of the circle it actually covers.
  CadGeometry::addArcExtents(e, m_center, m_normal, m_radius, m_start, m_start + totalAngle());
  return Acad::eOk;
}
void AcDbArc::pieces(std::vector<Piece>& out) const {
  Piece p;
  p.arc = true;
  p.center = m_center;
  p.radius = m_radius;
  p.normal = m_normal;
  p.startAngle = m_start;
  p.endAngle = m_start + totalAngle();
  p.start = p.pointAt(0);
  p.end = p.pointAt(1);
  out.push_back(p);
}
// The parameter is an absolute angle. It is made relative to the start, wrapped once if it falls
// below zero, then divided by the sweep. Start 350° with sweep 20° and param 0°: rel −350° becomes
// 10°, so t is 0.5. The small tolerance keeps a parameter sitting at the start from wrapping to a
// full turn.
void AcDbArc::paramToPiece(double param, int& i, double& t) const {
  i = 0;
  double rel = param - m_start;
  if (rel < -1e-12) rel += 2 * M_PI;
  t = rel / totalAngle();
}

// ---- lightweight polyline
Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge, double sw,
                                            double ew) {
  // index may equal the vertex count, which appends at the end; any larger index is refused.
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
  // The 3D form lifts the 2D vertex to the elevation and turns it out of the polyline's plane into
  // world coordinates.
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
  // A negative stored width means the vertex has no width of its own and follows the constant
  // width.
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
  // setClosed and setElevation return nothing, so when the object is not open for write they
  // quietly do nothing.
  if (isWriteEnabled()) m_closed = c;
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
// w always receives the constant width. The status is eNotApplicable when any vertex carries an
// explicit width (zero or more) that differs from it.
Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& w) const {
  w = m_constWidth;
  for (const auto& v : m_v)
    if ((v.startWidth >= 0 && v.startWidth != w) || (v.endWidth >= 0 && v.endWidth != w)) return Acad::eNotApplicable;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setConstantWidth(double w) {
  WRITE_CHECK
  if (w < 0) return Acad::eInvalidInput;
  m_constWidth = w;
  // Every vertex is reset to −1 so that all segments follow the new constant width.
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
// Each vertex is lifted from the old plane into world coordinates, mapped by m, then taken into
// the plane of the mapped normal. The last vertex's height in that plane becomes the elevation. A
// mirror reverses every arc, so each bulge changes sign. Explicit widths and the constant width
// scale by the matrix's linear scale.
Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeMatrix3d toW = ecsToWorld();
  AcGeVector3d n = (m * m_normal).normal();
  AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
  double elev = m_elevation;
  bool flip = m.det() < 0;
  double s = CadGeometry::linearScale(m);
  for (auto& v : m_v) {
    AcGePoint3d w = m * (toW * AcGePoint3d(v.pt.x, v.pt.y, m_elevation));
    AcGePoint3d e = toE * w;
    v.pt = AcGePoint2d(e.x, e.y);
    elev = e.z;
    if (flip) v.bulge = -v.bulge;
    // Only positive widths are scaled, so 0 stays 0 and −1 still means the vertex follows the
    // constant width.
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
  // An empty polyline has no extents. The first vertex is added directly, so the box holds a point
  // even when the pieces add nothing.
  if (m_v.empty()) return Acad::eInvalidExtents;
  std::vector<Piece> ps;
  pieces(ps);
  AcGeMatrix3d toW = ecsToWorld();
  e.addPoint(toW * AcGePoint3d(m_v[0].pt.x, m_v[0].pt.y, m_elevation));
  for (const auto& p : ps) CadGeometry::addPieceExtents(e, p);
  return Acad::eOk;
}
void AcDbPolyline::pieces(std::vector<Piece>& out) const {
  CadGeometry::bulgePieces(m_v, m_closed, m_elevation, m_normal, out);
}
// Each piece becomes a new curve from CadGeometry::pieceToCurve, carrying this polyline's
// properties. The curves are appended for the caller to own, and the polyline is unchanged.
Acad::ErrorStatus AcDbPolyline::explode(AcDbVoidPtrArray& out) const {
  std::vector<Piece> ps;
  pieces(ps);
  for (const auto& p : ps) {
    AcDbCurve* c = CadGeometry::pieceToCurve(p);
    c->setPropertiesFrom(this);
    out.append(c);
  }
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::reverseCurve() {
  WRITE_CHECK
  size_t n = m_v.size();
  if (n < 2) return Acad::eOk;
  // The vertices are taken in reverse order. Each segment then takes its bulge, negated, and its
  // widths, swapped, from the old segment it now retraces.
  std::vector<Vertex> r(n);
  for (size_t i = 0; i < n; ++i) r[i] = m_v[n - 1 - i];
  // Segment i of the reversed polyline is segment n-2-i of the old one (n-1 closes it).
  for (size_t i = 0; i < n; ++i) {
    // With n = 4 and the polyline open, reversed segment 0 runs from old vertex 3 to old vertex 2,
    // which is old segment 2 = n−2−0. Closed, reversed segment 0 is also old segment (8−2−0)%4 =
    // 2, and the closing reversed segment 3 is old segment (8−2−3)%4 = 3.
    size_t oldSeg = m_closed ? (2 * n - 2 - i) % n : n - 2 - i;
    // The last vertex of an open polyline begins no segment, so its bulge is cleared.
    if (!m_closed && i == n - 1) {
      r[i].bulge = 0;
      continue;
    }
    r[i].bulge = -m_v[oldSeg].bulge;
    r[i].startWidth = m_v[oldSeg].endWidth;
    r[i].endWidth = m_v[oldSeg].startWidth;
  }
  m_v = r;
  return Acad::eOk;
}

// ---- 2D polyline
AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& pts, double elevation, bool closed,
                               double sw, double ew, const AcGeDoubleArray* bulges)
    : m_type(type), m_closed(closed), m_elevation(elevation), m_sw(sw), m_ew(ew) {
  // Only each point's x and y are kept; the elevation is its own argument. Bulges missing from the
  // array, or a null array, give 0, and every vertex gets sw and ew.
  for (int i = 0; i < pts.length(); ++i) {
    AcDbPolyline::Vertex v;
    v.pt = AcGePoint2d(pts[i].x, pts[i].y);
    v.bulge = bulges && i < bulges->length() ? (*bulges)[i] : 0;
    v.startWidth = sw;
    v.endWidth = ew;
    m_v.push_back(v);
  }
}
Acad::ErrorStatus AcDb2dPolyline::appendVertex(const AcGePoint3d& pt, double bulge) {
  WRITE_CHECK
  AcGePoint3d e = AcGeMatrix3d::worldToPlane(m_normal) * pt;
  AcDbPolyline::Vertex v;
  v.pt = AcGePoint2d(e.x, e.y);
  v.bulge = bulge;
  v.startWidth = m_sw;
  v.endWidth = m_ew;
  m_v.push_back(v);
  return Acad::eOk;
}
AcGePoint3d AcDb2dPolyline::vertexPosition(int i) const {
  // An index out of range gives the origin rather than an error.
  if (i < 0 || i >= (int)m_v.size()) return AcGePoint3d();
  return AcGeMatrix3d::planeToWorld(m_normal) * AcGePoint3d(m_v[i].pt.x, m_v[i].pt.y, m_elevation);
}
// Returns a new heap polyline with the same vertices, closure, elevation, normal and properties;
// the caller deletes it. transformBy, getGeomExtents and explode below all work through this copy.
AcDbPolyline* AcDb2dPolyline::toPolyline() const {
  auto* p = new AcDbPolyline();
  p->vertices() = m_v;
  p->setClosed(m_closed);
  p->setElevation(m_elevation);
  p->setNormal(m_normal);
  p->setPropertiesFrom(this);
  return p;
}
Acad::ErrorStatus AcDb2dPolyline::getArea(double& a) const {
  a = CadGeometry::bulgeArea(m_v);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcDbPolyline* p = toPolyline();
  p->transformBy(m);
  // The copy's transformed vertices, elevation and normal are copied back before the copy is
  // deleted.
  m_v = p->vertices();
  m_elevation = p->elevation();
  m_normal = p->normal();
  delete p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::getGeomExtents(AcDbExtents& e) const {
  AcDbPolyline* p = toPolyline();
  Acad::ErrorStatus es = p->getGeomExtents(e);
  delete p;
  return es;
}
Acad::ErrorStatus AcDb2dPolyline::explode(AcDbVoidPtrArray& out) const {
  AcDbPolyline* p = toPolyline();
  Acad::ErrorStatus es = p->explode(out);
  delete p;
  return es;
}
void AcDb2dPolyline::pieces(std::vector<Piece>& out) const {
  CadGeometry::bulgePieces(m_v, m_closed, m_elevation, m_normal, out);
}
