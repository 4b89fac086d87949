#include "geometry/CadPlanarLoops.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "geometry/CadPointIndex.h"
#include "cad/AcDb2dPolyline.h"
#include "cad/AcDbArc.h"
#include "cad/AcDbCircle.h"
#include "cad/AcDbEllipse.h"
#include "cad/AcDbLine.h"
#include "cad/AcDbPolyline.h"
#include "cad/AcDbSpline.h"

namespace {

constexpr double kTwoPi = 2 * M_PI;
// From this many segments on, the loop round a point is looked for near the point first.
constexpr size_t kNearFirst = 2000;

double wrap(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// A segment of some length with finite numbers, well within the range where its cuts can be found.
bool usable(const CadPlanarLoops::Segment& s) {
  for (double v : {s.start.x, s.start.y, s.end.x, s.end.y, s.bulge})
    if (!std::isfinite(v) || std::abs(v) > 1e15) return false;
  return s.start.x != s.end.x || s.start.y != s.end.y;
}

double cross(const AcGeVector2d& a, const AcGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// A segment as geometry: a line from a along d, or an arc about c of radius r from angle a0
// turning by sweep (signed).
struct Shape {
  bool arc = false;
  AcGePoint2d a, b;
  AcGeVector2d d;
  AcGePoint2d c;
  double r = 0, a0 = 0, sweep = 0, length = 0;
  double minX, minY, maxX, maxY;

  explicit Shape(const CadPlanarLoops::Segment& s) : a(s.start), b(s.end), d(s.end - s.start) {
    double chord = d.length();
    arc = s.bulge != 0 && chord > 0;
    if (!arc) {
      length = chord;
      minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
      minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
      return;
    }
    sweep = 4 * std::atan(s.bulge);
    AcGeVector2d left(-d.y / chord, d.x / chord);
    c = AcGePoint2d((a.x + b.x) / 2, (a.y + b.y) / 2) + left * (chord / 2 * (1 - s.bulge * s.bulge) / (2 * s.bulge));
    r = chord / (2 * std::abs(std::sin(sweep / 2)));
    a0 = std::atan2(a.y - c.y, a.x - c.x);
    length = r * std::abs(sweep);
    // The box of the whole circle is enough to rule pairs out.
    minX = c.x - r, maxX = c.x + r, minY = c.y - r, maxY = c.y + r;
  }
  AcGePoint2d at(double t) const {
    if (!arc) return a + d * t;
    double ang = a0 + sweep * t;
    return AcGePoint2d(c.x + r * std::cos(ang), c.y + r * std::sin(ang));
  }
  // The fraction along the segment of a point on (or beside) it.
  double paramOf(const AcGePoint2d& p) const {
    if (!arc) {
      double l2 = d.dotProduct(d);
      return l2 > 0 ? (p - a).dotProduct(d) / l2 : 0;
    }
    double ang = std::atan2(p.y - c.y, p.x - c.x);
    double turned = sweep > 0 ? wrap(ang - a0) : wrap(a0 - ang);
    double t = turned / std::abs(sweep);
    // Just before the start, seen the long way round.
    if (t > 1 && (kTwoPi - turned) * r < length) {
      double before = -(kTwoPi - turned) / std::abs(sweep);
      if (-before < t - 1) return before;
    }
    return t;
  }
  double distanceTo(const AcGePoint2d& p) const {
    if (!arc) {
      double t = std::clamp(paramOf(p), 0.0, 1.0);
      return (at(t) - p).length();
    }
    double t = paramOf(p);
    if (t >= 0 && t <= 1) return std::abs((p - c).length() - r);
    return std::min((p - a).length(), (p - b).length());
  }
};

// Points where two full lines or circles meet.
void lineLine(const Shape& s, const Shape& u, double tol, std::vector<AcGePoint2d>& out) {
  double den = cross(s.d, u.d);
  double ls = s.d.length(), lu = u.d.length();
  if (ls == 0 || lu == 0) return;
  if (std::abs(den) <= 1e-12 * ls * lu) {
    // Parallel: where they lie on one line, the ends of each on the other.
    if (std::abs(cross(s.d, u.a - s.a)) / ls > tol) return;
    for (const AcGePoint2d& p : {u.a, u.b, s.a, s.b}) out.push_back(p);
    return;
  }
  double t = cross(u.a - s.a, u.d) / den;
  out.push_back(s.a + s.d * t);
}

void lineCircle(const Shape& line, const Shape& arc, double tol, std::vector<AcGePoint2d>& out) {
  double l2 = line.d.dotProduct(line.d);
  if (l2 == 0) return;
  AcGePoint2d foot = line.a + line.d * ((arc.c - line.a).dotProduct(line.d) / l2);
  double h = (foot - arc.c).length();
  if (h > arc.r + tol) return;
  double half = h >= arc.r ? 0 : std::sqrt(arc.r * arc.r - h * h);
  AcGeVector2d u = line.d * (1 / std::sqrt(l2));
  out.push_back(foot + u * half);
  if (half > 0) out.push_back(foot - u * half);
}

void circleCircle(const Shape& s, const Shape& u, double tol, std::vector<AcGePoint2d>& out) {
  AcGeVector2d cc = u.c - s.c;
  double d = cc.length();
  if (d <= tol) {
    // One circle: the ends of each arc on the other.
    if (std::abs(s.r - u.r) > tol) return;
    for (const AcGePoint2d& p : {u.a, u.b, s.a, s.b}) out.push_back(p);
    return;
  }
  if (d > s.r + u.r + tol || d < std::abs(s.r - u.r) - tol) return;
  double along = (s.r * s.r - u.r * u.r + d * d) / (2 * d);
  double h2 = s.r * s.r - along * along;
  double h = h2 > 0 ? std::sqrt(h2) : 0;
  AcGeVector2d e = cc * (1 / d), n(-e.y, e.x);
  AcGePoint2d m = s.c + e * along;
  out.push_back(m + n * h);
  if (h > 0) out.push_back(m - n * h);
}

double toleranceOf(const std::vector<CadPlanarLoops::Segment>& segs) {
  double size = 1;
  for (const auto& s : segs)
    size = std::max({size, std::abs(s.start.x), std::abs(s.start.y), std::abs(s.end.x), std::abs(s.end.y)});
  return size * 1e-11;
}

// Points along a curve that has no segments of its own, a closed one ending where it began.
void sampled(const AcDbCurve* c, int count, std::vector<CadPlanarLoops::Segment>& out) {
  double p0 = 0, p1 = 0;
  if (c->getStartParam(p0) != Acad::eOk || c->getEndParam(p1) != Acad::eOk || !(p1 > p0)) return;
  AcGePoint3d first, prev;
  if (c->getPointAtParam(p0, first) != Acad::eOk) return;
  prev = first;
  for (int i = 1; i <= count; ++i) {
    AcGePoint3d q;
    if (i == count && c->isClosed())
      q = first;
    else if (c->getPointAtParam(p0 + (p1 - p0) * i / count, q) != Acad::eOk)
      return;
    out.push_back({AcGePoint2d(prev.x, prev.y), AcGePoint2d(q.x, q.y), 0});
    prev = q;
  }
}

// The segments of a piece seen from above; an arc seen at a slant by chords.
void pieceSegments(const AcDbCurve::Piece& pc, bool whole, std::vector<CadPlanarLoops::Segment>& out) {
  AcGePoint2d s(pc.start.x, pc.start.y), e(pc.end.x, pc.end.y);
  if (!pc.arc) {
    out.push_back({s, e, 0});
    return;
  }
  double sweep = pc.endAngle - pc.startAngle;
  if (sweep <= 0) sweep += kTwoPi;
  if (std::abs(std::abs(pc.normal.z) - 1) > 1e-9) {
    int n = std::max(8, (int)std::ceil(sweep / kTwoPi * 128));
    AcGePoint3d prev = pc.start;
    for (int i = 1; i <= n; ++i) {
      AcGePoint3d q = i == n ? pc.end : pc.pointAt((double)i / n);
      out.push_back({AcGePoint2d(prev.x, prev.y), AcGePoint2d(q.x, q.y), 0});
      prev = q;
    }
    return;
  }
  double dir = pc.normal.z > 0 ? 1 : -1;
  if (whole || sweep > M_PI + 1e-9) {
    // Two halves, so that no arc closes on itself.
    AcGePoint3d m3 = pc.pointAt(0.5);
    AcGePoint2d m(m3.x, m3.y);
    double b = dir * std::tan(sweep / 8);
    out.push_back({s, m, b});
    out.push_back({m, e, b});
    return;
  }
  out.push_back({s, e, dir * std::tan(sweep / 4)});
}

// A line's segment, or a lightweight polyline's in the world's own plane without arcs: the
// segments its pieces give, without the pieces. False (nothing given) for any other curve.
bool straightSegments(const AcDbCurve* c, std::vector<CadPlanarLoops::Segment>& out) {
  const AcRxClass* kind = c->isA();
  if (kind == AcDbLine::desc()) {
    auto* line = static_cast<const AcDbLine*>(c);
    const AcGePoint3d s = line->startPoint(), e = line->endPoint();
    out.push_back({AcGePoint2d(s.x, s.y), AcGePoint2d(e.x, e.y), 0});
    return true;
  }
  if (kind != AcDbPolyline::desc()) return false;
  auto* pl = static_cast<const AcDbPolyline*>(c);
  // Its plane's axes are the world's (the identity), its pieces lines: a vertex goes to the
  // world as the identity takes it there, a zero of either sign coming out as +0.
  const AcGeVector3d normal = pl->normal();
  if (!(normal.x == 0 && normal.y == 0 && normal.z > 0) || !std::isfinite(pl->elevation())) return false;
  const auto& v = pl->vertices();
  const size_t n = v.size();
  if (n < 2) return true;
  const size_t count = pl->isClosed() ? n : n - 1;
  for (size_t i = 0; i < count; ++i)
    if (v[i].bulge != 0) return false;
  for (size_t i = 0; i < count; ++i) {
    const AcGePoint2d &p = v[i].pt, &q = v[(i + 1) % n].pt;
    out.push_back({AcGePoint2d(p.x + 0.0, p.y + 0.0), AcGePoint2d(q.x + 0.0, q.y + 0.0), 0});
  }
  return true;
}

}  // namespace

bool CadPlanarLoops::segmentsOf(const AcDbCurve* c, std::vector<Segment>& out) {
  size_t before = out.size();
  if (straightSegments(c, out)) {
    // Lines and polylines of lines, the most of a plan, go the short way.
  } else if (AcDbLine::cast(c) || AcDbArc::cast(c) || AcDbCircle::cast(c) || AcDbPolyline::cast(c) ||
             AcDb2dPolyline::cast(c)) {
    // One list for every curve: a large set is broken up without a list made for each.
    thread_local std::vector<AcDbCurve::Piece> ps;
    ps.clear();
    c->pieces(ps);
    bool circle = AcDbCircle::cast(c) != nullptr;
    for (const auto& pc : ps) pieceSegments(pc, circle, out);
  } else if (auto* el = AcDbEllipse::cast(c)) {
    double p0 = 0, p1 = 0;
    el->getStartParam(p0);
    el->getEndParam(p1);
    sampled(c, std::clamp((int)std::ceil((p1 - p0) / kTwoPi * 128 - 1e-6), 4, 128), out);
  } else if (AcDbSpline::cast(c)) {
    sampled(c, 256, out);
  }
  // Pieces of no length say nothing, nor do numbers out of range.
  out.erase(std::remove_if(out.begin() + before, out.end(), [](const Segment& s) { return !usable(s); }), out.end());
  return out.size() > before;
}

double CadPlanarLoops::signedArea(const Loop& loop) {
  // Measured from the first point, so that drawings far from the origin keep their precision.
  double a = 0;
  const AcGePoint2d o = loop.empty() ? AcGePoint2d() : loop.front().start;
  for (const auto& s : loop) {
    AcGeVector2d p = s.start - o, q = s.end - o;
    a += (p.x * q.y - q.x * p.y) / 2;
    if (s.bulge != 0) {
      double chord = (s.end - s.start).length();
      double sweep = 4 * std::atan(s.bulge);
      double r = chord / (2 * std::sin(std::abs(sweep) / 2));
      a += r * r * (sweep - std::sin(sweep)) / 2;
    }
  }
  return a;
}

bool CadPlanarLoops::contains(const Loop& loop, const AcGePoint2d& p) {
  bool in = false;
  auto edge = [&](const AcGePoint2d& a, const AcGePoint2d& b) {
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  };
  for (const auto& s : loop) {
    if (s.bulge == 0) {
      edge(s.start, s.end);
      continue;
    }
    Shape sh(s);
    int n = std::max(4, (int)std::ceil(std::abs(sh.sweep) / kTwoPi * 512));
    AcGePoint2d prev = s.start;
    for (int i = 1; i <= n; ++i) {
      AcGePoint2d q = i == n ? s.end : sh.at((double)i / n);
      edge(prev, q);
      prev = q;
    }
  }
  return in;
}

AcGePoint2d CadPlanarLoops::midpoint(const Segment& s) { return Shape(s).at(0.5); }

double CadPlanarLoops::distance(const Loop& loop, const AcGePoint2d& p) {
  double d = INFINITY;
  for (const auto& s : loop) d = std::min(d, Shape(s).distanceTo(p));
  return d;
}

CadPlanarLoops::Loop CadPlanarLoops::reversed(const Loop& loop) {
  Loop out;
  for (auto it = loop.rbegin(); it != loop.rend(); ++it) out.push_back({it->end, it->start, -it->bulge});
  return out;
}

CadPlanarLoops::Box CadPlanarLoops::boxOf(const Segment& s) {
  Shape sh(s);
  return {sh.minX, sh.minY, sh.maxX, sh.maxY};
}

CadPlanarLoops::Summary CadPlanarLoops::summaryOf(const std::vector<Segment>& segments) {
  Summary out;
  out.box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& s : segments) {
    // A straight segment's box is its ends' (as Shape has it, without its length worked out).
    Box b = s.bulge == 0 ? Box{std::min(s.start.x, s.end.x), std::min(s.start.y, s.end.y), std::max(s.start.x, s.end.x),
                               std::max(s.start.y, s.end.y)}
                         : boxOf(s);
    out.box = {std::min(out.box.minX, b.minX), std::min(out.box.minY, b.minY), std::max(out.box.maxX, b.maxX),
               std::max(out.box.maxY, b.maxY)};
    out.reach = std::max({out.reach, std::abs(s.start.x), std::abs(s.start.y), std::abs(s.end.x), std::abs(s.end.y)});
  }
  return out;
}

void CadPlanarLoops::add(const std::vector<Segment>& segments) {
  m_arranged = false;
  std::vector<Segment> own;
  for (const auto& s : segments)
    if (usable(s)) own.push_back(s);
  if (own.empty()) return;
  m_ownRuns.push_back(std::move(own));
  m_ownSummaries.push_back(summaryOf(m_ownRuns.back()));
  addShared(m_ownRuns.back(), m_ownSummaries.back());
}

void CadPlanarLoops::addShared(const std::vector<Segment>& segments, const Summary& summary) {
  m_arranged = false;
  if (segments.empty()) return;
  m_runs.push_back({segments.data(), segments.size(), &summary});
  m_count += segments.size();
  m_flat = false;
}

void CadPlanarLoops::addSet(RunSet& set) {
  m_arranged = false;
  m_set = &set;
  m_count += set.segmentCount();
  m_flat = false;
}

const std::vector<CadPlanarLoops::Segment>& CadPlanarLoops::segments() {
  if (!m_flat) {
    m_segments.clear();
    m_segments.reserve(m_count);
    std::vector<Run> fromSet;
    if (m_set) m_set->runs(fromSet);
    for (const Run& r : fromSet) m_segments.insert(m_segments.end(), r.first, r.first + r.count);
    for (const Run& r : m_runs) m_segments.insert(m_segments.end(), r.first, r.first + r.count);
    m_flat = true;
  }
  return m_segments;
}

double CadPlanarLoops::tolerance() const { return m_tolerance; }

void CadPlanarLoops::arrange() {
  m_arranged = true;
  m_vertices.clear();
  m_edges.clear();
  const std::vector<Segment>& all = segments();
  m_tolerance = m_givenTolerance > 0 ? m_givenTolerance : toleranceOf(all);
  const double tol = m_tolerance;
  std::vector<Shape> shapes;
  shapes.reserve(all.size());
  for (const auto& s : all) shapes.emplace_back(s);

  // Where each segment is cut: fractions along it, with the points; its ends, then the cuts met
  // in the order found (per segment, as the pairs below come).
  std::vector<std::pair<int, std::pair<double, AcGePoint2d>>> met;
  // Pairs whose boxes meet, found along x.
  std::vector<int> order(shapes.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int x, int y) { return shapes[x].minX < shapes[y].minX; });
  std::vector<AcGePoint2d> points;
  for (size_t oi = 0; oi < order.size(); ++oi) {
    const Shape& s = shapes[order[oi]];
    for (size_t oj = oi + 1; oj < order.size(); ++oj) {
      const Shape& u = shapes[order[oj]];
      if (u.minX > s.maxX + tol) break;
      if (u.minY > s.maxY + tol || u.maxY < s.minY - tol) continue;
      points.clear();
      if (!s.arc && !u.arc)
        lineLine(s, u, tol, points);
      else if (!s.arc)
        lineCircle(s, u, tol, points);
      else if (!u.arc)
        lineCircle(u, s, tol, points);
      else
        circleCircle(s, u, tol, points);
      for (const AcGePoint2d& p : points) {
        if (s.distanceTo(p) > tol * 16 || u.distanceTo(p) > tol * 16) continue;
        for (int k : {order[oi], order[oj]}) {
          double t = shapes[k].paramOf(p);
          double slack = shapes[k].length > 0 ? tol * 16 / shapes[k].length : 0;
          if (t >= -slack && t <= 1 + slack) met.push_back({k, {std::clamp(t, 0.0, 1.0), p}});
        }
      }
    }
  }
  // Each segment's cuts in one run of a single list.
  std::vector<size_t> cutStart(shapes.size() + 1, 0);
  for (size_t i = 0; i < shapes.size(); ++i) cutStart[i + 1] = 2;
  for (const auto& m : met) ++cutStart[m.first + 1];
  for (size_t i = 1; i < cutStart.size(); ++i) cutStart[i] += cutStart[i - 1];
  std::vector<std::pair<double, AcGePoint2d>> cuts(cutStart.back());
  {
    std::vector<size_t> next(cutStart.begin(), cutStart.end() - 1);
    for (size_t i = 0; i < shapes.size(); ++i) {
      cuts[next[i]++] = {0, shapes[i].a};
      cuts[next[i]++] = {1, shapes[i].b};
    }
    for (const auto& m : met) cuts[next[m.first]++] = m.second;
  }

