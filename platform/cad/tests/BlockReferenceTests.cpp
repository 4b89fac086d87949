// Block references: exploding them, copying them with their attributes, and layer and colour
// changes reaching sub-entities; the group dictionary's anonymous names and groups in DXF.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "CadTestUtil.h"
#include "TestCommands.h"
#include "cad/CadDxfWriter.h"

using namespace cadtest;

namespace {
// Pieces of an explode, deleted with the test.
struct Pieces {
  // Holds the raw pieces explode returns, which belong to no database, and deletes them as
  // AcDbObject when the test ends.
  AcDbVoidPtrArray all;
  ~Pieces() {
    for (void* p : all) delete static_cast<AcDbObject*>(p);
  }
  AcDbEntity* at(int i) const { return static_cast<AcDbEntity*>(all[i]); }
};

// invisible sets attribute flag 1, and the explode test expects such an attribute to produce no
// piece.
AcDbAttribute* attribute(const wchar_t* tag, const wchar_t* value, AcGePoint3d at, bool invisible = false) {
  auto* att = new AcDbAttribute();
  att->setTag(tag);
  att->setTextString(value);
  att->setPosition(at);
  if (invisible) att->setAttFlags(1);
  return att;
}

// 1e-9 allows for rounding in the trigonometry of the transforms.
bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }
}  // namespace

TEST(BlockReference, ExplodeIsOneLevelThroughTheReferenceTransform) {
  AcDbDatabase db;
  AcDbObjectId inner = makeBlock(db, L"内", {new AcDbPoint(AcGePoint3d(1, 0, 0))});
  auto* nested = new AcDbBlockReference(AcGePoint3d(2, 0, 0), inner);
  nested->setRotation(M_PI / 2);
  AcDbObjectId outer = makeBlock(db, L"外",
                                 {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                                  new AcDbAttributeDefinition(AcGePoint3d(), L"默认", L"TAG", L"输入"), nested});
  // The outer reference at (10,0) is turned a quarter and doubled. The line (0,0)-(1,0) is scaled
  // to (0,0)-(2,0), turned to (0,0)-(0,2) and moved to (10,0)-(10,2).
  AcDbBlockReference ref(AcGePoint3d(10, 0, 0), outer);
  ref.setRotation(M_PI / 2);
  ref.setScaleFactors(AcGeVector3d(2, 2, 2));
  Pieces p;
  ASSERT_EQ(ref.explode(p.all), Acad::eOk);
  ASSERT_EQ(p.all.length(), 2) << "the attribute definition is not shown";
  auto* line = AcDbLine::cast(p.at(0));
  ASSERT_NE(line, nullptr);
  // Pieces are new objects, not yet added to any database.
  EXPECT_TRUE(line->isNewObject());
  EXPECT_TRUE(near(line->startPoint(), AcGePoint3d(10, 0, 0)));
  EXPECT_TRUE(near(line->endPoint(), AcGePoint3d(10, 2, 0)));
  // The nested reference stays one, its transform composed with the outer one.
  auto* n = AcDbBlockReference::cast(p.at(1));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->blockTableRecord(), inner);
  // The expected transform is the outer reference's, times the nested reference's at its position,
  // times its own quarter turn.
  AcGeMatrix3d want = ref.blockTransform() * AcDbBlockReference(AcGePoint3d(2, 0, 0), inner).blockTransform() *
                      AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis);
  EXPECT_TRUE(near(n->blockTransform() * AcGePoint3d(1, 0, 0), want * AcGePoint3d(1, 0, 0)));
  // The nested position (2,0) is doubled to (4,0), turned to (0,4) and moved to (10,4). The turns
  // add up to π, and the scale stays 2.
  EXPECT_TRUE(near(n->position(), AcGePoint3d(10, 4, 0)));
  EXPECT_NEAR(n->rotation(), M_PI, 1e-12);
  EXPECT_NEAR(n->scaleFactors().x, 2, 1e-12);
}

