/*
 * Intersects curves broken into shapes, straight pieces parametrised along dir and conics
 * parametrised by angle, and finds the nearest point on them. intersect scales a tolerance to the
 * data's size and widens each shape's range when extending. Each pair is then solved in a common
 * plane (the projection plane or a conic's plane) as a 2D line–line, line–conic or conic–conic
 * problem, or otherwise in space. A hit is kept only if both parameters fall within their ranges
 * and it lies more than 10 tol from every point found so far. closestPoint keeps the nearest of
 * the shapes' own nearest points.
 */
#include "geometry/CadCurveIntersector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/AcDbCurve.h"

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2 * M_PI;

using Shape = CadCurveIntersector::Shape;

// A conic whose range spans a full turn, less a small slack, is closed all round.
bool isFull(const Shape& s) { return s.conic && s.hi - s.lo >= kTwoPi - 1e-12; }

// The range a shape covers once extension is applied.
Shape effective(const Shape& s, bool extend) {
  Shape e = s;
  if (!extend) return e;
  if (s.conic) {
    // An extended conic becomes the whole ellipse starting at lo. A straight piece runs to
    // infinity only at the ends flagged for extension.
    if (s.extendLo || s.extendHi) e.hi = e.lo + kTwoPi;
  } else {
    if (s.extendLo) e.lo = -kInf;
    if (s.extendHi) e.hi = kInf;
  }
  return e;
}

// The larger semi-axis, used to turn a distance tolerance into an angle tolerance.
double conicSize(const Shape& s) { return std::max(s.u.length(), s.v.length()); }

// Whether parameter p lies on the shape's range; a conic's angle comes back moved into it.
bool inRange(const Shape& s, double& p, double tol) {
  if (!s.conic) {
    double l = s.dir.length();
    // tol is a distance; dividing by |dir| turns it into parameter slack.
    double ts = l > 0 ? tol / l : 0;
    return p >= s.lo - ts && p <= s.hi + ts;
  }
  // The angle becomes its offset from lo in [0, 2π). For example, lo = 6 and p = 0.5 give rel =
  // 0.5 - 6 + 2π ≈ 0.783.
  double rel = std::fmod(p - s.lo, kTwoPi);
  if (rel < 0) rel += kTwoPi;
  double ta = tol / std::max(conicSize(s), 1e-300);
  if (isFull(s) || rel <= s.hi - s.lo + ta) {
    p = s.lo + rel;
    return true;
  }
  if (rel >= kTwoPi - ta) {  // just before the start
    p = s.lo;
    return true;
  }
  return false;
}

// A frame of a plane: origin and two unit axes.
struct Frame {
  AcGePoint3d o;
  AcGeVector3d x, y, n;
  Frame(const AcGePoint3d& origin, const AcGeVector3d& normal) : o(origin), n(normal.normal()) {
    x = n.perpVector();
    y = n.crossProduct(x).normal();
  }
  AcGePoint2d pt(const AcGePoint3d& p) const {
    AcGeVector3d w = p - o;
    return AcGePoint2d(w.dotProduct(x), w.dotProduct(y));
  }
  AcGeVector2d vec(const AcGeVector3d& w) const { return AcGeVector2d(w.dotProduct(x), w.dotProduct(y)); }
};

double cross(const AcGeVector2d& a, const AcGeVector2d& b) { return a.x * b.y - a.y * b.x; }
double dot(const AcGeVector2d& a, const AcGeVector2d& b) { return a.x * b.x + a.y * b.y; }

