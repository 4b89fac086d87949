/*
 * Generic curve behaviour built on a list of pieces, each a straight segment or a circular arc,
 * that subclasses supply through pieces(). A parameter is mapped to a piece index and a local t in
 * [0, 1] by paramToPiece, whose default reads the integer part as the index. Points, distances,
 * derivatives and closest points are all computed per piece from that mapping. Most queries
 * rebuild the piece list on every call, including the start and end parameter lookups.
 */
#include "cad/AcDbCurve.h"

#include <algorithm>
#include <cmath>

#include "geometry/CadCurveIntersector.h"
#include "selection/CadSelectionOutline.h"
#include "view/AcDbEntityDraw.h"

ACRX_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)

namespace {
// A unit frame of an arc's plane: x and y axes about the normal.
void frame(const AcGeVector3d& n, AcGeVector3d& ax, AcGeVector3d& ay) {
  // The x and y axes come from the plane-to-world matrix for the normal, so every arc with the
  // same normal measures its angles from the same axis.
  AcGeMatrix3d m = AcGeMatrix3d::planeToWorld(n);
  AcGePoint3d o;
  AcGeVector3d z;
  m.getCoordSystem(o, ax, ay, z);
}
double sweep(double sa, double ea) {
  // Brings the span into [0, 2π]: start 3π/2 and end π/2 gives π. A tolerance above 2π keeps an
  // exact full turn at 2π instead of folding it to zero, while equal angles give zero.
  double s = ea - sa;
  while (s < 0) s += 2 * M_PI;
  while (s > 2 * M_PI + 1e-12) s -= 2 * M_PI;
  return s;
}
}  // namespace

// A line's length is its chord; an arc's is radius times its anticlockwise sweep.
double AcDbCurve::Piece::length() const {
  if (!arc) return start.distanceTo(end);
  return radius * sweep(startAngle, endAngle);
}

// t runs from 0 at the start to 1 at the end: linearly for a line, by angle through the sweep for
// an arc.
AcGePoint3d AcDbCurve::Piece::pointAt(double t) const {
  if (!arc) return start + (end - start) * t;
  AcGeVector3d ax, ay;
  frame(normal, ax, ay);
  double a = startAngle + t * sweep(startAngle, endAngle);
  return center + ax * (radius * std::cos(a)) + ay * (radius * std::sin(a));
}

AcGeVector3d AcDbCurve::Piece::derivAt(double t) const {
  // For a line this is the whole chord, the derivative with respect to t in [0, 1].
  if (!arc) return end - start;
  AcGeVector3d ax, ay;
  frame(normal, ax, ay);
  double a = startAngle + t * sweep(startAngle, endAngle);
  // For an arc this is the derivative with respect to the angle, so its length is the radius, not
  // radius times sweep.
  return (ax * (-std::sin(a)) + ay * std::cos(a)) * radius;
}

double AcDbCurve::Piece::closestT(const AcGePoint3d& p) const {
  if (!arc) {
    AcGeVector3d d = end - start;
    double l2 = d.lengthSqrd();
    // A zero-length segment has no direction, so its start is taken.
    if (l2 == 0) return 0;
    return std::clamp((p - start).dotProduct(d) / l2, 0.0, 1.0);
  }
  AcGeVector3d ax, ay;
  frame(normal, ax, ay);
  AcGeVector3d v = p - center;
  // The angle of the point in the arc's frame, in (−π, π].
  double a = std::atan2(v.dotProduct(ay), v.dotProduct(ax));
  double sw = sweep(startAngle, endAngle);
  // The angle is measured from the start and folded into [0, 2π). For an arc from 0 to π/2, a
  // point at π/4 gives rel π/4 and t = 0.5.
  double rel = a - startAngle;
  while (rel < 0) rel += 2 * M_PI;
  while (rel >= 2 * M_PI) rel -= 2 * M_PI;
  if (sw > 0 && rel <= sw) return rel / sw;
  // Outside the arc: the nearer end.
  return pointAt(0).distanceTo(p) <= pointAt(1).distanceTo(p) ? 0.0 : 1.0;
}