TEST(BlockReference, ContentsMeetOtherEntitiesWhereTheReferenceDrawsThem) {
  // Inner: a line from (-1,0) to (1,0). Outer: a circle of radius 1 about the origin and Inner
  // at (5,0) turned a quarter. Outer at (10,0) doubled: the circle about (10,0) with radius 2,
  // the nested line from (20,-2) to (20,2).
  AcDbDatabase db;
  AcDbObjectId inner = makeBlock(db, L"内", {new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0))});
  auto* nested = new AcDbBlockReference(AcGePoint3d(5, 0, 0), inner);
  nested->setRotation(M_PI / 2);
  AcDbObjectId outer =
      makeBlock(db, L"外", {new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1), nested, new AcDbPoint()});
  AcDbBlockReference ref(AcGePoint3d(10, 0, 0), outer);
  ref.setScaleFactors(AcGeVector3d(2, 2, 2));
  // The line y = 1 meets the radius-2 circle about (10,0) at x = 10 ± √(4 − 1) = 10 ± √3 and the
  // nested line at (20,1). The point in the block adds nothing.
  AcDbLine across(AcGePoint3d(0, 1, 0), AcGePoint3d(30, 1, 0));
  AcGePoint3dArray points;
  points.append(AcGePoint3d(-1, -1, -1));
  ASSERT_EQ(ref.intersectWith(&across, AcDb::kOnBothOperands, points), Acad::eOk);
  // The circle's two points may come in either order at [1] and [2]. The nested line's point comes
  // last, at [3].
  ASSERT_EQ(points.length(), 4) << "appended to what was there";
  EXPECT_TRUE(near(points[1], AcGePoint3d(10 - std::sqrt(3.0), 1, 0)) ||
              near(points[2], AcGePoint3d(10 - std::sqrt(3.0), 1, 0)));
  EXPECT_TRUE(near(points[3], AcGePoint3d(20, 1, 0)));
  // Seen from above, a line high over the reference meets the nested line.
  AcDbLine high(AcGePoint3d(15, 0, 9), AcGePoint3d(25, 0, 9));
  points.setLogicalLength(0);
  ASSERT_EQ(ref.intersectWith(&high, AcDb::kOnBothOperands, points), Acad::eOk);
  EXPECT_EQ(points.length(), 0);
  ASSERT_EQ(ref.intersectWith(&high, AcDb::kOnBothOperands, AcGePlane::kXYPlane, points), Acad::eOk);
  ASSERT_EQ(points.length(), 1);
  EXPECT_TRUE(near(points[0], AcGePoint3d(20, 0, 0)));

  // A block that holds a reference of itself meets the line once, not endlessly.
  AcDbObjectId loop = makeBlock(db, L"环", {new AcDbLine(AcGePoint3d(0, -1, 0), AcGePoint3d(0, 1, 0))});
  {
    AcDbBlockTableRecordPointer rec(loop, AcDb::kForWrite);
    auto* self = new AcDbBlockReference(AcGePoint3d(), loop);
    rec->appendAcDbEntity(self);
    self->close();
  }
  AcDbBlockReference looped(AcGePoint3d(3, 0, 0), loop);
  AcDbLine flat(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  points.setLogicalLength(0);
  ASSERT_EQ(looped.intersectWith(&flat, AcDb::kOnBothOperands, points), Acad::eOk);
  EXPECT_EQ(points.length(), 1);

  AcDbBlockReference orphan;
  // A null entity and a reference with no block definition are refused with different codes.
  EXPECT_EQ(ref.intersectWith(nullptr, AcDb::kOnBothOperands, points), Acad::eNullEntityPointer);
  EXPECT_EQ(orphan.intersectWith(&flat, AcDb::kOnBothOperands, points), Acad::eInvalidInput);
}

