/*
 * Tests smart pointers that open database objects by id or by name and close them again on scope
 * exit, on an explicit close, on a reopen or when a move replaces what they held. Each test gets a
 * fresh database with a line and a circle. isClosed reads the object's stub, its reader count and
 * writer flag, to check that every open is matched by exactly one close. Raw opens through
 * acdbOpenObject are held alongside the pointers, so that a refused open or a double close changes
 * a count the test can see.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "CadTestUtil.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {

// True when nobody holds the object open, for read or for write.
bool isClosed(AcDbObjectId id) { return id.stub() && id.stub()->readers == 0 && !id.stub()->writer; }

// A new database for each test, with a line and a circle added; the tests expect both to be closed
// once they are added.
struct PointerFixture : ::testing::Test {
  AcDbDatabase db;
  AcDbObjectId line = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId circle = add(db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1));
};

}  // namespace

// The erased point and the point on a locked layer are set up inside their own scopes, so those
// pointers are closed before any case below opens the objects again.
TEST_F(PointerFixture, RefusedOpensReportTheirStatusAndHoldNothing) {
  AcDbObjectId erased = add(db, new AcDbPoint(AcGePoint3d(2, 2, 0)));
  {
    AcDbEntityPointer e(erased, AcDb::kForWrite);
    ASSERT_EQ(e->erase(), Acad::eOk);
  }
  AcDbObjectId locked = addLayer(db, L"锁定层");
  AcDbObjectId onLocked = add(db, new AcDbPoint(AcGePoint3d(3, 3, 0)));
  {
    AcDbEntityPointer e(onLocked, AcDb::kForWrite);
    e->setLayer(locked);
    AcDbLayerTableRecordPointer layer(locked, AcDb::kForWrite);
    layer->setIsLocked(true);
  }
  // Holding the circle open for write makes the "open for write elsewhere" case fail with
  // eWasOpenedForWrite; the close comes only after every case has run.
  AcDbObject* heldForWrite = nullptr;
  ASSERT_EQ(acdbOpenObject(heldForWrite, circle, AcDb::kForWrite), Acad::eOk);

  struct Case {
    const char* what;
    std::function<Acad::ErrorStatus()> open;
    Acad::ErrorStatus expected;
  };
  // Each case builds a temporary pointer that is gone when its lambda returns, so no case leaves
  // an open behind for the next. Passing true opens an erased object; a locked layer refuses only
  // a write.
  const Case cases[] = {
      {"null id", [&] { return AcDbEntityPointer(AcDbObjectId(), AcDb::kForRead).openStatus(); }, Acad::eNullObjectId},
      {"erased", [&] { return AcDbEntityPointer(erased, AcDb::kForRead).openStatus(); }, Acad::eWasErased},
      {"erased, asked for", [&] { return AcDbEntityPointer(erased, AcDb::kForRead, true).openStatus(); }, Acad::eOk},
      {"other class", [&] { return AcDbObjectPointer<AcDbCircle>(line, AcDb::kForRead).openStatus(); },
       Acad::eNotThatKindOfClass},
      {"not an entity", [&] { return AcDbEntityPointer(locked, AcDb::kForRead).openStatus(); },
       Acad::eNotThatKindOfClass},
      {"open for write elsewhere", [&] { return AcDbEntityPointer(circle, AcDb::kForRead).openStatus(); },
       Acad::eWasOpenedForWrite},
      {"locked layer, write", [&] { return AcDbEntityPointer(onLocked, AcDb::kForWrite).openStatus(); },
       Acad::eOnLockedLayer},
      {"locked layer, read", [&] { return AcDbEntityPointer(onLocked, AcDb::kForRead).openStatus(); }, Acad::eOk},
  };
  for (const auto& c : cases) EXPECT_EQ(c.open(), c.expected) << c.what;

  // A pointer of the wrong class reports no object and must not leave the line open.
  AcDbObjectPointer<AcDbCircle> wrong(line, AcDb::kForWrite);
  EXPECT_EQ(wrong.object(), nullptr);
  EXPECT_TRUE(isClosed(line)) << "a refused kind leaves the object closed";
  heldForWrite->close();
  // The temporaries that opened the erased and locked points, whether refused or not, have all
  // closed them.
  EXPECT_TRUE(isClosed(erased));
  EXPECT_TRUE(isClosed(onLocked));
}

TEST_F(PointerFixture, ClosesOnScopeExitAndOnExplicitClose) {
  {
    AcDbObjectPointer<AcDbLine> l(line, AcDb::kForWrite);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    EXPECT_EQ(l->setEndPoint(AcGePoint3d(5, 0, 0)), Acad::eOk);
    EXPECT_FALSE(isClosed(line));
  }
  EXPECT_TRUE(isClosed(line));
  {
    // Two read opens of one object give the same object, and the reader count goes up once for
    // each.
    AcDbEntityPointer a(line, AcDb::kForRead), b(line, AcDb::kForRead);
    ASSERT_EQ(b.openStatus(), Acad::eOk);
    EXPECT_EQ(a.object(), b.object());
    EXPECT_EQ(a.close(), Acad::eOk);
    EXPECT_EQ(a.close(), Acad::eNullEntityPointer) << "nothing left to close";
    EXPECT_EQ(a.object(), nullptr);
    EXPECT_FALSE(isClosed(line)) << "the other reader still has it";
  }
  EXPECT_TRUE(isClosed(line)) << "every reader closed exactly once";
  // The end point written at (5, 0, 0) by the first pointer is still there after that pointer
  // closed.
  AcDbObjectPointer<AcDbLine> l(line, AcDb::kForRead);
  EXPECT_EQ(l->endPoint(), AcGePoint3d(5, 0, 0));
}

// A reopen closes what was held before it tries the new id, so even the failed null-id open leaves
// the circle closed.
TEST_F(PointerFixture, ReopeningClosesWhatWasHeld) {
  AcDbEntityPointer p(line, AcDb::kForWrite);
  EXPECT_EQ(p.open(circle, AcDb::kForWrite), Acad::eOk);
  EXPECT_TRUE(isClosed(line));
  EXPECT_EQ(p.open(AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
  EXPECT_EQ(p.object(), nullptr);
  EXPECT_TRUE(isClosed(circle)) << "a failed open still closes the previous object";
}

TEST_F(PointerFixture, MovingHandsOverTheOpenObjectOnce) {
  // With this extra reader the count would fall to zero if both pointers closed, so a close made
  // twice would show up.
  AcDbObject* other = nullptr;  // a second reader, so a double close would show
  ASSERT_EQ(acdbOpenObject(other, line, AcDb::kForRead), Acad::eOk);
  {
    AcDbEntityPointer a(line, AcDb::kForRead);
    AcDbEntity* held = a.object();
    {
      AcDbEntityPointer b(std::move(a));
      EXPECT_EQ(b.object(), held);
      EXPECT_EQ(b.openStatus(), Acad::eOk);
      EXPECT_EQ(a.object(), nullptr);
      EXPECT_NE(a.openStatus(), Acad::eOk);
      a = std::move(b);
    }
    EXPECT_EQ(a.object(), held) << "moved back before the second pointer ended";
    // The move there and back did not close anything: the count is still the pointer's one read
    // open and the raw one.
    EXPECT_EQ(line.stub()->readers, 2) << "one reader each: the pointer and the other";
  }
  AcDbObject* writer = nullptr;
  // The write open is refused while the raw reader still has the line, so the pointers closed just
  // their own open and no more.
  EXPECT_EQ(acdbOpenObject(writer, line, AcDb::kForWrite), Acad::eWasOpenedForRead)
      << "the pointers closed only their own open";
  other->close();
  EXPECT_TRUE(isClosed(line));

  // Moving onto a pointer that holds an object closes that object.
  AcDbEntityPointer onCircle(circle, AcDb::kForWrite);
  // The move assignment closes the circle that onCircle held before it takes over the open line.
  onCircle = AcDbEntityPointer(line, AcDb::kForWrite);
  EXPECT_TRUE(isClosed(circle));
  EXPECT_EQ(onCircle->objectId(), line);
}

// After release the caller owns the open, so the object stays write-enabled until the caller
// closes it. A second release returns eNullEntityPointer and sets its out argument to null.
TEST_F(PointerFixture, ReleasedObjectStaysOpenForTheCaller) {
  AcDbLine* raw = nullptr;
  {
    AcDbObjectPointer<AcDbLine> l(line, AcDb::kForWrite);
    ASSERT_EQ(l.release(raw), Acad::eOk);
    EXPECT_EQ(l.object(), nullptr);
    AcDbLine* none = raw;
    EXPECT_EQ(l.release(none), Acad::eNullEntityPointer);
    EXPECT_EQ(none, nullptr);
  }
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(raw->isWriteEnabled());
  EXPECT_FALSE(isClosed(line));
  raw->close();
  EXPECT_TRUE(isClosed(line));
}

TEST_F(PointerFixture, SymbolTablesOpenFromTheirDatabase) {
  {
    AcDbBlockTablePointer bt(&db, AcDb::kForRead);
    ASSERT_EQ(bt.openStatus(), Acad::eOk);
    EXPECT_EQ(bt->objectId(), db.blockTableId());
    EXPECT_TRUE(bt->has(ACDB_MODEL_SPACE));
    AcDbLayerTablePointer lt(&db, AcDb::kForWrite);
    ASSERT_EQ(lt.openStatus(), Acad::eOk);
    // With the layer table held for write, a second read open of the table is refused, and so is a
    // record open by name, because the name lookup has to open the table.
    EXPECT_EQ(AcDbLayerTablePointer(&db, AcDb::kForRead).openStatus(), Acad::eWasOpenedForWrite);
    EXPECT_EQ(AcDbLayerTableRecordPointer(L"0", &db, AcDb::kForRead).openStatus(), Acad::eWasOpenedForWrite)
        << "the name is looked up in the table";
  }
  EXPECT_TRUE(isClosed(db.blockTableId()));
  EXPECT_TRUE(isClosed(db.layerTableId()));
  // With no database there is nothing to open, so the pointer reports eNoDatabase.
  EXPECT_EQ(AcDbLinetypeTablePointer(nullptr, AcDb::kForRead).openStatus(), Acad::eNoDatabase);
  EXPECT_EQ(AcDbViewportTablePointer(&db, AcDb::kForRead)->objectId(), db.viewportTableId());
  EXPECT_EQ(AcDbDimStyleTablePointer(&db, AcDb::kForRead)->objectId(), db.dimStyleTableId());
}

TEST_F(PointerFixture, RecordsOpenByName) {
  {
    AcDbBlockTableRecordPointer ms(ACDB_MODEL_SPACE, &db, AcDb::kForWrite);
    ASSERT_EQ(ms.openStatus(), Acad::eOk);
    EXPECT_EQ(ms->objectId(), db.modelSpaceId());
    EXPECT_TRUE(isClosed(db.blockTableId())) << "the table is closed once the name is found";
    AcDbObjectId id;
    auto* point = new AcDbPoint();
    ASSERT_EQ(ms->appendAcDbEntity(id, point), Acad::eOk);
    point->close();
    AcDbEntityPointer added(id, AcDb::kForRead);
    ASSERT_EQ(added.openStatus(), Acad::eOk);
    EXPECT_EQ(added->blockId(), db.modelSpaceId());
  }
  EXPECT_TRUE(isClosed(db.modelSpaceId()));

  AcDbLayerTableRecordPointer zero(L"0", &db, AcDb::kForRead);
  ASSERT_EQ(zero.openStatus(), Acad::eOk);
  EXPECT_EQ(zero->objectId(), db.layerZero());
  EXPECT_EQ(AcDbLayerTableRecordPointer(L"无此层", &db, AcDb::kForRead).openStatus(), Acad::eKeyNotFound);
  EXPECT_EQ(AcDbLayerTableRecordPointer(L"0", nullptr, AcDb::kForRead).openStatus(), Acad::eNoDatabase);
  // The record is still open for read through zero, so a write open is refused. The layer table is
  // closed again after each lookup by name, whether it succeeded or failed.
  EXPECT_EQ(AcDbLayerTableRecordPointer(L"0", &db, AcDb::kForWrite).openStatus(), Acad::eWasOpenedForRead);
  EXPECT_TRUE(isClosed(db.layerTableId()));
  AcDbLayerTableRecordPointer byId(db.layerZero(), AcDb::kForRead);
  EXPECT_EQ(byId.object(), zero.object());
}
