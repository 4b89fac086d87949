// Every concrete kind of entity the host makes answers for itself: it draws its own graphics, shows
// an outline to crossing selection and gives the box of what it draws. A kind that answered
// nothing, or one that fell back on what the host shows of a curve it has no drawing of (the box
// of its extents), fails here.
#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "../src/entities/CadDrawnExtents.h"
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcGi.h"
#include "cad/CadTransientGraphics.h"
#include "cad/CadView.h"

using namespace cadtest;

// The kinds a drawing can hold, each of which must answer every question the host asks of an
// entity: none of them is abstract (a kind that forgot one of them does not compile here).
static_assert(!std::is_abstract_v<AcDbLine> && !std::is_abstract_v<AcDbArc> && !std::is_abstract_v<AcDbCircle> &&
              !std::is_abstract_v<AcDbPolyline> && !std::is_abstract_v<AcDb2dPolyline> &&
              !std::is_abstract_v<AcDb3dPolyline> && !std::is_abstract_v<AcDbEllipse> &&
              !std::is_abstract_v<AcDbSpline> && !std::is_abstract_v<AcDbLeader> && !std::is_abstract_v<AcDbRay> &&
              !std::is_abstract_v<AcDbXline>);
static_assert(!std::is_abstract_v<AcDbPoint> && !std::is_abstract_v<AcDbText> && !std::is_abstract_v<AcDbMText> &&
              !std::is_abstract_v<AcDbAttribute> && !std::is_abstract_v<AcDbAttributeDefinition> &&
              !std::is_abstract_v<AcDbBlockReference> && !std::is_abstract_v<AcDbHatch> &&
              !std::is_abstract_v<AcDbRegion> && !std::is_abstract_v<AcDbSolid> && !std::is_abstract_v<AcDbFace> &&
              !std::is_abstract_v<AcDbViewport> && !std::is_abstract_v<AcDbProxyEntity> &&
              !std::is_abstract_v<AcDb3dPolylineVertex>);
static_assert(!std::is_abstract_v<AcDbAlignedDimension> && !std::is_abstract_v<AcDbRotatedDimension> &&
              !std::is_abstract_v<AcDbRadialDimension> && !std::is_abstract_v<AcDbDiametricDimension> &&
              !std::is_abstract_v<AcDb3PointAngularDimension> && !std::is_abstract_v<AcDb2LineAngularDimension> &&
              !std::is_abstract_v<AcDbOrdinateDimension>);