  // The pieces between cuts, nearby points taken as one vertex; a piece found twice kept once
  // (the pieces already kept between two vertices are chained from the lower one).
  CadPointIndex index(tol * 16);
  std::vector<int> firstFrom, nextFrom;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const auto c = cuts.begin() + cutStart[i], cEnd = cuts.begin() + cutStart[i + 1];
    std::sort(c, cEnd, [](const auto& x, const auto& y) { return x.first < y.first; });
    const Shape& sh = shapes[i];
    int prev = index.find(c[0].second, m_vertices);
    double tPrev = c[0].first;
    for (auto k = c + 1; k != cEnd; ++k) {
      int v = index.find(k->second, m_vertices);
      if (v == prev) continue;
      double bulge = sh.arc ? std::tan(sh.sweep * (k->first - tPrev) / 4) : 0;
      AcGePoint2d mid = sh.at((tPrev + k->first) / 2);
      int lo = std::min(prev, v), hi = std::max(prev, v);
      if (firstFrom.size() < m_vertices.size()) firstFrom.resize(m_vertices.size(), -1);
      bool found = false;
      for (int e = firstFrom[lo]; e >= 0 && !found; e = nextFrom[e]) {
        if (std::max(m_edges[e].from, m_edges[e].to) != hi) continue;
        Shape other({m_vertices[m_edges[e].from], m_vertices[m_edges[e].to], m_edges[e].bulge});
        found = (other.at(0.5) - mid).length() <= tol * 64;
      }
      if (!found) {
        nextFrom.push_back(firstFrom[lo]);
        firstFrom[lo] = (int)m_edges.size();
        m_edges.push_back({prev, v, bulge});
      }
      prev = v;
      tPrev = k->first;
    }
  }

  // Pieces that lead nowhere fall away.
  const size_t nv = m_vertices.size(), ne = m_edges.size();
  std::vector<int> degree(nv, 0);
  for (const Edge& e : m_edges) {
    ++degree[e.from];
    ++degree[e.to];
  }
  // The edges at each vertex, in the order of the edges, one vertex's after another.
  std::vector<int> atStart(nv + 1, 0), edgesAt(ne * 2);
  for (size_t v = 0; v < nv; ++v) atStart[v + 1] = atStart[v] + degree[v];
  {
    std::vector<int> next(atStart.begin(), atStart.end() - 1);
    for (size_t e = 0; e < ne; ++e) {
      edgesAt[next[m_edges[e].from]++] = (int)e;
      edgesAt[next[m_edges[e].to]++] = (int)e;
    }
  }
  std::vector<bool> dead(ne, false);
  std::vector<int> ends;
  for (size_t v = 0; v < nv; ++v)
    if (degree[v] == 1) ends.push_back((int)v);
  while (!ends.empty()) {
    int v = ends.back();
    ends.pop_back();
    for (int i = atStart[v]; i < atStart[v + 1]; ++i) {
      const int e = edgesAt[i];
      if (dead[e]) continue;
      dead[e] = true;
      int other = m_edges[e].from == v ? m_edges[e].to : m_edges[e].from;
      --degree[v];
      if (--degree[other] == 1) ends.push_back(other);
    }
  }

  // The half-edges round each vertex in anticlockwise order of the way they leave it, those
  // leaving the same way ordered by how they bend; one vertex's after another.
  std::vector<std::pair<long long, double>> key(ne * 2);
  std::vector<int> aroundStart(nv + 1, 0);
  for (size_t e = 0; e < ne; ++e)
    if (!dead[e]) {
      ++aroundStart[m_edges[e].from + 1];
      ++aroundStart[m_edges[e].to + 1];
    }
  for (size_t v = 0; v < nv; ++v) aroundStart[v + 1] += aroundStart[v];
  std::vector<int> around(aroundStart.back());
  {
    std::vector<int> next(aroundStart.begin(), aroundStart.end() - 1);
    for (size_t e = 0; e < ne; ++e) {
      if (dead[e]) continue;
      for (int side = 0; side < 2; ++side) {
        int h = (int)e * 2 + side;
        int from = side ? m_edges[e].to : m_edges[e].from, to = side ? m_edges[e].from : m_edges[e].to;
        double bulge = side ? -m_edges[e].bulge : m_edges[e].bulge;
        AcGeVector2d d = m_vertices[to] - m_vertices[from];
        double sweep = 4 * std::atan(bulge);
        double leave = wrap(std::atan2(d.y, d.x) - sweep / 2);
        double bend = d.length() > 0 ? 2 * std::sin(sweep / 2) / d.length() : 0;
        key[h] = {std::llround(leave * 1e9), bend};
        around[next[from]++] = h;
      }
    }
  }
  std::vector<int> position(ne * 2, -1);
  for (size_t v = 0; v < nv; ++v) {
    const auto first = around.begin() + aroundStart[v], last = around.begin() + aroundStart[v + 1];
    std::sort(first, last, [&](int a, int b) { return key[a] < key[b]; });
    for (auto it = first; it != last; ++it) position[*it] = (int)(it - first);
  }

  // Faces: from each half-edge on to the one turning most to the right at its head.
  auto head = [&](int h) { return h & 1 ? m_edges[h / 2].from : m_edges[h / 2].to; };
  m_faceOf.assign(ne * 2, -1);
  m_faceStart.assign(1, 0);
  m_faceHalfEdges.clear();
  m_faceArea.clear();
  Loop l;
  for (size_t h0 = 0; h0 < m_faceOf.size(); ++h0) {
    if (dead[h0 / 2] || m_faceOf[h0] >= 0) continue;
    const int f = (int)m_faceArea.size();
    int h = (int)h0;
    while (m_faceOf[h] < 0) {
      m_faceOf[h] = f;
      m_faceHalfEdges.push_back(h);
      const int v = head(h), count = aroundStart[v + 1] - aroundStart[v];
      h = around[aroundStart[v] + (position[h ^ 1] + count - 1) % count];
    }
    m_faceStart.push_back((int)m_faceHalfEdges.size());
    faceLoop(f, l);
    m_faceArea.push_back(signedArea(l));
  }

  // Groups of joined pieces.
  std::vector<int> parent(nv);
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  for (size_t e = 0; e < ne; ++e)
    if (!dead[e]) parent[root(m_edges[e].from)] = root(m_edges[e].to);
  m_componentOf.resize(nv);
  for (size_t v = 0; v < nv; ++v) m_componentOf[v] = root((int)v);
}