TEST(BlockReference, UnevenScaleTurnsCirclesAndArcsIntoEllipses) {
  AcDbDatabase db;
  // The tilted ellipse has major axis (2,2,0), ratio 0.5, and runs from parameter 0.3 to 4.0.
  auto* tilted = new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 2, 0), 0.5, 0.3, 4.0);
  // A copy is kept to evaluate the original points, because the block takes ownership of tilted.
  std::unique_ptr<AcDbEllipse> tiltedCopy(static_cast<AcDbEllipse*>(tilted->clone()));
  double tiltedFrom = 0, tiltedTo = 0;
  tilted->getStartParam(tiltedFrom);
  tilted->getEndParam(tiltedTo);
  AcDbObjectId blk = makeBlock(db, L"圆",
                               {new AcDbCircle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 1),
                                new AcDbArc(AcGePoint3d(0, 0, 0), 1, 0, M_PI / 2), tilted});
  struct Case {
    const char* name;
    AcGeVector3d scale;
    double rotation;
  } cases[] = {{"x doubled", AcGeVector3d(2, 1, 1), 0},
               {"y tripled, turned", AcGeVector3d(1, 3, 1), 0.5},
               {"mirrored", AcGeVector3d(-2, 1, 1), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbBlockReference ref(AcGePoint3d(5, 5, 0), blk);
    ref.setScaleFactors(c.scale);
    ref.setRotation(c.rotation);
    AcGeMatrix3d x = ref.blockTransform();
    Pieces p;
    ASSERT_EQ(ref.explode(p.all), Acad::eOk);
    ASSERT_EQ(p.all.length(), 3);
    // Every piece is an ellipse through the images of the points of the original, the parameter
    // shifted by one constant.
    struct Source {
      // Each source gives a piece's original point at parameter t, along with the parameter range
      // of that original.
      std::function<AcGePoint3d(double)> at;
      double from, to;
    } sources[] = {{[](double t) { return AcGePoint3d(1 + std::cos(t), std::sin(t), 0); }, 0, 2 * M_PI},
                   {[](double t) { return AcGePoint3d(std::cos(t), std::sin(t), 0); }, 0, M_PI / 2},
                   {[&](double t) {
                      AcGePoint3d q;
                      tiltedCopy->getPointAtParam(t, q);
                      return q;
                    },
                    tiltedFrom, tiltedTo}};
    for (int i = 0; i < 3; ++i) {
      auto* e = AcDbEllipse::cast(p.at(i));
      ASSERT_NE(e, nullptr) << i;
      double s = 0, end = 0;
      e->getStartParam(s);
      e->getEndParam(end);
      // The parameter span stays that of the original. A ratio of at most 1 means the major axis
      // is the longer one, and the two axes must be perpendicular.
      EXPECT_NEAR(end - s, sources[i].to - sources[i].from, 1e-9) << i;
      EXPECT_LE(e->radiusRatio(), 1.0);
      EXPECT_NEAR(e->majorAxis().dotProduct(e->minorAxis()), 0, 1e-9) << i;
      for (double f : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        double t = sources[i].from + f * (sources[i].to - sources[i].from);
        AcGePoint3d got;
        // Each original parameter shifted by one constant, from the original's start to the
        // piece's start, must land on the transformed original point.
        e->getPointAtParam(s + (t - sources[i].from), got);
        EXPECT_TRUE(near(got, x * sources[i].at(t))) << i << " at " << f;
      }
    }
  }
}

TEST(BlockReference, AttributesBecomeTextsAndCopiesCarryTheirOwn) {
  AcDbDatabase db;
  AcDbObjectId blk =
      makeBlock(db, L"门", {new AcDbAttributeDefinition(AcGePoint3d(), L"", L"编号", L"编号"), new AcDbPoint()});
  auto* r = new AcDbBlockReference(AcGePoint3d(10, 0, 0), blk);
  AcDbObjectId refId = add(db, r);
  AcDbObjectId shown, hidden;
  {
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForWrite);
    AcDbAttribute* a = attribute(L"编号", L"M1", AcGePoint3d(10, 1, 0));
    // appendAttribute hands back the new attribute's id, which is later checked for erasure.
    ASSERT_EQ(ref->appendAttribute(shown, a), Acad::eOk);
    a->close();
    a = attribute(L"备注", L"内部", AcGePoint3d(10, 2, 0), true);
    ASSERT_EQ(ref->appendAttribute(hidden, a), Acad::eOk);
    a->close();
  }
  AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
  {
    Pieces p;
    ASSERT_EQ(ref->explode(p.all), Acad::eOk);
    // The attribute definition draws nothing and the invisible attribute is left out, so only the
    // point and the visible attribute's text remain.
    ASSERT_EQ(p.all.length(), 2);
    EXPECT_EQ(p.at(0)->isA(), AcDbPoint::desc());
    ASSERT_EQ(p.at(1)->isA(), AcDbText::desc()) << "a text, no attribute";
    auto* t = AcDbText::cast(p.at(1));
    EXPECT_STREQ(t->textStringConst(), L"M1");
    EXPECT_TRUE(near(t->position(), AcGePoint3d(10, 1, 0)));
    EXPECT_TRUE(t->isNewObject());
    // The text belongs to no database and no owner, like every other piece.
    EXPECT_TRUE(t->ownerId().isNull());
  }

  // A copy carries copies of the attributes; added to the drawing they are its own.
  auto* copy = static_cast<AcDbBlockReference*>(ref->clone());
  ref.close();
  EXPECT_TRUE(copy->attributeIds().empty());
  ASSERT_EQ(copy->carriedAttributes().size(), 2u);
  // transformBy moves the carried attributes with the reference, so (10,1) goes to (10,101).
  copy->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 100, 0)));
  {
    Pieces p;
    ASSERT_EQ(copy->explode(p.all), Acad::eOk);
    ASSERT_EQ(p.all.length(), 2) << "its carried visible attribute is shown too";
    EXPECT_TRUE(near(AcDbText::cast(p.at(1))->position(), AcGePoint3d(10, 101, 0)));
  }
  AcDbObjectId copyId = add(db, copy);
  AcDbObjectPointer<AcDbBlockReference> c(copyId, AcDb::kForRead);
  // Once the copy is added, its carried attributes become real attributes with new ids owned by
  // the copy, and the carried list empties.
  ASSERT_EQ(c->attributeIds().size(), 2u);
  EXPECT_TRUE(c->carriedAttributes().empty());
  AcDbObjectId copiedShown = c->attributeIds()[0];
  c.close();
  EXPECT_NE(copiedShown, shown);
  AcDbObjectPointer<AcDbAttribute> ca(copiedShown, AcDb::kForRead);
  EXPECT_EQ(ca->ownerId(), copyId);
  EXPECT_TRUE(near(ca->position(), AcGePoint3d(10, 101, 0)));
  ca.close();
  // Erasing the original leaves the copy's attributes alone.
  AcDbObjectPointer<AcDbBlockReference>(refId, AcDb::kForWrite)->erase();
  EXPECT_TRUE(shown.isErased());
  EXPECT_FALSE(copiedShown.isErased());
}

