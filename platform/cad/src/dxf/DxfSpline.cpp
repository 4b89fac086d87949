/*
 * Maps a SPLINE record to an AcDbSpline and back. read gathers flags, degree, knots, weights,
 * control points and fit points from the own tags, then sets the NURBS data, falling back to bare
 * control points when that is refused. It sets fit data only when at least two fit points came.
 * write takes the NURBS data and emits the header values, then the knots, weights, control points
 * and fit points, in that order.
 */
#include "DxfSpline.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kKnot = 40, kWeight = 41, kKnotTol = 42, kControlTol = 43, kFitTol = 44 };
enum : int { kFitPoint = 11, kStartTangent = 12, kEndTangent = 13 };
enum : int { kDegree = 71, kKnotCount = 72, kControlCount = 73, kFitCount = 74 };
enum : int { kClosed = 1, kPeriodic = 2, kRational = 4, kPlanar = 8 };

// The points of a repeated x code, each with the y and z that follow it.
AcGePoint3dArray points(const DxfRecord& r, int code) {
  AcGePoint3dArray pts;
  for (const auto& t : r.tags()) {
    if (t.code == code) pts.append(AcGePoint3d(r.realOf(t), 0, 0));
    // A y or z that comes before the first x is dropped.
    if (t.code == code + kY && pts.length()) pts[pts.length() - 1].y = r.realOf(t);
    if (t.code == code + kZ && pts.length()) pts[pts.length() - 1].z = r.realOf(t);
  }
  return pts;
}
}  // namespace

AcDbEntity* DxfSpline::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* s = new AcDbSpline();
  long long flags = r.integer(kFlags);
  // The degree is 3 when the record gives none.
  int degree = (int)r.integer(kDegree, 3);
  AcGeDoubleArray knots, weights;
  for (const auto& t : r.tags()) {
    if (t.code == kKnot) knots.append(r.realOf(t));
    if (t.code == kWeight) weights.append(r.realOf(t));
  }
  AcGePoint3dArray ctrl = points(r, kPoint), fit = points(r, kFitPoint);
  // Weights count only when the rational bit is set and there is one weight for each control
  // point: 5 control points with 4 weights read as non-rational.
  bool rational = (flags & kRational) != 0 && weights.length() == ctrl.length();
  // A damaged record keeps what fits together: control data, fit data, or neither.
  if (s->setNurbsData(degree, rational, flags & kClosed, flags & kPeriodic, ctrl, knots, weights, r.real(kControlTol),
                      r.real(kKnotTol)) != Acad::eOk)
    s->setNurbsData(degree, false, flags & kClosed, flags & kPeriodic, ctrl, AcGeDoubleArray(), AcGeDoubleArray());
  // Fewer than two fit points leave the fit data unset; absent tangents read as zero vectors.
  if (fit.length() >= 2) {
    AcGePoint3d st = r.point(kStartTangent), et = r.point(kEndTangent);
    s->setFitData(fit, degree, r.real(kFitTol), AcGeVector3d(st.x, st.y, st.z), AcGeVector3d(et.x, et.y, et.z));
  }
  s->setPlanar((flags & kPlanar) != 0);
  s->setNormal(r.normal());
  return s;
}

void DxfSpline::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* s = static_cast<const AcDbSpline*>(e);
  DxfTagWriter& w = out.tags();
  int degree = 3;
  bool rational = false, closed = false, periodic = false;
  AcGePoint3dArray ctrl, fit;
  AcGeDoubleArray knots, weights;
  double ctrlTol = 0, knotTol = 0;
  s->getNurbsData(degree, rational, closed, periodic, ctrl, knots, weights, ctrlTol, knotTol);
  out.entityStart("SPLINE", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbSpline");
  // The normal is written only for a planar spline, though read takes it in either case.
  if (s->isPlanar()) w.vec(kNormal, s->normal());
  // Example: a closed, rational, planar spline gives 1|4|8 = 13.
  w.integer(kFlags, (closed ? kClosed : 0) | (periodic ? kPeriodic : 0) | (rational ? kRational : 0) |
                        (s->isPlanar() ? kPlanar : 0));
  w.integer(kDegree, degree);
  w.integer(kKnotCount, knots.length());
  w.integer(kControlCount, ctrl.length());
  // The fit count goes out even when the spline has no fit data.
  w.integer(kFitCount, s->numFitPoints());
  w.real(kKnotTol, knotTol);
  w.real(kControlTol, ctrlTol);
  if (s->hasFitData()) {
    w.real(kFitTol, s->fitTolerance());
    // Zero-length tangents are left out, and read gives them back as zero vectors.
    if (!s->startFitTangent().isZeroLength()) w.vec(kStartTangent, s->startFitTangent());
    if (!s->endFitTangent().isZeroLength()) w.vec(kEndTangent, s->endFitTangent());
  }
  for (int i = 0; i < knots.length(); ++i) w.real(kKnot, knots[i]);
  // Weights go out only for a rational spline.
  if (rational)
    for (int i = 0; i < weights.length(); ++i) w.real(kWeight, weights[i]);
  for (int i = 0; i < ctrl.length(); ++i) w.point(kPoint, ctrl[i]);
  for (int i = 0; i < s->numFitPoints(); ++i) {
    AcGePoint3d p;
    s->getFitPointAt(i, p);
    w.point(kFitPoint, p);
  }
}

bool DxfSpline::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled(
      {kFlags, kKnot, kWeight, kKnotTol, kControlTol, kFitTol, kDegree, kKnotCount, kControlCount, kFitCount},
      {kPoint, kFitPoint, kStartTangent, kEndTangent, kNormal});
  return kModelled.has(t.code);
}
