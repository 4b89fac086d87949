// Block records, exploding references, groups and model-space queries through the stand-in host.
#include <cmath>
#include <string>
#include <vector>

#include "AcDbUtils.h"
#include "DwgkitFixture.h"

namespace {
// The base fixture supplies db, add, addTo, makeBlock, addLayer and out, which the helpers and
// tests below use.
class BlocksTest : public DwgkitTest {
 protected:
  // Inserts a reference to block into owner at a uniform scale; addTo appends it and returns its
  // id.
  AcDbObjectId insert(AcDbObjectId owner, AcDbObjectId block, AcGePoint3d at, double scale = 1) {
    auto* ref = new AcDbBlockReference(at, block);
    ref->setScaleFactors(AcGeVector3d(scale, scale, scale));
    return addTo(owner, ref);
  }
  // The live entities of a record.
  std::vector<AcDbObjectId> contents(AcDbObjectId record) {
    std::vector<AcDbObjectId> out;
    // Erased entities stay in a record's list, so they are filtered out here; tests that compare
    // contents rely on this.
    AcDbBlockTableRecordPointer rec(record, AcDb::kForRead);
    for (const AcDbObjectId& id : rec->entityIds())
      if (!id.isErased()) out.push_back(id);
    return out;
  }
  static std::wstring kind(AcDbObjectId id) {
    // The third argument opens erased objects too, so an erased id still gives its class name; "?"
    // is returned when the object cannot be opened at all.
    AcDbObjectPointer<AcDbObject> o(id, AcDb::kForRead, true);
    return o.openStatus() == Acad::eOk ? o->isA()->name() : L"?";
  }
  static int colorOf(AcDbObjectId id) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    // -1 marks an id that cannot be opened as an entity.
    return e.openStatus() == Acad::eOk ? e->colorIndex() : -1;
  }
  static AcDbObjectId ownerOf(AcDbObjectId id) {
    AcDbObjectPointer<AcDbObject> o(id, AcDb::kForRead);
    return o->ownerId();
  }
  // An entity of the given colour on the current layer (given first, so adding it keeps the colour).
  AcDbEntity* colored(AcDbEntity* e, int color) {
    e->setDatabaseDefaults(db);
    e->setColorIndex((Adesk::UInt16)color);
    return e;
  }
};
}  // namespace