// Uses the start point and the world Z axis whatever the pieces are, and always reports planar.
Acad::ErrorStatus AcDbCurve::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  AcGePoint3d p;
  getStartPoint(p);
  plane.set(p, AcGeVector3d::kZAxis);
  type = AcDb::kPlanar;
  return Acad::eOk;
}

// Builds the full piece list just to count it.
int AcDbCurve::pieceCount() const {
  std::vector<Piece> ps;
  pieces(ps);
  return (int)ps.size();
}

void AcDbCurve::paramToPiece(double param, int& i, double& t) const {
  const int n = pieceCount();
  // The integer part is the piece index and the rest is t. With 3 pieces, 2.4 gives piece 2 at t
  // 0.4; 3.0 gives index 3, which is clamped back to piece 2 with t = 1.
  i = (int)std::floor(param);
  if (i >= n) i = n - 1;
  if (i < 0) i = 0;
  t = param - i;
}

Acad::ErrorStatus AcDbCurve::locatePiece(double param, std::vector<Piece>& ps, int& i, double& t) const {
  pieces(ps);
  if (ps.empty()) return Acad::eDegenerateGeometry;
  double sp = 0, ep = 0;
  getStartParam(sp);
  getEndParam(ep);
  // The range tolerance grows with the parameter span, e.g. 3e-9 for parameters 0 to 3, so ends
  // computed with rounding still pass.
  const double tol = 1e-9 * std::max(1.0, std::fabs(ep - sp));
  if (param < sp - tol || param > ep + tol) return Acad::eInvalidInput;
  paramToPiece(param, i, t);
  if (i < 0 || i >= (int)ps.size()) return Acad::eInvalidInput;
  // Clamping keeps values that passed by tolerance inside the piece.
  t = std::clamp(t, 0.0, 1.0);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getPieceAt(double param, Piece& piece, double& t) const {
  std::vector<Piece> ps;
  int i = 0;
  const Acad::ErrorStatus es = locatePiece(param, ps, i, t);
  if (es == Acad::eOk) piece = ps[i];
  return es;
}

Acad::ErrorStatus AcDbCurve::getStartParam(double& p) const {
  if (pieceCount() == 0) return Acad::eDegenerateGeometry;
  p = pieceToParam(0, 0);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndParam(double& p) const {
  const int n = pieceCount();
  if (n == 0) return Acad::eDegenerateGeometry;
  p = pieceToParam(n - 1, 1);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& p) const {
  double sp;
  Acad::ErrorStatus es = getStartParam(sp);
  return es != Acad::eOk ? es : getPointAtParam(sp, p);
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& p) const {
  double ep;
  Acad::ErrorStatus es = getEndParam(ep);
  return es != Acad::eOk ? es : getPointAtParam(ep, p);
}

Acad::ErrorStatus AcDbCurve::getPointAtParam(double param, AcGePoint3d& p) const {
  Piece pc;
  double t;
  Acad::ErrorStatus es = getPieceAt(param, pc, t);
  if (es == Acad::eOk) p = pc.pointAt(t);
  return es;
}

Acad::ErrorStatus AcDbCurve::getDistAtParam(double param, double& dist) const {
  // The pieces made once: the lengths of those before the one the parameter is on, and that
  // one's up to the parameter.
  std::vector<Piece> ps;
  int i = 0;
  double t = 0;
  const Acad::ErrorStatus es = locatePiece(param, ps, i, t);
  if (es != Acad::eOk) return es;
  dist = 0;
  // With lengths 2 and 5 and the parameter on piece 1 at t 0.4, the distance is 2 + 5·0.4 = 4.
  for (int k = 0; k < i; ++k) dist += ps[k].length();
  dist += ps[i].length() * t;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getParamAtDist(double dist, double& param) const {
  std::vector<Piece> ps;
  pieces(ps);
  if (ps.empty()) return Acad::eDegenerateGeometry;
  double total = 0;
  for (auto& p : ps) total += p.length();
  // Distances a little beyond 0 or the total length are accepted for rounding; anything further is
  // invalid input.
  if (dist < -1e-9 || dist > total + 1e-9 * std::max(1.0, total)) return Acad::eInvalidInput;
  double acc = 0;
  for (int i = 0; i < (int)ps.size(); ++i) {
    double l = ps[i].length();
    // The last piece takes any distance left by rounding. With lengths 2 and 5, distance 4 fails
    // on piece 0, then piece 1 gives t = (4 − 2)/5 = 0.4.
    if (dist <= acc + l || i + 1 == (int)ps.size()) {
      // A zero-length piece has no interior, so its start is used.
      param = pieceToParam(i, l > 0 ? std::clamp((dist - acc) / l, 0.0, 1.0) : 0.0);
      return Acad::eOk;
    }
    acc += l;
  }
  return Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbCurve::getPointAtDist(double dist, AcGePoint3d& p) const {
  double param;
  Acad::ErrorStatus es = getParamAtDist(dist, param);
  return es != Acad::eOk ? es : getPointAtParam(param, p);
}

Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d& p, double& param) const {
  std::vector<Piece> ps;
  pieces(ps);
  if (ps.empty()) return Acad::eDegenerateGeometry;
  // At least 1e-8, or 100 times the global point-equality tolerance if that is larger.
  double tol = std::max(1e-8, AcGeContext::gTol.equalPoint() * 100);
  for (int i = 0; i < (int)ps.size(); ++i) {
    double t = ps[i].closestT(p);
    // The first piece within tolerance wins, so a point on a shared vertex gets the earlier
    // piece's parameter.
    if (ps[i].pointAt(t).distanceTo(p) <= tol) {
      param = pieceToParam(i, t);
      return Acad::eOk;
    }
  }
  return Acad::ePointNotOnEntity;
}

Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& p, double& dist) const {
  double param;
  Acad::ErrorStatus es = getParamAtPoint(p, param);
  return es != Acad::eOk ? es : getDistAtParam(param, dist);
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(double param, AcGeVector3d& d) const {
  Piece pc;
  double t;
  Acad::ErrorStatus es = getPieceAt(param, pc, t);
  if (es == Acad::eOk) d = pc.derivAt(t);
  return es;
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(const AcGePoint3d& p, AcGeVector3d& d) const {
  double param;
  Acad::ErrorStatus es = getParamAtPoint(p, param);
  return es != Acad::eOk ? es : getFirstDeriv(param, d);
}

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest, bool extend) const {
  std::vector<CadCurveIntersector::Shape> shapes;
  // When the intersection helper can describe this curve, its answer is used and the piece walk
  // below is skipped.
  if (CadCurveIntersector::shapesOf(this, shapes)) {
    if (!CadCurveIntersector::closestPoint(shapes, extend, given, closest)) return Acad::eDegenerateGeometry;
    return Acad::eOk;
  }
  std::vector<Piece> ps;
  pieces(ps);
  if (ps.empty()) return Acad::eDegenerateGeometry;
  double best = 1e300;
  for (auto& pc : ps) {
    AcGePoint3d q;
    // Extension only applies to a curve made of a single line, which is projected onto its
    // infinite line; with several pieces, extend has no effect.
    if (extend && !pc.arc && ps.size() == 1) {
      AcGeVector3d d = pc.end - pc.start;
      double l2 = d.lengthSqrd();
      q = l2 > 0 ? pc.start + d * ((given - pc.start).dotProduct(d) / l2) : pc.start;
    } else {
      q = pc.pointAt(pc.closestT(given));
    }
    double dd = q.distanceTo(given);
    if (dd < best) {
      best = dd;
      closest = q;
    }
  }
  return Acad::eOk;
}

// The generic curve cannot split itself; subclasses that can override this.
Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGeDoubleArray&, AcDbVoidPtrArray&) const {
  return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const {
  AcGeDoubleArray params;
  for (const auto& p : points) {
    double param;
    Acad::ErrorStatus es = getParamAtPoint(p, param);
    // Every point must lie on the curve; the first that does not aborts with its error and nothing
    // is split.
    if (es != Acad::eOk) return es;
    params.append(param);
  }
  return getSplitCurves(params, curveSegments);
}

// Without its own drawing, a curve is shown as its extents box.
Adesk::Boolean AcDbCurve::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawExtentsBox(this, wd);
  return true;
}

void AcDbCurve::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                    CadSelectionShape& out) const {
  std::vector<Piece> ps;
  pieces(ps);
  // A curve with no pieces is outlined by its extents instead.
  if (ps.empty()) return outline.addExtents(this, m, out);
  outline.addPieces(m, ps, out);
}