namespace {
using Primitive = CadTransientGraphics::Primitive;

// What a kind draws first: a primitive kind (and, for a polyline, how many points; 0: any), or
// nothing at all.
struct Drawn {
  bool nothing = false;
  Primitive::Kind kind = Primitive::kPolyline;
  size_t points = 0;
};
Drawn nothing() { return Drawn{true}; }
Drawn first(Primitive::Kind kind, size_t points = 0) { return Drawn{false, kind, points}; }

struct Kind {
  const char* name;
  // The entity, placed within the square from (x, y) to (x + 10, y + 10).
  std::function<AcDbEntity*(AcDbDatabase& db, double x, double y)> make;
  Drawn drawn;
  bool selected;      // by a crossing window over its square
  bool boxed = true;  // has a box of what it draws (a line running on without end has none)
};

AcGePoint3d at(double x, double y) { return AcGePoint3d(x, y, 0); }

AcDbHatch::Loop square(double x, double y) {
  AcDbHatch::Loop loop;
  for (auto [dx, dy] : {std::pair{1, 1}, {9, 1}, {9, 9}, {1, 9}}) {
    loop.vertices.append(AcGePoint2d(x + dx, y + dy));
    loop.bulges.append(0);
  }
  return loop;
}

AcDbObjectId blockOfLine(AcDbDatabase& db, const wchar_t* name) {
  return makeBlock(db, name, {new AcDbLine(at(0, 0), at(5, 5))});
}

std::vector<Kind> everyKind() {
  using P = Primitive;
  return {
      {"line", [](AcDbDatabase&, double x, double y) { return new AcDbLine(at(x + 1, y + 1), at(x + 9, y + 9)); },
       first(P::kPolyline, 2), true},
      {"arc", [](AcDbDatabase&, double x, double y) { return new AcDbArc(at(x + 5, y + 5), 4, 0.2, 2.5); },
       first(P::kArc), true},
      {"circle",
       [](AcDbDatabase&, double x, double y) { return new AcDbCircle(at(x + 5, y + 5), AcGeVector3d::kZAxis, 4); },
       first(P::kCircle), true},
      {"lightweight polyline",
       [](AcDbDatabase&, double x, double y) {
         auto* pl = new AcDbPolyline();
         pl->addVertexAt(0, AcGePoint2d(x + 1, y + 1));
         pl->addVertexAt(1, AcGePoint2d(x + 9, y + 1), 0.5);
         pl->addVertexAt(2, AcGePoint2d(x + 9, y + 9));
         return pl;
       },
       first(P::kPolyline), true},
      {"2D polyline",
       [](AcDbDatabase&, double x, double y) {
         auto* pl = new AcDb2dPolyline();
         pl->appendVertex(at(x + 1, y + 1));
         pl->appendVertex(at(x + 9, y + 2));
         pl->appendVertex(at(x + 8, y + 9));
         return pl;
       },
       first(P::kPolyline), true},
      {"3D polyline",
       [](AcDbDatabase&, double x, double y) {
         AcGePoint3dArray pts;
         pts.append(at(x + 1, y + 1));
         pts.append(AcGePoint3d(x + 9, y + 2, 3));
         pts.append(at(x + 8, y + 9));
         return new AcDb3dPolyline(AcDb::k3dSimplePoly, pts);
       },
       first(P::kPolyline, 3), true},
      {"ellipse",
       [](AcDbDatabase&, double x, double y) {
         return new AcDbEllipse(at(x + 5, y + 5), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5);
       },
       first(P::kPolyline), true},
      {"spline",
       [](AcDbDatabase&, double x, double y) {
         AcGePoint3dArray ctrl;
         for (int i = 0; i < 4; ++i) ctrl.append(at(x + 1 + 2.5 * i, y + (i % 2 ? 8 : 2)));
         AcGeDoubleArray knots, weights;
         for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) knots.append(k);
         return new AcDbSpline(3, false, false, false, ctrl, knots, weights);
       },
       first(P::kPolyline), true},
      {"leader",
       [](AcDbDatabase&, double x, double y) {
         auto* l = new AcDbLeader();
         l->appendVertex(at(x + 1, y + 1));
         l->appendVertex(at(x + 5, y + 8));
         l->appendVertex(at(x + 9, y + 8));
         return l;
       },
       first(P::kPolyline, 3), true},
      {"ray",
       [](AcDbDatabase&, double x, double y) {
         auto* r = new AcDbRay();
         r->setBasePoint(at(x + 5, y + 5));
         r->setUnitDir(AcGeVector3d(0, 1, 0));
         return r;
       },
       first(P::kPolyline, 2), true, false},
      {"construction line",
       [](AcDbDatabase&, double x, double y) {
         auto* r = new AcDbXline();
         r->setBasePoint(at(x + 5, y + 5));
         r->setUnitDir(AcGeVector3d(0, 1, 0));
         return r;
       },
       first(P::kPolyline, 2), true, false},
      {"point", [](AcDbDatabase&, double x, double y) { return new AcDbPoint(at(x + 5, y + 5)); },
       first(P::kPolyline, 2), true},
      {"text", [](AcDbDatabase&, double x, double y) { return new AcDbText(at(x + 1, y + 4), L"W-12", {}, 2); },
       first(P::kText), true},
      {"attribute definition",
       [](AcDbDatabase&, double x, double y) {
         auto* a = new AcDbAttributeDefinition(at(x + 1, y + 4), L"W-12", L"TAG", L"Number?", {});
         a->setHeight(2);
         return a;
       },
       first(P::kText), true},
      {"multiline text",
       [](AcDbDatabase&, double x, double y) {
         auto* t = new AcDbMText();
         t->setLocation(at(x + 1, y + 8));
         t->setTextHeight(2);
         t->setContents(L"墙体");
         return t;
       },
       first(P::kText), true},
      {"block reference",
       [](AcDbDatabase& db, double x, double y) {
         return new AcDbBlockReference(at(x + 2, y + 2), blockOfLine(db, L"KINDS-REF"));
       },
       first(P::kPolyline, 2), true},
      {"aligned dimension",
       [](AcDbDatabase& db, double x, double y) {
         auto* d = new AcDbAlignedDimension(at(x + 1, y + 1), at(x + 9, y + 1), at(x + 5, y + 3));
         // A dimension's block holds its graphics where they stand in the drawing.
         d->setDimBlockId(makeBlock(db, L"*D-KINDS", {new AcDbLine(at(x + 1, y + 2), at(x + 9, y + 2))}));
         return d;
       },
       first(P::kPolyline, 2), true},
      {"dimension without its block",
       [](AcDbDatabase&, double x, double y) {
         return new AcDbAlignedDimension(at(x + 1, y + 1), at(x + 9, y + 1), at(x + 5, y + 3));
       },
       first(P::kPolyline, 5), true},
      {"hatch",
       [](AcDbDatabase&, double x, double y) {
         auto* h = new AcDbHatch();
         h->setPattern(AcDbHatch::kPreDefined, L"SOLID");
         h->appendLoop(square(x, y));
         return h;
       },
       first(P::kPolyline), true},
      {"region",
       [](AcDbDatabase&, double x, double y) {
         auto* r = new AcDbRegion();
         r->loops().push_back(square(x, y));
         return r;
       },
       first(P::kPolyline, 5), true},
      {"solid",
       [](AcDbDatabase&, double x, double y) {
         return new AcDbSolid(at(x + 1, y + 1), at(x + 9, y + 1), at(x + 1, y + 9), at(x + 9, y + 9));
       },
       first(P::kPolygon), true},
      {"3D face",
       [](AcDbDatabase&, double x, double y) {
         return new AcDbFace(at(x + 1, y + 1), at(x + 9, y + 1), at(x + 9, y + 9), at(x + 1, y + 9));
       },
       first(P::kPolyline), true},
      {"viewport", [](AcDbDatabase&, double, double) { return new AcDbViewport(); }, nothing(), false},
  };
}

