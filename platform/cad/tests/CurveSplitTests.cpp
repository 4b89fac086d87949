/*
 * Checks how curves are cut into pieces at parameters or at points. For each case the curve is
 * coloured first; every piece must then be a curve of the expected kind with that colour, start
 * and end at the expected points, and have the expected length. A second test checks that points
 * are taken in curve order and that off-curve points, out-of-range parameters and a ray are
 * refused. The pieces are new objects that the test deletes after each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cad/AcDbEllipse.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbRay.h"

#include "TestCurves.h"

namespace {
using P = AcGePoint3d;
using Curve = std::shared_ptr<AcDbCurve>;

Curve square() { return Curve(testcurves::NewSquare()); }
Curve hook() { return Curve(testcurves::NewHook()); }
Curve corner2d() { return Curve(testcurves::NewCorner2d(2)); }

// Measures the whole curve as the distance along it to its end parameter.
double lengthOf(const AcDbCurve* c) {
  double ep = 0, len = -1;
  c->getEndParam(ep);
  c->getDistAtParam(ep, len);
  return len;
}

// A length below zero marks a piece whose length is not compared, as for the ellipse halves.
struct Piece {
  P start, end;
  double length;
};

// The caller owns each piece, so each one is deleted. The array is then emptied so it can take the
// next call's pieces.
void release(AcDbVoidPtrArray& pieces) {
  for (void* p : pieces) delete static_cast<AcDbObject*>(p);
  pieces.setLogicalLength(0);
}
}  // namespace

TEST(CurveSplitting, PiecesRunBetweenTheCuts) {
  const double q = M_PI / 2;
  struct Case {
    const char* name;
    Curve curve;
    std::vector<double> params;
    // The cut circle expects arcs, but a circle cut only once expects a circle.
    AcRxClass* kind;  // of every piece
    std::vector<Piece> want;
  } cases[] = {
      {"line, cuts out of order",
       Curve(new AcDbLine(P(0, 0, 0), P(10, 0, 0))),
       {7, 3},
       AcDbLine::desc(),
       {{P(0, 0, 0), P(3, 0, 0), 3}, {P(3, 0, 0), P(7, 0, 0), 4}, {P(7, 0, 0), P(10, 0, 0), 3}}},
      {"line cut at its ends and twice at one place",
       Curve(new AcDbLine(P(0, 0, 0), P(10, 0, 0))),
       {0, 4, 4, 10},
       AcDbLine::desc(),
       {{P(0, 0, 0), P(4, 0, 0), 4}, {P(4, 0, 0), P(10, 0, 0), 6}}},
      {"arc",
       Curve(new AcDbArc(P(0, 0, 0), 5, 0, M_PI)),
       {q},
       AcDbArc::desc(),
       {{P(5, 0, 0), P(0, 5, 0), 5 * q}, {P(0, 5, 0), P(-5, 0, 0), 5 * q}}},
      {"circle, the last piece over the start",
       Curve(new AcDbCircle(P(0, 0, 0), AcGeVector3d::kZAxis, 5)),
       {q, 2 * q},
       AcDbArc::desc(),
       {{P(0, 5, 0), P(-5, 0, 0), 5 * q}, {P(-5, 0, 0), P(0, 5, 0), 15 * q}}},
      {"circle cut once stays whole",
       Curve(new AcDbCircle(P(0, 0, 0), AcGeVector3d::kZAxis, 5)),
       {q},
       AcDbCircle::desc(),
       {{P(5, 0, 0), P(5, 0, 0), 20 * q}}},
      {"closed polyline through its bulge",
       square(),
       {0.5, 2.5},
       AcDbPolyline::desc(),
       {{P(5, 0, 0), P(5, 15, 0), 15 + 5 * q}, {P(5, 15, 0), P(5, 0, 0), 15 + 5 * q}}},
      {"closed polyline cut once opens there",
       square(),
       {1},
       AcDbPolyline::desc(),
       {{P(10, 0, 0), P(10, 0, 0), 30 + 10 * q}}},
      {"open polyline in its end arc",
       hook(),
       {1.5},
       AcDbPolyline::desc(),
       {{P(0, 0, 0), P(15, -5, 0), 10 + 5 * q}, {P(15, -5, 0), P(20, 0, 0), 5 * q}}},
      {"ellipse in halves",
       Curve(new AcDbEllipse(P(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5)),
       {0, 2 * q},
       AcDbEllipse::desc(),
       {{P(4, 0, 0), P(-4, 0, 0), -1}, {P(-4, 0, 0), P(4, 0, 0), -1}}},
      {"2D polyline at its elevation",
       corner2d(),
       {1.5},
       AcDb2dPolyline::desc(),
       {{P(0, 0, 2), P(10, 5, 2), 15}, {P(10, 5, 2), P(10, 10, 2), 5}}},
  };
  // Cuts may come unsorted, repeated or at the curve's ends. For the line cut at {0,4,4,10}, there
  // are two pieces, with none of zero length.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The colour is set before splitting so each piece's colour shows whether it was carried over.
    c.curve->setColorIndex(3);
    AcGeDoubleArray params;
    for (double p : c.params) params.append(p);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(c.curve->getSplitCurves(params, pieces), Acad::eOk);
    ASSERT_EQ(pieces.length(), (int)c.want.size());
    for (int i = 0; i < pieces.length(); ++i) {
      SCOPED_TRACE("piece " + std::to_string(i));
      // The array holds void pointers, so each piece goes through AcRxObject before the checked
      // cast.
      auto* pc = AcDbCurve::cast(static_cast<AcRxObject*>(pieces[i]));
      ASSERT_NE(pc, nullptr);
      EXPECT_TRUE(pc->isKindOf(c.kind)) << pc->isA()->name();
      EXPECT_EQ(pc->colorIndex(), 3);
      AcGePoint3d s, e;
      ASSERT_EQ(pc->getStartPoint(s), Acad::eOk);
      ASSERT_EQ(pc->getEndPoint(e), Acad::eOk);
      EXPECT_LE(s.distanceTo(c.want[i].start), 1e-9) << s.x << "," << s.y << "," << s.z;
      EXPECT_LE(e.distanceTo(c.want[i].end), 1e-9) << e.x << "," << e.y << "," << e.z;
      // For the circle cut at π/2 and π, the second arc runs from (-5,0) round through the start
      // to (0,5): three quarters of radius 5, 15·π/2.
      if (c.want[i].length >= 0) EXPECT_NEAR(lengthOf(pc), c.want[i].length, 1e-9);
    }
    // Each case frees its pieces before the next one builds its own.
    release(pieces);
  }
}

TEST(CurveSplitting, PointsOffTheCurveAndOtherKindsAreRefused) {
  Curve sq = square();
  AcDbVoidPtrArray pieces;
  AcGePoint3dArray pts;
  pts.append(P(5, 15, 0));
  pts.append(P(5, 0, 0));
  // The two points are given against the curve's direction, yet the pieces start from (5,0).
  ASSERT_EQ(sq->getSplitCurves(pts, pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  AcGePoint3d s;
  static_cast<AcDbCurve*>(pieces[0])->getStartPoint(s);
  EXPECT_TRUE(s.isEqualTo(P(5, 0, 0))) << "pieces follow the curve from its start";
  release(pieces);

  // One point off the curve makes the whole call fail, not just that point.
  pts.append(P(5, 5, 0));  // inside, not on it
  EXPECT_EQ(sq->getSplitCurves(pts, pieces), Acad::ePointNotOnEntity);
  AcGeDoubleArray params;
  params.append(1);
  params.append(4.5);
  // Parameter 4.5 lies past the square's end, so the call is refused even though 1 is valid.
  EXPECT_EQ(sq->getSplitCurves(params, pieces), Acad::eInvalidInput);
  params.setLogicalLength(0);
  params.append(-0.1);
  // A parameter before a line's start is refused too.
  EXPECT_EQ(Curve(new AcDbLine(P(0, 0, 0), P(10, 0, 0)))->getSplitCurves(params, pieces), Acad::eInvalidInput);
  auto* r = new AcDbRay();
  params.setLogicalLength(0);
  params.append(1);
  // A ray cannot be split at all.
  EXPECT_EQ(Curve(r)->getSplitCurves(params, pieces), Acad::eNotApplicable);
  // The array was emptied by the release above, so this shows that none of the refused calls left
  // pieces in it.
  EXPECT_EQ(pieces.length(), 0);
}
