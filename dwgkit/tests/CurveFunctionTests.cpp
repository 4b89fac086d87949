/*
 * Exercises the CurveUtils helpers on drawing curves and geometric curves. The tests cover
 * lengths, middle points and directions, arc to polyline conversion, conversion between drawing
 * and geometric curves in both directions, and polyline reversal, including on objects opened for
 * read. Each test builds small curves whose answers can be worked by hand, calls one helper, and
 * compares the result within a tolerance, often by sampling both curves along their length. Every
 * converted object is handed to the caller, so it is wrapped in a unique_ptr at once. A refusal is
 * checked through its status and through a sentinel pointer that must come back unchanged.
 */
#include "CurveFunction.h"

#include <cmath>
#include <memory>

#include "DwgkitFixture.h"
#include "cad/AcDb3dPolyline.h"
#include "cad/AcDbEllipse.h"
#include "cad/AcDbSpline.h"
#include "cad/AcGeCircArc3d.h"
#include "cad/AcGeCompositeCurve3d.h"
#include "cad/AcGeEllipArc3d.h"
#include "cad/AcGeLine3d.h"
#include "cad/AcGeLineSeg3d.h"
#include "cad/AcGeNurbCurve3d.h"
#include "cad/AcGePolyline3d.h"

using namespace CurveUtils;

namespace {
const AcGeVector3d vZ = AcGeVector3d::kZAxis;

// Compares each coordinate on its own within tol, not the distance between the points, so the
// allowed error is a box around want.
void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// One lightweight polyline vertex: its 2D position and the bulge of the segment that starts at it.
struct Vertex {
  double x, y, bulge;
};
// Returns a new heap polyline that the caller owns; vertices are appended in order through the
// running index, and the closed flag is set once all of them are in.
AcDbPolyline* polyline(std::initializer_list<Vertex> vs, bool closed = false) {
  auto* pl = new AcDbPolyline();
  unsigned int i = 0;
  for (const Vertex& v : vs) pl->addVertexAt(i++, AcGePoint2d(v.x, v.y), v.bulge);
  pl->setClosed(closed);
  return pl;
}
// Reads every vertex back in index order as position plus bulge; the statuses of the two reads are
// not checked.
std::vector<Vertex> verticesOf(const AcDbPolyline& pl) {
  std::vector<Vertex> out;
  for (unsigned int i = 0; i < pl.numVerts(); ++i) {
    AcGePoint2d p;
    double b;
    pl.getPointAt(i, p);
    pl.getBulgeAt(i, b);
    out.push_back({p.x, p.y, b});
  }
  return out;
}
void expectVertices(const AcDbPolyline& pl, const std::vector<Vertex>& want) {
  std::vector<Vertex> got = verticesOf(pl);
  // Asserting the count first keeps the loop from indexing past the shorter vector.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "vertex " << i);
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9);
    EXPECT_NEAR(got[i].bulge, want[i].bulge, 1e-9);
  }
}
// The same path: equal lengths and the same points at every tenth of the way.
void expectSamePath(const AcDbCurve& a, const AcDbCurve& b) {
  // Both lengths must match before sampling, so la*k/10 and lb*k/10 name the same fraction of each
  // path; the loop takes 11 samples, ends included.
  double la = 0, lb = 0;
  ASSERT_EQ(GetDistAtEndPoint(&a, la), Acad::eOk);
  ASSERT_EQ(GetDistAtEndPoint(&b, lb), Acad::eOk);
  ASSERT_NEAR(la, lb, 1e-9);
  for (int k = 0; k <= 10; ++k) {
    AcGePoint3d pa, pb;
    ASSERT_EQ(a.getPointAtDist(la * k / 10, pa), Acad::eOk);
    ASSERT_EQ(b.getPointAtDist(lb * k / 10, pb), Acad::eOk);
    expectPoint(pa, pb);
  }
}

// A straight curve whose parameters run from -1 to 1.
struct SymmetricLine : AcDbLine {
  using AcDbLine::AcDbLine;
  Acad::ErrorStatus getStartParam(double& p) const override {
    p = -1;
    return Acad::eOk;
  }
  Acad::ErrorStatus getEndParam(double& p) const override {
    p = 1;
    return Acad::eOk;
  }
  // Maps the parameter range onto the segment: -1 gives the start, 1 the end, and 0 gives start +
  // (end-start)*0.5.
  Acad::ErrorStatus getPointAtParam(double p, AcGePoint3d& out) const override {
    out = startPoint() + (endPoint() - startPoint()) * ((p + 1) / 2);
    return Acad::eOk;
  }
};
}  // namespace

// Tests that need a drawing database or captured output use this fixture.
class CurveFunctionTest : public DwgkitTest {};

