// The entity boxes kept between selections: each one the entity's own extents, through changes
// to the entity, to the blocks a reference draws, to its attributes, through undo and redo.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../src/selection/CadAreaSelectionMemo.h"
#include "../src/entities/CadEntityBoxes.h"
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {
std::vector<AcDbObjectId> chosenBy(const wchar_t* mode, const AcGePoint3d& a, const AcGePoint3d& b) {
  ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
  ads_name ss;
  if (acedSSGet(mode, p, q, nullptr, ss) != RTNORM) return std::vector<AcDbObjectId>();
  std::vector<AcDbObjectId> out = selectionMembers(ss);
  acedSSFree(ss);
  std::sort(out.begin(), out.end());
  return out;
}

// The same box to the bit.
bool sameBox(const AcDbExtents& a, const AcDbExtents& b) {
  const AcGePoint3d p[4] = {a.minPoint(), a.maxPoint(), b.minPoint(), b.maxPoint()};
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 3; ++c)
      if (std::bit_cast<uint64_t>(p[i][c]) != std::bit_cast<uint64_t>(p[i + 2][c])) return false;
  return true;
}

// A change made with the entity open for write.
template <class T, class F>
void change(AcDbObjectId id, F f) {
  AcDbObjectPointer<T> e(id, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  f(e.object());
}
}  // namespace

class EntityBoxesTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    CadEntityBoxes::shared().clear();
    AcDbPolyline* bulged = new AcDbPolyline();
    bulged->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
    bulged->addVertexAt(1, AcGePoint2d(10, 0));
    bulged->addVertexAt(2, AcGePoint2d(10, 5));
    line = add(*db, new AcDbLine(AcGePoint3d(1, 1, 0), AcGePoint3d(4, 7, 0)));
    polyline = add(*db, bulged);
    add(*db, new AcDbArc(AcGePoint3d(20, 0, 0), 3, 0.3, 2.0));
    add(*db, new AcDbCircle(AcGePoint3d(30, 0, 0), AcGeVector3d::kZAxis, 2));
    add(*db, new AcDbText(AcGePoint3d(40, 0, 0), L"房间 A1", AcDbObjectId(), 2.5, 0.4));
    // A block of two curves, one placed in another, and references of each, one with an attribute.
    AcDbCircle* inner = new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 1);
    block = makeBlock(*db, L"柱", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)), inner});
    blockCircle = inner->objectId();
    nested = makeBlock(
        *db, L"双柱",
        {new AcDbBlockReference(AcGePoint3d(0, 0, 0), block), new AcDbBlockReference(AcGePoint3d(5, 0, 0), block)});
    auto* ref = new AcDbBlockReference(AcGePoint3d(50, 10, 0), block);
    ref->setRotation(0.5);
    reference = add(*db, ref);
    {
      AcDbObjectPointer<AcDbBlockReference> r(reference, AcDb::kForWrite);
      auto* att = new AcDbAttribute();
      att->setPosition(AcGePoint3d(52, 14, 0));
      att->setTextString(L"KZ1");
      att->setHeight(1.0);
      att->setTag(L"编号");
      ASSERT_EQ(r->appendAttribute(attribute, att), Acad::eOk);
      att->close();
    }
    outer = add(*db, new AcDbBlockReference(AcGePoint3d(70, 10, 0), nested));
  }

  // Every entity of model space: the box given (asked twice: the second from what was kept) is
  // getGeomExtents' own. Gives how many boxes were found kept without a look at the entity.
  int expectPlainBoxes(const std::string& stage) {
    int known = 0;
    CadEntityBoxes& boxes = CadEntityBoxes::shared();
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    for (int round = 0; round < 2; ++round) {
      CadEntityBoxes::Pass pass;
      for (const AcDbObjectId& id : ms->entityIds()) {
        if (id.isErased()) continue;
        auto* e = AcDbEntity::cast(id.stub()->object);
        AcDbExtents plain, kept;
        const bool has = e->getGeomExtents(plain) == Acad::eOk && plain.isValid();
        // What is found kept without a look at the entity, then what is given on a look.
        bool knownHas = false;
        if (const AcDbExtents* k = boxes.known(id.stub(), knownHas)) {
          ++known;
          EXPECT_TRUE(knownHas == has && sameBox(*k, plain))
              << stage << ", round " << round << ", " << e->isA()->name();
        }
        EXPECT_EQ(boxes.extents(pass, id.stub(), e, kept), has) << stage << ", " << e->isA()->name();
        if (has)
          EXPECT_TRUE(sameBox(kept, plain))
              << stage << ", round " << round << ", " << e->isA()->name();
      }
    }
    return known;
  }

  AcDbObjectId line, polyline, block, blockCircle, blockPolyline, nested, reference, attribute, outer;
};

