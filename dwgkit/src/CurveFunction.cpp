/*
 * Curve helpers for drawing curves: the mid parameter, point, distance and derivative, which end
 * lies nearer a point, conversions between drawing curves and geometric curves, and polyline
 * reversal in place. Each conversion allocates the new curve with new and hands it to the caller.
 * Geometric-to-drawing conversion switches on the curve type and calls small builders, each of
 * which deletes its half-built entity on failure and leaves the output untouched. Any type that
 * has no conversion returns eNotImplementedYet.
 */
#include "CurveFunction.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "MathUtils.h"
#include "cad/AcDb3dPolyline.h"
#include "cad/AcDbEllipse.h"
#include "cad/AcDbSpline.h"
#include "cad/AcEd.h"
#include "cad/AcGeCircArc3d.h"
#include "cad/AcGeCompositeCurve3d.h"
#include "cad/AcGeEllipArc3d.h"
#include "cad/AcGeLine3d.h"
#include "cad/AcGeLineSeg3d.h"
#include "cad/AcGeNurbCurve3d.h"
#include "cad/AcGePolyline3d.h"

namespace {
const ACHAR kSource[] = L"CurveFunction.cpp";
const Acad::ErrorStatus kNotConverted = Acad::eNotImplementedYet;

// Prints "!file@line: status" on the command line.
void diagnose(int line, Acad::ErrorStatus es) {
  ACHAR buf[256] = {0};
  std::swprintf(buf, 255, L"!%ls@%d: %ls", kSource, line, acadErrorStatusText(es));
  acutPrintf(L"%s", buf);
}

// The middle parameter, or 0 when it cannot be had; ok says which.
double midParamOrZero(const AcDbCurve* curve, bool& ok) {
  double mid = 0;
  // A failed lookup has already printed its diagnostic inside GetMidParam.
  ok = CurveUtils::GetMidParam(curve, mid) == Acad::eOk;
  return ok ? mid : 0;
}

// The coordinate system whose X and Y axes are those of the plane, at its origin.
AcGeMatrix3d planeToWorld(const AcGePlane& plane) {
  AcGePoint3d u, o, v;
  plane.get(u, o, v);
  AcGeMatrix3d m;
  m.setCoordSystem(o, u - o, v - o, (u - o).crossProduct(v - o));
  return m;
}

// Builds a lightweight polyline with one vertex at each segment's start, carrying a bulge for
// circular segments, and adds the end point as a last vertex unless the composite is closed. The
// points are taken in the plane's 2D coordinates and then carried back to world by the plane's
// frame.
Acad::ErrorStatus compositeToPolyline(const AcGeCompositeCurve3d& c, AcDbCurve*& curve) {
  AcGePoint3d start, end;
  AcGePlane plane;
  // Composites that are unbounded, open-ended or not planar are left unconverted.
  if (!c.hasStartPoint(start) || !c.hasEndPoint(end) || !c.isPlanar(plane, AcGeContext::gTol)) return kNotConverted;
  AcGeLine3d line;
  if (c.isLinear(line)) {
    // A straight composite: a plane that holds the line.
    AcGePlane across;
    line.getPerpPlane(start, across);
    AcGePoint3d u, o, v;
    across.get(u, o, v);
    // The new normal v − o lies across the line, so the line's direction lies in the replacement
    // plane.
    plane.set(o, v - o);
  }
  auto* pl = new AcDbPolyline();
  AcGeVoidPointerArray segments;
  c.getCurveList(segments);
  for (int i = 0; i < segments.length(); ++i) {
    auto* seg = static_cast<const AcGeCurve3d*>(segments[i]);
    AcGePoint3d s;
    seg->hasStartPoint(s);
    double bulge = 0;
    if (seg->isKindOf(AcGe::kCircArc3d)) {
      auto* arc = static_cast<const AcGeCircArc3d*>(seg);
      // The bulge is the tangent of a quarter of the sweep: a half circle, with sweep π, gives
      // tan(π/4) = 1.
      bulge = std::tan((arc->endAng() - arc->startAng()) / 4);
      // An arc whose normal differs from the plane's runs the other way as seen in the plane, so
      // its bulge changes sign.
      if (!arc->normal().isEqualTo(plane.normal())) bulge = -bulge;
    }
    // Index i always equals the number of vertices added so far, so each call appends.
    pl->addVertexAt(i, s.convert2d(plane), bulge, -1, -1);
  }
  // A closed composite returns to its start, so setClosed supplies the closing segment and no
  // repeated vertex is added.
  if (c.isClosed(AcGeContext::gTol))
    pl->setClosed(true);
  else
    pl->addVertexAt(pl->numVerts(), end.convert2d(plane), 0, -1, -1);
  pl->transformBy(planeToWorld(plane));
  curve = pl;
  return Acad::eOk;
}

// The geometric arc's angles run like the drawing ellipse's parameters (the point at a is
// centre + major cos a + minor sin a), so they are set as parameters: taken as the drawing's
// angles, measured from the major axis, the ends of a flattened arc would move.
Acad::ErrorStatus ellipseOf(const AcGeEllipArc3d& arc, AcDbCurve*& curve) {
  AcGeVector3d major = arc.majorAxis() * arc.majorRadius();
  double ratio = arc.majorRadius() > 0 ? arc.minorRadius() / arc.majorRadius() : 0;
  double start = arc.startAng(), end = arc.endAng();
  // Example: major radius 2 and minor radius 4 give ratio 2, which becomes 0.5 with the minor axis
  // as the new major; shifting both ends by −π/2 keeps each end at the same point.
  if (ratio > 1) {
    // The minor axis is the longer one: it becomes the major axis, a quarter turn on.
    major = arc.minorAxis() * arc.minorRadius();
    ratio = 1 / ratio;
    start -= M_PI / 2;
    end -= M_PI / 2;
  }
  auto* ellipse = new AcDbEllipse();
  Acad::ErrorStatus es = ellipse->set(arc.center(), arc.normal(), major, ratio);
  if (es == Acad::eOk) es = ellipse->setStartParam(start);
  if (es == Acad::eOk) es = ellipse->setEndParam(end);
  // On any failure the partly set ellipse is deleted and curve keeps its old value.
  if (es != Acad::eOk) {
    delete ellipse;
    return es;
  }
  curve = ellipse;
  return Acad::eOk;
}

// Copies the control points into a simple 3D polyline, which is closed when the geometric polyline
// is closed within the global tolerance.
AcDbCurve* polyline3dOf(const AcGePolyline3d& poly) {
  AcGePoint3dArray points;
  for (int i = 0; i < poly.numControlPoints(); ++i) points.append(poly.controlPointAt(i));
  return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, poly.isClosed(AcGeContext::gTol));
}