// Middle here means the middle parameter, not half the length: the polyline has parameters 0 to 2,
// so its middle is parameter 1, vertex (6,0,0), at distance 6 of 10.
TEST_F(CurveFunctionTest, LengthsMidpointsAndDirections) {
  // Each case holds hand-worked answers: the line from (1,1) to (4,5) is 5 long, its middle is 2.5
  // along at (2.5,3,0), and its direction is (3,4)/5 = (0.6,0.8,0).
  struct Case {
    const char* name;
    std::shared_ptr<AcDbCurve> curve;
    double length, midDist;
    AcGePoint3d mid;
    AcGeVector3d midDirection;
  } cases[] = {
      {"line", std::make_shared<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), 10, 5, {5, 0, 0}, {1, 0, 0}},
      {"short line",
       std::make_shared<AcDbLine>(AcGePoint3d(1, 1, 0), AcGePoint3d(4, 5, 0)),
       5,
       2.5,
       {2.5, 3, 0},
       {0.6, 0.8, 0}},
      {"arc through 0",
       std::make_shared<AcDbArc>(AcGePoint3d(0, 0, 0), 2, 3 * M_PI / 2, M_PI / 2),
       M_PI * 2,
       M_PI,
       {2, 0, 0},
       {0, 1, 0}},
      {"circle", std::make_shared<AcDbCircle>(AcGePoint3d(0, 0, 0), vZ, 1), 2 * M_PI, M_PI, {-1, 0, 0}, {0, -1, 0}},
      {"polyline",
       std::shared_ptr<AcDbCurve>(polyline({{0, 0, 0}, {6, 0, 0}, {6, 4, 0}})),
       10,
       6,
       {6, 0, 0},
       {0, 1, 0}},
  };
  // The arc of radius 2 runs from 3π/2 to π/2 through angle 0, sweeping π, so it is 2π long and
  // its middle angle 0 lies at (2,0,0), heading +Y. The unit circle's middle parameter π lies at
  // (-1,0,0), heading -Y.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double length = -1, dist = -1;
    ASSERT_EQ(GetDistAtEndPoint(c.curve.get(), length), Acad::eOk);
    EXPECT_NEAR(length, c.length, 1e-9);
    AcGePoint3d mid;
    ASSERT_EQ(GetMidPoint(c.curve.get(), mid), Acad::eOk);
    expectPoint(mid, c.mid);
    ASSERT_EQ(GetDistAtMidPoint(c.curve.get(), dist), Acad::eOk);
    EXPECT_NEAR(dist, c.midDist, 1e-9);
    AcGeVector3d d;
    ASSERT_EQ(GetFirstDerivAtMidPoint(c.curve.get(), d), Acad::eOk);
    // The derivative's length depends on how the curve is parameterized (the radius 2 arc's
    // derivative is 2 long), so only its normalized direction is compared.
    EXPECT_TRUE(d.normal().isEqualTo(c.midDirection, AcGeTol())) << d.x << "," << d.y;
  }
  // A middle parameter of 0 is the middle all the same.
  SymmetricLine symmetric(AcGePoint3d(0, 0, 0), AcGePoint3d(8, 0, 0));
  AcGePoint3d mid;
  // The parameters run from -1 to 1, so the middle parameter is 0, and the point is 0 + 8*(0+1)/2
  // = 4 along, at (4,0,0).
  ASSERT_EQ(GetMidPoint(&symmetric, mid), Acad::eOk);
  expectPoint(mid, AcGePoint3d(4, 0, 0));

  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  bool nearer = false;
  // (4,9) projects onto the line at x = 4, which is 4 from the start and 6 from the end, so it
  // counts as nearer the start.
  ASSERT_EQ(ClosestPointToStartPt(&line, AcGePoint3d(4, 9, 0), nearer), Acad::eOk);
  EXPECT_TRUE(nearer);
  // (5,-3) projects to x = 5, equally far from both ends; a tie is reported as not nearer.
  ASSERT_EQ(ClosestPointToStartPt(&line, AcGePoint3d(5, -3, 0), nearer), Acad::eOk);
  EXPECT_FALSE(nearer) << "halfway is not nearer";
}

// A null curve yields eNotApplicable from every helper except the arc to polyline conversion,
// which yields eInvalidInput.
TEST_F(CurveFunctionTest, NullCurvesAndCurvesWithoutParameters) {
  // The outputs start at values no helper should produce here, so the later checks show they were
  // left unwritten.
  double d = 7;
  AcGePoint3d p(1, 2, 3);
  AcGeVector3d v;
  bool nearer = true;
  EXPECT_EQ(GetMidParam(nullptr, d), Acad::eNotApplicable);
  EXPECT_EQ(GetDistAtEndPoint(nullptr, d), Acad::eNotApplicable);
  EXPECT_EQ(GetDistAtMidPoint(nullptr, d), Acad::eNotApplicable);
  // The casts choose between the drawing curve and geometric curve overloads of GetMidPoint.
  EXPECT_EQ(GetMidPoint(static_cast<const AcDbCurve*>(nullptr), p), Acad::eNotApplicable);
  EXPECT_EQ(GetMidPoint(static_cast<const AcGeCurve3d*>(nullptr), p), Acad::eNotApplicable);
  EXPECT_EQ(GetFirstDerivAtMidPoint(nullptr, v), Acad::eNotApplicable);
  EXPECT_EQ(ClosestPointToStartPt(nullptr, p, nearer), Acad::eNotApplicable);
  EXPECT_EQ(ReversePolyline(nullptr), Acad::eNotApplicable);
  AcDbPolyline dummy;
  EXPECT_EQ(AcDbArcToAcDbPolyline(nullptr, dummy), Acad::eInvalidInput);
  EXPECT_EQ(dummy.numVerts(), 0u);
  EXPECT_EQ(d, 7);
  EXPECT_TRUE(out().empty()) << "a null curve is answered without a diagnostic";

  // A polyline without vertices has no parameters: a printed diagnostic, the value untouched.
  AcDbPolyline empty;
  // The empty polyline gives eDegenerateGeometry, leaves d at 7, and writes a diagnostic.
  EXPECT_EQ(GetMidParam(&empty, d), Acad::eDegenerateGeometry);
  EXPECT_EQ(d, 7);
  std::wstring text = out();
  // rfind with position 0 only matches at the very start, so this is a starts-with test.
  EXPECT_EQ(text.rfind(L"!CurveFunction.cpp@", 0), 0u) << text;
  EXPECT_TRUE(contains(text, acadErrorStatusText(Acad::eDegenerateGeometry))) << text;
  // The middle point and both distance helpers report the same status for the empty polyline.
  EXPECT_EQ(GetMidPoint(&empty, p), Acad::eDegenerateGeometry);
  EXPECT_EQ(GetDistAtMidPoint(&empty, d), Acad::eDegenerateGeometry);
  EXPECT_EQ(GetDistAtEndPoint(&empty, d), Acad::eDegenerateGeometry);
}

