// Polylines (their bulges and widths), hatches (boundaries and solid fills), solids and faces.
#include <cmath>
#include <vector>

#include "view/AcDbEntityDraw.h"
#include "cad/AcGeKnotVector.h"
#include "cad/AcGeNurbCurve3d.h"

namespace {
using Vertex = AcDbPolyline::Vertex;

// Points in a plane's own coordinates (at its elevation) to world ones.
std::vector<AcGePoint3d> toWorld(const std::vector<AcGePoint2d>& pts, const AcGeMatrix3d& plane, double elevation) {
  std::vector<AcGePoint3d> out;
  out.reserve(pts.size());
  for (const auto& p : pts) out.push_back(plane * AcGePoint3d(p.x, p.y, elevation));
  return out;
}

// The arc a bulged segment runs along: its centre, radius, start angle and sweep (negative:
// clockwise). False for a straight segment or one whose ends meet.
bool bulgeArc(const AcGePoint2d& a, const AcGePoint2d& b, double bulge, AcGePoint2d& c, double& r, double& start,
              double& sweep) {
  const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
  if (bulge == 0 || !std::isfinite(bulge) || !(chord > 0)) return false;
  sweep = 4 * std::atan(bulge);
  r = chord / (2 * std::sin(std::fabs(sweep) / 2));
  // From the chord's middle to the centre, on the left for an anticlockwise arc.
  // (on the right for a clockwise one; past the chord for an arc of more than half a turn).
  const double h = r * std::cos(sweep / 2) * (bulge > 0 ? 1 : -1);
  const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
  c = AcGePoint2d(mx - dy / chord * h, my + dx / chord * h);
  start = std::atan2(a.y - c.y, a.x - c.x);
  return std::isfinite(r) && std::isfinite(c.x) && std::isfinite(c.y);
}

// The centre line of a polyline in its own coordinates, arcs by their points.
std::vector<AcGePoint2d> centreLine(const std::vector<Vertex>& v, bool closed) {
  std::vector<AcGePoint2d> out;
  const size_t n = v.size();
  if (n == 0) return out;
  out.push_back(v[0].pt);
  const size_t segs = closed && n > 1 ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const AcGePoint2d& a = v[i].pt;
    const AcGePoint2d& b = v[(i + 1) % n].pt;
    AcGePoint2d c;
    double r, start, sweep;
    if (bulgeArc(a, b, v[i].bulge, c, r, start, sweep)) {
      std::vector<AcGePoint2d> arc;
      EntityDraw::addArcPoints(arc, c, r, start, sweep);
      out.insert(out.end(), arc.begin() + 1, arc.end() - 1);
    }
    out.push_back(b);
  }
  return out;
}