// Bad input across the helpers: missing or erased records, null ids, the wrong class, and
// references that explode to nothing.
TEST_F(BlocksTest, MissingRecordsAndBadArgumentsAnswerTheirStatus) {
  AcDbObjectId line = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId erasedBlock = makeBlock(L"旧块", {new AcDbPoint()});
  AcDbBlockTableRecordPointer(erasedBlock, AcDb::kForWrite)->erase();
  // kept is a real id, so an untouched out-argument can be told apart from one reset to null.
  AcDbObjectId kept = line;  // what an untouched out-argument still holds

  AcDbObjectId id = kept;
  EXPECT_EQ(AcDbUtils::GetBlkTblRcdId(L"没有的块", id), 22);
  EXPECT_EQ(id, kept);
  // Same status as for a missing name, with id still unchanged.
  EXPECT_EQ(AcDbUtils::GetBlkTblRcdId(L"旧块", id), 22) << "an erased record is not there";
  EXPECT_EQ(id, kept);

  CString name = L"unchanged";
  struct NameCase {
    AcDbObjectId id;
    Acad::ErrorStatus es;
  } names[] = {
      {AcDbObjectId(), Acad::eNullObjectId}, {erasedBlock, Acad::eWasErased}, {line, Acad::eNotThatKindOfClass}};
  for (const auto& c : names) {
    EXPECT_EQ(AcDbUtils::GetBlkTblRcdName(c.id, name), c.es);
    EXPECT_EQ(name, CString(L"unchanged"));
  }

  // An unknown layer name fails before anything changes.
  EXPECT_EQ(AcDbUtils::SetBlkTblRcdLayer(db->modelSpaceId(), L"没有的层", 1, false), 3);
  EXPECT_EQ(AcDbUtils::SetBlkTblRcdLayer(AcDbObjectId(), L"0", 1, false), Acad::eNullObjectId);
  EXPECT_EQ(AcDbUtils::SetBlkTblRcdColorIndex(line, 1, 0), Acad::eNotThatKindOfClass);
  EXPECT_EQ(AcDbUtils::SetBlkTblRcdColorIndex(erasedBlock, 1, 0), Acad::eWasErased);

  AcDbObjectIdArray newIds;
  newIds.append(line);
  // newIds is emptied before the id is checked, so the line appended above is gone.
  EXPECT_EQ(AcDbUtils::ExplodeBlock(AcDbObjectId(), newIds, true), Acad::eNullObjectId);
  EXPECT_TRUE(newIds.isEmpty()) << "cleared first";
  EXPECT_EQ(AcDbUtils::ExplodeBlock(line, newIds, true), Acad::eNotThatKindOfClass);
  EXPECT_FALSE(line.isErased());
  AcDbVoidPtrArray pieces;
  EXPECT_EQ(AcDbUtils::ExplodeBlock(static_cast<AcDbBlockReference*>(nullptr), pieces), 2);

  // A reference of no block cannot be exploded: its status and a printed diagnostic.
  AcDbObjectId orphan = add(new AcDbBlockReference());
  EXPECT_EQ(AcDbUtils::ExplodeBlock(orphan, newIds, true), Acad::eInvalidInput);
  EXPECT_NE(out().find(L"!AcDbFunction.cpp@"), std::wstring::npos);
  EXPECT_FALSE(orphan.isErased()) << "a failed explode keeps the reference";
  // A block with nothing in it gives no pieces.
  AcDbObjectId empty = insert(db->modelSpaceId(), makeBlock(L"空块", {}), AcGePoint3d());
  // A reference to an empty block returns a non-OK status and is not erased.
  EXPECT_EQ(AcDbUtils::ExplodeBlock(empty, newIds, true), 3);
  EXPECT_FALSE(empty.isErased());

  AcDbObjectIdArray ids;
  EXPECT_EQ(AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), ids, nullptr), Acad::eOk);
  // A null layer name is accepted and returns eOk.
  EXPECT_EQ(AcDbUtils::GetEntitiesInModelSpaceByLayer(nullptr, ids), Acad::eOk);
}

TEST_F(BlocksTest, RecordIdAndNameRoundTrip) {
  AcDbObjectId blk = makeBlock(L"柱子", {new AcDbPoint()});
  AcDbObjectId id;
  ASSERT_EQ(AcDbUtils::GetBlkTblRcdId(L"柱子", id, db), Acad::eOk);
  EXPECT_EQ(id, blk);
  CString name;
  ASSERT_EQ(AcDbUtils::GetBlkTblRcdName(blk, name), Acad::eOk);
  EXPECT_EQ(name, CString(L"柱子"));
  // The name lookup ignores case: "*model_space" finds model space.
  ASSERT_EQ(AcDbUtils::GetBlkTblRcdId(L"*model_space", id), Acad::eOk);
  EXPECT_EQ(id, db->modelSpaceId());
}