// An arc becomes an open polyline of two vertices: the start carries bulge tan(sweep/4), and the
// end carries 0.
TEST_F(CurveFunctionTest, ArcsBecomeTwoVertexPolylines) {
  struct Case {
    const char* name;
    AcDbArc arc;
    AcGePoint3d start, end;
    double bulge;
  } cases[] = {
      {"quarter", AcDbArc(AcGePoint3d(0, 0, 0), vZ, 10, 0, M_PI / 2), {10, 0, 0}, {0, 10, 0}, std::tan(M_PI / 8)},
      {"through angle 0", AcDbArc(AcGePoint3d(0, 0, 0), vZ, 10, 3 * M_PI / 2, M_PI / 2), {0, -10, 0}, {0, 10, 0}, 1},
      {"raised and moved",
       AcDbArc(AcGePoint3d(5, 5, 3), vZ, 2, M_PI, 3 * M_PI / 2),
       {3, 5, 3},
       {5, 3, 3},
       std::tan(M_PI / 8)},
      {"seen from below",
       AcDbArc(AcGePoint3d(0, 0, 0), -vZ, 10, 0, M_PI / 2),
       {-10, 0, 0},
       {0, 10, 0},
       std::tan(M_PI / 8)},
      {"upright", AcDbArc(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, 4, 0, M_PI), {1, 6, 3}, {1, -2, 3}, 1},
  };
  // A quarter sweep of π/2 gives tan(π/8) ≈ 0.414. Running from 3π/2 to π/2 sweeps π, giving
  // tan(π/4) = 1. The raised arc about (5,5,3) with radius 2 goes from angle π at (3,5,3) to 3π/2
  // at (5,3,3).
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbPolyline pl;
    ASSERT_EQ(AcDbArcToAcDbPolyline(&c.arc, pl), Acad::eOk);
    ASSERT_EQ(pl.numVerts(), 2u);
    AcGePoint3d s, e;
    // The points are compared as world points. For normal -Z the arc's plane X axis points along
    // -X, so angle 0 is at (-10,0,0) and π/2 is at (0,10,0). For normal +X the plane X axis is +Y,
    // so the upright arc runs from (1,6,3) to (1,-2,3).
    pl.getPointAt(0, s);
    pl.getPointAt(1, e);
    expectPoint(s, c.start);
    expectPoint(e, c.end);
    // The starting values differ from the expected ones, so each check relies on a value actually
    // read back.
    double b0 = 0, b1 = 1;
    pl.getBulgeAt(0, b0);
    pl.getBulgeAt(1, b1);
    EXPECT_NEAR(b0, c.bulge, 1e-12);
    EXPECT_EQ(b1, 0);
    EXPECT_FALSE(pl.isClosed());
    // The arc and the polyline must have equal lengths and agree at every tenth of the way.
    expectSamePath(pl, c.arc);
  }
}

// Drawing lines, arcs, circles and lightweight polylines become geometric curves; other entity
// kinds are refused.
TEST_F(CurveFunctionTest, DrawingCurvesToGeometricCurves) {
  AcGeCurve3d* curve = nullptr;
  AcDbLine line(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 6, 3));
  ASSERT_EQ(AcDbCurveToAcGeCurve(&line, curve), Acad::eOk);
  // The caller owns the returned curve; each later reset deletes the previous result before taking
  // the next one.
  std::unique_ptr<AcGeCurve3d> owned(curve);
  ASSERT_EQ(curve->type(), AcGe::kLineSeg3d);
  expectPoint(static_cast<AcGeLineSeg3d*>(curve)->endPoint(), AcGePoint3d(4, 6, 3));

  // The center is (2,0,1) and the radius 3, so angle π/2 starts at (2,3,1) and angle π ends at
  // (-1,0,1).
  AcDbArc arc(AcGePoint3d(2, 0, 1), vZ, 3, M_PI / 2, M_PI);
  ASSERT_EQ(AcDbCurveToAcGeCurve(&arc, curve), Acad::eOk);
  owned.reset(curve);
  ASSERT_EQ(curve->type(), AcGe::kCircArc3d);
  auto* ga = static_cast<AcGeCircArc3d*>(curve);
  expectPoint(ga->center(), AcGePoint3d(2, 0, 1));
  EXPECT_NEAR(ga->radius(), 3, 1e-9);
  expectPoint(ga->startPoint(), AcGePoint3d(2, 3, 1));
  expectPoint(ga->endPoint(), AcGePoint3d(-1, 0, 1));
  EXPECT_FALSE(ga->isClosed());

  // A circle becomes a closed circular arc and keeps its +Y normal.
  AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), 2);
  ASSERT_EQ(AcDbCurveToAcGeCurve(&circle, curve), Acad::eOk);
  owned.reset(curve);
  ASSERT_EQ(curve->type(), AcGe::kCircArc3d);
  EXPECT_TRUE(curve->isClosed());
  EXPECT_TRUE(static_cast<AcGeCircArc3d*>(curve)->normal().isEqualTo(AcGeVector3d(0, 1, 0)));

  // Bulge 1 on the middle vertex makes the second segment a half circle, so the composite holds a
  // line segment and then an arc.
  std::unique_ptr<AcDbPolyline> pl(polyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}}));
  ASSERT_EQ(AcDbCurveToAcGeCurve(pl.get(), curve), Acad::eOk);
  owned.reset(curve);
  ASSERT_EQ(curve->type(), AcGe::kCompositeCrv3d);
  AcGeVoidPointerArray segs;
  static_cast<AcGeCompositeCurve3d*>(curve)->getCurveList(segs);
  ASSERT_EQ(segs.length(), 2);
  EXPECT_EQ(static_cast<AcGeCurve3d*>(segs[0])->type(), AcGe::kLineSeg3d);
  EXPECT_EQ(static_cast<AcGeCurve3d*>(segs[1])->type(), AcGe::kCircArc3d);

  // Refusals leave the caller's pointer as it was.
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 1, 0));
  AcDb2dPolyline old(AcDb::k2dSimplePoly, pts);
  AcDb3dPolyline spatial(AcDb::k3dSimplePoly, pts);
  AcGeDoubleArray noKnots, noWeights;
  AcDbSpline spline(1, false, false, false, pts, noKnots, noWeights);
  AcDbPoint point(AcGePoint3d(1, 1, 1));
  AcDbText text;
  // A 2D polyline, a 3D polyline, a spline, a point and a text are all answered with
  // eNotImplementedYet.
  for (const AcDbEntity* e : {static_cast<const AcDbEntity*>(&old), (const AcDbEntity*)&spatial,
                              (const AcDbEntity*)&spline, (const AcDbEntity*)&point, (const AcDbEntity*)&text}) {
    // 0x1 serves only as a marker that is compared afterwards; it is never dereferenced.
    AcGeCurve3d* untouched = reinterpret_cast<AcGeCurve3d*>(0x1);
    EXPECT_EQ(AcDbCurveToAcGeCurve(e, untouched), Acad::eNotImplementedYet) << e->isA()->name();
    EXPECT_EQ(untouched, reinterpret_cast<AcGeCurve3d*>(0x1));
  }
  EXPECT_EQ(AcDbCurveToAcGeCurve(nullptr, curve), Acad::eNotApplicable);
}

