// A window, polygon or fence selection asked again is brought up to date from what changed in the
// drawing since: it must choose what the same selection made afresh chooses, in the same order,
// through every kind of change, and be brought up to date (not made afresh) where the change
// allows it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../src/selection/CadAreaSelectionMemo.h"
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/CadChangeLog.h"

using namespace cadtest;

namespace {
// One selection the test asks again and again.
struct Asked {
  // A label only; nameOf gives gtest the parameter names.
  const char* what;
  // An acedSSGet mode: _C crossing, _W window, _CP crossing polygon, _F fence.
  const wchar_t* mode;
  std::vector<AcGePoint3d> points;  // two corners, or a polygon's or a fence's points
  const char* filter;               // a key of filterFor
};

// Builds a filter list that the caller releases; any other key, "" included, gives null, which
// selects without a filter. "curves" matches entity types by name, with wildcards, on group 0;
// "layer" matches layer 墙 on group 8; "or" uses -4 brackets to take anything that is not a circle,
// or anything on layer 梁.
resbuf* filterFor(const std::string& key) {
  if (key == "curves") return acutBuildList(RTDXF0, L"LINE,MLINE,XLINE,*POLYLINE,ARC,CIRCLE", 0);
  if (key == "layer") return acutBuildList(8, L"墙", 0);
  if (key == "or")
    return acutBuildList(-4, L"<OR", -4, L"<NOT", RTDXF0, L"CIRCLE", -4, L"NOT>", 8, L"梁", -4, L"OR>", 0);
  return nullptr;
}

// A change made with the entity open for write.
template <class T, class F>
void change(AcDbObjectId id, F f) {
  // The pointer closes the entity when the function returns, so each change is complete before the
  // next selection; a failed ASSERT ends only this helper, not the test.
  AcDbObjectPointer<T> e(id, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  f(e.object());
}

void moveBy(AcDbObjectId id, double dx, double dy) {
  change<AcDbEntity>(id, [&](AcDbEntity* e) { e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(dx, dy, 0))); });
}
}  // namespace

// Each instance takes one Asked through GetParam and works on a drawing built fresh in SetUp.
class AreaSelectionMemoTest : public CadHostTest, public ::testing::WithParamInterface<Asked> {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    // The memo's on/off switch is shared by every test; it is turned on here and again in TearDown
    // because the test switches it off for its selections made afresh.
    CadAreaSelectionMemo::setEnabled(true);
    // A fixed seed, so the scattered entities are the same on every run.
    ScatterNumbers numbers(20261214);
    wall = addLayer(*db, L"墙");
    beam = addLayer(*db, L"梁");
    // 160 entities in model space, which the stages pick by index.
    made = addScattered(*db, 160, numbers, true);
    ASSERT_EQ(made.size(), 160u);
    // A block of two curves and references of it, one with an attribute.
    auto* inner = new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 1);
    block = makeBlock(*db, L"柱", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)), inner});
    // Read after makeBlock has added the circle, so this is the id of an entity inside the block
    // definition, not one in model space.
    blockCircle = inner->objectId();
    // Six references along y = 30, at x = -60, -36, -12, 12, 36 and 60.
    for (int i = 0; i < 6; ++i) refs.push_back(add(*db, new AcDbBlockReference(AcGePoint3d(-60 + 24 * i, 30, 0), block)));
    {
      AcDbObjectPointer<AcDbBlockReference> r(refs[0], AcDb::kForWrite);
      auto* att = new AcDbAttribute();
      att->setPosition(AcGePoint3d(-58, 33, 0));
      att->setTextString(L"KZ1");
      att->setHeight(1.0);
      att->setTag(L"编号");
      ASSERT_EQ(r->appendAttribute(attribute, att), Acad::eOk);
      att->close();
    }
    // Fits the view to the drawing's extents before any selection; the stage that moves the view
    // expects no refresh, so the view is part of what a remembered selection depends on.
    script(L"ZOOM E\n");
  }
  void TearDown() override {
    // Closes any entity still held for write before the base class's TearDown.
    held.reset();
    CadAreaSelectionMemo::setEnabled(true);
    CadHostTest::TearDown();
  }

  // filterKey: another filter than the one asked (null: the one asked).
  std::vector<AcDbObjectId> select(const char* filterKey = nullptr) {
    const Asked& a = GetParam();
    resbuf* filter = filterFor(filterKey ? filterKey : a.filter);
    ads_name ss;
    int rc;
    // Two points are the corners of a window or crossing, passed as p and q; more points go into a
    // resbuf chain of 3D points for a polygon or fence.
    if (a.points.size() == 2) {
      ads_point p = {a.points[0].x, a.points[0].y, 0}, q = {a.points[1].x, a.points[1].y, 0};
      rc = acedSSGet(a.mode, p, q, filter, ss);
    } else {
      resbuf* list = nullptr;
      // tail always points at the link still to be filled, so the first point needs no case of its
      // own.
      resbuf** tail = &list;
      for (const AcGePoint3d& p : a.points) {
        *tail = acutNewRb(RT3DPOINT);
        (*tail)->resval.rpoint[0] = p.x;
        (*tail)->resval.rpoint[1] = p.y;
        (*tail)->resval.rpoint[2] = 0;
        tail = &(*tail)->rbnext;
      }
      rc = acedSSGet(a.mode, list, nullptr, filter, ss);
      acutRelRb(list);
    }
    // The filter was built here and is released here; null means none was built.
    if (filter) acutRelRb(filter);
    std::vector<AcDbObjectId> out;
    // Any other return code leaves no set to free and gives an empty result.
    if (rc == RTNORM) {
      out = selectionMembers(ss);
      acedSSFree(ss);
    }
    return out;  // in the order chosen
  }

  AcDbObjectId wall, beam, block, blockCircle, attribute;
  std::vector<AcDbObjectId> made, refs;
  // An entity the test keeps open for write across selections.
  std::optional<AcDbObjectPointer<AcDbEntity>> held;
};

