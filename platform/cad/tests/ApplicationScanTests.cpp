// What an application reads of a space without opening its entities one by one: the walk over a
// block's entities, the view of an entity's extended data, data taken over from another entity,
// and entities copied into another drawing.
#include "CadHostFixture.h"

#include <string>
#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcDbXDataView.h"

namespace {

// Adds a line one unit long at height y to the drawing's model space and returns its id.
AcDbObjectId AddLine(AcDbDatabase& db, double y) {
  return cadtest::add(db, new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(1, y, 0)));
}

// The ids the walk gives, in order.
std::vector<AcDbObjectId> Walked(AcDbDatabase& db, size_t stopAfter = 0) {
  std::vector<AcDbObjectId> out;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  // The callback checks that it is given the entity already open for read under the id it gets;
  // returning false ends the walk. With stopAfter 1 the first call pushes one id and 1 < 1 is
  // false, so the walk stops there; 0 means walk to the end.
  EXPECT_EQ(ms->forEachEntity([&](AcDbObjectId id, const AcDbEntity* ent) {
    EXPECT_EQ(ent->objectId(), id);
    EXPECT_TRUE(ent->isReadEnabled());
    out.push_back(id);
    return stopAfter == 0 || out.size() < stopAfter;
  }),
            Acad::eOk);
  return out;
}

// Each item's restype followed by a space, so four items read as "1001 1000 1040 1071 " with a
// trailing space; the callback always returns true, so every item is visited.
std::wstring Items(const AcDbXDataView& view) {
  std::wstring s;
  view.forEachWhile([&](const resbuf* r) {
    s += std::to_wstring(r->restype) + L' ';
    return true;
  });
  return s;
}

}  // namespace