// Geometric circles, arcs and line segments become drawing circles, arcs and lines; unbounded or
// non-planar curves are refused.
TEST_F(CurveFunctionTest, GeometricCurvesToDrawingCurves) {
  AcDbCurve* curve = nullptr;
  AcGeCircArc3d full(AcGePoint3d(1, 1, 0), vZ, 5);
  ASSERT_EQ(AcGeCurveToAcDbCurve(&full, curve), Acad::eOk);
  std::unique_ptr<AcDbCurve> owned(curve);
  ASSERT_NE(AcDbCircle::cast(curve), nullptr);
  // An exact comparison: the radius comes through unchanged.
  EXPECT_EQ(AcDbCircle::cast(curve)->radius(), 5);

  // A half circle whose reference vector is +Y: the drawing's arc counts from its plane's X axis.
  AcGeCircArc3d half(AcGePoint3d(0, 0, 0), vZ, AcGeVector3d::kYAxis, 2, 0, M_PI);
  // The reference vector +Y is angle π/2 in a plane whose X axis is +X, so the geometric angles
  // 0..π become π/2..3π/2.
  ASSERT_EQ(AcGeCurveToAcDbCurve(&half, curve), Acad::eOk);
  owned.reset(curve);
  auto* arc = AcDbArc::cast(curve);
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->startAngle(), M_PI / 2, 1e-12);
  EXPECT_NEAR(arc->endAngle(), 3 * M_PI / 2, 1e-12);
  AcGePoint3d s;
  arc->getStartPoint(s);
  expectPoint(s, half.startPoint());
  // The normal (1,1,1) makes the drawing arc's own angles hard to predict, so only the end points
  // are compared.
  AcGeCircArc3d tilted(AcGePoint3d(3, 0, 0), AcGeVector3d(1, 1, 1), AcGeVector3d(1, -1, 0), 2, 0.5, 2);
  ASSERT_EQ(AcGeCurveToAcDbCurve(&tilted, curve), Acad::eOk);
  owned.reset(curve);
  AcGePoint3d e;
  curve->getStartPoint(s);
  curve->getEndPoint(e);
  expectPoint(s, tilted.startPoint());
  expectPoint(e, tilted.endPoint());

  AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 5));
  ASSERT_EQ(AcGeCurveToAcDbCurve(&seg, curve), Acad::eOk);
  owned.reset(curve);
  ASSERT_NE(AcDbLine::cast(curve), nullptr);
  expectPoint(AcDbLine::cast(curve)->endPoint(), AcGePoint3d(3, 4, 5));

  // Kinds not converted, and composite curves that are not flat.
  AcGeVoidPointerArray two;
  // The third segment rises along Z, so the composite is not planar.
  two.append(new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  two.append(new AcGeLineSeg3d(AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0)));
  two.append(new AcGeLineSeg3d(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 1)));
  AcGeCompositeCurve3d bent(two);
  AcGeLine3d unbounded(AcGePoint3d(), AcGeVector3d::kXAxis);
  AcGeVoidPointerArray one;
  // The composite holds a copy of the unbounded line, so it has no ends either.
  one.append(new AcGeLine3d(unbounded));
  AcGeCompositeCurve3d endless(one);
  for (const AcGeCurve3d* c :
       {(const AcGeCurve3d*)&bent, (const AcGeCurve3d*)&unbounded, (const AcGeCurve3d*)&endless}) {
    AcDbCurve* untouched = reinterpret_cast<AcDbCurve*>(0x1);
    EXPECT_EQ(AcGeCurveToAcDbCurve(c, untouched), Acad::eNotImplementedYet) << c->type();
    EXPECT_EQ(untouched, reinterpret_cast<AcDbCurve*>(0x1));
  }
  EXPECT_EQ(AcGeCurveToAcDbCurve(nullptr, curve), Acad::eNotApplicable);

  AcGePoint3d mid;
  // The segment from (0,0,0) to (3,4,5) has its middle at half of each coordinate, (1.5,2,2.5).
  EXPECT_EQ(GetMidPoint(&seg, mid), Acad::eOk);
  expectPoint(mid, AcGePoint3d(1.5, 2, 2.5));
  // The non-planar composite gets no middle point either, only eNotImplementedYet.
  EXPECT_EQ(GetMidPoint(&bent, mid), Acad::eNotImplementedYet);
}