TEST_F(BlocksTest, ExplodingNestedReferencesLeavesNoReferences) {
  // Inner: a circle at (1,0) r 1. Outer: a line and Inner at (10,0). Model space: Outer at
  // (100,0) scaled 2, so the circle lands at (122,0) with radius 2.
  AcDbObjectId inner = makeBlock(L"内", {new AcDbCircle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 1)});
  auto* nested = new AcDbBlockReference(AcGePoint3d(10, 0, 0), inner);
  AcDbObjectId outer = makeBlock(L"外", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), nested});
  // Both passes use the same definitions, and each inserts a fresh reference.
  for (bool eraseReference : {true, false}) {
    SCOPED_TRACE(eraseReference);
    AcDbObjectId ref = insert(db->modelSpaceId(), outer, AcGePoint3d(100, 0, 0), 2);
    AcDbObjectIdArray newIds;
    ASSERT_EQ(AcDbUtils::ExplodeBlock(ref, newIds, eraseReference), Acad::eOk);
    // The nested reference is exploded as well, so two pieces come out, the line then the circle.
    ASSERT_EQ(newIds.length(), 2);
    EXPECT_EQ(kind(newIds[0]), L"AcDbLine");
    ASSERT_EQ(kind(newIds[1]), L"AcDbCircle");
    AcDbObjectPointer<AcDbCircle> c(newIds[1], AcDb::kForRead);
    // Inner's circle at (1,0) sits at (11,0) in Outer; the reference at (100,0) scaled by 2 puts
    // it at 100 + 2 × 11 = 122, with radius 2 × 1.
    EXPECT_TRUE(c->center().isEqualTo(AcGePoint3d(122, 0, 0))) << c->center().x;
    EXPECT_NEAR(c->radius(), 2, 1e-12);
    EXPECT_EQ(ref.isErased(), eraseReference);
    EXPECT_EQ(contents(inner).size(), 1u) << "the definitions are untouched";
    EXPECT_EQ(contents(outer).size(), 2u);
  }
}

// Pieces go to the owner of the reference, whether that is model space, paper space or another
// block record.
TEST_F(BlocksTest, ExplodedPiecesStayWhereTheReferenceWas) {
  AcDbObjectId blk = makeBlock(L"门", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  AcDbObjectId host = makeBlock(L"房间", {});
  struct Case {
    const char* where;
    AcDbObjectId owner;
  } cases[] = {{"model space", db->modelSpaceId()}, {"paper space", db->paperSpaceId()}, {"another block", host}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    AcDbObjectId ref = insert(c.owner, blk, AcGePoint3d(5, 0, 0));
    AcDbObjectIdArray newIds;
    ASSERT_EQ(AcDbUtils::ExplodeBlock(ref, newIds, true), Acad::eOk);
    ASSERT_EQ(newIds.length(), 1);
    EXPECT_EQ(ownerOf(newIds[0]), c.owner);
    std::vector<AcDbObjectId> now = contents(c.owner);
    // The piece is appended last in its owner.
    EXPECT_EQ(now.back(), newIds[0]);
  }
  // Model space holds only the piece of its own reference, which was itself erased.
  EXPECT_EQ(contents(db->modelSpaceId()).size(), 1u) << "nothing of the others went to model space";
}

// The array overload works on objects outside any database: null and non-entity entries are
// dropped, plain entities stay, and references are replaced by their pieces, nested ones included.
TEST_F(BlocksTest, ExplodeInPlaceKeepsEntitiesAndDropsTheRest) {
  AcDbObjectId inner = makeBlock(L"内", {new AcDbPoint(AcGePoint3d(1, 1, 0))});
  AcDbObjectId outer = makeBlock(L"外", {new AcDbBlockReference(AcGePoint3d(), inner), new AcDbPoint()});
  AcDbVoidPtrArray objects;
  auto* keep = new AcDbLine();
  objects.append(keep);
  objects.append(nullptr);
  objects.append(new AcDbBlockReference(AcGePoint3d(10, 0, 0), outer));
  objects.append(new AcDbXrecord());
  // Outer's own point at the origin lands at (10,0), and Inner's point (1,1) lands at (11,1); the
  // direct point comes first even though the inner reference is listed first in Outer.
  ASSERT_EQ(AcDbUtils::ExplodeBlock(objects), Acad::eOk);
  ASSERT_EQ(objects.length(), 3);
  EXPECT_EQ(objects[0], keep);
  std::vector<AcGePoint3d> points;
  for (int i = 1; i < objects.length(); ++i) {
    auto* p = AcDbPoint::cast(static_cast<AcRxObject*>(objects[i]));
    ASSERT_NE(p, nullptr);
    points.push_back(p->position());
  }
  EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(10, 0, 0)));
  EXPECT_TRUE(points[1].isEqualTo(AcGePoint3d(11, 1, 0))) << "the nested one comes after";
  // None of the pieces is in a database, so the test deletes them all.
  for (void* p : objects) delete static_cast<AcDbEntity*>(p);
}