TEST_F(EntityBoxesTest, KeptBoxesAreTheEntitiesOwnThroughEveryKindOfChange) {
  // Each stage changes the drawing, then every box is checked against the plain extents.
  struct Stage {
    const char* name;
    std::function<void()> run;
  };
  const Stage stages[] = {
      {"as drawn", [] {}},
      {"a polyline moved",
       [&] {
         change<AcDbPolyline>(
             polyline, [](AcDbPolyline* p) { p->transformBy(AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0))); });
       }},
      {"a line erased", [&] { change<AcDbLine>(line, [](AcDbLine* l) { l->erase(); }); }},
      {"a curve of the block moved",
       [&] { change<AcDbCircle>(blockCircle, [](AcDbCircle* c) { c->setCenter(AcGePoint3d(9, 9, 0)); }); }},
      {"a curve added to the block",
       [&] {
         AcDbBlockTableRecordPointer b(block, AcDb::kForWrite);
         auto* far = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(-20, -30, 0));
         ASSERT_EQ(b->appendAcDbEntity(far), Acad::eOk);
         far->close();
       }},
      {"the block's origin moved",
       [&] {
         AcDbBlockTableRecordPointer b(block, AcDb::kForWrite);
         b->setOrigin(AcGePoint3d(-4, 2, 0));
       }},
      {"the inner reference of the nested block moved",
       [&] {
         AcDbBlockTableRecordPointer b(nested, AcDb::kForRead);
         change<AcDbBlockReference>(b->entityIds()[1],
                                    [](AcDbBlockReference* r) { r->setPosition(AcGePoint3d(40, -40, 0)); });
       }},
      // The block's curves opened for change: a new colour keeps the references' boxes, a
      // change of what they draw does not.
      {"the block's curves given another colour",
       [&] {
         AcDbBlockTableRecordPointer b(block, AcDb::kForWrite);
         for (const AcDbObjectId& id : b->entityIds())
           change<AcDbEntity>(id, [](AcDbEntity* e) { e->setColorIndex(3); });
       }},
      // (each change of the polyline and circle moves an edge of the block's box)
      {"a bulged polyline added to the block",
       [&] {
         AcDbBlockTableRecordPointer b(block, AcDb::kForWrite);
         auto* p = new AcDbPolyline();
         p->addVertexAt(0, AcGePoint2d(100, 20), 0.5);
         p->addVertexAt(1, AcGePoint2d(100, 50));
         p->addVertexAt(2, AcGePoint2d(110, 50), 1.0);
         ASSERT_EQ(b->appendAcDbEntity(blockPolyline, p), Acad::eOk);
         p->close();
       }},
      {"the block's polyline bulged the other way",
       [&] { change<AcDbPolyline>(blockPolyline, [](AcDbPolyline* p) { p->setBulgeAt(0, -0.5); }); }},
      {"the block's polyline closed",
       [&] { change<AcDbPolyline>(blockPolyline, [](AcDbPolyline* p) { p->setClosed(true); }); }},
      {"a vertex of the block's polyline moved",
       [&] { change<AcDbPolyline>(blockPolyline, [](AcDbPolyline* p) { p->setPointAt(2, AcGePoint2d(110, 90)); }); }},
      {"the block's polyline raised",
       [&] { change<AcDbPolyline>(blockPolyline, [](AcDbPolyline* p) { p->setElevation(2); }); }},
      {"the block's circle grown",
       [&] { change<AcDbCircle>(blockCircle, [](AcDbCircle* c) { c->setRadius(60); }); }},
      {"the block's circle tilted",
       [&] { change<AcDbCircle>(blockCircle, [](AcDbCircle* c) { c->setNormal(AcGeVector3d(1, 0, 1).normal()); }); }},
      {"the block's polyline erased", [&] { change<AcDbPolyline>(blockPolyline, [](AcDbPolyline* p) { p->erase(); }); }},
      {"the block's polyline given back",
       [&] {
         AcDbObjectPointer<AcDbPolyline> p(blockPolyline, AcDb::kForWrite, true);
         ASSERT_EQ(p.openStatus(), Acad::eOk);
         p->erase(false);
       }},
      {"the block's record opened and closed", [&] { AcDbBlockTableRecordPointer b(block, AcDb::kForWrite); }},
      {"the attribute moved",
       [&] { change<AcDbAttribute>(attribute, [](AcDbAttribute* a) { a->setPosition(AcGePoint3d(90, 90, 0)); }); }},
      {"the reference turned",
       [&] { change<AcDbBlockReference>(reference, [](AcDbBlockReference* r) { r->setRotation(2.0); }); }},
      // A reference without attributes opened for change keeps its box only while it stands
      // where it stood, to the bit.
      {"the outer reference given extended data",
       [&] {
         acdbRegApp(L"KTN_TEST", db);
         change<AcDbBlockReference>(outer, [](AcDbBlockReference* r) {
           resbuf* xd = acutBuildList(1001, L"KTN_TEST", 1000, L"柱", 0);
           r->setXData(xd);
           acutRelRb(xd);
         });
       }},
      {"the outer reference turned a quarter",
       [&] { change<AcDbBlockReference>(outer, [](AcDbBlockReference* r) { r->setRotation(M_PI / 2); }); }},
      {"the outer reference scaled unevenly",
       [&] {
         change<AcDbBlockReference>(outer,
                                    [](AcDbBlockReference* r) { r->setScaleFactors(AcGeVector3d(2, 0.5, 1)); });
       }},
      {"the outer reference mirrored",
       [&] {
         change<AcDbBlockReference>(outer,
                                    [](AcDbBlockReference* r) { r->setScaleFactors(AcGeVector3d(-2, 0.5, 1)); });
       }},
      {"the outer reference moved a little",
       [&] {
         change<AcDbBlockReference>(outer,
                                    [](AcDbBlockReference* r) { r->setPosition(AcGePoint3d(70, 10 + 1e-9, 0)); });
       }},
      {"the outer reference tilted",
       [&] {
         change<AcDbBlockReference>(
             outer, [](AcDbBlockReference* r) { r->setNormal(AcGeVector3d(0, 1, 1).normal()); });
       }},
      {"the outer reference given the other block",
       [&] { change<AcDbBlockReference>(outer, [&](AcDbBlockReference* r) { r->setBlockTableRecord(block); }); }},
      {"a curve of the other block erased",
       [&] {
         AcDbBlockTableRecordPointer b(block, AcDb::kForRead);
         change<AcDbLine>(b->entityIds()[0], [](AcDbLine* l) { l->erase(); });
       }},
      {"all of it taken back", [&] { script(L"UNDO B\n"); }},
      {"all of it done again", [&] { script(L"REDO\n"); }},
  };
  script(L"UNDO M\n");
  for (const Stage& s : stages) {
    s.run();
    // Self-contained entities are found kept; references never without a look at them.
    EXPECT_GE(expectPlainBoxes(s.name), 4) << s.name;
  }
  EXPECT_TRUE(line.isErased()) << "REDO gave the changes back";
}