// A shape seen in a plane.
struct Flat {
  bool conic;
  AcGePoint2d base;
  AcGeVector2d dir, u, v;
  double det = 0;  // of the conic's axes; near zero for a conic seen edge on
  AcGePoint2d at(double s) const { return conic ? base + u * std::cos(s) + v * std::sin(s) : base + dir * s; }
  // The conic's own coordinates of a point: (cos s, sin s) on the curve.
  AcGeVector2d local(const AcGePoint2d& p) const {
    AcGeVector2d w = p - base;
    // Applies the inverse of the 2×2 matrix with columns u and v, using its determinant det.
    return AcGeVector2d((v.y * w.x - v.x * w.y) / det, (-u.y * w.x + u.x * w.y) / det);
  }
  AcGeVector2d localVec(const AcGeVector2d& w) const {
    return AcGeVector2d((v.y * w.x - v.x * w.y) / det, (-u.y * w.x + u.x * w.y) / det);
  }
  bool usable(double size) const {
    // Thresholds are relative to the data size. A conic seen edge on, or a line seen end on, is
    // rejected.
    if (conic) return std::fabs(det) > 1e-12 * size * size;
    return dir.length() > 1e-12 * size;
  }
  bool isCircle() const {
    double lu = u.length(), lv = v.length();
    // Equal axis lengths and perpendicular axes, both within 1e-12 relative.
    return std::fabs(lu - lv) <= 1e-12 * lu && std::fabs(dot(u, v)) <= 1e-12 * lu * lv;
  }
};

Flat flatten(const Shape& s, const Frame& f) {
  Flat r{s.conic, f.pt(s.base), f.vec(s.dir), f.vec(s.u), f.vec(s.v)};
  if (s.conic) r.det = cross(r.u, r.v);
  return r;
}

struct Hit {
  double sa, sb;  // parameters on the first and the second shape
};

// Line (straight shape `l`) against conic `c`: parameters on each.
void lineConic(const Flat& l, const Flat& c, double tol, std::vector<Hit>& out) {
  // In the conic's own coordinates the conic is the unit circle, so the line q0 + q1 t meets it
  // where |q| = 1.
  AcGeVector2d q0 = c.local(l.base), q1 = c.localVec(l.dir);
  double a = dot(q1, q1);
  if (a == 0) return;
  // tm is the line parameter nearest the centre and h is that distance. h beyond 1 by more than
  // tol over the minor axis is a miss; h within that band of 1 is a single touch.
  double tm = -dot(q0, q1) / a;
  AcGeVector2d qm = q0 + q1 * tm;
  double h = qm.length();
  double minAxis = std::min(c.u.length(), c.v.length());
  double tq = tol / std::max(minAxis, 1e-300);
  auto angle = [&](double t) {
    AcGeVector2d q = q0 + q1 * t;
    return std::atan2(q.y, q.x);
  };
  if (h > 1 + tq) return;
  if (h >= 1 - tq) {
    out.push_back({tm, angle(tm)});
    return;
  }
  // Along the line, |q|² = h² + a(t - tm)², which equals 1 at t = tm ± sqrt(1 - h²)/sqrt(a). For
  // example, h = 0.6 and a = 1 give dt = 0.8.
  double dt = std::sqrt(1 - h * h) / std::sqrt(a);
  out.push_back({tm - dt, angle(tm - dt)});
  out.push_back({tm + dt, angle(tm + dt)});
}

