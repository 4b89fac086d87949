// Walking the drawing's entities by name (acdbEntNext, acdbEntLast): the walk goes through the
// entities of model space and of paper space in the order they were added to the drawing,
// leaving out the erased ones and those no space lists, whatever was appended, erased, taken out
// of a block's list, undone or redone before; so what is added after the last entity follows it.
#include <functional>
#include <vector>

#include "CadHostFixture.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"
#include "cad/CadSelection.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {

// Every entity the cases add to either space, in the order they were added.
std::vector<AcDbObjectId> g_added;

AcDbObjectId line(AcDbDatabase& db, double y) {
  g_added.push_back(add(db, new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0))));
  return g_added.back();
}

AcDbObjectId addTo(AcDbObjectId space, double y) {
  AcDbBlockTableRecordPointer b(space, AcDb::kForWrite);
  auto* e = new AcDbCircle(AcGePoint3d(0, y, 0), AcGeVector3d::kZAxis, 1);
  AcDbObjectId id;
  if (b.openStatus() != Acad::eOk || b->appendAcDbEntity(id, e) != Acad::eOk) {
    delete e;
    return AcDbObjectId();
  }
  e->close();
  g_added.push_back(id);
  return id;
}

void erase(AcDbObjectId id) { AcDbEntityPointer(id, AcDb::kForWrite)->erase(); }

// Takes the entity out of its block's list (the entity stays in the database).
void takeOut(AcDbObjectId space, AcDbObjectId id) {
  AcDbBlockTableRecordPointer(space, AcDb::kForWrite)->removeEntityId(id);
}

// A command's changes, as one undo group.
void command(AcDbDatabase& db, const std::function<void()>& f) {
  db.undoLog().beginGroup(L"TEST");
  f();
  db.undoLog().endGroup();
}

AcDbObjectId named(const ads_name n) {
  AcDbObjectId id;
  acdbGetObjectId(id, n);
  return id;
}

// The walk from the start by acdbEntNext, to its end.
std::vector<AcDbObjectId> walk() {
  std::vector<AcDbObjectId> out;
  ads_name at = {0, 0}, next = {0, 0};
  bool more = acdbEntNext(nullptr, next) == RTNORM;
  while (more && out.size() < 100000) {
    out.push_back(named(next));
    at[0] = next[0];
    at[1] = next[1];
    more = acdbEntNext(at, next) == RTNORM;
  }
  return out;
}

// What follows each entity (listed or not) by acdbEntNext, null where it refuses.
AcDbObjectId after(AcDbObjectId id) {
  ads_name at = {0, 0}, next = {0, 0};
  acdbGetAdsName(at, id);
  return acdbEntNext(at, next) == RTNORM ? named(next) : AcDbObjectId();
}

// The walk against the entities the spaces list, in the order they were added: from the start,
// from each entity, the last one; and the entities not listed (erased, in blocks, taken out)
// lead nowhere.
void expectWalkAsListed(const std::vector<AcDbObjectId>& notListed) {
  const std::vector<AcDbObjectId> all = CadSelection::all(nullptr, true);
  std::vector<AcDbObjectId> listed;
  for (const AcDbObjectId& id : g_added)
    if (std::find(all.begin(), all.end(), id) != all.end() &&
        std::find(listed.begin(), listed.end(), id) == listed.end())
      listed.push_back(id);
  ASSERT_EQ(listed.size(), all.size()) << "an entity listed that the case did not add";
  EXPECT_EQ(walk(), listed);
  for (size_t i = 0; i < listed.size(); ++i)
    EXPECT_EQ(after(listed[i]), i + 1 < listed.size() ? listed[i + 1] : AcDbObjectId()) << "after entity " << i;
  for (const AcDbObjectId& id : notListed)
    if (std::find(listed.begin(), listed.end(), id) == listed.end())
      EXPECT_TRUE(after(id).isNull()) << "an entity not listed";
  ads_name last = {0, 0};
  if (listed.empty()) {
    EXPECT_EQ(acdbEntLast(last), RTERROR);
  } else {
    ASSERT_EQ(acdbEntLast(last), RTNORM);
    EXPECT_EQ(named(last), listed.back());
  }
}

class EntityWalk : public CadHostTest {};