void CadPlanarLoops::faceLoop(int f, Loop& out) const {
  out.clear();
  for (int i = m_faceStart[f]; i < m_faceStart[f + 1]; ++i) {
    const int h = m_faceHalfEdges[i];
    const Edge& e = m_edges[h / 2];
    out.push_back(h & 1 ? Segment{m_vertices[e.to], m_vertices[e.from], -e.bulge}
                        : Segment{m_vertices[e.from], m_vertices[e.to], e.bulge});
  }
}

bool CadPlanarLoops::boundaryNear(const AcGePoint2d& p, bool findIslands, Loop& outer, std::vector<Loop>& islands) {
  // Each run's summary stands for its segments: a run whose box misses the box round the point
  // has no segment in it, and the drawing's extent and size are those of the runs.
  Box all{INFINITY, INFINITY, -INFINITY, -INFINITY};
  double size = 1;
  auto sumUp = [&](const Summary& s) {
    const Box& b = s.box;
    all = {std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
           std::max(all.maxY, b.maxY)};
    size = std::max(size, s.reach);
  };
  if (m_set) sumUp(m_set->summary());
  for (const Run& r : m_runs) sumUp(*r.summary);
  const double tol = size * 1e-11;
  const double margin = tol * 64;
  std::vector<Run> fromSet;
  for (double half = std::max(all.maxX - all.minX, all.maxY - all.minY) / 64; half > 0; half *= 2) {
    const Box box{p.x - half, p.y - half, p.x + half, p.y + half};
    if (box.minX <= all.minX && box.minY <= all.minY && box.maxX >= all.maxX && box.maxY >= all.maxY) return false;
    auto near = [&](const Box& b) {
      return b.maxX >= box.minX - margin && b.minX <= box.maxX + margin && b.maxY >= box.minY - margin &&
             b.minY <= box.maxY + margin;
    };
    CadPlanarLoops part;
    part.m_givenTolerance = tol;
    auto take = [&](const Run& r) {
      if (!near(r.summary->box)) return;
      for (const Segment* s = r.first; s != r.first + r.count; ++s)
        if (near(boxOf(*s))) part.m_segments.push_back(*s);
    };
    if (m_set) {
      fromSet.clear();
      m_set->runsNear(box, margin, fromSet);
      for (const Run& r : fromSet) take(r);
    }
    for (const Run& r : m_runs) take(r);
    auto inside = [&](const Loop& loop) {
      for (const auto& s : loop) {
        Shape sh(s);
        if (sh.minX <= box.minX + margin || sh.maxX >= box.maxX - margin || sh.minY <= box.minY + margin ||
            sh.maxY >= box.maxY - margin)
          return false;
      }
      return true;
    };
    if (part.boundaryAt(p, findIslands, outer, islands) && inside(outer) &&
        std::all_of(islands.begin(), islands.end(), inside))
      return true;
  }
  return false;
}