TEST(BlockReference, NestedReferencesKeepTheirAttributesThroughExplode) {
  AcDbDatabase db;
  AcDbObjectId inner = makeBlock(db, L"内", {new AcDbPoint()});
  AcDbObjectId outer = makeBlock(db, L"外", {});
  AcDbObjectId nestedId;
  {
    AcDbBlockTableRecordPointer rec(outer, AcDb::kForWrite);
    auto* nested = new AcDbBlockReference(AcGePoint3d(1, 0, 0), inner);
    rec->appendAcDbEntity(nestedId, nested);
    AcDbAttribute* a = attribute(L"编号", L"N1", AcGePoint3d(1, 0, 0));
    nested->appendAttribute(a);
    a->close();
    nested->close();
  }
  // The outer reference moves everything by (0,10), so the nested attribute at (1,0) is expected
  // at (1,10).
  AcDbBlockReference ref(AcGePoint3d(0, 10, 0), outer);
  Pieces p;
  ASSERT_EQ(ref.explode(p.all), Acad::eOk);
  ASSERT_EQ(p.all.length(), 1);
  auto* piece = AcDbBlockReference::cast(p.at(0));
  ASSERT_NE(piece, nullptr);
  EXPECT_TRUE(piece->attributeIds().empty()) << "the definition's attributes stay with it";
  ASSERT_EQ(piece->carriedAttributes().size(), 1u);
  EXPECT_TRUE(near(piece->carriedAttributes()[0].position(), AcGePoint3d(1, 10, 0)));
  // removeAll lets go of the piece, so Pieces does not delete it after the database takes it.
  p.all.removeAll();
  AcDbObjectId placed = add(db, piece);
  AcDbObjectPointer<AcDbBlockReference> pr(placed, AcDb::kForRead);
  ASSERT_EQ(pr->attributeIds().size(), 1u);
  AcDbObjectPointer<AcDbBlockReference> def(nestedId, AcDb::kForRead);
  // The placed reference's attribute is a new object, not the one held by the nested reference in
  // the definition.
  EXPECT_NE(pr->attributeIds()[0], def->attributeIds()[0]);
}

TEST(BlockReference, CopiesOfEveryEntityKindAreTheirOwnKind) {
  AcDbDatabase db;
  AcDbObjectId blk = makeBlock(db, L"块", {new AcDbPoint()});
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 1, 0));
  pts.append(AcGePoint3d(2, 0, 0));
  AcDbEntity* kinds[] = {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                         new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1),
                         new AcDbArc(AcGePoint3d(), 1, 0, 1),
                         new AcDbEllipse(AcGePoint3d(), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5),
                         new AcDbSpline(pts, AcGeVector3d(), AcGeVector3d()),
                         new AcDbPolyline(),
                         new AcDb2dPolyline(AcDb::k2dSimplePoly, pts),
                         new AcDb3dPolyline(AcDb::k3dSimplePoly, pts),
                         new AcDbPoint(AcGePoint3d(1, 2, 3)),
                         new AcDbText(AcGePoint3d(), L"字"),
                         new AcDbMText(),
                         new AcDbAttributeDefinition(AcGePoint3d(), L"", L"T", L"P"),
                         new AcDbAttribute(),
                         new AcDbBlockReference(AcGePoint3d(1, 1, 0), blk),
                         new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)),
                         new AcDbFace(),
                         new AcDbHatch(),
                         new AcDbRay(),
                         new AcDbXline(),
                         new AcDbLeader(),
                         new AcDbRegion(),
                         new AcDbRotatedDimension(0, AcGePoint3d(), AcGePoint3d(5, 0, 0), AcGePoint3d(0, 2, 0)),
                         new AcDbAlignedDimension(),
                         new AcDbRadialDimension(),
                         new AcDbDiametricDimension(),
                         new AcDbOrdinateDimension(),
                         new AcDb2LineAngularDimension(),
                         new AcDb3PointAngularDimension(),
                         new AcDbViewport(),
                         new AcDbProxyEntity()};
  for (AcDbEntity* e : kinds) {
    SCOPED_TRACE(std::wstring(e->isA()->name()));
    AcDbObjectId id = add(db, e);
    AcDbObjectPointer<AcDbEntity> src(id, AcDb::kForWrite);
    src->setColorIndex(3);
    // The clone is taken while the source is open for write, and the unique_ptr owns it as an
    // AcRxObject.
    std::unique_ptr<AcRxObject> copy(src->clone());
    auto* c = AcDbEntity::cast(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->isA(), src->isA());
    EXPECT_TRUE(c->isNewObject());
    EXPECT_TRUE(c->ownerId().isNull());
    EXPECT_EQ(c->colorIndex(), 3);
    EXPECT_EQ(c->layerId(), src->layerId());
    AcDbExtents a, b;
    // Extents are compared only when the source has them. A kind whose getGeomExtents fails is
    // checked for class, owner, colour and layer alone.
    if (src->getGeomExtents(a) == Acad::eOk) {
      ASSERT_EQ(c->getGeomExtents(b), Acad::eOk);
      EXPECT_TRUE(near(a.minPoint(), b.minPoint()) && near(a.maxPoint(), b.maxPoint()));
    }
  }
}