// The entity's drawing as the view records it.
std::vector<Primitive> drawingOf(AcDbEntity* e) {
  CadTransientGraphics drawn;
  AcGiWorldDraw draw(drawn);
  draw.geometry().draw(e);
  return drawn.primitives();
}

std::vector<AcDbObjectId> crossing(const AcGePoint3d& a, const AcGePoint3d& b) {
  ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
  ads_name ss;
  if (acedSSGet(L"C", p, q, nullptr, ss) != RTNORM) return {};
  std::vector<AcDbObjectId> out = selectionMembers(ss);
  acedSSFree(ss);
  return out;
}
}  // namespace

class EntityKinds : public CadHostTest {};

TEST_F(EntityKinds, EveryKindDrawsItselfShowsAnOutlineAndGivesItsBox) {
  const std::vector<Kind> kinds = everyKind();
  struct Placed {
    const Kind* kind;
    AcDbObjectId id;
    double x, y;
  };
  std::vector<Placed> placed;
  // Side by side, 20 units apart, so each crossing window holds one kind alone (the rays and
  // construction lines run up their own columns, away from the others).
  for (size_t i = 0; i < kinds.size(); ++i) {
    const double x = 20.0 * i, y = 0;
    placed.push_back({&kinds[i], add(*db, kinds[i].make(*db, x, y)), x, y});
  }
  CadView& view = CadHost::instance().variables().view();
  ASSERT_EQ(view.showWindow(AcGePoint2d(-10, -200), AcGePoint2d(20.0 * kinds.size() + 10, 200)), Acad::eOk);
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.kind->name);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, p.id, AcDb::kForRead), Acad::eOk);
    const std::vector<Primitive> prims = drawingOf(e);
    const Drawn& want = p.kind->drawn;
    if (want.nothing) {
      EXPECT_TRUE(prims.empty());
    } else {
      ASSERT_FALSE(prims.empty());
      EXPECT_EQ(prims[0].kind, want.kind);
      if (want.points) {
        EXPECT_EQ(prims[0].points.size(), want.points);
      }
    }
    // A kind that draws anything bounded has a box of what it draws, about its square.
    if (p.kind->boxed && !want.nothing) {
      AcDbExtents box;
      ASSERT_TRUE(CadDrawnExtents::of(e, box));
      EXPECT_GE(box.maxPoint().x, p.x);
      EXPECT_LE(box.minPoint().x, p.x + 10);
      EXPECT_GE(box.maxPoint().y, p.y);
      EXPECT_LE(box.minPoint().y, p.y + 10);
    }
    e->close();
    const std::vector<AcDbObjectId> got =
        crossing(AcGePoint3d(p.x - 0.5, p.y - 0.5, 0), AcGePoint3d(p.x + 10.5, p.y + 10.5, 0));
    EXPECT_EQ(std::find(got.begin(), got.end(), p.id) != got.end(), p.kind->selected);
  }
}