// Geometric elliptical arcs become drawing ellipses and back, with centers, axes and ends kept.
TEST_F(CurveFunctionTest, EllipsesBothWays) {
  // Geometric arcs to drawing ellipses: the same ends and the same middle, however flat.
  struct GeCase {
    const char* name;
    AcGeEllipArc3d arc;
    // The expected drawing major axis, a vector whose length is the major radius; ratio is the
    // minor radius over the major radius.
    AcGeVector3d major;
    double ratio;
    bool closed;
  } geCases[] = {
      {"flattened part",
       AcGeEllipArc3d(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 4, 2, 0.3, 2.0),
       {4, 0, 0},
       0.5,
       false},
      {"tilted", AcGeEllipArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 1, 0), vZ, 3, 1, 1, 5),
       AcGeVector3d(1, 1, 0).normal() * 3, 1.0 / 3, false},
      {"taller than wide",
       AcGeEllipArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 1, 3, 0, M_PI / 2),
       {0, 3, 0},
       1.0 / 3,
       false},
      {"whole",
       AcGeEllipArc3d(AcGePoint3d(5, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 2, 1),
       {2, 0, 0},
       0.5,
       true},
  };
  // Radii 4 and 2 give major axis (4,0,0) and ratio 0.5. The tilted arc has major radius 3 along
  // (1,1,0) and minor radius 1, so ratio 1/3. With radius 1 along X and 3 along Y, the longer Y
  // axis becomes the major axis (0,3,0), ratio 1/3, and the ends must still match. Default angles
  // make a whole, closed ellipse.
  for (const auto& c : geCases) {
    SCOPED_TRACE(c.name);
    AcDbCurve* curve = nullptr;
    ASSERT_EQ(AcGeCurveToAcDbCurve(&c.arc, curve), Acad::eOk);
    std::unique_ptr<AcDbCurve> owned(curve);
    auto* ellipse = AcDbEllipse::cast(curve);
    ASSERT_NE(ellipse, nullptr);
    expectPoint(ellipse->center(), c.arc.center());
    EXPECT_TRUE(ellipse->majorAxis().isEqualTo(c.major)) << ellipse->majorAxis().x << "," << ellipse->majorAxis().y;
    EXPECT_NEAR(ellipse->radiusRatio(), c.ratio, 1e-12);
    EXPECT_TRUE(ellipse->normal().isEqualTo(c.arc.normal()));
    EXPECT_EQ(ellipse->isClosed(), c.closed);
    AcGePoint3d s, e, mid;
    ASSERT_EQ(ellipse->getStartPoint(s), Acad::eOk);
    ASSERT_EQ(ellipse->getEndPoint(e), Acad::eOk);
    expectPoint(s, c.arc.startPoint());
    expectPoint(e, c.arc.endPoint());
    ASSERT_EQ(GetMidPoint(&c.arc, mid), Acad::eOk);
    // The expected middle point is at the mean of the start and end angles.
    expectPoint(mid, c.arc.evalPoint((c.arc.startAng() + c.arc.endAng()) / 2));
  }

  // Drawing ellipses to geometric arcs, and back again.
  struct DbCase {
    const char* name;
    // The expected geometric radii and the unit direction of the minor axis.
    AcDbEllipse ellipse;
    double majorRadius, minorRadius;
    AcGeVector3d minorDirection;
    bool closed;
  } dbCases[] = {
      {"flattened part",
       AcDbEllipse(AcGePoint3d(1, 1, 0), vZ, AcGeVector3d(4, 0, 0), 0.5, M_PI / 4, M_PI),
       4,
       2,
       {0, 1, 0},
       false},
      {"upright whole",
       AcDbEllipse(AcGePoint3d(0, 0, 2), AcGeVector3d::kXAxis, AcGeVector3d(0, 0, 3), 0.25),
       3,
       0.75,
       {0, -1, 0},
       true},
  };
  // Major axis (4,0,0) with ratio 0.5 gives radii 4 and 2, and the minor axis is normal × major =
  // Z × X = +Y. Normal +X with major axis (0,0,3) and ratio 0.25 gives radii 3 and 0.75, and the
  // minor axis is X × Z = (0,-1,0).
  for (const auto& c : dbCases) {
    SCOPED_TRACE(c.name);
    AcGeCurve3d* ge = nullptr;
    ASSERT_EQ(AcDbCurveToAcGeCurve(&c.ellipse, ge), Acad::eOk);
    std::unique_ptr<AcGeCurve3d> geOwned(ge);
    ASSERT_EQ(ge->type(), AcGe::kEllipArc3d);
    auto* arc = static_cast<AcGeEllipArc3d*>(ge);
    expectPoint(arc->center(), c.ellipse.center());
    EXPECT_NEAR(arc->majorRadius(), c.majorRadius, 1e-12);
    EXPECT_NEAR(arc->minorRadius(), c.minorRadius, 1e-12);
    // The geometric major axis is a unit vector, while the drawing's major axis carries the radius
    // as its length.
    EXPECT_TRUE(arc->majorAxis().isEqualTo(c.ellipse.majorAxis().normal()));
    EXPECT_TRUE(arc->minorAxis().isEqualTo(c.minorDirection));
    EXPECT_EQ(arc->isClosed(), c.closed);
    AcGePoint3d s, e, mid;
    c.ellipse.getStartPoint(s);
    c.ellipse.getEndPoint(e);
    ASSERT_EQ(GetMidPoint(&c.ellipse, mid), Acad::eOk);
    expectPoint(arc->startPoint(), s);
    expectPoint(arc->endPoint(), e);
    // The geometric arc's middle angle lands on the drawing ellipse's middle point.
    expectPoint(arc->evalPoint((arc->startAng() + arc->endAng()) / 2), mid);

    AcDbCurve* back = nullptr;
    // Converting back must reproduce the drawing ellipse's major axis, ratio and both angles.
    ASSERT_EQ(AcGeCurveToAcDbCurve(ge, back), Acad::eOk);
    std::unique_ptr<AcDbCurve> backOwned(back);
    auto* again = AcDbEllipse::cast(back);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->majorAxis().isEqualTo(c.ellipse.majorAxis()));
    EXPECT_NEAR(again->radiusRatio(), c.ellipse.radiusRatio(), 1e-12);
    EXPECT_NEAR(again->startAngle(), c.ellipse.startAngle(), 1e-12);
    EXPECT_NEAR(again->endAngle(), c.ellipse.endAngle(), 1e-12);
  }

  // An arc without extent makes no ellipse: the drawing's refusal, the pointer untouched.
  AcGeEllipArc3d flat(AcGePoint3d(), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0, 0);
  // The sentinel is only compared afterwards.
  AcDbCurve* untouched = reinterpret_cast<AcDbCurve*>(0x1);
  EXPECT_EQ(AcGeCurveToAcDbCurve(&flat, untouched), Acad::eInvalidInput);
  EXPECT_EQ(untouched, reinterpret_cast<AcDbCurve*>(0x1));
}

// Geometric 3D polylines become simple drawing 3D polylines with the same vertices.
TEST_F(CurveFunctionTest, SpacePolylinesFromGeometry) {
  struct Case {
    const char* name;
    std::vector<AcGePoint3d> points;
    bool closed;
  } cases[] = {
      {"open", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, false},
      {"back to its start", {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 0, 0}}, true},
  };
  // When the last point repeats the first, the result is flagged closed and still keeps all four
  // vertices.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray pts;
    for (const auto& p : c.points) pts.append(p);
    AcGePolyline3d poly(pts);
    AcDbCurve* curve = nullptr;
    ASSERT_EQ(AcGeCurveToAcDbCurve(&poly, curve), Acad::eOk);
    std::unique_ptr<AcDbCurve> owned(curve);
    auto* pl = AcDb3dPolyline::cast(curve);
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->polyType(), AcDb::k3dSimplePoly);
    EXPECT_EQ(pl->isClosed(), c.closed);
    ASSERT_EQ(pl->numVerts(), (int)c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) expectPoint(pl->vertices()[i].position(), c.points[i]);
  }
  AcGePoint3dArray pts;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(4, 0, 3)}) pts.append(p);
  AcGePolyline3d bent(pts);
  AcGePoint3d mid;
  // The path (0,0,0), (4,0,0), (4,0,3) is 7 long, so half its length would be (3.5,0,0). Its
  // middle parameter, 1 of 0..2, is the corner (4,0,0).
  ASSERT_EQ(GetMidPoint(&bent, mid), Acad::eOk);
  expectPoint(mid, AcGePoint3d(4, 0, 0));
}

