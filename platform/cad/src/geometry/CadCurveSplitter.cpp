/*
 * Cuts curves at parameters and carves parts out of bulged polyline vertex chains. split checks,
 * sorts and merges the cuts, turns them into parameter ranges, and asks the caller's PieceMaker
 * for one curve per range, copying the source's properties onto each.
 */
#include "geometry/CadCurveSplitter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The point at fraction t of a polyline segment from p to q with bulge b.
AcGePoint2d bulgePoint(const AcGePoint2d& p, const AcGePoint2d& q, double b, double t) {
  if (b == 0 || p.distanceTo(q) == 0) return p + (q - p) * t;
  AcGeVector2d c = q - p;
  // Bulge b is tan of a quarter of the sweep, and the centre sits k chord lengths off the chord's
  // midpoint. For b = 1, k is 0: a half circle about the midpoint with sweep π.
  double k = (1 - b * b) / (4 * b);
  AcGePoint2d ctr(p.x + c.x / 2 - c.y * k, p.y + c.y / 2 + c.x * k);
  double r = ctr.distanceTo(p), a0 = std::atan2(p.y - ctr.y, p.x - ctr.x), sweep = 4 * std::atan(b);
  double a = a0 + sweep * t;
  return AcGePoint2d(ctr.x + r * std::cos(a), ctr.y + r * std::sin(a));
}

double widthAt(const AcDbPolyline::Vertex& v, double t) {
  // A negative width at either end holds the start width until t reaches 1.
  if (v.startWidth < 0 || v.endWidth < 0) return t < 1 ? v.startWidth : v.endWidth;
  return v.startWidth + (v.endWidth - v.startWidth) * t;
}
}  // namespace

std::vector<AcDbPolyline::Vertex> CadCurveSplitter::chainPart(const std::vector<AcDbPolyline::Vertex>& v, double a,
                                                              double b) {
  const int n = (int)v.size();
  const double eps = 1e-9;
  std::vector<AcDbPolyline::Vertex> out;
  double p = a;
  while (p < b - eps) {
    // The eps stops a p just under a whole number from being read as the previous segment's end;
    // seg % n wraps round a closed chain.
    int seg = (int)std::floor(p + eps);
    double next = std::min<double>(seg + 1, b);
    double t0 = std::max(0.0, p - seg), t1 = std::min(1.0, next - seg);
    const auto& from = v[seg % n];
    const auto& to = v[(seg + 1) % n];
    AcDbPolyline::Vertex w;
    w.pt = bulgePoint(from.pt, to.pt, from.bulge, t0);
    // A part covering fraction t1 − t0 of the arc sweeps that fraction of its angle.
    w.bulge = std::tan(std::atan(from.bulge) * (t1 - t0));
    w.startWidth = widthAt(from, t0);
    w.endWidth = widthAt(from, t1);
    out.push_back(w);
    p = next;
  }
  // Only the point at b closes the chain: b = 2 ends segment 1 at t = 1.
  int seg = (int)std::floor(b - eps);
  AcDbPolyline::Vertex last;
  last.pt = bulgePoint(v[seg % n].pt, v[(seg + 1) % n].pt, v[seg % n].bulge, b - seg);
  out.push_back(last);
  return out;
}

Acad::ErrorStatus CadCurveSplitter::split(const AcDbCurve* curve, const AcGeDoubleArray& params,
                                          AcDbVoidPtrArray& pieces, const PieceMaker& pieceBetween,
                                          bool wholeWhenCutOnce) {
  double sp, ep;
  if (curve->getStartParam(sp) != Acad::eOk || curve->getEndParam(ep) != Acad::eOk || !(ep > sp))
    return Acad::eDegenerateGeometry;
  // A cut off the range by more than tol fails before any piece is appended.
  const double tol = 1e-9 * std::max(1.0, ep - sp);
  std::vector<double> cuts;
  for (double p : params) {
    if (!(p >= sp - tol && p <= ep + tol)) return Acad::eInvalidInput;
    cuts.push_back(std::clamp(p, sp, ep));
  }
  const bool closed = curve->isClosed();
  if (closed)  // the end is the start
    for (double& p : cuts)
      if (p >= ep - tol) p = sp;
  std::sort(cuts.begin(), cuts.end());
  // Cuts within tol of the one kept before them are merged into it.
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [&](double x, double y) { return y - x <= tol; }), cuts.end());
  std::vector<std::pair<double, double>> ranges;
  if (!closed) {
    std::vector<double> at{sp};
    for (double p : cuts)
      if (p > sp + tol && p < ep - tol) at.push_back(p);
    at.push_back(ep);
    for (size_t i = 0; i + 1 < at.size(); ++i) ranges.push_back({at[i], at[i + 1]});
  } else if (cuts.size() == 1 && wholeWhenCutOnce) {
    ranges.clear();  // stays whole: a copy
  } else if (!cuts.empty()) {
    // Example: a closed curve on 0..4 cut at 1 and 3 gives (1, 3) and (3, 5).
    const double period = ep - sp;
    for (size_t i = 0; i < cuts.size(); ++i)
      ranges.push_back({cuts[i], i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + period});
  }
  // A closed curve with no cuts lands here as well and is copied whole.
  if (ranges.empty()) {
    auto* copy = AcDbCurve::cast(curve->clone());
    if (!copy) return Acad::eNotApplicable;
    pieces.append(copy);
    return Acad::eOk;
  }
  for (auto& [a, b] : ranges) {
    AcDbCurve* c = pieceBetween(a, b);
    c->setPropertiesFrom(curve);
    pieces.append(c);
  }
  return Acad::eOk;
}
