#include "cad/AcDbHatch.h"

#include <algorithm>
#include <cmath>

#include "entities/AcDbEntityHelpers.h"
#include "cad/CadGeometry.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, L"HATCH")

namespace {

bool finite(double v) { return std::isfinite(v); }
bool finite(const AcGePoint2d& p) { return finite(p.x) && finite(p.y); }
bool finite(const AcGeVector2d& v) { return finite(v.x) && finite(v.y); }

bool finite(const AcDbHatch::Edge& e) {
  bool ok = finite(e.start) && finite(e.end) && finite(e.center) && finite(e.radius) && finite(e.majorAxis) &&
            finite(e.minorRatio) && finite(e.startAngle) && finite(e.endAngle) && finite(e.startTangent) &&
            finite(e.endTangent);
  for (int i = 0; ok && i < e.knots.length(); ++i) ok = finite(e.knots[i]);
  for (int i = 0; ok && i < e.weights.length(); ++i) ok = finite(e.weights[i]);
  for (int i = 0; ok && i < e.controlPoints.length(); ++i) ok = finite(e.controlPoints[i]);
  for (int i = 0; ok && i < e.fitPoints.length(); ++i) ok = finite(e.fitPoints[i]);
  return ok;
}

// The turn of an arc from its start to its end angle, in (0, 2pi]: whole turns fall away.
double sweepOf(const AcDbHatch::Edge& e) {
  double sw = e.endAngle - e.startAngle;
  if (sw > 0 && sw <= 2 * M_PI) return sw;
  sw = std::fmod(sw, 2 * M_PI);
  if (sw <= 0) sw += 2 * M_PI;
  return sw;
}

// The point of an elliptic arc at a parameter turned the edge's way from the major axis.
AcGePoint2d ellipsePoint(const AcDbHatch::Edge& e, double t) {
  AcGeVector2d minor(-e.majorAxis.y * e.minorRatio, e.majorAxis.x * e.minorRatio);
  double a = e.ccw ? t : -t;
  return e.center + e.majorAxis * std::cos(a) + minor * std::sin(a);
}

// A spline's point at parameter u (de Boor's algorithm, rational in homogeneous form).
AcGePoint2d splinePoint(const AcDbHatch::Edge& e, int span, double u) {
  int p = e.degree;
  double x[32], y[32], w[32];
  for (int j = 0; j <= p; ++j) {
    int i = span - p + j;
    double wi = e.rational ? e.weights[i] : 1;
    x[j] = e.controlPoints[i].x * wi;
    y[j] = e.controlPoints[i].y * wi;
    w[j] = wi;
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      int i = span - p + j;
      double d = e.knots[i + p - r + 1] - e.knots[i];
      double a = d > 0 ? (u - e.knots[i]) / d : 0;
      x[j] = (1 - a) * x[j - 1] + a * x[j];
      y[j] = (1 - a) * y[j - 1] + a * y[j];
      w[j] = (1 - a) * w[j - 1] + a * w[j];
    }
  return w[p] != 0 ? AcGePoint2d(x[p] / w[p], y[p] / w[p]) : AcGePoint2d(x[p], y[p]);
}

// Whether a spline's definition can be evaluated: a degree the evaluation holds, as many knots
// as control points and degree and one, never decreasing, weights above zero when rational.
bool evaluable(const AcDbHatch::Edge& e) {
  int n = e.controlPoints.length();
  if (e.degree < 1 || e.degree > 31 || n <= e.degree || e.knots.length() != n + e.degree + 1) return false;
  if (e.rational && e.weights.length() != n) return false;
  for (int i = 0; e.rational && i < n; ++i)
    if (!(e.weights[i] > 0)) return false;
  for (int i = 1; i < e.knots.length(); ++i)
    if (e.knots[i] < e.knots[i - 1]) return false;
  return e.knots[n] > e.knots[e.degree];
}

// The edge in polyline form: its start and the vertices along it, up to (not with) its end.
void edgeVertices(const AcDbHatch::Edge& e, AcGePoint2dArray& v, AcGeDoubleArray& b) {
  switch (e.type) {
    case AcDbHatch::kLine:
      v.append(e.start);
      b.append(0);
      break;
    case AcDbHatch::kCirArc: {
      // Half a turn at most per vertex, so no bulge grows without bound.
      double sw = sweepOf(e), dir = e.ccw ? 1 : -1, a0 = e.ccw ? e.startAngle : -e.startAngle;
      int n = sw > M_PI + 1e-9 ? 2 : 1;
      for (int k = 0; k < n; ++k) {
        double a = a0 + dir * sw * k / n;
        v.append(AcGePoint2d(e.center.x + e.radius * std::cos(a), e.center.y + e.radius * std::sin(a)));
        b.append(dir * std::tan(sw / n / 4));
      }
      break;
    }
    case AcDbHatch::kEllArc: {
      double sw = sweepOf(e);
      int n = std::clamp((int)std::ceil(sw / (2 * M_PI) * 128 - 1e-6), 4, 128);
      for (int k = 0; k < n; ++k) {
        v.append(ellipsePoint(e, e.startAngle + sw * k / n));
        b.append(0);
      }
      break;
    }
    case AcDbHatch::kSpline: {
      if (!evaluable(e)) {
        // Followed along its control points, or its fit points when it has no others.
        const AcGePoint2dArray& pts = e.controlPoints.length() >= 2 ? e.controlPoints : e.fitPoints;
        for (int i = 0; i + 1 < pts.length(); ++i) {
          v.append(pts[i]);
          b.append(0);
        }
        break;
      }
      // Along each span between knots, so the points where pieces meet are vertices.
      int np = e.controlPoints.length(), spans = 0;
      for (int i = e.degree; i < np; ++i) spans += e.knots[i + 1] > e.knots[i];
      int per = std::clamp(1024 / std::max(spans, 1), 1, 16);
      for (int span = e.degree; span < np; ++span) {
        double u0 = e.knots[span], u1 = e.knots[span + 1];
        if (!(u1 > u0)) continue;
        for (int k = 0; k < per; ++k) {
          v.append(splinePoint(e, span, u0 + (u1 - u0) * k / per));
          b.append(0);
        }
      }
      break;
    }
  }
}

// A loop of edges in polyline form; none when its numbers are too large to follow.
void polylineForm(AcDbHatch::Loop& l) {
  l.vertices.setLogicalLength(0);
  l.bulges.setLogicalLength(0);
  // A line gives one vertex: room for a loop of lines without spare.
  l.vertices.setPhysicalLength((int)l.edges.size());
  l.bulges.setPhysicalLength((int)l.edges.size());
  for (size_t i = 0; i < l.edges.size(); ++i) {
    if (l.edges.typeAt(i) == AcDbHatch::kLine) {
      // Lines straight from the packed numbers: most loops of many edges are lines.
      const double* v = l.edges.lineAt(i);
      l.vertices.append(AcGePoint2d(v[0], v[1]));
      l.bulges.append(0);
    } else {
      edgeVertices(l.edges[i], l.vertices, l.bulges);
    }
  }
  bool ok = true;
  for (int i = 0; ok && i < l.vertices.length(); ++i) ok = finite(l.vertices[i]) && finite(l.bulges[i]);
  if (!ok) {
    l.vertices.setLogicalLength(0);
    l.bulges.setLogicalLength(0);
  }
}

// Whether every edge of the loop is of a kind a hatch holds, with finite numbers.
bool followable(const AcDbHatchEdges& edges) {
  for (size_t i = 0; i < edges.size(); ++i) {
    const AcDbHatch::HatchEdgeType t = edges.typeAt(i);
    if (t < AcDbHatch::kLine || t > AcDbHatch::kSpline) return false;
    if (t == AcDbHatch::kLine) {
      const double* v = edges.lineAt(i);
      if (!finite(v[0]) || !finite(v[1]) || !finite(v[2]) || !finite(v[3])) return false;
    } else if (!finite(edges[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType t, const ACHAR* name) {
  WRITE_CHECK
  if (!name || !*name) return Acad::eInvalidInput;
  m_ptype = t;
  m_pattern = name;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternScale(double s) {
  WRITE_CHECK
  if (s <= 0) return Acad::eInvalidInput;
  m_scale = s;
  return Acad::eOk;
}
SETTER(AcDbHatch, setPatternAngle, double, m_angle)
SETTER(AcDbHatch, setAssociative, bool, m_assoc)
SETTER(AcDbHatch, setElevation, double, m_elevation)
Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::appendLoop(int type, const AcGePoint2dArray& v, const AcGeDoubleArray& b) {
  WRITE_CHECK
  if (v.length() < 2) return Acad::eInvalidInput;
  Loop l;
  l.type = type | kPolyline;
  l.vertices = v;
  l.bulges = b;
  l.bulges.setLogicalLength(v.length());
  m_loops.push_back(l);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::appendLoop(int type, const std::vector<Edge>& edges) {
  WRITE_CHECK
  if (edges.empty()) return Acad::eInvalidInput;
  for (const auto& e : edges)
    if (e.type < kLine || e.type > kSpline || !finite(e) ||
        (e.type == kSpline && e.controlPoints.length() < 2 && e.fitPoints.length() < 2))
      return Acad::eInvalidInput;
  Loop l;
  l.type = type & ~kPolyline;
  l.edges = edges;
  polylineForm(l);
  m_loops.push_back(std::move(l));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::appendLoop(Loop l) {
  WRITE_CHECK
  if (l.edges.empty()) {
    if (l.vertices.length() < 2) return Acad::eInvalidInput;
    l.type |= kPolyline;
    l.bulges.setLogicalLength(l.vertices.length());
  } else {
    if (!followable(l.edges)) return Acad::eInvalidInput;
    l.type &= ~kPolyline;
    polylineForm(l);
  }
  m_loops.push_back(std::move(l));
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getLoopAt(int i, int& type, std::vector<Edge>& edges) const {
  if (i < 0 || i >= (int)m_loops.size()) return Acad::eInvalidIndex;
  if (m_loops[i].edges.empty()) return Acad::eNotApplicable;
  type = m_loops[i].type;
  edges = m_loops[i].edges;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getLoopAt(int i, int& type, AcGePoint2dArray& v, AcGeDoubleArray& b) const {
  if (i < 0 || i >= (int)m_loops.size()) return Acad::eInvalidIndex;
  type = m_loops[i].type;
  v = m_loops[i].vertices;
  b = m_loops[i].bulges;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::removeLoopAt(int i) {
  WRITE_CHECK
  if (i < 0 || i >= (int)m_loops.size()) return Acad::eInvalidIndex;
  m_loops.erase(m_loops.begin() + i);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getArea(double& a) const {
  a = AcDbEntityHelpers::loopsArea(m_loops);
  return Acad::eOk;
}
// Moves a loop's edges by a map of the hatch's plane that keeps shapes (a move, turn, uniform
// scale or mirror). A mirror turns each arc the other way: its angles, measured its own way,
// follow the mirrored points.
namespace {
template <typename Map>
void transformEdges(AcDbHatchEdges& edges, const Map& map, double turn, double scale, bool flip) {
  auto vec = [&](const AcGeVector2d& v) { return map(AcGePoint2d() + v) - map(AcGePoint2d()); };
  AcDbHatchEdges moved;
  for (AcDbHatch::Edge e : edges) {
    e.start = map(e.start);
    e.end = map(e.end);
    AcGePoint2d c = e.center;
    e.center = map(c);
    if (e.type == AcDbHatch::kCirArc) {
      e.radius *= scale;
      bool ccw = e.ccw != flip;
      auto angle = [&](double stored) {
        double a = e.ccw ? stored : -stored;
        double moved = turn + (flip ? -a : a);
        return ccw ? moved : -moved;
      };
      double sweep = e.endAngle - e.startAngle;
      e.startAngle = angle(e.startAngle);
      e.endAngle = e.startAngle + sweep;
      e.ccw = ccw;
    } else if (e.type == AcDbHatch::kEllArc) {
      e.majorAxis = map(c + e.majorAxis) - e.center;
      e.ccw = e.ccw != flip;
    }
    for (int i = 0; i < e.controlPoints.length(); ++i) e.controlPoints[i] = map(e.controlPoints[i]);
    for (int i = 0; i < e.fitPoints.length(); ++i) e.fitPoints[i] = map(e.fitPoints[i]);
    e.startTangent = vec(e.startTangent);
    e.endTangent = vec(e.endTangent);
    moved.push_back(e);
  }
  edges = std::move(moved);
}
}  // namespace

Acad::ErrorStatus AcDbHatch::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  // The map of the hatch's plane into its plane after the transform.
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
  AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane((m * m_normal).normal());
  double elevation = m_elevation;
  auto map = [&](const AcGePoint2d& p) {
    AcGePoint3d e = toE * (m * (toW * AcGePoint3d(p.x, p.y, elevation)));
    return AcGePoint2d(e.x, e.y);
  };
  AcGeVector2d ux = map(AcGePoint2d(1, 0)) - map(AcGePoint2d()), uy = map(AcGePoint2d(0, 1)) - map(AcGePoint2d());
  double sx = ux.length(), sy = uy.length();
  bool shapeKept = sx > 0 && std::abs(sx - sy) <= 1e-9 * sx && std::abs(ux.dotProduct(uy)) <= 1e-9 * sx * sy;
  bool flip = ux.x * uy.y - ux.y * uy.x < 0;
  for (auto& l : m_loops) {
    l.asRead.clear();
    if (l.edges.empty()) continue;
    if (shapeKept) {
      transformEdges(l.edges, map, std::atan2(ux.y, ux.x), sx, flip);
      continue;
    }
    // A stretch turns circular arcs into elliptic ones: the loop's polyline form follows them
    // by points, which the stretch takes where they belong.
    AcDbHatchEdges elliptic;
    for (Edge e : l.edges) {
      if (e.type == kCirArc) {
        e.type = kEllArc;
        e.majorAxis = AcGeVector2d(e.radius, 0);
        e.minorRatio = 1;
      }
      elliptic.push_back(e);
    }
    l.edges = std::move(elliptic);
    polylineForm(l);
  }
  AcDbEntityHelpers::transformLoops(m_loops, m_elevation, m_normal, m);
  for (auto& l : m_loops) {
    if (l.edges.empty()) continue;
    if (shapeKept) {
      polylineForm(l);
    } else {
      // Arcs that a stretch would turn into other curves: the loop goes on in polyline form.
      l.edges.clear();
      l.type |= kPolyline;
    }
  }
  m_scale *= CadGeometry::linearScale(m);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  AcDbEntityHelpers::loopsExtents(m_loops, m_elevation, m_normal, e);
  return e.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

Adesk::Boolean AcDbHatch::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawHatch(this, wd);
  return true;
}

void AcDbHatch::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                    CadSelectionShape& out) const {
  outline.addLoops(m, loops(), elevation(), normal(), out);
}