// A segment of some width as the area it covers: its left edge forward, its right edge back.
std::vector<AcGePoint2d> wideSegment(const AcGePoint2d& a, const AcGePoint2d& b, double bulge, double w0, double w1) {
  std::vector<AcGePoint2d> left, right;
  AcGePoint2d c;
  double r, start, sweep;
  if (bulgeArc(a, b, bulge, c, r, start, sweep)) {
    std::vector<AcGePoint2d> arc;
    EntityDraw::addArcPoints(arc, c, r, start, sweep);
    for (size_t i = 0; i < arc.size(); ++i) {
      const double f = arc.size() > 1 ? (double)i / (arc.size() - 1) : 0;
      const double half = (w0 + (w1 - w0) * f) / 2;
      const double ux = (arc[i].x - c.x) / r, uy = (arc[i].y - c.y) / r;
      left.emplace_back(arc[i].x + ux * half, arc[i].y + uy * half);
      right.emplace_back(arc[i].x - ux * half, arc[i].y - uy * half);
    }
  } else {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (!(len > 0)) return {};
    const double nx = -dy / len, ny = dx / len;
    left = {AcGePoint2d(a.x + nx * w0 / 2, a.y + ny * w0 / 2), AcGePoint2d(b.x + nx * w1 / 2, b.y + ny * w1 / 2)};
    right = {AcGePoint2d(a.x - nx * w0 / 2, a.y - ny * w0 / 2), AcGePoint2d(b.x - nx * w1 / 2, b.y - ny * w1 / 2)};
  }
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

// A polyline of vertices in its plane: thin segments as one line, wide ones as filled areas.
void drawVertices(const std::vector<Vertex>& v, bool closed, const AcGeMatrix3d& plane, double elevation,
                  double defaultStart, double defaultEnd, AcGiWorldDraw* wd) {
  const size_t n = v.size();
  if (n == 0) return;
  auto widths = [&](size_t i, double& w0, double& w1) {
    w0 = v[i].startWidth < 0 ? defaultStart : v[i].startWidth;
    w1 = v[i].endWidth < 0 ? defaultEnd : v[i].endWidth;
    if (!std::isfinite(w0) || w0 < 0) w0 = 0;
    if (!std::isfinite(w1) || w1 < 0) w1 = 0;
  };
  const size_t segs = closed && n > 1 ? n : n - 1;
  bool wide = false;
  for (size_t i = 0; i < segs && !wide; ++i) {
    double w0, w1;
    widths(i, w0, w1);
    wide = w0 > 0 || w1 > 0;
  }
  if (!wide) {
    std::vector<AcGePoint3d> pts = toWorld(centreLine(v, closed), plane, elevation);
    if (pts.size() == 1) pts.push_back(pts.front());
    wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
    return;
  }
  for (size_t i = 0; i < segs; ++i) {
    double w0, w1;
    widths(i, w0, w1);
    const AcGePoint2d& a = v[i].pt;
    const AcGePoint2d& b = v[(i + 1) % n].pt;
    if (w0 > 0 || w1 > 0) {
      std::vector<AcGePoint3d> area = toWorld(wideSegment(a, b, v[i].bulge, w0, w1), plane, elevation);
      if (area.size() >= 3) wd->geometry().polygon((Adesk::UInt32)area.size(), area.data());
    } else {
      std::vector<Vertex> one = {v[i], v[(i + 1) % n]};
      std::vector<AcGePoint3d> pts = toWorld(centreLine(one, false), plane, elevation);
      wd->geometry().polyline((Adesk::UInt32)pts.size(), pts.data());
    }
  }
}

// One boundary loop of a hatch, in the hatch's own coordinates.
std::vector<AcGePoint2d> loopPoints(const AcDbHatch::Loop& loop) {
  if (loop.edges.empty()) {
    std::vector<Vertex> v;
    for (int i = 0; i < loop.vertices.length(); ++i) {
      Vertex x;
      x.pt = loop.vertices[i];
      x.bulge = i < loop.bulges.length() ? loop.bulges[i] : 0;
      v.push_back(x);
    }
    return centreLine(v, true);
  }
  std::vector<AcGePoint2d> out;
  auto add = [&](const AcGePoint2d& p) {
    if (out.empty() || !out.back().isEqualTo(p)) out.push_back(p);
  };
  for (const auto& e : loop.edges) {
    switch (e.type) {
      case AcDbHatch::kLine:
        add(e.start);
        add(e.end);
        break;
      case AcDbHatch::kCirArc:
      case AcDbHatch::kEllArc: {
        double sweep = e.endAngle - e.startAngle;
        if (!std::isfinite(sweep)) break;
        sweep = std::fmod(sweep, 2 * M_PI);
        if (sweep <= 1e-12) sweep += 2 * M_PI;
        // Angles run the way the edge does: clockwise ones are mirrored across the major axis.
        const double turn = e.ccw ? 1 : -1;
        AcGeVector2d major = e.type == AcDbHatch::kCirArc ? AcGeVector2d(e.radius, 0) : e.majorAxis;
        const double ratio = e.type == AcDbHatch::kCirArc ? 1 : e.minorRatio;
        AcGeVector2d minor(-major.y * ratio, major.x * ratio);
        const int steps = std::max(4, (int)std::ceil(sweep / (2 * M_PI) * 72));
        for (int i = 0; i <= steps; ++i) {
          const double t = e.startAngle + sweep * i / steps;
          const double ct = std::cos(t), st = std::sin(t) * turn;
          add(AcGePoint2d(e.center.x + major.x * ct + minor.x * st, e.center.y + major.y * ct + minor.y * st));
        }
        break;
      }
      case AcDbHatch::kSpline: {
        AcGePoint3dArray ctrl;
        for (int i = 0; i < e.controlPoints.length(); ++i)
          ctrl.append(AcGePoint3d(e.controlPoints[i].x, e.controlPoints[i].y, 0));
        const bool sound = e.degree >= 1 && ctrl.length() > e.degree &&
                           e.knots.length() == ctrl.length() + e.degree + 1 &&
                           (!e.rational || e.weights.length() == ctrl.length());
        if (sound) {
          AcGeNurbCurve3d curve = e.rational ? AcGeNurbCurve3d(e.degree, AcGeKnotVector(e.knots), ctrl, e.weights)
                                             : AcGeNurbCurve3d(e.degree, AcGeKnotVector(e.knots), ctrl);
          const double t0 = curve.startParam(), t1 = curve.endParam();
          if (std::isfinite(t0) && std::isfinite(t1) && t1 > t0) {
            const int n = std::min(2048, ctrl.length() * 16);
            for (int i = 0; i <= n; ++i) {
              AcGePoint3d p = curve.evalPoint(t0 + (t1 - t0) * i / n);
              if (std::isfinite(p.x) && std::isfinite(p.y)) add(AcGePoint2d(p.x, p.y));
            }
            break;
          }
        }
        // A spline that cannot be evaluated: its fit points, else its control points.
        const AcGePoint2dArray& pts = e.fitPoints.length() >= 2 ? e.fitPoints : e.controlPoints;
        for (int i = 0; i < pts.length(); ++i) add(pts[i]);
        break;
      }
    }
  }
  return out;
}
}  // namespace