TEST(BlockReference, LayerAndColourReachSubentitiesWhenAsked) {
  AcDbDatabase db;
  AcDbObjectId red = addLayer(db, L"红", 1);
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 1, 1));
  AcDbObjectId polyId = add(db, new AcDb3dPolyline(AcDb::k3dSimplePoly, pts));
  AcDbObjectId blk = makeBlock(db, L"门", {new AcDbPoint()});
  AcDbObjectId refId = add(db, new AcDbBlockReference(AcGePoint3d(), blk));
  AcDbObjectId attId;
  {
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForWrite);
    AcDbAttribute* a = attribute(L"编号", L"M1", AcGePoint3d());
    ref->appendAttribute(attId, a);
    a->close();
  }
  auto attribute = [&]() {
    AcDbObjectPointer<AcDbEntity> a(attId, AcDb::kForRead);
    return std::make_pair((int)a->colorIndex(), a->layerId());
  };
  AcDbObjectId layer0 = db.layerZero();
  {
    AcDbObjectPointer<AcDbEntity> ref(refId, AcDb::kForWrite);
    // With false, the colour and layer stay on the reference: the attribute keeps colour 256
    // (ByLayer) and layer 0.
    ASSERT_EQ(ref->setColorIndex(4, false), Acad::eOk);
    ASSERT_EQ(ref->setLayer(red, false), Acad::eOk);
  }
  EXPECT_EQ(attribute(), std::make_pair(256, layer0));
  {
    AcDbObjectPointer<AcDbEntity> ref(refId, AcDb::kForWrite);
    // With true, both reach the attribute, which takes colour 5 and layer "红".
    ASSERT_EQ(ref->setColorIndex(5, true), Acad::eOk);
    ASSERT_EQ(ref->setLayer(L"红", true), Acad::eOk);
  }
  EXPECT_EQ(attribute(), std::make_pair(5, red));

  AcDbObjectPointer<AcDb3dPolyline> poly(polyId, AcDb::kForWrite);
  ASSERT_EQ(poly->setColorIndex(2, true), Acad::eOk);
  // Setting a colour with false afterwards changes only the polyline itself, so the vertices keep
  // the colour 2 given earlier with true.
  ASSERT_EQ(poly->setColor(AcCmColor(), false), Acad::eOk);
  ASSERT_EQ(poly->setLayer(red, true), Acad::eOk);
  for (const auto& v : poly->vertices()) {
    EXPECT_EQ(v.colorIndex(), 2);
    EXPECT_EQ(v.layerId(), red);
  }
}