TEST_F(EntityWalk, GoesThroughBothSpacesInTheOrderEntitiesWereAdded) {
  struct Case {
    const char* name;
    // Builds the drawing; gives the ids that may not be listed.
    std::function<std::vector<AcDbObjectId>(AcDbDatabase&)> build;
    size_t listed;
  };
  const std::vector<Case> cases = {
      {"empty drawing", [](AcDbDatabase&) { return std::vector<AcDbObjectId>{}; }, 0},
      {"model space only",
       [](AcDbDatabase& db) {
         for (int i = 0; i < 5; ++i) line(db, i);
         return std::vector<AcDbObjectId>{};
       },
       5},
      {"both spaces, in the order they were added",
       [](AcDbDatabase& db) {
         addTo(db.paperSpaceId(), 1);
         line(db, 2);
         addTo(db.paperSpaceId(), 3);
         line(db, 4);
         return std::vector<AcDbObjectId>{};
       },
       4},
      {"added to model space after the last entity, which is in paper space",
       [](AcDbDatabase& db) {
         line(db, 0);
         addTo(db.paperSpaceId(), 1);
         command(db, [&] {
           line(db, 2);
           line(db, 3);
         });
         return std::vector<AcDbObjectId>{};
       },
       4},
      {"only paper space",
       [](AcDbDatabase& db) {
         addTo(db.paperSpaceId(), 1);
         addTo(db.paperSpaceId(), 2);
         return std::vector<AcDbObjectId>{};
       },
       2},
      {"erased first, last, a run in the middle and all of paper space",
       [](AcDbDatabase& db) {
         std::vector<AcDbObjectId> ms, gone;
         for (int i = 0; i < 8; ++i) ms.push_back(line(db, i));
         AcDbObjectId ps = addTo(db.paperSpaceId(), 9);
         for (int i : {0, 3, 4, 5, 7}) gone.push_back(ms[i]);
         gone.push_back(ps);
         for (const auto& id : gone) erase(id);
         return gone;
       },
       3},
      {"entities of a block and of another layout are not walked",
       [](AcDbDatabase& db) {
         line(db, 0);
         auto* inner = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
         makeBlock(db, L"门", {inner});
         AcDbObjectId layout = makeBlock(db, L"*Paper_Space0", {new AcDbPoint(AcGePoint3d(1, 1, 0))});
         AcDbObjectId onLayout = AcDbBlockTableRecordPointer(layout, AcDb::kForRead)->entityIds().front();
         line(db, 1);
         return std::vector<AcDbObjectId>{inner->objectId(), onLayout};
       },
       2},
      {"taken out of the list: those after it moved up",
       [](AcDbDatabase& db) {
         std::vector<AcDbObjectId> ms;
         for (int i = 0; i < 6; ++i) ms.push_back(line(db, i));
         takeOut(db.modelSpaceId(), ms[1]);
         takeOut(db.modelSpaceId(), ms[4]);
         line(db, 7);
         return std::vector<AcDbObjectId>{ms[1], ms[4]};
       },
       5},
      {"appends undone, then others appended",
       [](AcDbDatabase& db) {
         line(db, 0);
         std::vector<AcDbObjectId> undone;
         command(db, [&] {
           undone.push_back(line(db, 1));
           undone.push_back(addTo(db.paperSpaceId(), 2));
         });
         db.undoLog().undo(1);
         command(db, [&] { line(db, 3); });
         return undone;
       },
       2},
      {"appends undone and redone",
       [](AcDbDatabase& db) {
         line(db, 0);
         command(db, [&] {
           line(db, 1);
           addTo(db.paperSpaceId(), 2);
           line(db, 3);
         });
         db.undoLog().undo(1);
         db.undoLog().redo();
         return std::vector<AcDbObjectId>{};
       },
       4},
      {"a removal undone puts the list back as it was",
       [](AcDbDatabase& db) {
         std::vector<AcDbObjectId> ms;
         for (int i = 0; i < 6; ++i) ms.push_back(line(db, i));
         command(db, [&] { takeOut(db.modelSpaceId(), ms[2]); });
         db.undoLog().undo(1);
         return std::vector<AcDbObjectId>{};
       },
       6},
      {"a removal undone and redone",
       [](AcDbDatabase& db) {
         std::vector<AcDbObjectId> ms;
         for (int i = 0; i < 6; ++i) ms.push_back(line(db, i));
         command(db, [&] {
           takeOut(db.modelSpaceId(), ms[0]);
           takeOut(db.modelSpaceId(), ms[3]);
         });
         db.undoLog().undo(1);
         db.undoLog().redo();
         return std::vector<AcDbObjectId>{ms[0], ms[3]};
       },
       4},
      {"an erase undone",
       [](AcDbDatabase& db) {
         std::vector<AcDbObjectId> ms;
         for (int i = 0; i < 4; ++i) ms.push_back(line(db, i));
         command(db, [&] { erase(ms[3]); });
         db.undoLog().undo(1);
         return std::vector<AcDbObjectId>{};
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    g_added.clear();
    AcDbDatabase& d = *acdbHostApplicationServices()->workingDatabase();
    std::vector<AcDbObjectId> notListed = c.build(d);
    EXPECT_EQ(CadSelection::all(nullptr, true).size(), c.listed);
    expectWalkAsListed(notListed);
  }
}

TEST_F(EntityWalk, RefusesWhatItCannotWalk) {
  AcDbObjectId a = line(*db, 0);
  ads_name at = {0, 0}, next = {0, 0};
  acdbGetAdsName(at, a);
  EXPECT_EQ(acdbEntNext(at, nullptr), RTERROR);
  EXPECT_EQ(acdbEntLast(nullptr), RTERROR);
  EXPECT_EQ(acdbEntNext(at, next), RTERROR) << "the last entity has none after it";
  // A name that is not an entity's (the layer table's) leads nowhere.
  ads_name table = {0, 0};
  acdbGetAdsName(table, db->layerTableId());
  EXPECT_EQ(acdbEntNext(table, next), RTERROR);
}

}  // namespace