namespace {
// A curve of an application's own kind, which answers only the curve protocol's basics.
class DiagonalCurve : public AcDbCurve {
 public:
  ACDB_DUPLICATE(DiagonalCurve)
  Acad::ErrorStatus getStartParam(double& p) const override {
    p = 0;
    return Acad::eOk;
  }
  Acad::ErrorStatus getEndParam(double& p) const override {
    p = 1;
    return Acad::eOk;
  }
  Acad::ErrorStatus getPointAtParam(double t, AcGePoint3d& p) const override {
    p = AcGePoint3d(10 * t, 10 * t, 0);
    return Acad::eOk;
  }
  Acad::ErrorStatus getGeomExtents(AcDbExtents& e) const override {
    e.set(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0));
    return Acad::eOk;
  }
};
}  // namespace

TEST_F(EntityKinds, ACurveOfAnApplicationsOwnKindGetsTheHostsDefaults) {
  auto* curve = new DiagonalCurve();
  const AcDbObjectId id = add(*db, curve);
  CadView& view = CadHost::instance().variables().view();
  ASSERT_EQ(view.showWindow(AcGePoint2d(-20, -20), AcGePoint2d(30, 30)), Acad::eOk);
  AcDbObjectPointer<AcDbCurve> c(id, AcDb::kForRead);
  ASSERT_EQ(c.openStatus(), Acad::eOk);
  // Drawn as the box of its extents, and selected by it.
  const std::vector<Primitive> prims = drawingOf(c.object());
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].kind, Primitive::kPolyline);
  ASSERT_EQ(prims[0].points.size(), 5u);
  EXPECT_EQ(prims[0].points[2], AcGePoint3d(10, 10, 0));
  const std::vector<AcDbObjectId> got = crossing(AcGePoint3d(9, -1, 0), AcGePoint3d(11, 1, 0));
  EXPECT_NE(std::find(got.begin(), got.end(), id), got.end());
  // Neither cut nor met: the host knows no shapes of it.
  AcGeDoubleArray params;
  params.append(0.5);
  AcDbVoidPtrArray pieces;
  EXPECT_EQ(c->getSplitCurves(params, pieces), Acad::eNotApplicable);
  EXPECT_EQ(pieces.length(), 0);
  AcDbLine across(AcGePoint3d(0, 10, 0), AcGePoint3d(10, 0, 0));
  AcGePoint3dArray points;
  EXPECT_EQ(c->intersectWith(&across, AcDb::kOnBothOperands, points), Acad::eNotApplicable);
  EXPECT_EQ(across.intersectWith(c.object(), AcDb::kOnBothOperands, points), Acad::eNotApplicable);
  EXPECT_EQ(points.length(), 0);
}