TEST_F(CadHostTest, TheWalkOverABlockGivesItsEntitiesInOrderAsAnOpenForReadWould) {
  const AcDbObjectId a = AddLine(*db, 0), b = AddLine(*db, 1), c = AddLine(*db, 2), d = AddLine(*db, 3);
  EXPECT_EQ(Walked(*db), (std::vector<AcDbObjectId>{a, b, c, d}));
  {
    AcDbEntityPointer gone(b, AcDb::kForWrite);
    ASSERT_EQ(gone->erase(), Acad::eOk);
  }
  // Erased entities and one open for write are passed over, as opening them for read fails.
  AcDbEntityPointer open(c, AcDb::kForWrite);
  EXPECT_EQ(Walked(*db), (std::vector<AcDbObjectId>{a, d}));
  open.close();
  // c has been closed and would be walked again, but the walk ends after a.
  EXPECT_EQ(Walked(*db, 1), (std::vector<AcDbObjectId>{a})) << "false stops the walk";
  // Each entity is given back after its call: it opens for write again.
  AcDbEntityPointer after(a, AcDb::kForWrite);
  EXPECT_EQ(after.openStatus(), Acad::eOk);
  after.close();
  AcDbBlockTableRecord* closed = nullptr;
  ASSERT_EQ(acdbOpenObject(closed, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
  closed->close();
  // A record already closed before the call is refused with eNotOpenForRead and the callback never
  // runs.
  EXPECT_EQ(closed->forEachEntity([](AcDbObjectId, const AcDbEntity*) { return true; }), Acad::eNotOpenForRead);
}

TEST_F(CadHostTest, TheViewOfExtendedDataReadsItInPlaceAndTellsSharedRecords) {
  // The application name is registered before any entity takes extended data under it.
  acdbRegApp(L"KTN");
  // Group codes 1001 (application), 1000 (string), 1040 (real) and 1071 (long), with 0 ending the
  // list.
  resbuf* record = acutBuildList(1001, L"KTN", 1000, L"框架柱", 1040, 2.0, 1071, 7L, 0);
  const AcDbObjectId a = AddLine(*db, 0), b = AddLine(*db, 1), bare = AddLine(*db, 2);
  // a and b get the same record and bare gets none, for the sharing checks below.
  for (AcDbObjectId id : {a, b}) {
    AcDbEntityPointer e(id, AcDb::kForWrite);
    ASSERT_EQ(e->setXData(record), Acad::eOk);
  }
  // Released once, after both entities have taken it.
  acutRelRb(record);
  AcDbEntityPointer ea(a, AcDb::kForRead), eb(b, AcDb::kForRead), ebare(bare, AcDb::kForRead);
  EXPECT_EQ(Items(ea->xDataView()), L"1001 1000 1040 1071 ");
  int seen = 0;
  // The callback returns true on the first item (seen 1) and false on the second (seen 2), so the
  // walk stops early and reports false.
  EXPECT_FALSE(ea->xDataView().forEachWhile([&](const resbuf*) { return ++seen < 2; })) << "stopped";
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(ebare->xDataView().isEmpty());
  EXPECT_FALSE(ea->xDataView().isEmpty());
  EXPECT_TRUE(ea->xDataView().sharesWith(eb->xDataView())) << "the same record is kept once";
  EXPECT_FALSE(ea->xDataView().sharesWith(ebare->xDataView()));
  EXPECT_FALSE(ebare->xDataView().sharesWith(ebare->xDataView())) << "no data shares with nothing";
  // A view made by default is empty.
  EXPECT_TRUE(AcDbXDataView().isEmpty());
}

TEST_F(CadHostTest, ExtendedDataIsTakenOverFromAnEntityOfTheSameDrawingOnly) {
  acdbRegApp(L"KTN");
  resbuf* record = acutBuildList(1001, L"KTN", 1040, 2.0, 0);
  const AcDbObjectId from = AddLine(*db, 0), to = AddLine(*db, 1);
  {
    AcDbEntityPointer e(from, AcDb::kForWrite);
    ASSERT_EQ(e->setXData(record), Acad::eOk);
  }
  acutRelRb(record);
  AcDbEntityPointer source(from, AcDb::kForRead);
  {
    AcDbEntityPointer target(to, AcDb::kForWrite);
    // Target and source are in the same drawing, so the target takes the source's record and
    // afterwards shares it.
    ASSERT_EQ(target->setXDataAsIn(source->xDataView()), Acad::eOk);
    EXPECT_TRUE(target->xDataView().sharesWith(source->xDataView()));
  }
  // Another drawing's data, an object of no drawing and the empty view are refused.
  AcDbDatabase other(true, true);
  // The three refusals below all give eWrongDatabase: a target in another drawing, the default
  // view as source, and a target in no database.
  const AcDbObjectId elsewhere = AddLine(other, 0);
  AcDbEntityPointer foreign(elsewhere, AcDb::kForWrite);
  EXPECT_EQ(foreign->setXDataAsIn(source->xDataView()), Acad::eWrongDatabase);
  EXPECT_TRUE(foreign->xDataView().isEmpty()) << "nothing changed";
  EXPECT_EQ(foreign->setXDataAsIn(AcDbXDataView()), Acad::eWrongDatabase);
  AcDbLine loose(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(loose.setXDataAsIn(source->xDataView()), Acad::eWrongDatabase);
}

TEST_F(CadHostTest, EntitiesAreClonedIntoABlockOfAnotherDrawing) {
  // Layer 墙 exists only in db, so the copy's layer has to be brought into target along with the
  // line.
  const AcDbObjectId layer = cadtest::addLayer(*db, L"墙", 3);
  AcDbLine* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0));
  line->setLayer(layer);
  const AcDbObjectId id = cadtest::add(*db, line);
  AcDbDatabase target(true, true);
  AcDbObjectIdArray ids;
  ids.append(id);
  // Copies the line into target's model space, together with what it refers to.
  ASSERT_EQ(db->wblockCloneObjects(ids, target.modelSpaceId()), Acad::eOk);
  std::vector<AcDbObjectId> copies = Walked(target);
  ASSERT_EQ(copies.size(), 1u);
  AcDbObjectPointer<AcDbLine> copy(copies[0], AcDb::kForRead);
  ASSERT_EQ(copy.openStatus(), Acad::eOk);
  EXPECT_EQ(copy->endPoint(), AcGePoint3d(5, 0, 0));
  EXPECT_EQ(copy->layerId().database(), &target) << "the layer came along";
  copy.close();
  // A null owner is refused with eNullObjectId and kDrcReplace with eInvalidInput; the last check
  // shows that neither added a copy.
  EXPECT_EQ(db->wblockCloneObjects(ids, AcDbObjectId()), Acad::eNullObjectId);
  EXPECT_EQ(db->wblockCloneObjects(ids, target.modelSpaceId(), AcDb::kDrcReplace), Acad::eInvalidInput);
  EXPECT_EQ(Walked(target).size(), 1u) << "the refusals copied nothing";
}