TEST_F(EntityBoxesTest, AnEntityOpenForWriteIsMeasuredEachTime) {
  expectPlainBoxes("as drawn");
  AcDbObjectPointer<AcDbLine> l(line, AcDb::kForWrite);
  ASSERT_EQ(l.openStatus(), Acad::eOk);
  CadEntityBoxes::Pass pass;
  AcDbExtents box;
  for (double x : {10.0, 20.0}) {
    l->setEndPoint(AcGePoint3d(x, 7, 0));
    ASSERT_TRUE(CadEntityBoxes::shared().extents(pass, line.stub(), l.object(), box));
    EXPECT_EQ(box.maxPoint().x, x);
  }
}

TEST_F(EntityBoxesTest, SelectionsAgreeWithTheDrawingAfterMovesLayersAndBlockChanges) {
  const AcGePoint3d lo(-1, -12, 0), hi(46, 12, 0);
  auto ids = chosenBy(L"_W", lo, hi);
  EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), line));
  EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), polyline));
  // Moved out of the window: no longer in it; its layer frozen: not chosen though it is inside.
  change<AcDbPolyline>(polyline,
                       [](AcDbPolyline* p) { p->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 100, 0))); });
  addLayer(*db, L"冻结");
  change<AcDbLine>(line, [](AcDbLine* l) { l->setLayer(L"冻结"); });
  {
    AcDbLayerTablePointer t(db, AcDb::kForRead);
    AcDbObjectId id;
    t->getAt(L"冻结", id);
    AcDbLayerTableRecordPointer r(id, AcDb::kForWrite);
    r->setIsFrozen(true);
  }
  ids = chosenBy(L"_W", lo, hi);
  EXPECT_FALSE(std::binary_search(ids.begin(), ids.end(), line));
  EXPECT_FALSE(std::binary_search(ids.begin(), ids.end(), polyline));
  // A reference whose block grows out of a window it was in is crossed by it instead.
  const AcDbExtents before = [&] {
    AcDbObjectPointer<AcDbBlockReference> r(outer, AcDb::kForRead);
    AcDbExtents e;
    r->getGeomExtents(e);
    return e;
  }();
  const AcGePoint3d wlo(before.minPoint().x - 1, before.minPoint().y - 1, 0),
      whi(before.maxPoint().x + 1, before.maxPoint().y + 1, 0);
  ids = chosenBy(L"_W", wlo, whi);
  EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), outer));
  {
    AcDbBlockTableRecordPointer b(block, AcDb::kForWrite);
    auto* far = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0));
    ASSERT_EQ(b->appendAcDbEntity(far), Acad::eOk);
    far->close();
  }
  ids = chosenBy(L"_W", wlo, whi);
  EXPECT_FALSE(std::binary_search(ids.begin(), ids.end(), outer));
  ids = chosenBy(L"_C", wlo, whi);
  EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), outer));
}