TEST_F(BlocksTest, ExplodeAllReferencesOfModelSpace) {
  AcDbObjectId blk = makeBlock(L"点", {new AcDbPoint()});
  insert(db->modelSpaceId(), blk, AcGePoint3d(1, 0, 0));
  insert(db->modelSpaceId(), blk, AcGePoint3d(2, 0, 0));
  AcDbObjectId paper = insert(db->paperSpaceId(), blk, AcGePoint3d(3, 0, 0));
  // Explodes and erases each model-space reference; the one in paper space is left alone.
  ASSERT_EQ(AcDbUtils::ExplodeBlock(nullptr, true), Acad::eOk);
  AcDbObjectIdArray refs, points;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbBlockReference::desc(), refs);
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbPoint::desc(), points);
  EXPECT_EQ(refs.length(), 0);
  EXPECT_EQ(points.length(), 2);
  EXPECT_FALSE(paper.isErased()) << "only model space";
}

TEST_F(BlocksTest, CyclicAndSharedNestingEnd) {
  // A holds B and B holds A: a drawing can come with such blocks. Each change visits A and B once.
  AcDbObjectId a = makeBlock(L"甲", {colored(new AcDbLine(), 5)});
  AcDbObjectId b = makeBlock(L"乙", {colored(new AcDbLine(), 5), new AcDbBlockReference(AcGePoint3d(1, 0, 0), a)});
  addTo(a, new AcDbBlockReference(AcGePoint3d(0, 1, 0), b));
  // The third argument takes the change into nested blocks, so it reaches B from A and A again
  // from B, and must still stop.
  ASSERT_EQ(AcDbUtils::SetBlkTblRcdColorIndex(a, 1, 1), Acad::eOk);
  for (AcDbObjectId blk : {a, b})
    for (AcDbObjectId e : contents(blk)) EXPECT_EQ(colorOf(e), 1);

  AcDbObjectId ref = insert(db->modelSpaceId(), a, AcGePoint3d());
  AcDbObjectIdArray newIds;
  // A full explode of A's reference must end as well and yield only lines, no references.
  ASSERT_EQ(AcDbUtils::ExplodeBlock(ref, newIds, false), Acad::eOk);
  ASSERT_GE(newIds.length(), 2);
  for (AcDbObjectId id : newIds) EXPECT_EQ(kind(id), L"AcDbLine");

  // Forty levels, each holding the next twice: visiting a block once per use would not end.
  AcDbObjectId next = makeBlock(L"L40", {new AcDbPoint()});
  // Each level references the next one twice, so L0 reaches L40 along 2^40 paths; the helper must
  // visit each record only once.
  for (int level = 39; level >= 0; --level) {
    std::wstring name = L"L" + std::to_wstring(level);
    next = makeBlock(name.c_str(),
                     {new AcDbBlockReference(AcGePoint3d(), next), new AcDbBlockReference(AcGePoint3d(1, 0, 0), next)});
  }
  EXPECT_EQ(AcDbUtils::SetBlkTblRcdColorIndex(next, 3, 1), Acad::eOk);
  AcDbObjectId deepest;
  ASSERT_EQ(AcDbUtils::GetBlkTblRcdId(L"L40", deepest), Acad::eOk);
  // The colour reaches the point at the deepest level.
  EXPECT_EQ(colorOf(contents(deepest)[0]), 3);
}