// Two conics; `ea` the range to search on the first.
void conicConic(const Flat& a, const Flat& b, const Shape& ea, double tol, std::vector<Hit>& out) {
  if (a.isCircle() && b.isCircle()) {
    double r1 = a.u.length(), r2 = b.u.length();
    AcGeVector2d cc = b.base - a.base;
    double d = cc.length();
    if (d <= tol) return;  // concentric: none or all
    // Centres too far apart, or one circle inside the other, give no meeting.
    if (d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol) return;
    AcGeVector2d e = cc * (1 / d), p(-e.y, e.x);
    // along is the distance from a's centre, on the line between the centres, to the common chord.
    // For example, r1 = r2 = 5 and d = 8 give along = 4 and h = 3.
    double along = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    std::vector<AcGePoint2d> pts;
    // Circles touching from outside or inside give one point.
    if (std::fabs(d - (r1 + r2)) <= tol || std::fabs(d - std::fabs(r1 - r2)) <= tol) {
      pts.push_back(a.base + e * along);
    } else {
      double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
      pts.push_back(a.base + e * along + p * h);
      pts.push_back(a.base + e * along - p * h);
    }
    for (auto& q : pts) {
      AcGeVector2d la = a.local(q), lb = b.local(q);
      // Each angle comes from that conic's local coordinates, so it follows that conic's own
      // parametrisation.
      out.push_back({std::atan2(la.y, la.x), std::atan2(lb.y, lb.x)});
    }
    return;
  }
  // An ellipse: follow the first conic and watch the second's implicit value change sign; a
  // touching point shows as a minimum of its size that reaches zero.
  auto g = [&](double s) {
    AcGeVector2d q = b.local(a.at(s));
    return dot(q, q) - 1;
  };
  // 720 samples over a's search range, half a degree apart on a full turn.
  const int n = 720;
  double lo = ea.lo, hi = isFull(ea) ? ea.lo + kTwoPi : ea.hi;
  std::vector<double> s(n + 1), v(n + 1);
  for (int i = 0; i <= n; ++i) {
    s[i] = lo + (hi - lo) * i / n;
    v[i] = g(s[i]);
  }
  auto add = [&](double sa) {
    AcGeVector2d lb = b.local(a.at(sa));
    out.push_back({sa, std::atan2(lb.y, lb.x)});
  };
  for (int i = 0; i < n; ++i) {
    // A sample exactly on b is taken directly. The v[i+1] != 0 test below leaves a zero at the
    // next sample to its own turn, so it is not found twice.
    if (v[i] == 0) {
      add(s[i]);
      continue;
    }
    if ((v[i] < 0) != (v[i + 1] < 0) && v[i + 1] != 0) {
      double x0 = s[i], x1 = s[i + 1], g0 = v[i];
      // 80 bisection steps shrink the bracket by 2^80, far below double precision for any angle
      // range.
      for (int k = 0; k < 80; ++k) {
        double m = 0.5 * (x0 + x1), gm = g(m);
        if ((gm < 0) == (g0 < 0)) {
          x0 = m;
          g0 = gm;
        } else {
          x1 = m;
        }
      }
      add(0.5 * (x0 + x1));
    } else if (i > 0 && std::fabs(v[i]) <= std::fabs(v[i - 1]) && std::fabs(v[i]) <= std::fabs(v[i + 1]) &&
               (v[i - 1] < 0) == (v[i] < 0) && (v[i + 1] < 0) == (v[i] < 0)) {
      double x0 = s[i - 1], x1 = s[i + 1];
      const double gr = (std::sqrt(5.0) - 1) / 2;
      for (int k = 0; k < 100; ++k) {
        double m1 = x1 - gr * (x1 - x0), m2 = x0 + gr * (x1 - x0);
        if (std::fabs(g(m1)) < std::fabs(g(m2)))
          x1 = m2;
        else
          x0 = m1;
      }
      double m = 0.5 * (x0 + x1);
      double size = std::min(b.u.length(), b.v.length());
      if (std::fabs(g(m)) * size <= 2 * tol) add(m);
    }
  }
}

// Two shapes seen in one plane.
void flatPair(const Shape& a, const Shape& b, const Frame& f, double tol, double size, std::vector<Hit>& out) {
  Flat fa = flatten(a, f), fb = flatten(b, f);
  // Shapes that degenerate in this plane give no hits.
  if (!fa.usable(size) || !fb.usable(size)) return;
  if (!a.conic && !b.conic) {
    double c = cross(fa.dir, fb.dir);
    if (std::fabs(c) <= 1e-12 * fa.dir.length() * fb.dir.length()) return;  // parallel or on one line
    AcGeVector2d w = fb.base - fa.base;
    // Cramer's rule on base_a + dir_a s = base_b + dir_b t.
    out.push_back({cross(w, fb.dir) / c, cross(w, fa.dir) / c});
  } else if (!a.conic) {
    lineConic(fa, fb, tol, out);
  } else if (!b.conic) {
    std::vector<Hit> h;
    lineConic(fb, fa, tol, h);
    // The hits are swapped back so sa stays the parameter on a.
    for (auto& x : h) out.push_back({x.sb, x.sa});
  } else {
    // a's range, already extended by intersect, bounds the sampled search on the first conic.
    conicConic(fa, fb, a, tol, out);
  }
}