// With fit data the spline is rebuilt from its fit points and end tangents; without it, the
// degree, control points, knots and weights are copied as they are.
Acad::ErrorStatus splineOf(const AcGeNurbCurve3d& nurbs, AcDbCurve*& curve) {
  auto* spline = new AcDbSpline();
  Acad::ErrorStatus es;
  if (nurbs.hasFitData()) {
    AcGePoint3dArray fitPoints;
    AcGeTol fitTol;
    bool tangents = false;
    AcGeVector3d startTangent, endTangent;
    nurbs.getFitData(fitPoints, fitTol, tangents, startTangent, endTangent);
    // The degree is the order minus one: a cubic, order 4, gives degree 3.
    es = spline->setFitData(fitPoints, nurbs.order() - 1, fitTol.equalPoint(), startTangent, endTangent);
  } else {
    int degree = 0;
    bool rational = false, periodic = false;
    AcGeKnotVector knotVector(0, nullptr, 1e-9);
    AcGePoint3dArray controlPoints;
    AcGeDoubleArray weights;
    nurbs.getDefinitionData(degree, rational, periodic, knotVector, controlPoints, weights);
    AcGeDoubleArray knots;
    // setNurbsData takes a plain array, so the knots are copied one by one.
    for (int i = 0; i < knotVector.length(); ++i) knots.append(knotVector[i]);
    es = spline->setNurbsData(degree, rational, nurbs.isClosed(AcGeContext::gTol), periodic, controlPoints, knots,
                              weights, 0.0, nurbs.knots().tolerance());
  }
  if (es != Acad::eOk) {
    delete spline;
    return es;
  }
  curve = spline;
  return Acad::eOk;
}
}  // namespace