TEST_F(BlocksTest, ColourAndLayerOfContentsNestedOrNot) {
  AcDbObjectId inner = makeBlock(L"内", {colored(new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1), 5)});
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 1, 1));
  AcDbObjectId outer =
      makeBlock(L"外", {colored(new AcDbLine(), 5), colored(new AcDb3dPolyline(AcDb::k3dSimplePoly, pts), 5),
                        colored(new AcDbBlockReference(AcGePoint3d(3, 0, 0), inner), 5)});
  // The nested reference's attribute (attributes are added once the reference is in a block).
  AcDbObjectId nestedId = contents(outer)[2];
  AcDbObjectId attId;
  {
    AcDbObjectPointer<AcDbBlockReference> r(nestedId, AcDb::kForWrite);
    auto* att = new AcDbAttribute();
    att->setTag(L"编号");
    att->setTextString(L"C1");
    colored(att, 5);
    // The attribute is appended while the reference is open for write and is closed here; r closes
    // the reference at the end of the block.
    ASSERT_EQ(r->appendAttribute(attId, att), Acad::eOk);
    att->close();
  }
  auto vertexColor = [&]() {
    AcDbObjectPointer<AcDb3dPolyline> p(contents(outer)[1], AcDb::kForRead);
    // The polyline's second vertex, which is a sub-entity.
    return (int)p->vertices()[1].colorIndex();
  };
  AcDbObjectId circle = contents(inner)[0];

  // With flag 0 only the record's own entities change.
  ASSERT_EQ(AcDbUtils::SetBlkTblRcdColorIndex(outer, 1, 0), Acad::eOk);
  for (AcDbObjectId e : contents(outer)) EXPECT_EQ(colorOf(e), 1);
  EXPECT_EQ(vertexColor(), 5) << "no sub-entities without the flag";
  EXPECT_EQ(colorOf(attId), 5);
  EXPECT_EQ(colorOf(circle), 5) << "nested blocks untouched";

  // With the flag, the change reaches vertices, attributes and the nested block's circle.
  ASSERT_EQ(AcDbUtils::SetBlkTblRcdColor(outer, AcCmColor(), 1), Acad::eOk);  // by layer
  EXPECT_EQ(vertexColor(), 256);
  EXPECT_EQ(colorOf(attId), 256);
  EXPECT_EQ(colorOf(circle), 256);

  AcDbObjectId wall = addLayer(L"墙体");
  // The layer change with flag 1 reaches the nested circle and the attribute too.
  ASSERT_EQ(AcDbUtils::SetBlkTblRcdLayer(outer, L"墙体", 1, false), Acad::eOk);
  AcDbObjectPointer<AcDbEntity> c(circle, AcDb::kForRead);
  EXPECT_EQ(c->layerId(), wall);
  // Each pointer is closed before a later call opens the entity for write.
  c.close();
  AcDbObjectPointer<AcDbEntity> att(attId, AcDb::kForRead);
  EXPECT_EQ(att->layerId(), wall);
  att.close();

  // An erased layer is not one to put entities on.
  AcDbObjectId gone = addLayer(L"废层");
  AcDbLayerTableRecordPointer(gone, AcDb::kForWrite)->erase();
  // An erased layer gives the same status as a missing one, and the entities stay on the wall
  // layer.
  EXPECT_EQ(AcDbUtils::SetBlkTblRcdLayer(outer, L"废层", 1, false), 3);
  AcDbObjectPointer<AcDbEntity> first(contents(outer)[0], AcDb::kForRead);
  EXPECT_EQ(first->layerId(), wall);
}