std::string nameOf(const ::testing::TestParamInfo<Asked>& info) {
  // The names follow the order of the values in INSTANTIATE_TEST_SUITE_P; gtest needs names made
  // of letters, digits and underscores, which the what strings are not.
  static const char* const names[] = {"WholeScreenCurves", "Window", "CrossingOfALayer", "WindowOfTypesOrALayer",
                                      "CrossingPolygon", "Fence"};
  return names[info.index];
}

// Each stage changes the drawing; then the selection asked again (brought up to date from the
// last one) is compared with the same selection made afresh, and the last one is made again.
TEST_P(AreaSelectionMemoTest, ASelectionAskedAgainChoosesWhatOneMadeAfreshChooses) {
  struct Stage {
    const char* what;
    std::function<void()> act;
    bool broughtUpToDate;  // whether the change leaves the memo usable
  };
  int n = 0;
  auto newLine = [&](double x, double y) {
    return add(*db, new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 3 + n++ % 5, y + 1, 0)));
  };
  AcDbObjectId fresh;
  const std::vector<Stage> stages = {
      {"nothing changed", [] {}, true},
      {"lines added in and far out", [&] {
         // One line near the origin and one far outside every area asked.
         fresh = newLine(0, 0);
         newLine(5000, 5000);
       }, true},
      {"entities moved in and out", [&] {
         // Every ninth entity moves 40 across and 25 up or down, by the parity of its index and
         // its remainder by 3: made[0] moves by (-40,-25), made[9] by (40,-25).
         for (size_t i = 0; i < made.size(); i += 9) moveBy(made[i], i % 2 ? 40 : -40, i % 3 ? 25 : -25);
       }, true},
      {"entities erased", [&] {
         // Every thirteenth entity from made[4] is erased; later stages skip erased ones, since
         // change asserts that the open for write succeeds.
         for (size_t i = 4; i < made.size(); i += 13) change<AcDbEntity>(made[i], [](AcDbEntity* e) { e->erase(); });
       }, true},
      {"entities put on other layers", [&] {
         for (size_t i = 1; i < made.size(); i += 7)
           if (!made[i].isErased()) change<AcDbEntity>(made[i], [](AcDbEntity* e) { e->setLayer(L"墙"); });
       }, true},
      {"an entity made invisible", [&] {
         change<AcDbEntity>(made[10], [](AcDbEntity* e) { e->setVisibility(AcDb::kInvisible); });
       }, true},
      {"a loop made and put on a layer as BOUNDARY and the take-off do", [&] {
         // A closed polyline of three vertices, added and then put on layer 梁 in a second open;
         // both changes are expected to be brought up to date.
         auto* p = new AcDbPolyline();
         p->addVertexAt(0, AcGePoint2d(-5, -5));
         p->addVertexAt(1, AcGePoint2d(5, -5));
         p->addVertexAt(2, AcGePoint2d(5, 5));
         p->setClosed(true);
         const AcDbObjectId id = add(*db, p);
         change<AcDbEntity>(id, [](AcDbEntity* e) { e->setLayer(L"梁"); });
       }, true},
      {"extended data and a group added", [&] {
         // The application is registered in this drawing before the extended data names it; the
         // group goes in the drawing's group dictionary and holds made[3].
         acdbRegApp(L"KTN_TEST", db);
         change<AcDbEntity>(made[3], [](AcDbEntity* e) {
           resbuf* xd = acutBuildList(1001, L"KTN_TEST", 1000, L"地面", 0);
           e->setXData(xd);
           acutRelRb(xd);
         });
         AcDbObjectPointer<AcDbDictionary> groups(db->groupDictionaryId(), AcDb::kForWrite);
         ASSERT_EQ(groups.openStatus(), Acad::eOk);
         auto* g = new AcDbGroup(L"房间");
         AcDbObjectId gid;
         ASSERT_EQ(groups->setAt(L"房间组", g, gid), Acad::eOk);
         g->append(made[3]);
         g->close();
       }, true},
      {"a block reference moved", [&] { moveBy(refs[2], 0, -60); }, true},
      {"an entity of the block moved", [&] { moveBy(blockCircle, 30, 0); }, false},
      {"an attribute moved", [&] { moveBy(attribute, 0, -70); }, false},
      {"a frozen layer added and entities put on it, as the take-off puts its loops on a layer of its own", [&] {
         // A new layer, frozen at once, takes every eleventh entity from made[2]; unlike freezing
         // a layer that was already there, this is still brought up to date.
         const AcDbObjectId added = addLayer(*db, L"面积");
         {
           AcDbLayerTableRecordPointer r(added, AcDb::kForWrite);
           r->setIsFrozen(true);
         }
         for (size_t i = 2; i < made.size(); i += 11)
           if (!made[i].isErased()) change<AcDbEntity>(made[i], [](AcDbEntity* e) { e->setLayer(L"面积"); });
       }, true},
      {"a layer added, and a layer there before frozen", [&] {
         // Freezing 墙, a layer there when the memo was made, and the thaw and the freeze of the
         // next two stages, each leave the memo unusable.
         addLayer(*db, L"楼板");
         AcDbLayerTableRecordPointer r(wall, AcDb::kForWrite);
         r->setIsFrozen(true);
       }, false},
      {"that layer thawed", [&] {
         AcDbLayerTableRecordPointer r(wall, AcDb::kForWrite);
         r->setIsFrozen(false);
       }, false},
      {"a layer frozen", [&] {
         AcDbLayerTableRecordPointer r(beam, AcDb::kForWrite);
         r->setIsFrozen(true);
       }, false},
      {"the layer thawed, then a line on it moved", [&] {
         {
           AcDbLayerTableRecordPointer r(beam, AcDb::kForWrite);
           r->setIsFrozen(false);
         }
         // Made afresh on the thawed layer first: then the move alone is brought up to date.
         CadAreaSelectionMemo::shared().forget();
         select();
         moveBy(made[1], 15, 15);
       }, true},
      {"the text style changed", [&] {
         // Standard's width factor is doubled; the ask after it is expected to be made afresh.
         AcDbTextStyleTablePointer t(db, AcDb::kForRead);
         AcDbObjectId id;
         ASSERT_EQ(t->getAt(L"Standard", id), Acad::eOk);
         AcDbObjectPointer<AcDbTextStyleTableRecord> r(id, AcDb::kForWrite);
         r->setXScale(2.0);
       }, false},
      {"an entity left open for write", [&] {
         // held stays open for write through this stage's selections and into the next; as a
         // member it can be closed in TearDown if an assertion ends the test first.
         held.emplace(made[5], AcDb::kForWrite);
         ASSERT_EQ(held->openStatus(), Acad::eOk);
       }, true},
      {"the open entity moved, then closed", [&] {
         (*held)->transformBy(AcGeMatrix3d::translation(AcGeVector3d(-70, 50, 0)));
         // Closing the entity completes the move, and the ask after it is brought up to date.
         held.reset();
       }, true},
      {"taken back to the mark", [&] { script(L"UNDO B\n"); }, false},
      {"done again", [&] { script(L"REDO\n"); }, false},
      {"a single command undone", [&] {
         // A line is drawn, the selection remembered with it in place, then the command undone, so
         // the next ask must drop a line it remembered.
         script(L"LINE 1,1 9,9 \n");
         select();
         script(L"U\n");
       }, false},
      {"more changes than the log keeps", [&] {
         // Each pass opens made[7] for write and closes it at the brace without changing it; the
         // count, half of kMaxEntries plus eight, is meant to run past what the change log keeps,
         // so the memo cannot be brought up to date.
         for (size_t i = 0; i < CadChangeLog::kMaxEntries / 2 + 8; ++i) {
           AcDbObjectPointer<AcDbEntity> e(made[7], AcDb::kForWrite);
         }
       }, false},
      {"an entity taken out of the space's list, two added after", [&] {
         // The entity leaves the space's entity list while staying in the drawing, and the two
         // lines added after it must come in their order.
         AcDbBlockTableRecordPointer(db->modelSpaceId(), AcDb::kForWrite)->removeEntityId(made[20]);
         newLine(-20, 10);
         newLine(20, -10);
       }, false},
      {"an entity put at the end of the space's list (drawn last)", [&] {
         AcDbBlockTableRecordPointer space(db->modelSpaceId(), AcDb::kForWrite);
         // Taken out and adopted again, made[21] moves to the end of the list, which changes its
         // place in the order a selection gives.
         space->removeEntityId(made[21]);
         space->adoptEntityId(made[21]);
       }, false},
      {"the same area asked with another filter in between", [&] {
         // The filter asked in between always differs from the test's own: "curves" when that is
         // "layer", otherwise "layer".
         select(std::string(GetParam().filter) == "layer" ? "curves" : "layer");
       }, false},
      {"the view moved", [&] { script(L"ZOOM 2X\n"); }, false},
      {"nothing changed, on the new view", [] {}, true},
  };
  // Sets the mark that the UNDO B stage goes back to.
  script(L"UNDO M\n");
  CadAreaSelectionMemo& memo = CadAreaSelectionMemo::shared();
  // The first selection, from which the first stage's ask is brought up to date.
  select();
  size_t chosen = 0;
  for (const Stage& stage : stages) {
    stage.act();
    // refreshes() counts the times the memo was brought up to date, so whether it grew across one
    // ask shows how that ask was answered.
    const uint64_t before = memo.refreshes();
    const std::vector<AcDbObjectId> again = select();
    EXPECT_EQ(memo.refreshes() > before, stage.broughtUpToDate) << stage.what;
    // With the memo off, the same selection is made from the drawing alone as the reference.
    CadAreaSelectionMemo::setEnabled(false);
    const std::vector<AcDbObjectId> afresh = select();
    CadAreaSelectionMemo::setEnabled(true);
    // Equal vectors mean the same entities in the same order.
    EXPECT_EQ(again, afresh) << stage.what;
    chosen += afresh.size();
    // Made with the memo on, after the reference made with it off, so the next stage starts from
    // this stage's drawing.
    select();
  }
  // Guards against the comparisons passing only because every selection came back empty.
  EXPECT_GT(chosen, 40u) << "the selection chooses something";
}

// An empty filter key asks without a filter; the crossing polygon is a triangle and the fence a
// path of three points.
INSTANTIATE_TEST_SUITE_P(
    Selections, AreaSelectionMemoTest,
    ::testing::Values(
        Asked{"the whole screen crossing curves", L"_C", {AcGePoint3d(-2000, -2000, 0), AcGePoint3d(2000, 2000, 0)},
              "curves"},
        Asked{"a window", L"_W", {AcGePoint3d(-50, -40, 0), AcGePoint3d(30, 45, 0)}, ""},
        Asked{"a crossing of a layer", L"_C", {AcGePoint3d(-30, -60, 0), AcGePoint3d(60, 20, 0)}, "layer"},
        Asked{"a window of types or a layer", L"_W", {AcGePoint3d(-70, -70, 0), AcGePoint3d(20, 60, 0)}, "or"},
        Asked{"a crossing polygon", L"_CP", {AcGePoint3d(-60, -60, 0), AcGePoint3d(70, -40, 0), AcGePoint3d(0, 70, 0)},
              ""},
        Asked{"a fence", L"_F", {AcGePoint3d(-80, -10, 0), AcGePoint3d(0, 20, 0), AcGePoint3d(80, -15, 0)}, ""}),
    nameOf);
