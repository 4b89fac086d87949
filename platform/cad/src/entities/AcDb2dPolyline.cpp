/*
 * A 2D polyline keeps its vertices as AcDbPolyline vertices in its own plane: 2D points with
 * bulges and widths, plus an elevation and a normal. Transforming, extents and exploding go
 * through a temporary AcDbPolyline made by toPolyline and deleted afterwards. subTransformBy
 * copies the moved vertices, elevation and normal back from it. Area, pieces and piece count come
 * from CadGeometry's bulge functions over the same vertices.
 */
#include "cad/AcDb2dPolyline.h"

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "view/AcDbEntityDraw.h"
#include "geometry/CadCurveIntersector.h"
#include "geometry/CadCurveSplitter.h"

ACRX_DXF_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, L"POLYLINE")

AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& pts, double elevation, bool closed,
                               double sw, double ew, const AcGeDoubleArray* bulges)
    : m_type(type), m_closed(closed), m_elevation(elevation), m_sw(sw), m_ew(ew) {
  for (int i = 0; i < pts.length(); ++i) {
    AcDbPolyline::Vertex v;
    v.pt = AcGePoint2d(pts[i].x, pts[i].y);
    // A missing or short bulge array gives the remaining vertices a bulge of 0, a straight
    // segment; for example, 4 points with 2 bulges leave the last two vertices straight.
    v.bulge = bulges && i < bulges->length() ? (*bulges)[i] : 0;
    // Every vertex takes the same start and end width that the constructor is given.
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
  // An index out of range returns the default point rather than an error.
  if (i < 0 || i >= (int)m_v.size()) return AcGePoint3d();
  // The 2D vertex is raised to the elevation as Z in the plane, then taken to world coordinates.
  return AcGeMatrix3d::planeToWorld(m_normal) * AcGePoint3d(m_v[i].pt.x, m_v[i].pt.y, m_elevation);
}
Acad::ErrorStatus AcDb2dPolyline::setLinetypeGenerationOn() {
  WRITE_CHECK
  m_plinegen = true;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::setLinetypeGenerationOff() {
  WRITE_CHECK
  m_plinegen = false;
  return Acad::eOk;
}
AcDbPolyline* AcDb2dPolyline::toPolyline() const {
  auto* p = new AcDbPolyline();
  // Vertices are copied whole, including bulges and widths, so arcs and widths survive the
  // conversion.
  p->vertices() = m_v;
  p->setClosed(m_closed);
  p->setPlinegen(m_plinegen);
  p->setElevation(m_elevation);
  p->setNormal(m_normal);
  p->setPropertiesFrom(this);
  return p;
}
Acad::ErrorStatus AcDb2dPolyline::getArea(double& a) const {
  // The area comes from the vertices and bulges alone; m_closed is not passed.
  a = CadGeometry::bulgeArea(m_v);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcDbPolyline* p = toPolyline();
  p->transformBy(m);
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
int AcDb2dPolyline::pieceCount() const { return CadGeometry::bulgePieceCount(m_v.size(), m_closed); }

Adesk::Boolean AcDb2dPolyline::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::draw2dPolyline(this, wd);
  return true;
}

bool AcDb2dPolyline::curveShapes(std::vector<CadCurveShape>& out) const {
  CadCurveIntersector::addPieceShapes(this, out);
  return true;
}

Acad::ErrorStatus AcDb2dPolyline::getSplitCurves(const AcGeDoubleArray& params,
                                                 AcDbVoidPtrArray& curveSegments) const {
  // Each part is a new 2D polyline holding the vertex chain between parameters a and b, with this
  // polyline's type, elevation, normal, default widths and linetype generation.
  return CadCurveSplitter::split(this, params, curveSegments, [this](double a, double b) {
    auto* r = new AcDb2dPolyline();
    r->vertices() = CadCurveSplitter::chainPart(vertices(), a, b);
    r->setPolyType(polyType());
    r->setElevation(elevation());
    r->setNormal(normal());
    r->setDefaultWidths(defaultStartWidth(), defaultEndWidth());
    if (isLinetypeGenerationOn()) r->setLinetypeGenerationOn();
    return r;
  });
}