AcGeVector3d conicNormal(const Shape& s) { return s.u.crossProduct(s.v).normal(); }

// A shape lies in the plane when its base and the tip of each of its axes, or of its direction,
// are within tol of the plane.
bool inPlane(const Shape& s, const AcGePoint3d& o, const AcGeVector3d& n, double tol) {
  auto near = [&](const AcGePoint3d& p) { return std::fabs((p - o).dotProduct(n)) <= tol; };
  if (s.conic) return near(s.base) && near(s.base + s.u) && near(s.base + s.v);
  return near(s.base) && near(s.base + s.dir);
}

// The angle on conic `c` of a point in its plane, if the point is on it.
bool onConic(const Shape& c, const AcGePoint3d& p, double tol, double& angle) {
  AcGeVector3d w = p - c.base;
  // Dividing each projection by its axis's squared length recovers cos and sin when the axes are
  // perpendicular. The distance check then confirms the point lies on the conic.
  angle = std::atan2(w.dotProduct(c.v) / c.v.lengthSqrd(), w.dotProduct(c.u) / c.u.lengthSqrd());
  return c.at(angle).distanceTo(p) <= tol;
}

// Two shapes in space, not in one plane.
void spacePair(const Shape& a, const Shape& b, double tol, double size, std::vector<Hit>& out) {
  // Closest points of two lines; a near-zero den means they are parallel. They meet only if the
  // closest points are within tol of each other.
  if (!a.conic && !b.conic) {
    AcGeVector3d w = a.base - b.base;
    double aa = a.dir.dotProduct(a.dir), bb = a.dir.dotProduct(b.dir), cc = b.dir.dotProduct(b.dir);
    double d = a.dir.dotProduct(w), e = b.dir.dotProduct(w);
    double den = aa * cc - bb * bb;
    if (den <= 1e-24 * aa * cc) return;
    double s = (bb * e - cc * d) / den, t = (aa * e - bb * d) / den;
    if (a.at(s).distanceTo(b.at(t)) <= tol) out.push_back({s, t});
    return;
  }
  if (!a.conic || !b.conic) {
    const Shape& l = a.conic ? b : a;
    const Shape& c = a.conic ? a : b;
    AcGeVector3d n = conicNormal(c);
    double dn = l.dir.dotProduct(n);
    // A line parallel to the conic's plane gives nothing here; lines lying in that plane were
    // already routed to flatPair by intersect.
    if (std::fabs(dn) <= 1e-12 * l.dir.length()) return;
    // t is where the line crosses the conic's plane. That single point is a hit only if it lies on
    // the conic.
    double t = (c.base - l.base).dotProduct(n) / dn;
    double ang;
    if (!onConic(c, l.at(t), tol, ang)) return;
    out.push_back(a.conic ? Hit{ang, t} : Hit{t, ang});
    return;
  }
  // Two conics in different planes meet on the line where the planes cross.
  AcGeVector3d na = conicNormal(a), nb = conicNormal(b);
  AcGeVector3d dir = na.crossProduct(nb);
  if (dir.length() <= 1e-12) return;
  dir = dir.normal();
  // A point on both planes: from a's centre along a's plane towards b's plane.
  AcGeVector3d across = na.crossProduct(dir);
  // k is nonzero because across lies in a's plane perpendicular to the meeting line. The offset
  // puts line.base on b's plane, so (line.base - b.base)·nb = 0.
  double k = across.dotProduct(nb);
  Shape line;
  line.base = a.base + across * ((b.base - a.base).dotProduct(nb) / k);
  line.dir = dir;
  Frame f(a.base, na);
  std::vector<Hit> h;
  // The crossing line is met with a inside a's plane, and each candidate is kept only if it also
  // lies on b.
  lineConic(flatten(line, f), flatten(a, f), tol, h);
  for (auto& x : h) {
    double ang;
    if (onConic(b, line.at(x.sa), tol, ang)) out.push_back({x.sb, ang});
  }
  (void)size;
}