// Geometric NURBS curves become drawing splines, either through fit points or by control points,
// knots and weights.
TEST_F(CurveFunctionTest, SplinesFromGeometry) {
  auto array = [](std::initializer_list<AcGePoint3d> ps) {
    AcGePoint3dArray a;
    for (const auto& p : ps) a.append(p);
    return a;
  };

  // Through fit points: the spline keeps them, the end tangents, the order and the tolerance.
  struct FitCase {
    const char* name;
    AcGeNurbCurve3d nurbs;
    int degree;
    AcGeVector3d startTangent, endTangent;
    double fitTolerance;
  };
  // The fit tolerance given to the NURBS constructor, expected back as the spline's fit tolerance.
  AcGeTol loose;
  loose.setEqualPoint(0.01);
  AcGePoint3dArray four = array({{0, 0, 0}, {3, 2, 0}, {6, 0, 0}, {9, 3, 1}});
  AcGePoint3dArray three = array({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}});
  // Four points with end tangents give a cubic. Three points without tangents give degree 2, zero
  // tangents and the global equal point tolerance.
  FitCase fitCases[] = {
      {"with tangents",
       AcGeNurbCurve3d(four, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), true, true, loose),
       3,
       {1, 0, 0},
       {0, 1, 0},
       0.01},
      {"three points, no tangents", AcGeNurbCurve3d(three), 2, {0, 0, 0}, {0, 0, 0}, AcGeContext::gTol.equalPoint()},
  };
  for (const auto& c : fitCases) {
    SCOPED_TRACE(c.name);
    AcDbCurve* curve = nullptr;
    ASSERT_EQ(AcGeCurveToAcDbCurve(&c.nurbs, curve), Acad::eOk);
    std::unique_ptr<AcDbCurve> owned(curve);
    auto* spline = AcDbSpline::cast(curve);
    ASSERT_NE(spline, nullptr);
    ASSERT_TRUE(spline->hasFitData());
    EXPECT_EQ(spline->degree(), c.degree);
    ASSERT_EQ(spline->numFitPoints(), c.nurbs.numFitPoints());
    AcGePoint3dArray given;
    AcGeTol tol;
    bool tangents;
    AcGeVector3d st, et;
    // The source curve's own fit points are the reference for each spline fit point.
    ASSERT_TRUE(c.nurbs.getFitData(given, tol, tangents, st, et));
    for (int i = 0; i < given.length(); ++i) {
      AcGePoint3d p;
      spline->getFitPointAt(i, p);
      expectPoint(p, given[i]);
    }
    EXPECT_TRUE(spline->startFitTangent().isEqualTo(c.startTangent));
    EXPECT_TRUE(spline->endFitTangent().isEqualTo(c.endTangent));
    EXPECT_EQ(spline->fitTolerance(), c.fitTolerance);
    AcGePoint3d s, e;
    ASSERT_EQ(spline->getStartPoint(s), Acad::eOk);
    ASSERT_EQ(spline->getEndPoint(e), Acad::eOk);
    expectPoint(s, given.first());
    expectPoint(e, given.last());
  }

  // By definition: a rational quarter circle, and a closed straight-sided loop.
  const double h = std::sqrt(0.5);
  // Degree 2 with clamped ends: a single span with parameters 0 to 1.
  const double quarterKnots[] = {0, 0, 0, 1, 1, 1};
  AcGeDoubleArray quarterWeights;
  // At t = 0.5 the basis values are 0.25, 0.5 and 0.25, so x = (0.25+0.5h)/(0.5+0.5h) = h, and
  // likewise y: the point (h,h,0) is on the unit circle.
  for (double w : {1.0, h, 1.0}) quarterWeights.append(w);
  // Degree 1 with four control points covers parameters 0 to 3, and its first and last points
  // coincide, so it is closed; the middle parameter 1.5 lies halfway between (2,0,0) and (2,2,0),
  // at (2,1,0).
  const double loopKnots[] = {0, 0, 1, 2, 3, 3};
  struct DefCase {
    const char* name;
    AcGeNurbCurve3d nurbs;
    bool rational, closed;
    double knotTolerance;
    AcGePoint3d mid;
  } defCases[] = {
      {"rational quarter circle",
       AcGeNurbCurve3d(2, AcGeKnotVector(6, quarterKnots, 1e-6), array({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                       quarterWeights),
       true, false, 1e-6, AcGePoint3d(h, h, 0)},
      {"closed loop",
       AcGeNurbCurve3d(1, AcGeKnotVector(6, loopKnots), array({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}})), false,
       true, 1e-9, AcGePoint3d(2, 1, 0)},
  };
  for (const auto& c : defCases) {
    SCOPED_TRACE(c.name);
    AcDbCurve* curve = nullptr;
    ASSERT_EQ(AcGeCurveToAcDbCurve(&c.nurbs, curve), Acad::eOk);
    std::unique_ptr<AcDbCurve> owned(curve);
    auto* spline = AcDbSpline::cast(curve);
    ASSERT_NE(spline, nullptr);
    EXPECT_FALSE(spline->hasFitData());
    int degree;
    bool rational, closed, periodic;
    AcGePoint3dArray ctrl;
    AcGeDoubleArray knots, weights;
    // Starting at -1 shows that both tolerances were written.
    double ctrlTol = -1, knotTol = -1;
    ASSERT_EQ(spline->getNurbsData(degree, rational, closed, periodic, ctrl, knots, weights, ctrlTol, knotTol),
              Acad::eOk);
    EXPECT_EQ(degree, c.nurbs.degree());
    EXPECT_EQ(rational, c.rational);
    EXPECT_EQ(closed, c.closed);
    EXPECT_FALSE(periodic);
    ASSERT_EQ(ctrl.length(), c.nurbs.numControlPoints());
    for (int i = 0; i < ctrl.length(); ++i) expectPoint(ctrl[i], c.nurbs.controlPointAt(i));
    ASSERT_EQ(knots.length(), c.nurbs.numKnots());
    for (int i = 0; i < knots.length(); ++i) EXPECT_EQ(knots[i], c.nurbs.knotAt(i));
    // Weights come back only for the rational curve, one per control point.
    ASSERT_EQ(weights.length(), c.rational ? 3 : 0);
    for (int i = 0; i < weights.length(); ++i) EXPECT_EQ(weights[i], c.nurbs.weightAt(i));
    EXPECT_EQ(ctrlTol, 0);
    // The quarter circle keeps its given knot tolerance 1e-6; the loop's knot vector was built
    // without one, and 1e-9 is expected.
    EXPECT_EQ(knotTol, c.knotTolerance);
    AcGePoint3d mid;
    ASSERT_EQ(GetMidPoint(&c.nurbs, mid), Acad::eOk);
    expectPoint(mid, c.mid, 1e-12);
    expectPoint(mid, c.nurbs.evalPoint((c.nurbs.startParam() + c.nurbs.endParam()) / 2), 1e-12);
  }

  // Curves the drawing cannot hold as splines: its refusal, and nothing handed out.
  const double cubicKnots[] = {0, 0, 0, 0, 1, 1};
  // A cubic needs at least four control points, and only two are given.
  AcGeNurbCurve3d tooFewPoints(3, AcGeKnotVector(6, cubicKnots), array({{0, 0, 0}, {1, 0, 0}}));
  // A single fit point cannot make a curve.
  AcGeNurbCurve3d onePoint(array({{1, 1, 1}}));
  for (const AcGeCurve3d* c : {(const AcGeCurve3d*)&tooFewPoints, (const AcGeCurve3d*)&onePoint}) {
    AcDbCurve* untouched = reinterpret_cast<AcDbCurve*>(0x1);
    EXPECT_EQ(AcGeCurveToAcDbCurve(c, untouched), Acad::eInvalidInput);
    EXPECT_EQ(untouched, reinterpret_cast<AcDbCurve*>(0x1));
  }
}