TEST(Groups, AnonymousNamesAreUniqueAndGroupsComeBackFromDxf) {
  AcDbDatabase db;
  AcDbObjectId a = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId b = add(db, new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1));
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
  struct Case {
    const wchar_t* key;
    const wchar_t* name;
    bool anonymous;
    std::vector<AcDbObjectId> members;
  } cases[] = {{L"*A", L"*A1", true, {a, b}},
               {L"*", L"*A2", true, {b}},
               {L"管线组", L"管线组", false, {b, a}},
               {L"*a", L"*A3", true, {a}}};
  for (const auto& c : cases) {
    auto* g = new AcDbGroup(L"说明");
    AcDbObjectId id;
    ASSERT_EQ(groups->setAt(c.key, g, id), Acad::eOk);
    for (AcDbObjectId m : c.members) g->append(m);
    EXPECT_STREQ(g->name(), c.name);
    EXPECT_EQ(g->isAnonymous(), c.anonymous);
    g->close();
  }
  groups->close();

  std::string text;
  // The groups go through a DXF string into a fresh database, and the checks below read them back
  // there by their names.
  ASSERT_EQ(CadDxfWriter(&db).writeString(text), Acad::eOk);
  AcDbDatabase back(false);
  ASSERT_EQ(CadDxfReader(&back).readString(text), Acad::eOk);
  ASSERT_EQ(back.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::wstring(c.name));
    AcDbGroup* g = nullptr;
    ASSERT_EQ(groups->getAt(c.name, g, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(g->isAnonymous(), c.anonymous);
    EXPECT_STREQ(g->description(), L"说明");
    AcDbObjectIdArray ids;
    g->allEntityIds(ids);
    ASSERT_EQ(ids.length(), (int)c.members.size());
    for (size_t i = 0; i < c.members.size(); ++i) {
      AcDbObjectPointer<AcDbEntity> e(ids[(int)i], AcDb::kForRead);
      AcDbObjectPointer<AcDbEntity> want(c.members[i], AcDb::kForRead);
      EXPECT_EQ(e->isA(), want->isA());
      // Members are compared by class and handle in order, so the named group's order b, a must
      // survive the round trip.
      EXPECT_EQ(e->getDbHandle(), want->getDbHandle());
    }
    g->close();
  }
  // A new anonymous group after reading does not take a name the drawing has.
  auto* g = new AcDbGroup();
  AcDbObjectId id;
  ASSERT_EQ(groups->setAt(L"*A", g, id), Acad::eOk);
  // Numbering continues past the names read from the file, so the next anonymous group is *A4, not
  // *A1.
  EXPECT_STREQ(g->name(), L"*A4");
  g->close();
  groups->close();
}

TEST(BlockReference, ExternalReferencesAreKnownByTheirPath) {
  std::string dir = tempDir("xref-block");
  int status = 0;
  // The DXF is written with ezdxf through Python. It holds an external reference definition "底图"
  // and a local block "本地" with one point.
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R2013')\n"
      "doc.add_xref_def('底图.dwg', '底图')\n"
      "doc.blocks.new('本地').add_point((0, 0))\n"
      "doc.saveas('" +
          dir + "/x.dxf')\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  AcDbDatabase db(false);
  ASSERT_EQ(CadDxfReader(&db).readFile(wide(dir + "/x.dxf").c_str()), Acad::eOk);
  struct Case {
    const wchar_t* name;
    bool xref;
  } cases[] = {{L"底图", true}, {L"本地", false}, {L"*Model_Space", false}};
  for (const auto& c : cases) {
    AcDbBlockTableRecordPointer rec(c.name, &db, AcDb::kForWrite);
    ASSERT_EQ(rec.openStatus(), Acad::eOk);
    EXPECT_EQ(rec->isFromExternalReference(), c.xref) << c.name;
    // Giving a local block or model space a path name makes it count as an external reference, and
    // the path reads back unchanged.
    if (!c.xref) {
      rec->setPathName(L"其他.dwg");
      EXPECT_TRUE(rec->isFromExternalReference());
      EXPECT_STREQ(rec->pathName(), L"其他.dwg");
    }
  }
}