TEST_F(EntityBoxesTest, APickFindsWhatIsThereNowNotWhatTheBoxesKeptSaid) {
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  auto picked = [&](double x, double y) {
    std::vector<AcDbObjectId> hit = sets.pickAt(AcGePoint3d(x, y, 0));
    return hit.empty() ? AcDbObjectId() : hit.front();
  };
  // Each pick fills the boxes; the same picks after the changes see the drawing as it is.
  struct Pick {
    double x, y;
  };
  const Pick picks[] = {{2.5, 4}, {55, 12}, {30, 2}, {60, 30}, {0, 30}};
  chosenBy(L"_C", AcGePoint3d(-100, -100, 0), AcGePoint3d(200, 200, 0));
  std::vector<AcDbObjectId> before;
  for (const Pick& p : picks) before.push_back(picked(p.x, p.y));
  EXPECT_EQ(before[0], line);
  EXPECT_EQ(before[1], reference);
  EXPECT_TRUE(before[3].isNull() && before[4].isNull());
  // The line moved up, the reference's block given a curve reaching past (60, 30) from its insertion.
  change<AcDbLine>(line, [](AcDbLine* l) { l->transformBy(AcGeMatrix3d::translation(AcGeVector3d(-2, 25, 0))); });
  {
    AcDbBlockTableRecordPointer b(block, AcDb::kForWrite);
    auto* far = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(80, 30, 0));
    ASSERT_EQ(b->appendAcDbEntity(far), Acad::eOk);
    far->close();
  }
  change<AcDbBlockReference>(reference, [](AcDbBlockReference* r) { r->setRotation(0); });
  EXPECT_NE(picked(2.5, 4), line);
  EXPECT_EQ(picked(0, 30), line);
  EXPECT_EQ(picked(60, 30), reference);
}