namespace CurveUtils {

Acad::ErrorStatus GetMidParam(const AcDbCurve* curve, double& mid) {
  if (!curve) return Acad::eNotApplicable;
  double start = 0, end = 0;
  Acad::ErrorStatus es = curve->getStartParam(start);
  if (es != Acad::eOk) {
    diagnose(__LINE__, es);
    return es;
  }
  es = curve->getEndParam(end);
  if (es != Acad::eOk) {
    diagnose(__LINE__, es);
    return es;
  }
  // This is the middle by parameter, not by length: a range from 0 to 4 gives 2.
  mid = (start + end) * 0.5;
  return Acad::eOk;
}

Acad::ErrorStatus GetDistAtEndPoint(const AcDbCurve* curve, double& length) {
  if (!curve) return Acad::eNotApplicable;
  double end = 0;
  Acad::ErrorStatus es = curve->getEndParam(end);
  if (es != Acad::eOk) return es;
  // The length from the curve's start to its end parameter.
  return curve->getDistAtParam(end, length);
}

Acad::ErrorStatus GetDistAtMidPoint(const AcDbCurve* curve, double& distance) {
  if (!curve) return Acad::eNotApplicable;
  bool ok;
  // ok is ignored: when there is no mid parameter, the distance is taken at parameter 0.
  return curve->getDistAtParam(midParamOrZero(curve, ok), distance);
}

Acad::ErrorStatus GetMidPoint(const AcDbCurve* curve, AcGePoint3d& point) {
  if (!curve) return Acad::eNotApplicable;
  bool ok;
  double mid = midParamOrZero(curve, ok);
  // Without a mid parameter the start point is returned.
  if (!ok) return curve->getStartPoint(point);
  return curve->getPointAtParam(mid, point);
}

Acad::ErrorStatus GetFirstDerivAtMidPoint(const AcDbCurve* curve, AcGeVector3d& derivative) {
  if (!curve) return Acad::eNotApplicable;
  bool ok;
  // As in GetDistAtMidPoint, parameter 0 is used when the mid parameter fails.
  return curve->getFirstDeriv(midParamOrZero(curve, ok), derivative);
}

Acad::ErrorStatus ClosestPointToStartPt(const AcDbCurve* curve, const AcGePoint3d& point, bool& nearerStart) {
  if (!curve) return Acad::eNotApplicable;
  AcGePoint3d start, end;
  curve->getStartPoint(start);
  curve->getEndPoint(end);
  // A point equally far from both ends gives false.
  nearerStart = point.distanceTo(start) < point.distanceTo(end);
  return Acad::eOk;
}

// Converts to a temporary drawing curve only to reuse the drawing-curve midpoint, then deletes it;
// a conversion failure is passed back.
Acad::ErrorStatus GetMidPoint(const AcGeCurve3d* curve, AcGePoint3d& point) {
  if (!curve) return Acad::eNotApplicable;
  AcDbCurve* db = nullptr;
  Acad::ErrorStatus es = AcGeCurveToAcDbCurve(curve, db);
  if (es != Acad::eOk) return es;
  es = GetMidPoint(db, point);
  delete db;
  return es;
}

// Inserts vertices 0 and 1, the start with the arc's bulge and the end with none, in the arc
// plane's 2D coordinates, then maps them back to world; given an empty polyline, these are its
// only vertices.
Acad::ErrorStatus AcDbArcToAcDbPolyline(const AcDbArc* arc, AcDbPolyline& polyline) {
  if (!arc) return Acad::eInvalidInput;
  AcGePoint3d start, end;
  arc->getStartPoint(start);
  arc->getEndPoint(end);
  AcGePlane plane;
  AcDb::Planarity kind;
  Acad::ErrorStatus es = arc->getPlane(plane, kind);
  if (es != Acad::eOk) return es;
  double sweep = arc->endAngle() - arc->startAngle();
  // A sweep across zero is brought into 0..2π: start 3π/2 and end π/2 give −π, then π, so the
  // bulge is tan(π/4) = 1.
  if (sweep < 0) sweep += 2 * M_PI;
  double bulge = std::tan(sweep / 4);
  if (!arc->normal().isEqualTo(plane.normal())) bulge = -bulge;
  polyline.addVertexAt(0, start.convert2d(plane), bulge, -1, -1);
  polyline.addVertexAt(1, end.convert2d(plane), 0, -1, -1);
  if (arc->isClosed()) polyline.setClosed(true);
  return polyline.transformBy(planeToWorld(plane));
}

// Allocates a geometric curve, owned by the caller, for lines, arcs, circles, ellipses and
// lightweight polylines; splines, 3D and 2D polylines and any other entity return
// eNotImplementedYet.
Acad::ErrorStatus AcDbCurveToAcGeCurve(const AcDbEntity* entity, AcGeCurve3d*& curve) {
  if (!entity) return Acad::eNotApplicable;
  if (auto* line = AcDbLine::cast(entity)) {
    curve = new AcGeLineSeg3d(line->startPoint(), line->endPoint());
    return Acad::eOk;
  }
  if (auto* arc = AcDbArc::cast(entity)) {
    AcGePoint3d start, mid, end;
    arc->getStartPoint(start);
    GetMidPoint(arc, mid);
    arc->getEndPoint(end);
    // Passing through start, middle and end fixes the arc's plane and its direction from the
    // points themselves.
    curve = new AcGeCircArc3d(start, mid, end);
    return Acad::eOk;
  }
  if (auto* circle = AcDbCircle::cast(entity)) {
    curve = new AcGeCircArc3d(circle->center(), circle->normal(), circle->radius());
    return Acad::eOk;
  }
  if (auto* ellipse = AcDbEllipse::cast(entity)) {
    // The geometric arc's angles are the ellipse's parameters (see ellipseOf).
    AcGeVector3d major = ellipse->majorAxis(), minor = ellipse->minorAxis();
    double start = 0, end = 0;
    ellipse->getStartParam(start);
    ellipse->getEndParam(end);
    curve = new AcGeEllipArc3d(ellipse->center(), major, minor, major.length(), minor.length(), start, end);
    return Acad::eOk;
  }
  if (AcDbSpline::cast(entity) || AcDb3dPolyline::cast(entity) || AcDb2dPolyline::cast(entity)) return kNotConverted;
  if (auto* pl = AcDbPolyline::cast(entity)) {
    AcGeVoidPointerArray segments;
    // Only line and arc segments are kept; segments of other kinds are skipped. The heap segments
    // go into the composite's list.
    for (unsigned int i = 0; i < pl->numVerts(); ++i) {
      AcDbPolyline::SegType kind = pl->segType(i);
      if (kind == AcDbPolyline::kLine) {
        auto* seg = new AcGeLineSeg3d();
        pl->getLineSegAt(i, *seg);
        segments.append(seg);
      } else if (kind == AcDbPolyline::kArc) {
        auto* seg = new AcGeCircArc3d();
        pl->getArcSegAt(i, *seg);
        segments.append(seg);
      }
    }
    curve = new AcGeCompositeCurve3d(segments);
    return Acad::eOk;
  }
  return kNotConverted;
}

Acad::ErrorStatus AcGeCurveToAcDbCurve(const AcGeCurve3d* geCurve, AcDbCurve*& curve) {
  if (!geCurve) return Acad::eNotApplicable;
  switch (geCurve->type()) {
    case AcGe::kCircArc3d: {
      auto* arc = static_cast<const AcGeCircArc3d*>(geCurve);
      // A closed circular arc becomes a circle.
      if (arc->isClosed(AcGeContext::gTol)) {
        curve = new AcDbCircle(arc->center(), arc->normal(), arc->radius());
        return Acad::eOk;
      }
      // The drawing's arc measures its angles from the first axis of its plane.
      double a = arc->refVec().angleOnPlane(AcGePlane(arc->center(), arc->normal()));
      // Example: if the reference vector lies at π/2 in the plane's frame, a geometric arc from 0
      // to π/2 becomes a drawing arc from π/2 to π.
      curve = new AcDbArc(arc->center(), arc->normal(), arc->radius(), arc->startAng() + a, arc->endAng() + a);
      return Acad::eOk;
    }
    case AcGe::kEllipArc3d:
      return ellipseOf(*static_cast<const AcGeEllipArc3d*>(geCurve), curve);
    case AcGe::kLineSeg3d: {
      auto* seg = static_cast<const AcGeLineSeg3d*>(geCurve);
      curve = new AcDbLine(seg->startPoint(), seg->endPoint());
      return Acad::eOk;
    }
    case AcGe::kPolyline3d:
      // This conversion has no failing path.
      curve = polyline3dOf(*static_cast<const AcGePolyline3d*>(geCurve));
      return Acad::eOk;
    case AcGe::kNurbCurve3d:
      return splineOf(*static_cast<const AcGeNurbCurve3d*>(geCurve), curve);
    case AcGe::kCompositeCrv3d:
      return compositeToPolyline(*static_cast<const AcGeCompositeCurve3d*>(geCurve), curve);
    default:
      return kNotConverted;
  }
}

// Reverses the vertex order in place while keeping each segment's shape: each bulge is negated and
// start and end widths are swapped as the segment runs backwards. All vertices are read before any
// is written, and a polyline open for read is upgraded to write first.
Acad::ErrorStatus ReversePolyline(AcDbPolyline* polyline) {
  if (!polyline) return Acad::eNotApplicable;
  struct Vertex {
    AcGePoint2d pt;
    double bulge = 0, startWidth = 0, endWidth = 0;
  };
  unsigned int n = polyline->numVerts();
  std::vector<Vertex> old(n);
  for (unsigned int i = 0; i < n; ++i) {
    polyline->getPointAt(i, old[i].pt);
    polyline->getBulgeAt(i, old[i].bulge);
    polyline->getWidthsAt(i, old[i].startWidth, old[i].endWidth);
  }
  // Vertex k of the reversed polyline is the old vertex n-1-k and starts the old segment
  // n-2-k, run backwards (the closing segment of a closed polyline comes back as its closing
  // segment).
  bool closed = polyline->isClosed();
  std::vector<Vertex> rev(n);
  for (unsigned int k = 0; k < n; ++k) {
    rev[k].pt = old[n - 1 - k].pt;
    if (k + 1 < n || closed) {
      // Example with n = 4: k = 0 takes old segment (6 − 0) % 4 = 2, from vertex 2 to 3, and k = 2
      // takes segment 0. If the polyline is closed, k = 3 takes segment 3, the old closing segment
      // from vertex 3 back to 0.
      const Vertex& seg = old[(2 * n - 2 - k) % n];
      rev[k].bulge = -seg.bulge;
      rev[k].startWidth = seg.endWidth;
      rev[k].endWidth = seg.startWidth;
    } else {
      // The last vertex of an open polyline starts no segment; it is old vertex 0 and keeps that
      // vertex's widths.
      rev[k].startWidth = old[0].startWidth;
      rev[k].endWidth = old[0].endWidth;
    }
  }
  if (!polyline->isWriteEnabled()) {
    Acad::ErrorStatus es = polyline->upgradeOpen();
    if (es != Acad::eOk) return es;
  }
  double constant = 0;
  // Under a constant width the per-vertex widths are not written, so the constant width stays.
  bool constantWidth = polyline->getConstantWidth(constant) == Acad::eOk;
  for (unsigned int k = 0; k < n; ++k) {
    polyline->setPointAt(k, rev[k].pt);
    polyline->setBulgeAt(k, rev[k].bulge);
    if (!constantWidth) polyline->setWidthsAt(k, rev[k].startWidth, rev[k].endWidth);
  }
  return Acad::eOk;
}

}  // namespace CurveUtils