// The references of a block that were erased, and the extents of an entity carried by a matrix:
// those of the carried entity (a rotated circle stays tight), the identity giving its own.
TEST(BlockReference, ErasedReferencesAndBestFitExtents) {
  AcDbDatabase db;
  AcDbObjectId blk = makeBlock(db, L"B", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1)});
  AcDbObjectId kept = add(db, new AcDbBlockReference(AcGePoint3d(10, 0, 0), blk));
  AcDbObjectId gone = add(db, new AcDbBlockReference(AcGePoint3d(20, 0, 0), blk));
  {
    AcDbObjectPointer<AcDbEntity> e(gone, AcDb::kForWrite);
    ASSERT_EQ(e->erase(), Acad::eOk);
  }
  AcDbBlockTableRecordPointer rec(blk, AcDb::kForRead);
  AcDbObjectIdArray live, erased;
  // getBlockReferenceIds lists only live references, and the erased one appears in
  // getErasedBlockReferenceIds instead.
  ASSERT_EQ(rec->getBlockReferenceIds(live), Acad::eOk);
  ASSERT_EQ(rec->getErasedBlockReferenceIds(erased), Acad::eOk);
  ASSERT_EQ(live.length(), 1);
  EXPECT_EQ(live[0], kept);
  ASSERT_EQ(erased.length(), 1);
  EXPECT_EQ(erased[0], gone);
  rec.close();

  AcDbObjectPointer<AcDbBlockReference> ref(kept, AcDb::kForRead);
  AcDbExtents own, identity, carried;
  ASSERT_EQ(ref->getGeomExtents(own), Acad::eOk);
  // Without a matrix, geomExtentsBestFit gives the same box as getGeomExtents.
  ASSERT_EQ(ref->geomExtentsBestFit(identity), Acad::eOk);
  EXPECT_TRUE(near(identity.minPoint(), own.minPoint()) && near(identity.maxPoint(), own.maxPoint()));
  // An eighth of a turn about the origin carries the circle's centre to (c,c), its box staying 2 by 2
  // (the turned corners of its box would make it wider).
  ASSERT_EQ(ref->geomExtentsBestFit(carried, AcGeMatrix3d::rotation(M_PI / 4, AcGeVector3d::kZAxis)), Acad::eOk);
  // The reference's position (10,0) turned by π/4 is (c,c) with c = 10/√2, and the circle's radius
  // 1 gives the box's half-width.
  const double c = 10 / std::sqrt(2.0);
  EXPECT_TRUE(near(carried.minPoint(), AcGePoint3d(c - 1, c - 1, 0))) << carried.minPoint().x;
  EXPECT_TRUE(near(carried.maxPoint(), AcGePoint3d(c + 1, c + 1, 0))) << carried.maxPoint().x;
}

TEST(BlockReference, ExtentsAreThoseOfThePiecesItDraws) {
  AcDbDatabase db;
  auto* outline = new AcDbPolyline();
  // Bulges of 0.6 and −1.2 make two of the outline's segments arcs, whose extents are not those of
  // their end points.
  outline->addVertexAt(0, AcGePoint2d(0, 0), 0.6);
  outline->addVertexAt(1, AcGePoint2d(3, 1), 0);
  outline->addVertexAt(2, AcGePoint2d(2, 4), -1.2);
  AcDbObjectId blk = makeBlock(
      db, L"门",
      {new AcDbLine(AcGePoint3d(-1, 0, 0), AcGePoint3d(4, 2, 0)), new AcDbArc(AcGePoint3d(1, 1, 0), 2, M_PI / 4, 3.5),
       outline, new AcDbCircle(AcGePoint3d(-2, 3, 0), AcGeVector3d::kZAxis, 0.5)});
  struct Case {
    const char* name;
    AcGeVector3d scale;
    double rotation;
  } cases[] = {{"upright", AcGeVector3d(1, 1, 1), 0},
               {"quarter turn", AcGeVector3d(1, 1, 1), M_PI / 2},
               {"half turn, scaled", AcGeVector3d(2, 2, 2), M_PI},
               {"three quarters, mirrored", AcGeVector3d(-1, 1, 1), 3 * M_PI / 2},
               {"uneven scale", AcGeVector3d(2, 0.5, 1), 0},
               {"uneven scale, quarter turn", AcGeVector3d(3, 1, 1), M_PI / 2},
               {"turned 30 degrees", AcGeVector3d(1, 1, 1), M_PI / 6}};
  // In every case, including mirroring, uneven scale and a 30-degree turn, the reference's extents
  // must equal the union of its exploded pieces' extents.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbBlockReference ref(AcGePoint3d(100, -50, 0), blk);
    ref.setScaleFactors(c.scale);
    ref.setRotation(c.rotation);
    Pieces p;
    ASSERT_EQ(ref.explode(p.all), Acad::eOk);
    AcDbExtents drawn;
    for (int i = 0; i < p.all.length(); ++i) {
      AcDbExtents piece;
      ASSERT_EQ(p.at(i)->getGeomExtents(piece), Acad::eOk) << i;
      drawn.addExt(piece);
    }
    AcDbExtents got;
    ASSERT_EQ(ref.getGeomExtents(got), Acad::eOk);
    EXPECT_TRUE(near(got.minPoint(), drawn.minPoint())) << got.minPoint().x << "," << got.minPoint().y;
    EXPECT_TRUE(near(got.maxPoint(), drawn.maxPoint())) << got.maxPoint().x << "," << got.maxPoint().y;
  }
}