// Lightweight polylines go to composite curves and back, keeping the vertex count, the closed flag
// and the path.
TEST_F(CurveFunctionTest, PolylinesToCompositeCurvesAndBack) {
  struct Case {
    const char* name;
    AcDbPolyline* pl;
  } cases[] = {
      {"line and arc", polyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}})},
      {"closed with arcs both ways", polyline({{0, 0, 0.5}, {10, 0, 0}, {10, 10, -0.3}, {0, 10, 0}}, true)},
      {"closed by an arc", polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 1}}, true)},
      {"clockwise arcs only", polyline({{0, 0, -1}, {4, 0, -0.5}, {8, 0, 0}})},
      {"straight", polyline({{0, 0, 0}, {5, 5, 0}, {9, 9, 0}})},
  };
  // The cases cover a line then a half circle, closed with arcs bending both ways, a closing arc,
  // negative bulges only, and collinear straight segments.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The raw pointer from polyline() is taken over here so that an early ASSERT return still
    // frees it.
    std::unique_ptr<AcDbPolyline> original(c.pl);
    AcGeCurve3d* ge = nullptr;
    ASSERT_EQ(AcDbCurveToAcGeCurve(original.get(), ge), Acad::eOk);
    std::unique_ptr<AcGeCurve3d> geOwned(ge);
    AcDbCurve* back = nullptr;
    ASSERT_EQ(AcGeCurveToAcDbCurve(ge, back), Acad::eOk);
    std::unique_ptr<AcDbCurve> backOwned(back);
    auto* pl = AcDbPolyline::cast(back);
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->numVerts(), original->numVerts());
    EXPECT_EQ(pl->isClosed(), original->isClosed());
    // Flat on the ground, straight ones included, it comes back seen from above.
    EXPECT_TRUE(pl->normal().isEqualTo(vZ)) << pl->normal().x << "," << pl->normal().y << "," << pl->normal().z;
    expectSamePath(*pl, *original);
  }

  // Raised and tilted: the polyline comes back in the same place.
  std::unique_ptr<AcDbPolyline> tilted(polyline({{0, 0, 0}, {6, 0, 1}, {6, 6, 0}, {0, 6, 0}}, true));
  tilted->setElevation(4);
  ASSERT_EQ(tilted->setNormal(AcGeVector3d(1, 2, 3)), Acad::eOk);
  AcGeCurve3d* ge = nullptr;
  ASSERT_EQ(AcDbCurveToAcGeCurve(tilted.get(), ge), Acad::eOk);
  std::unique_ptr<AcGeCurve3d> geOwned(ge);
  AcDbCurve* back = nullptr;
  ASSERT_EQ(AcGeCurveToAcDbCurve(ge, back), Acad::eOk);
  std::unique_ptr<AcDbCurve> backOwned(back);
  expectSamePath(*back, *tilted);
}

TEST_F(CurveFunctionTest, CompositeArcsKeepTheirSweep) {
  // An arc that does not start at angle 0 of its reference vector.
  AcGeVoidPointerArray segs;
  // The arc of radius 5 from π/2 to π starts at (0,5,0) and ends at (-5,0,0).
  segs.append(new AcGeCircArc3d(AcGePoint3d(0, 0, 0), vZ, AcGeVector3d::kXAxis, 5, M_PI / 2, M_PI));
  // The line runs back to the arc's start, so the composite closes and becomes a closed two-vertex
  // polyline.
  segs.append(new AcGeLineSeg3d(AcGePoint3d(-5, 0, 0), AcGePoint3d(0, 5, 0)));
  AcGeCompositeCurve3d c(segs);
  AcDbCurve* curve = nullptr;
  ASSERT_EQ(AcGeCurveToAcDbCurve(&c, curve), Acad::eOk);
  std::unique_ptr<AcDbCurve> owned(curve);
  auto* pl = AcDbPolyline::cast(curve);
  ASSERT_NE(pl, nullptr);
  EXPECT_TRUE(pl->isClosed());
  double bulge = 0;
  pl->getBulgeAt(0, bulge);
  // The sweep π to π/2 is a quarter, whatever the start angle, so the bulge is tan(π/8).
  EXPECT_NEAR(bulge, std::tan(M_PI / 8), 1e-12) << "a quarter circle";
  double length = 0;
  ASSERT_EQ(GetDistAtEndPoint(pl, length), Acad::eOk);
  // A quarter of 2π·5 is 2.5π, and the line adds √(5²+5²) = 5√2.
  EXPECT_NEAR(length, 2.5 * M_PI + 5 * std::sqrt(2.0), 1e-9);
}