bool CadPlanarLoops::boundaryAt(const AcGePoint2d& p, bool findIslands, Loop& outer, std::vector<Loop>& islands) {
  // Arranging every segment of a large drawing for one point costs far more than the loop round
  // it: the segments near the point are arranged first.
  if (!m_arranged && m_givenTolerance == 0 && m_count >= kNearFirst && boundaryNear(p, findIslands, outer, islands))
    return true;
  if (!m_arranged) arrange();
  outer.clear();
  islands.clear();
  auto loopOf = [&](int f) {
    Loop l;
    faceLoop(f, l);
    return l;
  };
  auto tailOf = [&](int h) { return h & 1 ? m_edges[h / 2].to : m_edges[h / 2].from; };
  auto firstOf = [&](size_t f) { return m_faceHalfEdges[m_faceStart[f]]; };
  const double least = m_tolerance * m_tolerance * 16;
  int best = -1;
  Loop candidate;
  for (size_t f = 0; f < m_faceArea.size(); ++f) {
    if (m_faceArea[f] <= least || (best >= 0 && m_faceArea[f] >= m_faceArea[best])) continue;
    faceLoop((int)f, candidate);
    if (contains(candidate, p)) best = (int)f;
  }
  if (best < 0) return false;
  outer = loopOf(best);
  if (!findIslands) return true;

  // The outline of each other group: its face running clockwise with the most area.
  int own = m_componentOf[tailOf(firstOf(best))];
  std::unordered_map<int, int> outline;
  for (size_t f = 0; f < m_faceArea.size(); ++f) {
    int c = m_componentOf[tailOf(firstOf(f))];
    if (c == own || m_faceArea[f] >= 0) continue;
    auto it = outline.find(c);
    if (it == outline.end() || m_faceArea[f] < m_faceArea[it->second]) outline[c] = (int)f;
  }
  std::vector<Loop> inside;
  for (const auto& [c, f] : outline) {
    Loop l = loopOf(f);
    if (contains(outer, l.front().start)) inside.push_back(std::move(l));
  }
  for (size_t i = 0; i < inside.size(); ++i) {
    bool nested = false;
    for (size_t j = 0; j < inside.size() && !nested; ++j)
      nested = j != i && std::abs(signedArea(inside[j])) > std::abs(signedArea(inside[i])) &&
               contains(inside[j], inside[i].front().start);
    if (!nested) islands.push_back(inside[i]);
  }
  return true;
}

