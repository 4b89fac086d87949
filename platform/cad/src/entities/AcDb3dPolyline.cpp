/*
 * A 3D polyline holds its vertices by value as AcDb3dPolylineVertex objects. appendVertex either
 * copies a vertex that has no valid object id and deletes the original, or builds a vertex from a
 * point. getPlane finds the plane through the vertices, and isPlanar reports whether that
 * succeeds. pieces makes straight segments between the vertices that are not control vertices,
 * while subWorldDraw draws through every vertex.
 */
#include "cad/AcDb3dPolyline.h"

#include <cmath>
#include <vector>

#include "entities/AcDbEntityHelpers.h"
#include "cad/AcDbExtents.h"
#include "cad/AcGi.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve, L"POLYLINE")

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed)
    : m_type(type), m_closed(closed) {
  for (int i = 0; i < vertices.length(); ++i) m_v.emplace_back(vertices[i]);
}

Acad::ErrorStatus AcDb3dPolyline::setPolyType(AcDb::Poly3dType t) {
  WRITE_CHECK
  m_type = t;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
  WRITE_CHECK
  m_closed = true;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
  WRITE_CHECK
  m_closed = false;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDb3dPolylineVertex* vertex) {
  WRITE_CHECK
  if (!vertex || vertex->objectId().isValid()) return Acad::eInvalidInput;
  m_v.push_back(*vertex);
  // The stored copy is detached from any stub.
  m_v.back().attachStub(nullptr);
  delete vertex;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& p, AcDb::Vertex3dType type) {
  WRITE_CHECK
  m_v.emplace_back(p);
  m_v.back().setVertexType(type);
  return Acad::eOk;
}

bool AcDb3dPolyline::isPlanar() const {
  AcGePlane plane;
  AcDb::Planarity type;
  return getPlane(plane, type) == Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  // The plane through the first vertex and the first two directions that are not parallel.
  if (m_v.empty()) return Acad::eDegenerateGeometry;
  AcGePoint3d o = m_v[0].position();
  AcGeVector3d u, n;
  // Offsets equal to zero are skipped. The first non-zero offset becomes u, and the loop stops at
  // the first offset not parallel to u, whose cross product gives n.
  for (size_t i = 1; i < m_v.size() && n.isZeroLength(); ++i) {
    AcGeVector3d d = m_v[i].position() - o;
    if (d.isZeroLength()) continue;
    if (u.isZeroLength())
      u = d;
    else
      n = u.crossProduct(d);
  }
  if (n.isZeroLength()) {
    type = AcDb::kLinear;
    // When all vertices lie on one line the result is kLinear, with a plane perpendicular to that
    // line; when no offset is non-zero at all, the Z axis is used. Both cases return eOk.
    plane = AcGePlane(o, u.isZeroLength() ? AcGeVector3d::kZAxis : u.perpVector());
    return Acad::eOk;
  }
  n = n.normal();
  for (const auto& v : m_v)
    if (std::fabs((v.position() - o).dotProduct(n)) > 1e-9) {
      type = AcDb::kNonPlanar;
      // A non-planar polyline returns eNotApplicable and leaves plane untouched, which isPlanar
      // reads as false.
      return Acad::eNotApplicable;
    }
  type = AcDb::kPlanar;
  plane = AcGePlane(o, n);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  for (auto& v : m_v) v.setPosition(m * v.position());
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  for (const auto& v : m_v) e.addPoint(v.position());
  return Acad::eOk;
}

void AcDb3dPolyline::pieces(std::vector<Piece>& out) const {
  std::vector<AcGePoint3d> pts;
  for (const auto& v : m_v)
    if (v.vertexType() != AcDb::k3dControlVertex) pts.push_back(v.position());
  size_t n = pts.size();
  if (n < 2) return;
  // An open polyline gives n - 1 pieces and a closed one gives n, the last joining back to the
  // first through the modulo; for example, 3 closed points give 0-1, 1-2 and 2-0.
  for (size_t i = 0; i + 1 < n + (m_closed ? 1 : 0); ++i) {
    Piece p;
    p.start = pts[i];
    p.end = pts[(i + 1) % n];
    out.push_back(p);
  }
}

Adesk::Boolean AcDb3dPolyline::subWorldDraw(AcGiWorldDraw* wd) {
  std::vector<AcGePoint3d> pts;
  for (const auto& v : vertices()) pts.push_back(v.position());
  // The closing segment is added only with more than two points. Unlike pieces, this drawing
  // includes control vertices.
  if (isClosed() && pts.size() > 2) pts.push_back(pts.front());
  if (pts.size() >= 2) wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
  return true;
}