// size grows to the largest finite coordinate, semi-axis or straight extent, so infinite ranges
// from extension add nothing.
void addShapeSize(const Shape& s, double& size) {
  auto grow = [&](double v) {
    if (std::isfinite(v)) size = std::max(size, std::fabs(v));
  };
  for (double c : {s.base.x, s.base.y, s.base.z}) grow(c);
  if (s.conic) {
    grow(s.u.length());
    grow(s.v.length());
  } else if (std::isfinite(s.lo) && std::isfinite(s.hi)) {
    grow(s.dir.length() * std::max(std::fabs(s.lo), std::fabs(s.hi)));
  }
}

Shape fromPiece(const AcDbCurve::Piece& p) {
  Shape s;
  if (!p.arc) {
    s.base = p.start;
    s.dir = p.end - p.start;
    return s;
  }
  // The arc plane's x and y axes scaled by the radius become the conic's axes. The sweep is
  // p.length() / radius, and a zero radius gives zero sweep.
  AcGeMatrix3d m = AcGeMatrix3d::planeToWorld(p.normal);
  AcGePoint3d o;
  AcGeVector3d ax, ay, z;
  m.getCoordSystem(o, ax, ay, z);
  s.conic = true;
  s.base = p.center;
  s.u = ax * p.radius;
  s.v = ay * p.radius;
  s.lo = p.startAngle;
  s.hi = p.startAngle + (p.radius > 0 ? p.length() / p.radius : 0);
  return s;
}
}  // namespace

void CadCurveIntersector::addPieceShapes(const AcDbCurve* c, std::vector<Shape>& out) {
  std::vector<AcDbCurve::Piece> ps;
  c->pieces(ps);
  size_t first = out.size();
  for (auto& p : ps) {
    Shape s = fromPiece(p);
    // Zero-length straight pieces are dropped.
    if (!s.conic && s.dir.isZeroLength()) continue;
    out.push_back(s);
  }
  // Only an open curve's first and last shapes run on, so extension goes beyond the curve's ends
  // and never past inner joins.
  if (!c->isClosed() && out.size() > first) {
    out[first].extendLo = true;
    out.back().extendHi = true;
  }
}