std::vector<CadPlanarLoops::Loop> CadPlanarLoops::joinedLoops(const std::vector<std::vector<Segment>>& chains,
                                                              std::vector<std::vector<int>>& used) {
  // A chain with a segment out of range takes no part.
  std::vector<bool> fit(chains.size());
  std::vector<Segment> all;
  for (size_t i = 0; i < chains.size(); ++i) {
    fit[i] = !chains[i].empty() && std::all_of(chains[i].begin(), chains[i].end(), usable);
    if (fit[i]) all.insert(all.end(), chains[i].begin(), chains[i].end());
  }
  CadPointIndex index(toleranceOf(all) * 16);
  std::vector<AcGePoint2d> points;
  std::vector<int> startOf(chains.size(), -1), endOf(chains.size(), -1);
  std::unordered_map<int, std::vector<int>> at;  // vertex -> chains ending there
  std::vector<Loop> loops;
  used.clear();
  for (size_t i = 0; i < chains.size(); ++i) {
    if (!fit[i]) continue;
    startOf[i] = index.find(chains[i].front().start, points);
    endOf[i] = index.find(chains[i].back().end, points);
    if (startOf[i] == endOf[i]) {
      // Closed by itself.
      loops.push_back(chains[i]);
      used.push_back({(int)i});
      continue;
    }
    at[startOf[i]].push_back((int)i);
    at[endOf[i]].push_back((int)i);
  }
  std::vector<bool> done(chains.size(), false);
  for (size_t i = 0; i < chains.size(); ++i) {
    if (done[i] || startOf[i] < 0 || startOf[i] == endOf[i]) continue;
    // Walk on from chain i's end until back at its start; a branch or an open end stops it.
    std::vector<std::pair<int, bool>> walk{{(int)i, false}};
    std::vector<bool> seen(chains.size(), false);
    seen[i] = true;
    int v = endOf[i];
    bool closed = false;
    while (true) {
      const auto& here = at[v];
      if (here.size() != 2) break;
      int next = here[0] == walk.back().first ? here[1] : here[0];
      if (next == (int)i) {
        closed = v == startOf[i];
        break;
      }
      if (seen[next]) break;
      seen[next] = true;
      bool back = endOf[next] == v;
      walk.push_back({next, back});
      v = back ? startOf[next] : endOf[next];
    }
    if (!closed || at[startOf[i]].size() != 2) continue;
    Loop l;
    std::vector<int> parts;
    for (auto [c, back] : walk) {
      done[c] = true;
      parts.push_back(c);
      Loop piece = back ? reversed(chains[c]) : chains[c];
      l.insert(l.end(), piece.begin(), piece.end());
    }
    loops.push_back(std::move(l));
    used.push_back(std::move(parts));
  }
  return loops;
}