// Selections made with the boxes kept from before choose what the same selections choose with
// none kept: windows and crossings of every size, filters of types and layers (and one of more),
// through moves, layer changes, a frozen layer, erasing and undo.
TEST_F(EntityBoxesTest, SelectionsWithBoxesKeptChooseWhatSelectionsWithNoneKeptChoose) {
  ScatterNumbers numbers(20261214);
  auto next = [&numbers](double lo, double hi) { return numbers.next(lo, hi); };
  addLayer(*db, L"墙");
  addLayer(*db, L"梁");
  const std::vector<AcDbObjectId> made = addScattered(*db, 240, numbers, false);
  ASSERT_EQ(made.size(), 240u);
  struct Filter {
    const char* what;
    resbuf* list;
  } filters[] = {
      {"none", nullptr},
      {"curves", acutBuildList(RTDXF0, L"LINE,ARC,CIRCLE", 0)},
      {"a layer", acutBuildList(8, L"墙", 0)},
      {"not a type, or a layer",
       acutBuildList(-4, L"<OR", -4, L"<NOT", RTDXF0, L"CIRCLE", -4, L"NOT>", 8, L"梁", -4, L"OR>", 0)},
      {"a layer and a colour", acutBuildList(8, L"墙", 62, 256, 0)},
  };
  auto select = [&](const wchar_t* mode, const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter) {
    ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
    ads_name ss;
    if (acedSSGet(mode, p, q, filter, ss) != RTNORM) return std::vector<AcDbObjectId>();
    std::vector<AcDbObjectId> out = selectionMembers(ss);
    acedSSFree(ss);
    return out;  // in the order chosen
  };
  // Boxes kept for every entity shown: what the next selections find, whatever changed since.
  auto fillAll = [&] { select(L"_C", AcGePoint3d(-1000, -1000, 0), AcGePoint3d(1000, 1000, 0), nullptr); };
  size_t chosen = 0;
  auto check = [&](const char* stage) {
    for (int w = 0; w < 10; ++w) {
      const double cx = next(-60, 60), cy = next(-60, 60), hw = w == 0 ? 500 : next(3, 50),
                   hh = w == 0 ? 500 : next(3, 50);
      const AcGePoint3d lo(cx - hw, cy - hh, 0), hi(cx + hw, cy + hh, 0);
      for (const Filter& f : filters)
        for (const wchar_t* mode : {L"_W", L"_C"}) {
          const auto warm = select(mode, lo, hi, f.list);
          CadEntityBoxes::shared().clear();
          const auto cold = select(mode, lo, hi, f.list);
          fillAll();
          EXPECT_EQ(warm, cold) << stage << ", window " << w << ", " << f.what;
          chosen += cold.size();
        }
    }
  };
  script(L"ZOOM E\n");
  fillAll();
  check("as drawn");
  script(L"UNDO M\n");
  for (size_t i = 0; i < made.size(); i += 5)
    change<AcDbEntity>(made[i], [&](AcDbEntity* e) {
      e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(next(-20, 20), next(-20, 20), 0)));
    });
  for (size_t i = 1; i < made.size(); i += 7) change<AcDbEntity>(made[i], [](AcDbEntity* e) { e->setLayer(L"墙"); });
  for (size_t i = 2; i < made.size(); i += 11) change<AcDbEntity>(made[i], [](AcDbEntity* e) { e->erase(); });
  check("after moves, layer changes and erasing");
  {
    AcDbLayerTablePointer t(db, AcDb::kForRead);
    AcDbObjectId id;
    t->getAt(L"梁", id);
    AcDbLayerTableRecordPointer r(id, AcDb::kForWrite);
    r->setIsFrozen(true);
  }
  check("a layer frozen");
  script(L"UNDO B\n");
  check("taken back");
  EXPECT_GT(chosen, 2000u) << "the windows choose a good share of the drawing";
  for (Filter& f : filters) acutRelRb(f.list);
}

// A reference placed along the axes takes its block's curves' boxes as kept between references:
// its extents are still those of the block's curves as they are now, moved by its transform,
// through changes to the curves, undo, and references of the block at other places and turns.
TEST_F(EntityBoxesTest, AReferenceAlongTheAxesFollowsItsBlocksCurvesAsTheyAreNow) {
  struct Placing {
    AcGePoint3d at;
    double rotation;
    AcGeVector3d scale;
  };
  const Placing placings[] = {{AcGePoint3d(100, 0, 0), 0, AcGeVector3d(1, 1, 1)},
                              {AcGePoint3d(-7, 3, 0), M_PI / 2, AcGeVector3d(2, 2, 2)},
                              {AcGePoint3d(0, -40, 0), M_PI, AcGeVector3d(-1, 1, 1)}};
  std::vector<AcDbObjectId> refs;
  for (const Placing& p : placings) {
    auto* r = new AcDbBlockReference(p.at, block);
    r->setRotation(p.rotation);
    r->setScaleFactors(p.scale);
    refs.push_back(add(*db, r));
  }
  // The block's curves' own extents, each moved by the reference's transform.
  auto expected = [&](const AcDbBlockReference* r) {
    AcDbExtents all;
    AcDbBlockTableRecordPointer b(block, AcDb::kForRead);
    for (const AcDbObjectId& id : b->entityIds()) {
      if (id.isErased()) continue;
      AcDbExtents own;
      if (static_cast<AcDbEntity*>(id.stub()->object)->getGeomExtents(own) != Acad::eOk) continue;
      own.transformBy(r->blockTransform());
      all.addExt(own);
    }
    return all;
  };
  auto expectFollowing = [&](const char* stage) {
    for (int round = 0; round < 2; ++round)
      for (const AcDbObjectId& id : refs) {
        AcDbObjectPointer<AcDbBlockReference> r(id, AcDb::kForRead);
        AcDbExtents got;
        ASSERT_EQ(r->getGeomExtents(got), Acad::eOk);
        const AcDbExtents want = expected(r.object());
        EXPECT_TRUE(got.minPoint() == want.minPoint() && got.maxPoint() == want.maxPoint())
            << stage << ", round " << round << ": " << got.minPoint().x << "," << got.minPoint().y << " "
            << got.maxPoint().x << "," << got.maxPoint().y << " for " << want.maxPoint().x << ","
            << want.maxPoint().y;
      }
  };
  expectFollowing("as drawn");
  script(L"UNDO M\n");
  change<AcDbCircle>(blockCircle, [](AcDbCircle* c) { c->setRadius(60); });
  expectFollowing("the circle grown");
  {
    AcDbBlockTableRecordPointer b(block, AcDb::kForRead);
    change<AcDbLine>(b->entityIds()[0], [](AcDbLine* l) { l->setEndPoint(AcGePoint3d(30, -9, 0)); });
  }
  expectFollowing("the line lengthened");
  script(L"UNDO B\n");
  expectFollowing("both taken back");
  script(L"REDO\n");
  expectFollowing("done again");
}