void CadCurveIntersector::intersect(const std::vector<Shape>& a, bool extendA, const std::vector<Shape>& b,
                                    bool extendB, const AcGePlane* projection, AcGePoint3dArray& points) {
  // The tolerance is 1e-9 of the largest coordinate or extent, and never below 1e-9. For example,
  // coordinates up to 1000 give tol = 1e-6.
  double size = 1;
  for (auto& s : a) addShapeSize(s, size);
  for (auto& s : b) addShapeSize(s, size);
  const double tol = 1e-9 * size;
  std::vector<AcGePoint3d> found;
  for (auto& sa : a) {
    Shape ea = effective(sa, extendA);
    for (auto& sb : b) {
      Shape eb = effective(sb, extendB);
      std::vector<Hit> hits;
      if (projection) {
        // With a projection, every pair is flattened along its normal. Points are then rebuilt
        // with ea.at, so they lie on the first curve.
        flatPair(ea, eb, Frame(projection->pointOnPlane(), projection->normal()), tol, size, hits);
      } else if (ea.conic && inPlane(eb, ea.base, conicNormal(ea), tol)) {
        flatPair(ea, eb, Frame(ea.base, conicNormal(ea)), tol, size, hits);
      } else if (eb.conic && inPlane(ea, eb.base, conicNormal(eb), tol)) {
        flatPair(ea, eb, Frame(eb.base, conicNormal(eb)), tol, size, hits);
      } else {
        spacePair(ea, eb, tol, size, hits);
      }
      for (auto& h : hits) {
        double pa = h.sa, pb = h.sb;
        // inRange may move a conic angle into its range, and that moved parameter is the one
        // evaluated.
        if (!inRange(ea, pa, tol) || !inRange(eb, pb, tol)) continue;
        AcGePoint3d p = ea.at(pa);
        // Duplicates within 10 tol are dropped across all pairs, so a meeting at a join between
        // pieces is reported once.
        bool seen =
            std::any_of(found.begin(), found.end(), [&](const AcGePoint3d& q) { return q.distanceTo(p) <= 10 * tol; });
        if (seen) continue;
        found.push_back(p);
        points.append(p);
      }
    }
  }
}

namespace {
AcGePoint3d nearestOn(const Shape& s, const AcGePoint3d& g) {
  if (!s.conic) {
    double d2 = s.dir.lengthSqrd();
    if (d2 == 0) return s.base;
    // A straight shape's nearest point is g's projection onto the line, clamped to [lo, hi], which
    // may be infinite when extended.
    return s.at(std::clamp((g - s.base).dotProduct(s.dir) / d2, s.lo, s.hi));
  }
  double hi = isFull(s) ? s.lo + kTwoPi : s.hi;
  double lu = s.u.length(), lv = s.v.length();
  // When g lies on the circle's axis (zero cross product) or its angle falls outside the arc, the
  // nearer end is taken, or lo for a full circle.
  if (std::fabs(lu - lv) <= 1e-12 * lu) {  // a circle: straight out from the centre
    double a;
    onConic(s, g, kInf, a);
    if ((g - s.base).crossProduct(conicNormal(s)).length() > 0 && inRange(s, a, 0)) return s.at(a);
    if (isFull(s)) return s.at(s.lo);
    return s.at(s.lo).distanceTo(g) <= s.at(hi).distanceTo(g) ? s.at(s.lo) : s.at(hi);
  }
  // An ellipse: the nearest of a close sampling, refined between its neighbours.
  const int n = 720;
  auto dist = [&](double a) { return s.at(a).distanceTo(g); };
  int best = 0;
  double bestD = kInf;
  for (int i = 0; i <= n; ++i) {
    double d = dist(s.lo + (hi - s.lo) * i / n);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  // Brackets one sample either side of the best, clamped at the range ends, then narrows by
  // golden-section search.
  double x0 = s.lo + (hi - s.lo) * std::max(0, best - 1) / n, x1 = s.lo + (hi - s.lo) * std::min(n, best + 1) / n;
  const double gr = (std::sqrt(5.0) - 1) / 2;
  for (int k = 0; k < 100; ++k) {
    double m1 = x1 - gr * (x1 - x0), m2 = x0 + gr * (x1 - x0);
    if (dist(m1) < dist(m2))
      x1 = m2;
    else
      x0 = m1;
  }
  return s.at(0.5 * (x0 + x1));
}
}  // namespace

bool CadCurveIntersector::closestPoint(const std::vector<Shape>& shapes, bool extend, const AcGePoint3d& given,
                                       AcGePoint3d& closest) {
  // Shapes are compared by distance, and the first of equal distances wins. With no shapes, best
  // stays infinite and closest is left untouched.
  double best = kInf;
  for (auto& s : shapes) {
    AcGePoint3d q = nearestOn(effective(s, extend), given);
    double d = q.distanceTo(given);
    if (d < best) {
      best = d;
      closest = q;
    }
  }
  return best < kInf;
}