// Redefining a name erases the old contents, copies in the given entities, explodes references
// among them into copies of the old contents, and sets the copies' colour to 0.
TEST_F(BlocksTest, CreateBlockRecordOverAnExistingName) {
  AcDbObjectId blk = makeBlock(L"柱", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1)});
  AcDbObjectId oldCircle = contents(blk)[0];
  AcDbObjectId ref = insert(db->modelSpaceId(), blk, AcGePoint3d(10, 0, 0));
  AcDbObjectId line = add(colored(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)), 1));
  AcDbObjectIdArray ids;
  ids.append(line);
  ids.append(ref);  // a reference to the block being redefined shows its old contents
  // A null id in the list is skipped.
  ids.append(AcDbObjectId());
  AcDbObjectId recId;
  ASSERT_EQ(AcDbUtils::CreateBlockRecord(ids, AcGePoint3d(5, 5, 0), L"柱", recId), Acad::eOk);
  EXPECT_EQ(recId, blk);
  std::vector<AcDbObjectId> now = contents(blk);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_TRUE(oldCircle.isErased());
  EXPECT_EQ(kind(now[0]), L"AcDbLine");
  EXPECT_EQ(kind(now[1]), L"AcDbCircle");
  AcDbObjectPointer<AcDbCircle> c(now[1], AcDb::kForRead);
  // The old circle at (0,0), seen through the reference at (10,0), lands at (10,0); the new origin
  // (5,5) does not move the copies.
  EXPECT_TRUE(c->center().isEqualTo(AcGePoint3d(10, 0, 0)));
  c.close();
  for (AcDbObjectId e : now) EXPECT_EQ(colorOf(e), 0);
  AcDbBlockTableRecordPointer rec(blk, AcDb::kForRead);
  EXPECT_TRUE(rec->origin().isEqualTo(AcGePoint3d(5, 5, 0)));
  rec.close();
  EXPECT_EQ(colorOf(line), 1) << "the sources stay as they were";
  EXPECT_FALSE(ref.isErased());

  // A new name makes a new record; an empty one makes none.
  ASSERT_EQ(AcDbUtils::CreateBlockRecord(ids, AcGePoint3d(), L"新块", recId), Acad::eOk);
  EXPECT_NE(recId, blk);
  // In a new record the reference now shows the line and the circle, so the record gets three
  // entities.
  EXPECT_EQ(contents(recId).size(), 3u) << "the line, and the reference's new contents";
  AcDbObjectId before = recId;
  // An empty name fails with eInvalidInput and leaves recId as it was.
  EXPECT_EQ(AcDbUtils::CreateBlockRecord(ids, AcGePoint3d(), L"", recId), Acad::eInvalidInput);
  EXPECT_EQ(recId, before);
}

TEST_F(BlocksTest, EachAnonymousBlockIsANewRecord) {
  AcDbObjectIdArray ids;
  ids.append(add(new AcDbLine()));
  AcDbObjectId first, second;
  // "*U" in either case makes a new anonymous record each time, numbered in order: *U1, then *U2.
  ASSERT_EQ(AcDbUtils::CreateBlockRecord(ids, AcGePoint3d(), L"*U", first), Acad::eOk);
  ids.append(add(new AcDbCircle()));
  ASSERT_EQ(AcDbUtils::CreateBlockRecord(ids, AcGePoint3d(), L"*u", second), Acad::eOk);
  EXPECT_NE(first, second);
  EXPECT_EQ(contents(first).size(), 1u) << "the first one keeps its contents";
  EXPECT_EQ(contents(second).size(), 2u);
  CString a, b;
  AcDbUtils::GetBlkTblRcdName(first, a);
  AcDbUtils::GetBlkTblRcdName(second, b);
  EXPECT_EQ(a, CString(L"*U1"));
  EXPECT_EQ(b, CString(L"*U2"));
  AcDbBlockTableRecordPointer rec(second, AcDb::kForRead);
  EXPECT_TRUE(rec->isAnonymous());
}