// Block references answered from what was kept of them (their boxes while their blocks draw the
// same, their types and layers while they are unchanged) are picked and chosen as with nothing
// kept: picks at and beside references, all by type or layer, windows and crossings that rule
// references out or take them. Each with the boxes kept before a change, and again with those kept
// before it was taken back: a reference moved, given another layer, given extended data, given an
// attribute, its block's curve moved or erased, a layer frozen.
TEST_F(EntityBoxesTest, ReferencesAnsweredFromWhatWasKeptAreChosenAsWithNothingKept) {
  ScatterNumbers numbers(20261215);
  addLayer(*db, L"墙");
  const AcDbObjectId beams = addLayer(*db, L"梁");
  const AcDbObjectId columns = addLayer(*db, L"柱层");
  acdbRegApp(L"KTN", db);
  const std::vector<AcDbObjectId> curves = addScattered(*db, 60, numbers, true);
  ASSERT_EQ(curves.size(), 60u);
  std::vector<AcDbObjectId> refs;
  for (int i = 0; i < 40; ++i) {
    auto* r = new AcDbBlockReference(AcGePoint3d(numbers.next(-90, 90), numbers.next(-90, 90), 0),
                                     i % 4 == 3 ? nested : block);
    r->setRotation(i % 5 == 0 ? 0.7 : 0);
    refs.push_back(add(*db, r));
    change<AcDbEntity>(refs.back(), [i](AcDbEntity* e) { e->setLayer(i % 2 ? L"柱层" : L"墙"); });
  }
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  const double reach = std::max(1, CadHost::instance().variables().hostInt(L"PICKBOX", 3));
  struct Filter {
    const char* what;
    resbuf* list;
  } filters[] = {
      {"none", nullptr},
      {"curves", acutBuildList(RTDXF0, L"LINE,ARC,CIRCLE,*POLYLINE", 0)},
      {"references", acutBuildList(RTDXF0, L"INSERT", 0)},
      {"a layer", acutBuildList(8, L"柱层", 0)},
      {"references on a layer", acutBuildList(RTDXF0, L"INSERT", 8, L"墙", 0)},
  };
  auto select = [&](const wchar_t* mode, const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter) {
    ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
    ads_name ss;
    const bool all = mode[1] == L'X';
    if (acedSSGet(mode, all ? nullptr : p, all ? nullptr : q, filter, ss) != RTNORM)
      return std::vector<AcDbObjectId>();
    std::vector<AcDbObjectId> out = selectionMembers(ss);
    acedSSFree(ss);
    return out;  // in the order chosen
  };
  // Boxes kept for every entity shown.
  auto fillAll = [&] { select(L"_C", AcGePoint3d(-1000, -1000, 0), AcGePoint3d(1000, 1000, 0), nullptr); };
  // The questions asked after each change: each gives its answer.
  std::vector<std::function<std::vector<AcDbObjectId>()>> questions;
  for (size_t r = 0; r < refs.size(); r += 3) {
    const AcDbObjectId ref = refs[r];
    for (int side = 0; side < 4; ++side)
      questions.push_back([&, ref, side] {
        // On the reference's corner, just within and past the reach beside its box, as it is now.
        AcDbExtents box;
        AcDbObjectPointer<AcDbBlockReference> now(ref, AcDb::kForRead);
        if (now.openStatus() != Acad::eOk || now->getGeomExtents(box) != Acad::eOk) return std::vector<AcDbObjectId>();
        const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
        const AcGePoint3d at[] = {lo, AcGePoint3d(hi.x + reach - 0.01, lo.y, 0), AcGePoint3d(hi.x + reach + 0.01, hi.y, 0),
                                  AcGePoint3d(lo.x, lo.y - reach - 0.01, 0)};
        now.close();
        return sets.pickAt(at[side]);
      });
  }
  for (const Filter& f : filters) {
    const resbuf* list = f.list;
    questions.push_back([&, list] { return select(L"_X", AcGePoint3d(), AcGePoint3d(), list); });
    for (int w = 0; w < 6; ++w) {
      const double cx = numbers.next(-60, 60), cy = numbers.next(-60, 60), hw = w == 0 ? 500 : numbers.next(5, 60),
                   hh = w == 0 ? 500 : numbers.next(5, 60);
      const AcGePoint3d lo(cx - hw, cy - hh, 0), hi(cx + hw, cy + hh, 0);
      for (const wchar_t* mode : {L"_W", L"_C"})
        questions.push_back([&, list, lo, hi, mode] { return select(mode, lo, hi, list); });
    }
  }
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"a reference moved",
       [&] {
         change<AcDbBlockReference>(refs[0], [](AcDbBlockReference* r) { r->setPosition(AcGePoint3d(20, -70, 0)); });
       }},
      {"references on other layers",
       [&] {
         change<AcDbEntity>(refs[1], [](AcDbEntity* e) { e->setLayer(L"墙"); });
         change<AcDbEntity>(refs[2], [](AcDbEntity* e) { e->setLayer(L"柱层"); });
       }},
      {"extended data",
       [&] {
         change<AcDbEntity>(refs[3], [](AcDbEntity* e) {
           resbuf* x = acutBuildList(1001, L"KTN", 1000, L"柱", 0);
           e->setXData(x);
           acutRelRb(x);
         });
       }},
      {"the block's circle moved",
       [&] { change<AcDbCircle>(blockCircle, [](AcDbCircle* c) { c->setCenter(AcGePoint3d(14, -9, 0)); }); }},
      {"the block's circle erased", [&] { change<AcDbCircle>(blockCircle, [](AcDbCircle* c) { c->erase(); }); }},
      {"an attribute given",
       [&] {
         AcDbObjectPointer<AcDbBlockReference> r(refs[6], AcDb::kForWrite);
         auto* att = new AcDbAttribute();
         att->setPosition(AcGePoint3d(95, 95, 0));
         att->setTextString(L"KZ2");
         att->setHeight(2.0);
         att->setTag(L"编号");
         AcDbObjectId id;
         ASSERT_EQ(r->appendAttribute(id, att), Acad::eOk);
         att->close();
       }},
      {"layers of references and of curves frozen",
       [&] {
         for (AcDbObjectId layer : {columns, beams}) {
           AcDbLayerTableRecordPointer r(layer, AcDb::kForWrite);
           r->setIsFrozen(true);
         }
       }},
  };
  CadAreaSelectionMemo::setEnabled(false);
  script(L"ZOOM E\n");
  size_t chosen = 0;
  for (const Change& c : changes)
    for (size_t q = 0; q < questions.size(); ++q)
      for (const char* when : {"made", "taken back"}) {
        fillAll();
        if (when[0] == 'm') {
          script(L"UNDO M\n");
          c.make();
        } else {
          script(L"UNDO B\n");
        }
        const auto kept = questions[q]();
        CadEntityBoxes::shared().clear();
        EXPECT_EQ(kept, questions[q]()) << c.what << " " << when << ", question " << q;
        chosen += kept.size();
      }
  CadAreaSelectionMemo::setEnabled(true);
  EXPECT_GT(chosen, 4000u) << "the questions choose a good share of the drawing";
  for (Filter& f : filters) acutRelRb(f.list);
}