// Reversal flips the vertex order and moves each segment's bulge, sign flipped, to the vertex that
// now starts it. The open case's bulge 1 from (0,0) to (10,0) becomes -1 on (10,0). The closed
// case's closing bulge -0.25 becomes 0.25 on the new last vertex (0,0).
TEST_F(CurveFunctionTest, ReversingPolylines) {
  struct Case {
    const char* name;
    AcDbPolyline* pl;
    std::vector<Vertex> reversed;
  } cases[] = {
      {"open with an arc", polyline({{0, 0, 1}, {10, 0, 0}, {10, 10, 0}}), {{10, 10, 0}, {10, 0, -1}, {0, 0, 0}}},
      {"closed by an arc",
       polyline({{0, 0, 0.5}, {10, 0, 0}, {10, 10, -0.25}}, true),
       {{10, 10, 0}, {10, 0, -0.5}, {0, 0, 0.25}}},
      {"two vertices", polyline({{1, 1, 0.2}, {2, 2, 0}}), {{2, 2, -0.2}, {1, 1, 0}}},
      {"one vertex", polyline({{3, 4, 0}}), {{3, 4, 0}}},
      {"none", polyline({}), {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcDbPolyline> pl(c.pl);
    // A copy taken before reversal, used to trace the old path.
    std::unique_ptr<AcDbPolyline> before(static_cast<AcDbPolyline*>(pl->clone()));
    ASSERT_EQ(ReversePolyline(pl.get()), Acad::eOk);
    expectVertices(*pl, c.reversed);
    // With fewer than two vertices there is no path to compare.
    if (pl->numVerts() < 2) continue;
    // The same path run the other way, from the old last vertex.
    double length = 0, from = 0;
    ASSERT_EQ(GetDistAtEndPoint(pl.get(), length), Acad::eOk);
    // from is the old distance to the old last vertex: the whole length when open, and short by
    // the closing segment when closed.
    ASSERT_EQ(before->getDistAtParam(pl->numVerts() - 1, from), Acad::eOk);
    for (int k = 0; k <= 10; ++k) {
      AcGePoint3d a, b;
      pl->getPointAtDist(length * k / 10, a);
      // Walking the old path backwards from there; a closed path wraps past its start by adding
      // the length. The -1e-9 margin keeps rounding near zero from wrapping an open path.
      double back = from - length * k / 10;
      before->getPointAtDist(back < -1e-9 ? back + length : back, b);
      expectPoint(a, b);
    }
  }

  // Widths go with their segments; a polyline in another plane keeps its own coordinates.
  std::unique_ptr<AcDbPolyline> wide(polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
  // Segment 0 widens from 0 to 2, and segment 1 from 2 to 5.
  wide->setWidthsAt(0, 0, 2);
  wide->setWidthsAt(1, 2, 5);
  ASSERT_EQ(wide->setNormal(-vZ), Acad::eOk);
  wide->setElevation(3);
  ASSERT_EQ(ReversePolyline(wide.get()), Acad::eOk);
  expectVertices(*wide, {{10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
  double sw = -1, ew = -1;
  wide->getWidthsAt(0, sw, ew);
  // The new segment 0 is old segment 1 run backwards, so its widths swap to 5 and 2; the new
  // segment 1 becomes 2 and 0.
  EXPECT_EQ(sw, 5);
  EXPECT_EQ(ew, 2);
  wide->getWidthsAt(1, sw, ew);
  EXPECT_EQ(sw, 2);
  EXPECT_EQ(ew, 0);
  AcGePoint3d first;
  wide->getPointAt(0, first);
  // The 2D coordinates stay (10,10). With normal -Z the plane's X axis is -X, so at elevation 3
  // the world point is (-10,10,-3).
  expectPoint(first, AcGePoint3d(-10, 10, -3));
}

// ReversePolyline upgrades a read-open polyline to write, and the upgrade is refused while another
// reader holds it or its layer is locked.
TEST_F(CurveFunctionTest, ReversingAPolylineOpenForRead) {
  // The polyline is put into the fixture's database, and the test works only through its id.
  AcDbObjectId id = add(polyline({{0, 0, 1}, {10, 0, 0}, {10, 10, 0}}));
  AcDbPolyline* pl = nullptr;
  ASSERT_EQ(acdbOpenObject(pl, id, AcDb::kForRead), Acad::eOk);
  // A second reader: the upgrade is refused and nothing changes.
  AcDbPolyline* other = nullptr;
  ASSERT_EQ(acdbOpenObject(other, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(ReversePolyline(pl), Acad::eWasOpenedForRead);
  expectVertices(*pl, {{0, 0, 1}, {10, 0, 0}, {10, 10, 0}});
  // Closing the second reader leaves pl as the only reader, so the upgrade can go through.
  other->close();
  // Alone, it is upgraded and left open for write.
  ASSERT_EQ(ReversePolyline(pl), Acad::eOk);
  // The helper leaves the object open for write, so the caller still closes it.
  EXPECT_TRUE(pl->isWriteEnabled());
  expectVertices(*pl, {{10, 10, 0}, {10, 0, -1}, {0, 0, 0}});
  pl->close();

  // On a locked layer the upgrade is refused.
  AcDbObjectId layer = addLayer(L"锁定");
  {
    // The smart pointer closes the polyline when the block ends, before the layer is locked and
    // the polyline is reopened.
    AcDbObjectPointer<AcDbPolyline> w(id, AcDb::kForWrite);
    ASSERT_EQ(w.openStatus(), Acad::eOk);
    w->setLayer(layer);
  }
  {
    AcDbSymbolTableRecordPointer<AcDbLayerTableRecord> l(layer, AcDb::kForWrite);
    l->setIsLocked(true);
  }
  ASSERT_EQ(acdbOpenObject(pl, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(ReversePolyline(pl), Acad::eOnLockedLayer);
  // The vertices keep the earlier reversal, untouched by the refused one.
  expectVertices(*pl, {{10, 10, 0}, {10, 0, -1}, {0, 0, 0}});
  pl->close();
}