// Model space, paper space in any case, and an external reference are refused by both helpers;
// none of them loses entities, and DefineNewBlockRecord hands back no record.
TEST_F(BlocksTest, RedefiningNeverEmptiesLayoutsOrExternalReferences) {
  AcDbObjectId line = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObjectId paperLine = addTo(db->paperSpaceId(), new AcDbLine());
  AcDbObjectId xref = makeBlock(L"底图", {new AcDbPoint()});
  // The path name makes this record an external reference.
  AcDbBlockTableRecordPointer(xref, AcDb::kForWrite)->setPathName(L"底图.dwg");
  AcDbObjectIdArray ids;
  ids.append(line);
  for (const wchar_t* name : {L"*Model_Space", L"*PAPER_SPACE", L"底图"}) {
    SCOPED_TRACE(std::wstring(name));
    AcDbObjectId recId;
    EXPECT_NE(AcDbUtils::CreateBlockRecord(ids, AcGePoint3d(), name, recId), Acad::eOk);
    AcDbBlockTableRecord* rec = nullptr;
    EXPECT_NE(AcDbUtils::DefineNewBlockRecord(name, rec, recId), Acad::eOk);
    EXPECT_EQ(rec, nullptr);
  }
  EXPECT_FALSE(line.isErased());
  EXPECT_FALSE(paperLine.isErased());
  EXPECT_EQ(contents(xref).size(), 1u);
  EXPECT_EQ(contents(db->modelSpaceId()).size(), 1u);
}

TEST_F(BlocksTest, AFailedRedefinitionKeepsTheOldContents) {
  AcDbObjectId blk = makeBlock(L"窗", {new AcDbPoint(), new AcDbPoint(AcGePoint3d(1, 0, 0))});
  std::vector<AcDbObjectId> old = contents(blk);
  AcDbObjectIdArray ids;
  ids.append(add(new AcDbLine()));
  // The second entity is open elsewhere, so it cannot be erased.
  AcDbObjectPointer<AcDbEntity> held(old[1], AcDb::kForRead);
  AcDbObjectId recId;
  // Both calls fail with eWasOpenedForRead before changing anything, and they close the record.
  EXPECT_EQ(AcDbUtils::CreateBlockRecord(ids, AcGePoint3d(), L"窗", recId), Acad::eWasOpenedForRead);
  AcDbBlockTableRecord* rec = nullptr;
  EXPECT_EQ(AcDbUtils::DefineNewBlockRecord(L"窗", rec, recId), Acad::eWasOpenedForRead);
  held.close();
  EXPECT_EQ(contents(blk), old);
  AcDbBlockTableRecordPointer r(blk, AcDb::kForWrite);
  EXPECT_EQ(r.openStatus(), Acad::eOk) << "the record was closed";
  EXPECT_EQ(r->entityIds().size(), 2u) << "and holds nothing new";

  // Defined anew, the record comes back open for write and empty.
  r.close();
  // With the hold released, the record is emptied and handed back open for write, and the caller
  // closes it.
  ASSERT_EQ(AcDbUtils::DefineNewBlockRecord(L"窗", rec, recId), Acad::eOk);
  EXPECT_EQ(recId, blk);
  EXPECT_TRUE(rec->isWriteEnabled());
  rec->close();
  EXPECT_TRUE(contents(blk).empty());
}