// The transform is worked out entry for entry as the plain product of its parts, whatever the
// position, turn, scale, normal and block origin, for references in a run of one frame and
// between frames (each case asked twice over).
TEST(BlockReference, TransformIsThePlainProductOfItsPartsBitForBit) {
  AcDbDatabase db;
  AcDbObjectId atOrigin = makeBlock(db, L"柱", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  AcDbObjectId offset = makeBlock(db, L"门", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  {
    AcDbBlockTableRecordPointer b(offset, AcDb::kForWrite);
    // The offset block's origin has a negative-zero z, so a sign error in the origin term would
    // change the bits of the result.
    b->setOrigin(AcGePoint3d(-3.25, 0.1, -0.0));
  }
  // An infinite position, a zero scale and products of 1e300 that overflow produce infinities or
  // NaN, so these cases also check that non-finite entries match.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    AcGePoint3d at;
    double rotation;
    AcGeVector3d scale;
    AcGeVector3d normal;
    bool offsetBlock;
  } cases[] = {
      {AcGePoint3d(100, -50, 0), 0, AcGeVector3d(1, 1, 1), AcGeVector3d::kZAxis, false},
      {AcGePoint3d(-0.0, 0.0, -0.0), M_PI / 2, AcGeVector3d(1, 1, 1), AcGeVector3d::kZAxis, false},
      {AcGePoint3d(3600.5, 2400.25, 0), M_PI, AcGeVector3d(-1, 1, 1), AcGeVector3d::kZAxis, true},
      {AcGePoint3d(3600.5, 2400.25, 0), M_PI / 2, AcGeVector3d(2, 0.5, 1), AcGeVector3d::kZAxis, true},
      {AcGePoint3d(12.5, -0.1, 0), M_PI / 2, AcGeVector3d(2, 0.5, 1), AcGeVector3d::kZAxis, true},
      {AcGePoint3d(1e-300, -1e300, 7), 0.3, AcGeVector3d(1e-5, 3, -2), AcGeVector3d(0, 0, -1), true},
      {AcGePoint3d(1, 2, 3), -1.25, AcGeVector3d(1, 1, 1), AcGeVector3d(0.3, -0.4, 0.866), false},
      {AcGePoint3d(1, 2, 3), 0.3, AcGeVector3d(1, 1, 1), AcGeVector3d(1, 0, 0), true},
      {AcGePoint3d(inf, 2, 0), 0, AcGeVector3d(1, 1, 1), AcGeVector3d::kZAxis, false},
      {AcGePoint3d(5, 2, 0), 0, AcGeVector3d(0, 1, 1), AcGeVector3d::kZAxis, true},
      {AcGePoint3d(100, -50, 0), 0, AcGeVector3d(1, 1, 1), AcGeVector3d::kZAxis, false},
      {AcGePoint3d(-0.0, 7e-310, 1.7e308), M_PI, AcGeVector3d(1e300, 1e300, 1e300), AcGeVector3d(0, 1, 0), true},
      {AcGePoint3d(1, 2, 3), M_PI, AcGeVector3d(1e300, 1e300, 1e300), AcGeVector3d(0, 1, 0), true},
  };
  // Comparing bit patterns tells −0.0 from 0.0 and catches any difference in rounding.
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  int n = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) {
      // n runs across both passes, so the modulo gives the same case number on each pass.
      SCOPED_TRACE(::testing::Message() << "case " << (n++ % std::size(cases)));
      AcDbBlockReference ref(c.at, c.offsetBlock ? offset : atOrigin);
      ref.setRotation(c.rotation);
      ref.setScaleFactors(c.scale);
      ref.setNormal(c.normal);
      // The scale matrix starts as the identity, and its diagonal is read back from the reference,
      // so whatever the setter stored is what the product uses.
      AcGeMatrix3d scale;
      scale.entry[0][0] = ref.scaleFactors().x;
      scale.entry[1][1] = ref.scaleFactors().y;
      scale.entry[2][2] = ref.scaleFactors().z;
      AcGePoint3d origin;
      {
        AcDbBlockTableRecordPointer b(ref.blockTableRecord(), AcDb::kForRead);
        origin = b->origin();
      }
      // The factors run in this order: move the block origin to zero, scale, turn about Z, tilt to
      // the normal's plane, then move to the position. For the first case this is just a
      // translation by (100,−50,0).
      const AcGeMatrix3d plain = AcGeMatrix3d::translation(ref.position().asVector()) *
                                 AcGeMatrix3d::planeToWorld(ref.normal()) *
                                 AcGeMatrix3d::rotation(ref.rotation(), AcGeVector3d::kZAxis) * scale *
                                 AcGeMatrix3d::translation(-origin.asVector());
      const AcGeMatrix3d got = ref.blockTransform();
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
          EXPECT_TRUE(bits(got.entry[r][k]) == bits(plain.entry[r][k]) ||
                      (std::isnan(got.entry[r][k]) && std::isnan(plain.entry[r][k])))
              << r << "," << k << ": " << got.entry[r][k] << " for " << plain.entry[r][k];
    }
}
