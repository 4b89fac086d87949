/*
 * Decides, in display coordinates, whether a window, polygon or fence selects an entity, given as
 * strokes and filled boxes. The constructor builds one list of edges: the boundary's edges flagged
 * true and the view rectangle's four edges flagged false. For a closed boundary it also stores a
 * probe point that lies inside it and in view. cuts() splits a stroke wherever it meets any of
 * those edges, so each piece lies wholly inside or outside the boundary and the view, and one
 * point per piece decides. encloses and meets judge pieces that way; crosses uses only the
 * boundary edges; mayTouch is a cheap box test to run first.
 */
#include "selection/CadSelectionArea.h"

#include <algorithm>
#include <cmath>

namespace {
// Two-dimensional cross product: zero when the vectors are parallel; its sign gives the turn from
// a to b.
double cross(const AcGeVector2d& a, const AcGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// The distance from p to the segment ab.
double distanceToSegment(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b) {
  // t is p projected onto ab, clamped to the segment; a zero-length segment measures to a.
  // Example: a=(0,0), b=(10,0), p=(15,3) gives t=1.5, clamped to 1, so the distance is to (10,0),
  // about 5.83.
  AcGeVector2d d = b - a;
  double l2 = d.dotProduct(d);
  double t = l2 > 0 ? std::clamp((p - a).dotProduct(d) / l2, 0.0, 1.0) : 0.0;
  return p.distanceTo(a + d * t);
}

// The angle from `from` to `to`, turning the way `sweep` turns, from 0 up to a full turn.
double turned(double from, double to, double sweep) {
  // Example: from 0 to -π/2 with a positive sweep gives -π/2, and fmod plus a full turn makes it
  // 3π/2; with a negative sweep it is π/2.
  double r = sweep >= 0 ? to - from : from - to;
  r = std::fmod(r, 2 * M_PI);
  if (r < 0) r += 2 * M_PI;
  return r;
}
}  // namespace

CadSelectionArea::CadSelectionArea(std::vector<AcGePoint2d> boundary, bool fence, const AcGePoint2d& viewMin,
                                   const AcGePoint2d& viewMax, double tolerance)
    : m_boundary(std::move(boundary)), m_viewMin(viewMin), m_viewMax(viewMax), m_tolerance(tolerance) {
  // An empty boundary leaves both box corners at the origin.
  m_boundaryMin = m_boundaryMax = m_boundary.empty() ? AcGePoint2d() : m_boundary.front();
  for (const auto& p : m_boundary) {
    m_boundaryMin = AcGePoint2d(std::min(m_boundaryMin.x, p.x), std::min(m_boundaryMin.y, p.y));
    m_boundaryMax = AcGePoint2d(std::max(m_boundaryMax.x, p.x), std::max(m_boundaryMax.y, p.y));
  }
  size_t n = m_boundary.size();
  // A fence stays open, so n points give n-1 edges; a polygon closes through (i+1)%n, so a
  // window's 4 corners give 4 edges, the last from corner 3 back to corner 0. A one-point polygon
  // gets no edges.
  size_t edges = fence ? (n > 0 ? n - 1 : 0) : (n > 1 ? n : 0);
  for (size_t i = 0; i < edges; ++i) m_edges.push_back({m_boundary[i], m_boundary[(i + 1) % n], true});
  // View edges are added so that strokes are also cut where they leave the view, which lets a
  // piece's midpoint decide whether the whole piece is in view.
  AcGePoint2d v[4] = {viewMin, AcGePoint2d(viewMax.x, viewMin.y), viewMax, AcGePoint2d(viewMin.x, viewMax.y)};
  for (int i = 0; i < 4; ++i) m_edges.push_back({v[i], v[(i + 1) % 4], false});
  if (fence) return;
  // The probe is tried first at the centre of the overlap of the boundary's box and the view, then
  // at each boundary vertex; if none is both in view and inside, m_hasProbe stays false and meets
  // skips filled boxes.
  std::vector<AcGePoint2d> candidates = {
      AcGePoint2d((std::max(m_boundaryMin.x, viewMin.x) + std::min(m_boundaryMax.x, viewMax.x)) / 2,
                  (std::max(m_boundaryMin.y, viewMin.y) + std::min(m_boundaryMax.y, viewMax.y)) / 2)};
  candidates.insert(candidates.end(), m_boundary.begin(), m_boundary.end());
  for (const auto& p : candidates)
    if (inView(p) && inside(p)) {
      m_hasProbe = true;
      m_probe = p;
      break;
    }
}

bool CadSelectionArea::inView(const AcGePoint2d& p) const {
  return p.x >= m_viewMin.x - m_tolerance && p.x <= m_viewMax.x + m_tolerance && p.y >= m_viewMin.y - m_tolerance &&
         p.y <= m_viewMax.y + m_tolerance;
}

bool CadSelectionArea::inside(const AcGePoint2d& p) const {
  if (m_boundary.empty()) return false;
  bool in = false;
  // Even-odd ray cast toward +x; j trails i, so the closing edge from the last point to the first
  // is included.
  for (size_t i = 0, j = m_boundary.size() - 1; i < m_boundary.size(); j = i++) {
    const AcGePoint2d &a = m_boundary[i], &b = m_boundary[j];
    // A point within the tolerance of any edge counts as inside, whatever the parity says.
    if (distanceToSegment(p, a, b) <= m_tolerance) return true;
    // The y test holds only for edges that straddle p.y, so horizontal edges never reach the
    // division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

void CadSelectionArea::meet(const CadSelectionStroke& s, const Edge& e, std::vector<double>& ts) const {
  AcGeVector2d ev = e.b - e.a;
  double el = ev.length();
  if (!s.arc) {
    AcGeVector2d d = s.end - s.start;
    double dl = d.length();
    if (dl == 0) return;
    double denom = cross(d, ev);
    AcGeVector2d w = e.a - s.start;
    if (el > 0 && std::fabs(denom) > 1e-12 * dl * el) {
      double t = cross(w, ev) / denom, u = cross(w, d) / denom;
      // The tolerance turned into parameter units: a stroke 100 long with a tolerance of 2 gives
      // tt=0.02, so a meeting just past an end still counts and is clamped to that end.
      double tt = m_tolerance / dl, tu = m_tolerance / el;
      if (t >= -tt && t <= 1 + tt && u >= -tu && u <= 1 + tu) ts.push_back(std::clamp(t, 0.0, 1.0));
      return;
    }
    // Parallel: where they overlap, when they lie on one line.
    if (std::fabs(cross(w, d)) / dl > m_tolerance) return;
    // Collinear: the edge's ends are projected onto the stroke and the overlap, clipped to 0..1,
    // adds both its ends. This branch also handles a zero-length edge.
    double t0 = w.dotProduct(d) / (dl * dl), t1 = (e.b - s.start).dotProduct(d) / (dl * dl);
    double lo = std::max(0.0, std::min(t0, t1)), hi = std::min(1.0, std::max(t0, t1));
    if (lo <= hi) {
      ts.push_back(lo);
      ts.push_back(hi);
    }
    return;
  }
  if (el == 0 || s.radius <= 0) return;
  // The edge's line against the circle, then the points that lie on the edge and on the arc.
  AcGeVector2d f = e.a - s.center;
  // Quadratic in u for |e.a + u·ev − center| = radius.
  double A = ev.dotProduct(ev), B = 2 * f.dotProduct(ev), C = f.dotProduct(f) - s.radius * s.radius;
  double disc = B * B - 4 * A * C;
  // A line that passes within the tolerance of the circle touches it.
  double gap = std::fabs(cross(f, ev)) / el - s.radius;
  if (disc < 0 && gap > m_tolerance) return;
  // When the line passes within the tolerance but misses the circle, disc is negative and root is
  // taken as 0, so both roots fall at the point of the line nearest the center.
  double root = std::sqrt(std::max(0.0, disc));
  double tu = m_tolerance / el;
  for (double u : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) {
    if (u < -tu || u > 1 + tu) continue;
    AcGePoint2d x = e.a + ev * std::clamp(u, 0.0, 1.0);
    // along is how far the meeting point lies past the arc's start, turning the arc's way.
    double along = turned(s.startAngle, std::atan2(x.y - s.center.y, x.x - s.center.x), s.sweep);
    double full = std::fabs(s.sweep);
    // The tolerance as an angle: with radius 50 and tolerance 1 it is 0.02 radians. Points just
    // past the end clamp to 1; points just before the start (along near a full turn) give 0.
    double slack = m_tolerance / s.radius;
    if (along <= full + slack)
      ts.push_back(full > 0 ? std::min(1.0, along / full) : 0.0);
    else if (along >= 2 * M_PI - slack)
      ts.push_back(0.0);
  }
}

std::vector<double> CadSelectionArea::cuts(const CadSelectionStroke& s) const {
  // 0 and 1 are always present so the pieces cover the whole stroke; repeated values make empty
  // pieces.
  std::vector<double> ts = {0.0, 1.0};
  for (const Edge& e : m_edges) meet(s, e, ts);
  std::sort(ts.begin(), ts.end());
  return ts;
}

bool CadSelectionArea::encloses(const CadSelectionShape& shape) const {
  bool seen = false;
  for (const auto& s : shape.strokes) {
    std::vector<double> ts = cuts(s);
    // A zero-length line is a dot: its one piece is empty, and it must still be tested rather than
    // skipped.
    bool point = !s.arc && s.start.distanceTo(s.end) == 0;
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
      if (!point && ts[i + 1] - ts[i] < 1e-12) continue;
      AcGePoint2d p = s.pointAt((ts[i] + ts[i + 1]) / 2);
      // Pieces out of view are ignored; seen stays false if no piece is in view, or the shape has
      // no strokes, so nothing is enclosed.
      if (!inView(p)) continue;
      if (!inside(p)) return false;
      seen = true;
    }
  }
  return seen;
}

bool CadSelectionArea::meets(const CadSelectionShape& shape) const {
  for (const auto& s : shape.strokes) {
    std::vector<double> ts = cuts(s);
    // Cut points are tested as well as midpoints, so a stroke that only touches the boundary is
    // met.
    for (size_t i = 0; i < ts.size(); ++i) {
      AcGePoint2d p = s.pointAt(ts[i]);
      if (inView(p) && inside(p)) return true;
      if (i + 1 == ts.size()) continue;
      p = s.pointAt((ts[i] + ts[i + 1]) / 2);
      if (inView(p) && inside(p)) return true;
    }
  }
  // An area wholly inside a filled box meets none of its sides.
  if (m_hasProbe)
    for (const auto& box : shape.filled) {
      // Even-odd test of the probe against each filled box, without tolerance.
      bool in = false;
      for (size_t i = 0, j = box.size() - 1; i < box.size(); j = i++)
        if ((box[i].y > m_probe.y) != (box[j].y > m_probe.y) &&
            m_probe.x < (box[j].x - box[i].x) * (m_probe.y - box[i].y) / (box[j].y - box[i].y) + box[i].x)
          in = !in;
      if (in) return true;
    }
  return false;
}

bool CadSelectionArea::crosses(const CadSelectionShape& shape) const {
  for (const auto& s : shape.strokes)
    for (const Edge& e : m_edges) {
      // View edges only serve to cut; a fence is crossed only on its own segments.
      if (!e.boundary) continue;
      std::vector<double> ts;
      // meet adds nothing for a zero-length line, so a dot is tested by its distance to the edge.
      if (!s.arc && s.start.distanceTo(s.end) == 0) {
        if (distanceToSegment(s.start, e.a, e.b) <= m_tolerance) ts.push_back(0);
      } else {
        meet(s, e, ts);
      }
      for (double t : ts)
        if (inView(s.pointAt(t))) return true;
    }
  return false;
}

bool CadSelectionArea::mayTouch(const AcGePoint2d& lo, const AcGePoint2d& hi) const {
  double t = m_tolerance;
  // Example: view x from 0 to 100, tolerance 2, a box with x from 120 to 130: 120 > 102, so false.
  if (hi.x < m_viewMin.x - t || lo.x > m_viewMax.x + t || hi.y < m_viewMin.y - t || lo.y > m_viewMax.y + t)
    return false;
  // Nothing of it can be inside the boundary or on it: neither enclosed nor met nor crossed.
  return !(hi.x < m_boundaryMin.x - t || lo.x > m_boundaryMax.x + t || hi.y < m_boundaryMin.y - t ||
           lo.y > m_boundaryMax.y + t);
}