TEST_F(BlocksTest, Groups) {
  AcDbObjectIdArray none;
  AcDbObjectId groupId;
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(db->getGroupDictionary(dict), Acad::eOk);
  Adesk::UInt32 before = dict->numEntries();
  dict->close();
  // With no entities the call fails and groupId stays null.
  EXPECT_EQ(AcDbUtils::CreateGroup(none, L"空组", groupId), 3);
  EXPECT_TRUE(groupId.isNull());

  AcDbObjectIdArray ids;
  ids.append(add(new AcDbLine()));
  ids.append(add(new AcDbCircle()));
  struct Case {
    const wchar_t* given;
    const wchar_t* name;
    bool anonymous;
  } cases[] = {{L"管线", L"管线", false}, {L"", L"*A1", true}, {nullptr, L"*A2", true}, {L"*A", L"*A3", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(AcDbUtils::CreateGroup(ids, c.given, groupId), Acad::eOk);
    AcDbObjectPointer<AcDbGroup> g(groupId, AcDb::kForRead);
    ASSERT_EQ(g.openStatus(), Acad::eOk) << "closed by the helper";
    EXPECT_STREQ(g->name(), c.name);
    EXPECT_EQ(g->isAnonymous(), c.anonymous);
    AcDbObjectIdArray members;
    g->allEntityIds(members);
    ASSERT_EQ(members.length(), 2);
    // Members keep the order they were given in.
    EXPECT_EQ(members[0], ids[0]);
    EXPECT_EQ(members[1], ids[1]);
  }
  ASSERT_EQ(db->getGroupDictionary(dict), Acad::eOk);
  EXPECT_EQ(dict->numEntries(), before + 4);
  dict->close();
}

// Queries see only model space, in the order entities were added, and skip erased ones; layer
// names match whole and regardless of case.
TEST_F(BlocksTest, ModelSpaceQueriesByClassAndLayer) {
  AcDbObjectId wall = addLayer(L"墙Wall");
  auto on = [&](AcDbEntity* e, AcDbObjectId layer) {
    e->setLayer(layer);
    return e;
  };
  AcDbObjectId line = add(on(new AcDbLine(), wall));
  AcDbObjectId text = add(new AcDbText(AcGePoint3d(), L"字"));
  AcDbObjectId circle = add(on(new AcDbCircle(), wall));
  AcDbObjectId pline = add(new AcDbPolyline());
  AcDbObjectId gone = add(on(new AcDbArc(), wall));
  AcDbUtils::Erase(gone);
  // This paper-space line is on the wall layer but must not appear in any result.
  addTo(db->paperSpaceId(), on(new AcDbLine(), wall));

  struct ByClass {
    AcRxClass* cls;
    std::vector<AcDbObjectId> want;
  } byClass[] = {{AcDbCurve::desc(), {line, circle, pline}},
                 {AcDbEntity::desc(), {line, text, circle, pline}},
                 {AcDbText::desc(), {text}},
                 {AcDbBlockReference::desc(), {}}};
  for (const auto& c : byClass) {
    SCOPED_TRACE(std::wstring(c.cls->name()));
    AcDbObjectIdArray ids;
    // The placeholder stays at the front, which shows that results are appended.
    ids.append(AcDbObjectId());  // not cleared first
    ASSERT_EQ(AcDbUtils::GetEntitiesInModelSpaceByType(c.cls, ids), Acad::eOk);
    ASSERT_EQ(ids.length(), (int)c.want.size() + 1);
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(ids[(int)i + 1], c.want[i]);
  }
  // The visit sees what the query of all entities lists, each open for read.
  std::vector<AcDbObjectId> seen;
  // The visitor receives each entity open for read, in the same list as the AcDbEntity query.
  ASSERT_EQ(AcDbUtils::VisitEntitiesInModelSpace([&](const AcDbEntity* e) {
              EXPECT_TRUE(e->isReadEnabled());
              seen.push_back(e->objectId());
            }),
            Acad::eOk);
  EXPECT_EQ(seen, (std::vector<AcDbObjectId>{line, text, circle, pline}));

  struct ByLayer {
    const wchar_t* layer;
    std::vector<AcDbObjectId> want;
  } byLayer[] = {{L"墙wall", {line, circle}}, {L"墙WALL", {line, circle}}, {L"0", {text, pline}}, {L"墙", {}}};
  for (const auto& c : byLayer) {
    SCOPED_TRACE(std::wstring(c.layer));
    AcDbObjectIdArray ids;
    ASSERT_EQ(AcDbUtils::GetEntitiesInModelSpaceByLayer(c.layer, ids, db), Acad::eOk);
    ASSERT_EQ(ids.length(), (int)c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(ids[(int)i], c.want[i]);
  }
}