namespace EntityDraw {

void drawPolyline(const AcDbPolyline* pl, AcGiWorldDraw* wd) {
  double constant = 0;
  if (pl->getConstantWidth(constant) != Acad::eOk) constant = 0;
  // Vertices without widths of their own take the constant width (getWidthsAt's rule).
  std::vector<Vertex> v = pl->vertices();
  for (unsigned i = 0; i < v.size(); ++i) pl->getWidthsAt(i, v[i].startWidth, v[i].endWidth);
  drawVertices(v, pl->isClosed(), pl->ecsToWorld(), pl->elevation(), 0, 0, wd);
}

void draw2dPolyline(const AcDb2dPolyline* pl, AcGiWorldDraw* wd) {
  drawVertices(pl->vertices(), pl->isClosed(), AcGeMatrix3d::planeToWorld(pl->normal()), pl->elevation(),
               pl->defaultStartWidth(), pl->defaultEndWidth(), wd);
}

void drawHatch(const AcDbHatch* h, AcGiWorldDraw* wd) {
  const AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(h->normal());
  std::vector<std::vector<AcGePoint3d>> loops;
  for (const auto& loop : h->loops()) {
    std::vector<AcGePoint3d> pts = toWorld(loopPoints(loop), plane, h->elevation());
    if (pts.size() < 2) continue;
    std::vector<AcGePoint3d> outline = pts;
    outline.push_back(pts.front());
    wd->geometry().polyline((Adesk::UInt32)outline.size(), outline.data());
    loops.push_back(std::move(pts));
  }
  // Islands are holes: the loops are filled together by the even-odd rule.
  if (h->isSolidFill() && !loops.empty()) wd->geometry().filledLoops(loops);
}

void drawSolid(const AcDbSolid* s, AcGiWorldDraw* wd) {
  // Corners 1, 2, 4, 3 in turn: the third and fourth of a solid lie across from each other.
  AcGePoint3d c[4];
  for (Adesk::UInt16 i = 0; i < 4; ++i) s->getPointAt(i, c[i]);
  AcGePoint3d pts[4] = {c[0], c[1], c[3], c[2]};
  wd->geometry().polygon(4, pts);
}

void drawFace(const AcDbFace* f, AcGiWorldDraw* wd) {
  AcGePoint3d c[4];
  for (Adesk::UInt16 i = 0; i < 4; ++i) f->getVertexAt(i, c[i]);
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    bool visible = true;
    f->isEdgeVisibleAt(i, visible);
    if (!visible) continue;
    AcGePoint3d edge[2] = {c[i], c[(i + 1) % 4]};
    if (!edge[0].isEqualTo(edge[1])) wd->geometry().polyline(2, edge);
  }
}

}  // namespace EntityDraw
