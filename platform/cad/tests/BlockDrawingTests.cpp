// Block drawings: a whole drawing inserted as a block of another, a block or a selection written
// out as a drawing of its own, and which definitions nothing uses any more.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "CadTestUtil.h"
#include "cad/CadRbChain.h"
#include "cad/AcDbStub.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {
// If no block has the name, getAt leaves the id default-constructed. The tests' isNull checks rely
// on this.
AcDbObjectId blockNamed(AcDbDatabase& db, const wchar_t* name) {
  AcDbBlockTablePointer bt(&db, AcDb::kForRead);
  AcDbObjectId id;
  bt->getAt(name, id);
  return id;
}

template <class T>
T* object(AcDbObjectId id) {
  // Gives null for an invalid or erased id. T::cast also gives null when the object is not a T, so
  // one call both checks the kind and converts.
  return id.isValid() && !id.isErased() ? T::cast(id.stub()->object) : nullptr;
}

// A block id that does not open as a block yields an empty list. Erased entities are left out, so
// counts include only live ones.
std::vector<AcDbEntity*> entitiesOf(AcDbObjectId block) {
  std::vector<AcDbEntity*> out;
  auto* b = object<AcDbBlockTableRecord>(block);
  if (!b) return out;
  for (const auto& id : b->entityIds())
    if (auto* e = object<AcDbEntity>(id)) out.push_back(e);
  return out;
}

// Takes a string the caller owns and frees it with acad_free. Null becomes empty text.
std::wstring text(ACHAR* s) {
  std::wstring out = s ? s : L"";
  acad_free(s);
  return out;
}

// A drawing with a reference of a block "门" (holding a nested block "把手" and an attribute
// definition), the reference with an attribute and extended data, on a layer of its own.
struct SourceDrawing {
  AcDbDatabase db;
  // handle is the nested block, door is the block that holds it, and ref is door's reference in
  // model space.
  AcDbObjectId handle, door, ref;
  SourceDrawing() {
    addLayer(db, L"门窗", 3);
    acdbRegApp(L"KTN_QTY", &db);
    // The nested block is made first, so the door's entity list can refer to its id.
    handle = makeBlock(db, L"把手", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 0.5)});
    door = makeBlock(db, L"门",
                     {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                      new AcDbBlockReference(AcGePoint3d(0.8, 0, 0), handle),
                      new AcDbAttributeDefinition(AcGePoint3d(), L"M1", L"编号", L"门编号")},
                     AcGePoint3d(0, 0, 0));
    auto* r = new AcDbBlockReference(AcGePoint3d(10, 5, 0), door);
    ref = add(db, r);
    // The reference is reopened for write by id after add, so the layer, attribute and extended
    // data are set on the object the database holds.
    AcDbObjectPointer<AcDbBlockReference> w(ref, AcDb::kForWrite);
    w->setLayer(L"门窗");
    auto* att = new AcDbAttribute();
    att->setTag(L"编号");
    att->setTextString(L"M2");
    att->setPosition(AcGePoint3d(10, 5, 0));
    w->appendAttribute(att);
    // The attribute is closed after appendAttribute, once the reference owns it.
    att->close();
    CadRbChain xd;
    // The extended data starts with the application name registered above under group 1001, then a
    // string (1000) and a short (1070), which the checks read back in that order.
    xd.append(cadRbText(1001, L"KTN_QTY"));
    xd.append(cadRbText(1000, L"木门"));
    xd.append(cadRbShort(1070, 2));
    EXPECT_EQ(w->setXData(xd.head()), Acad::eOk);
    // INSBASE becomes (10, 5, 0). Inserts from this drawing are expected to take it as the new
    // block's origin.
    db.setHeaderVar(L"INSBASE", cadRbPoint(10, 10, 5, 0));
  }
};

// Checks what a copy of SourceDrawing's reference holds in the block.
void expectDoorReference(AcDbObjectId block, const wchar_t* layer) {
  // The block must hold exactly one entity, a copy of ref.
  auto ents = entitiesOf(block);
  ASSERT_EQ(ents.size(), 1u);
  auto* ref = AcDbBlockReference::cast(ents[0]);
  ASSERT_TRUE(ref);
  AcDbDatabase* db = block.database();
  // The copy, its layer, its block definition and its attribute's layer must all belong to the
  // target database, not point back into the source.
  EXPECT_EQ(ref->database(), db);
  EXPECT_EQ(ref->layerId().database(), db);
  EXPECT_EQ(object<AcDbLayerTableRecord>(ref->layerId())->name(), layer);
  auto* doorDef = object<AcDbBlockTableRecord>(ref->blockTableRecord());
  ASSERT_TRUE(doorDef);
  EXPECT_EQ(doorDef->name(), L"门");
  EXPECT_EQ(ref->blockTableRecord().database(), db);
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  auto* att = object<AcDbAttribute>(ref->attributeIds()[0]);
  ASSERT_TRUE(att);
  EXPECT_EQ(text(att->tag()), L"编号");
  EXPECT_EQ(text(att->textString()), L"M2");
  // The copied attribute is owned by the copied reference, not by the source's reference.
  EXPECT_EQ(att->ownerId(), ref->objectId());
  EXPECT_EQ(att->layerId().database(), db);
  resbuf* xd = ref->xData(L"KTN_QTY");
  ASSERT_TRUE(xd && xd->rbnext);
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"木门");
  ASSERT_TRUE(xd->rbnext->rbnext);
  EXPECT_EQ(xd->rbnext->rbnext->resval.rint, 2);
  // xData hands back a chain the caller frees with acutRelRb.
  acutRelRb(xd);
  // The application name must be registered in the target too, or the copied extended data would
  // name an unknown application.
  AcDbRegAppTablePointer apps(db, AcDb::kForRead);
  EXPECT_TRUE(apps->has(L"KTN_QTY"));
}
}  // namespace

TEST(BlockDrawing, InsertBringsNestedBlocksAttributesExtendedDataAndLayers) {
  SourceDrawing src;
  AcDbDatabase db;
  AcDbObjectId id;
  // Insert makes a new block "平面" from the whole of src's model space.
  ASSERT_EQ(db.insert(id, L"平面", &src.db), Acad::eOk);
  EXPECT_EQ(id, blockNamed(db, L"平面"));
  // The origin comes from the source's INSBASE.
  EXPECT_TRUE(object<AcDbBlockTableRecord>(id)->origin().isEqualTo(AcGePoint3d(10, 5, 0)));
  expectDoorReference(id, L"门窗");
  AcDbLayerTableRecordPointer layer(L"门窗", &db, AcDb::kForRead);
  ASSERT_EQ(layer.openStatus(), Acad::eOk);
  EXPECT_EQ(layer->colorIndex(), 3);
  // The nested block came along, and the door's copy refers to it.
  AcDbObjectId doorId = blockNamed(db, L"门"), handleId = blockNamed(db, L"把手");
  ASSERT_FALSE(handleId.isNull());
  auto inner = entitiesOf(doorId);
  ASSERT_EQ(inner.size(), 3u);
  // The door's three entities keep their order, so inner[1] is the nested reference. It must point
  // at the target's copy of "把手".
  EXPECT_EQ(AcDbBlockReference::cast(inner[1])->blockTableRecord(), handleId);
  EXPECT_TRUE(object<AcDbBlockTableRecord>(doorId)->hasAttributeDefinitions());
  EXPECT_EQ(entitiesOf(handleId).size(), 1u);
  // The source is as it was.
  EXPECT_EQ(entitiesOf(src.db.modelSpaceId()).size(), 1u);
  EXPECT_EQ(src.ref.database(), &src.db);
}

TEST(BlockDrawing, InsertKeepsTheTargetsOwnDefinitionsOfTheSameName) {
  SourceDrawing src;
  AcDbDatabase db;
  // The target already has its own "门", holding only a point, and a layer "门窗" with colour 1.
  AcDbObjectId ours = makeBlock(db, L"门", {new AcDbPoint(AcGePoint3d(7, 7, 0))});
  addLayer(db, L"门窗", 1);
  AcDbObjectId id;
  ASSERT_EQ(db.insert(id, L"平面", &src.db), Acad::eOk);
  auto ents = entitiesOf(id);
  ASSERT_EQ(ents.size(), 1u);
  // The copied reference is bound to the target's existing "门" instead of a new copy, and that
  // block keeps its single point.
  EXPECT_EQ(AcDbBlockReference::cast(ents[0])->blockTableRecord(), ours);
  ASSERT_EQ(entitiesOf(ours).size(), 1u);
  EXPECT_TRUE(AcDbPoint::cast(entitiesOf(ours)[0]));
  // The door's own content (and so its nested block) did not come along.
  EXPECT_TRUE(blockNamed(db, L"把手").isNull());
  AcDbLayerTableRecordPointer layer(L"门窗", &db, AcDb::kForRead);
  // The existing layer keeps colour 1, not the source's colour 3.
  EXPECT_EQ(layer->colorIndex(), 1);
}

TEST(BlockDrawing, InsertGivesAnonymousBlocksNamesOfTheirOwn) {
  AcDbDatabase src, db;
  // "*U" makes an anonymous block in both databases, and both get the same name, as the ASSERT
  // below confirms.
  AcDbObjectId theirs = makeBlock(src, L"*U", {new AcDbPoint(AcGePoint3d(1, 0, 0))});
  add(src, new AcDbBlockReference(AcGePoint3d(), theirs));
  AcDbObjectId ours = makeBlock(db, L"*U", {new AcDbPoint(AcGePoint3d(2, 0, 0))});
  ASSERT_EQ(object<AcDbBlockTableRecord>(theirs)->name(), object<AcDbBlockTableRecord>(ours)->name());
  AcDbObjectId id;
  ASSERT_EQ(db.insert(id, L"*U", &src), Acad::eOk);
  EXPECT_TRUE(object<AcDbBlockTableRecord>(id)->isAnonymous());
  auto ents = entitiesOf(id);
  ASSERT_EQ(ents.size(), 1u);
  AcDbObjectId copied = AcDbBlockReference::cast(ents[0])->blockTableRecord();
  // The copied anonymous block gets a name of its own, so it is neither the target's "*U" block
  // nor the new block made by the insert.
  EXPECT_NE(copied, ours);
  EXPECT_NE(copied, id);
  EXPECT_TRUE(object<AcDbBlockTableRecord>(copied)->isAnonymous());
  EXPECT_TRUE(AcDbPoint::cast(entitiesOf(copied)[0])->position().isEqualTo(AcGePoint3d(1, 0, 0)));
  EXPECT_TRUE(AcDbPoint::cast(entitiesOf(ours)[0])->position().isEqualTo(AcGePoint3d(2, 0, 0)));
}

TEST(BlockDrawing, InsertRefusalsLeaveTheDatabaseAlone) {
  SourceDrawing src;
  AcDbDatabase db;
  makeBlock(db, L"平面", {});
  // The source holds a block "门" of its own: a new "门" made from it would contain itself.
  makeBlock(db, L"门", {new AcDbPoint(AcGePoint3d(3, 3, 0))});
  // The count of object slots is the measure that no refused insert allocated anything.
  size_t slots = db.numSlots();
  struct Case {
    const wchar_t* name;
    AcDbDatabase* source;
    Acad::ErrorStatus expected;
  } cases[] = {
      {L"门", &src.db, Acad::eIllegalReplacement},
      {L"平面", nullptr, Acad::eInvalidInput},
      {L"其它", &db, Acad::eInvalidInput},
      {L"", &src.db, Acad::eInvalidInput},
      {L"*Model_Space", &src.db, Acad::eInvalidInput},
      {L"a<b", &src.db, Acad::eInvalidInput},
  };
  for (const auto& c : cases) {
    // The id starts out as model space, so the check below proves each refusal resets it to null.
    AcDbObjectId id = db.modelSpaceId();
    EXPECT_EQ(db.insert(id, c.name, c.source), c.expected) << c.name;
    EXPECT_TRUE(id.isNull()) << c.name;
    EXPECT_EQ(db.numSlots(), slots) << c.name;
  }
}

TEST(BlockDrawing, InsertUnderAnExistingNameRedefinesTheBlockInPlace) {
  SourceDrawing src;
  AcDbDatabase db;
  // The old "平面" holds two entities, and a reference to it is placed in model space to see whether
  // it survives the redefinition.
  AcDbObjectId old = makeBlock(db, L"平面", {new AcDbPoint(AcGePoint3d(7, 7, 0)), new AcDbLine(AcGePoint3d(), AcGePoint3d(1, 1, 0))});
  std::vector<AcDbObjectId> oldEntities = object<AcDbBlockTableRecord>(old)->entityIds();
  AcDbObjectId ref = add(db, new AcDbBlockReference(AcGePoint3d(50, 50, 0), old));

  AcDbObjectId id;
  ASSERT_EQ(db.insert(id, L"平面", &src.db), Acad::eOk);
  EXPECT_EQ(id, old) << "the definition keeps its id";
  EXPECT_EQ(blockNamed(db, L"平面"), old);
  // The old content is erased, not moved, and expectDoorReference then sees only the new content.
  for (const AcDbObjectId& e : oldEntities) EXPECT_TRUE(e.isErased());
  expectDoorReference(id, L"门窗");
  EXPECT_TRUE(object<AcDbBlockTableRecord>(id)->origin().isEqualTo(AcGePoint3d(10, 5, 0)));
  auto* placed = object<AcDbBlockReference>(ref);
  ASSERT_TRUE(placed) << "the reference is still there, under its id";
  // The existing reference keeps its id and still points at the same definition id, so it now
  // shows the new content.
  EXPECT_EQ(placed->blockTableRecord(), old);

  // A failure part-way puts the old content back: a source with an entity that cannot be copied
  // is hard to make, so the refusal before anything changed stands for it here.
  AcDbDatabase selfish;
  // "selfish" holds a block "平面" of its own. A new "平面" made from it would contain itself, so the
  // insert is refused before anything changes.
  makeBlock(selfish, L"平面", {});
  size_t slots = db.numSlots();
  EXPECT_EQ(db.insert(id, L"平面", &selfish), Acad::eIllegalReplacement);
  EXPECT_EQ(db.numSlots(), slots);
  expectDoorReference(old, L"门窗");
}

TEST(BlockDrawing, ADwgNamedFileOfDxfIsReadAndAnythingElseRefusedWithoutTouchingTheDatabase) {
  SourceDrawing src;
  std::string dir = tempDir("blockdrawing-read");
  ASSERT_EQ(src.db.saveAs(wide(dir + "/门.dwg").c_str()), Acad::eOk);
  {
    // The files that must be refused: a text file that is no drawing, a short binary header
    // followed by zero bytes, and a path with no file.
    std::ofstream(dir + "/notes.dwg") << "这不是图形\n";
    std::ofstream binary(dir + "/real.dwg", std::ios::binary);
    binary << "AC1032" << std::string(64, '\0');
  }
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(wide(dir + "/门.dwg").c_str(), 0x40, false, nullptr), Acad::eOk);
  size_t slots = db.numSlots();
  for (const char* bad : {"/notes.dwg", "/real.dwg", "/missing.dwg"}) {
    EXPECT_NE(db.readDwgFile(wide(dir + bad).c_str(), 0x40), Acad::eOk) << bad;
    // Every failed read leaves a message in lastError and allocates no slot, so the database still
    // holds what the first read brought.
    EXPECT_FALSE(db.lastError().empty()) << bad;
    EXPECT_EQ(db.numSlots(), slots) << bad;
  }
  EXPECT_EQ(entitiesOf(db.modelSpaceId()).size(), 1u);
}

TEST(BlockDrawing, WblockOfASelectionRoundTripsThroughAFileAndAnInsert) {
  SourceDrawing src;
  // An unrelated block and an unselected line are added, to check that only what the selection
  // uses is written out.
  makeBlock(src.db, L"无关", {new AcDbPoint(AcGePoint3d())});
  add(src.db, new AcDbLine(AcGePoint3d(100, 0, 0), AcGePoint3d(101, 0, 0)));
  AcDbObjectIdArray ids;
  ids.append(src.ref);
  AcDbDatabase* out = nullptr;
  // The base point given to wblock becomes the new drawing's INSBASE.
  ASSERT_EQ(src.db.wblock(out, ids, AcGePoint3d(10, 5, 0)), Acad::eOk);
  // The caller owns the database wblock hands out.
  std::unique_ptr<AcDbDatabase> written(out);
  EXPECT_TRUE(written->headerPoint(L"INSBASE").isEqualTo(AcGePoint3d(10, 5, 0)));
  EXPECT_TRUE(blockNamed(*written, L"无关").isNull()) << "only what the selection uses goes out";
  expectDoorReference(written->modelSpaceId(), L"门窗");

  std::string dir = tempDir("blockdrawing-wblock");
  ASSERT_EQ(written->saveAs(wide(dir + "/门块.dwg").c_str()), Acad::eOk);
  AcDbDatabase back(false, true);
  // The size of lastError is streamed only as a hint if the read fails.
  ASSERT_EQ(back.readDwgFile(wide(dir + "/门块.dwg").c_str()), Acad::eOk) << back.lastError().size();
  AcDbDatabase target;
  AcDbObjectId id;
  // Inserting the drawing read back makes a block whose origin comes from the INSBASE that went
  // through the file.
  ASSERT_EQ(target.insert(id, L"门块", &back), Acad::eOk);
  EXPECT_TRUE(object<AcDbBlockTableRecord>(id)->origin().isEqualTo(AcGePoint3d(10, 5, 0)));
  expectDoorReference(id, L"门窗");
}

TEST(BlockDrawing, WblockOfABlockTakesItsOriginAndRefusesWhatIsNotOneOfOurs) {
  SourceDrawing src;
  // The block's origin (3, 4, 0) is expected to become INSBASE of the written drawing, with the
  // block's entities in its model space.
  AcDbObjectId shifted = makeBlock(src.db, L"偏移", {new AcDbPoint(AcGePoint3d(3, 4, 0))}, AcGePoint3d(3, 4, 0));
  AcDbDatabase* out = nullptr;
  ASSERT_EQ(src.db.wblock(out, shifted), Acad::eOk);
  std::unique_ptr<AcDbDatabase> written(out);
  EXPECT_TRUE(written->headerPoint(L"INSBASE").isEqualTo(AcGePoint3d(3, 4, 0)));
  EXPECT_EQ(entitiesOf(written->modelSpaceId()).size(), 1u);

  AcDbDatabase other;
  AcDbObjectId foreign = add(other, new AcDbPoint(AcGePoint3d()));
  AcDbObjectId inBlock = object<AcDbBlockTableRecord>(src.door)->entityIds()[0];
  // A selection is refused if it holds an entity of another database, an entity inside a block
  // definition, or an id that is no entity at all (the block table).
  for (AcDbObjectId bad : {foreign, inBlock, src.db.blockTableId()}) {
    AcDbObjectIdArray ids;
    ids.append(bad);
    // out is set to a non-null value first, so each refusal is seen to reset it to null.
    out = reinterpret_cast<AcDbDatabase*>(1);
    EXPECT_EQ(src.db.wblock(out, ids, AcGePoint3d()), Acad::eInvalidInput);
    EXPECT_EQ(out, nullptr);
  }
  // A block wblock is refused for model space, a block reference, another database's block table
  // and a null id.
  for (AcDbObjectId bad : {src.db.modelSpaceId(), src.ref, other.blockTableId(), AcDbObjectId()}) {
    EXPECT_EQ(src.db.wblock(out, bad), Acad::eInvalidInput);
    EXPECT_EQ(out, nullptr);
  }
}

TEST(BlockDrawing, PurgeLeavesOnlyWhatNothingUses) {
  AcDbDatabase db;
  AcDbObjectId spareLayer = addLayer(db, L"空层");
  AcDbObjectId usedLayer = addLayer(db, L"用层");
  AcDbObjectId leaf = makeBlock(db, L"叶", {new AcDbPoint(AcGePoint3d())});
  AcDbObjectId branch = makeBlock(db, L"枝", {new AcDbBlockReference(AcGePoint3d(), leaf)});
  add(db, new AcDbBlockReference(AcGePoint3d(), branch));
  AcDbObjectId spare = makeBlock(db, L"闲", {});
  AcDbObjectId deadInner = makeBlock(db, L"内", {});
  AcDbObjectId deadOuter = makeBlock(db, L"外", {new AcDbBlockReference(AcGePoint3d(), deadInner)});
  AcDbObjectId erasedUser = makeBlock(db, L"被删", {});
  AcDbObjectId gone = add(db, new AcDbBlockReference(AcGePoint3d(), erasedUser));
  {
    AcDbObjectPointer<AcDbEntity> e(gone, AcDb::kForWrite);
    e->erase();
  }
  auto* onLayer = new AcDbLine(AcGePoint3d(), AcGePoint3d(1, 0, 0));
  AcDbObjectId line = add(db, onLayer);
  {
    AcDbObjectPointer<AcDbEntity> e(line, AcDb::kForWrite);
    e->setLayer(usedLayer);
  }
  AcDbObjectIdArray ids;
  // The list mixes used and unused candidates: layers, blocks, model space, the continuous
  // linetype and an entity.
  for (AcDbObjectId id : {spareLayer, usedLayer, db.layerZero(), leaf, branch, spare, deadInner, deadOuter, erasedUser,
                          db.modelSpaceId(), db.continuousLinetype(), line})
    ids.append(id);
  ASSERT_EQ(db.purge(ids), Acad::eOk);
  std::vector<AcDbObjectId> left(ids.begin(), ids.end());
  // purge keeps in ids only what nothing uses, in the given order. The spare layer and empty block
  // have no users; deadOuter is referenced by nobody; erasedUser's only reference is erased.
  // Everything else is dropped, including leaf, used by branch, and deadInner, used by deadOuter.
  EXPECT_EQ(left, (std::vector<AcDbObjectId>{spareLayer, spare, deadOuter, erasedUser}));

  // Once the unused outer block is gone, what it used is free too.
  {
    AcDbObjectPointer<AcDbBlockTableRecord> b(deadOuter, AcDb::kForWrite);
    b->erase();
  }
  AcDbObjectIdArray again;
  again.append(deadInner);
  again.append(leaf);
  // With deadOuter erased, deadInner has no live user, while leaf is still used through branch.
  db.purge(again);
  ASSERT_EQ(again.length(), 1);
  EXPECT_EQ(again[0], deadInner);
}

namespace {
// Writes the database as DXF and returns the file's bytes, so two states of a drawing can be
// compared byte for byte.
std::string writtenOut(AcDbDatabase& db, const std::string& name) {
  std::string file = tempDir("insert-rollback") + "/" + name + ".dxf";
  EXPECT_EQ(db.dxfOut(wide(file).c_str()), Acad::eOk);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(BlockDrawing, InsertFailingPartWayTakesBackEverythingItAdded) {
  // A source whose model space copies well at first (a line on a layer of its own, a reference
  // of a block of its own) and then cannot: a reference of its paper space.
  AcDbDatabase src;
  AcDbObjectId layer = addLayer(src, L"零件层", 5);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0));
  line->setLayer(layer);
  add(src, line);
  AcDbObjectId handle = makeBlock(src, L"把手", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0))});
  add(src, new AcDbBlockReference(AcGePoint3d(1, 1, 0), handle));
  add(src, new AcDbBlockReference(AcGePoint3d(2, 2, 0), src.paperSpaceId()));

  // The same failure is run outside any undo group and inside an open one.
  for (bool inCommand : {false, true}) {
    SCOPED_TRACE(inCommand ? "inside a command" : "outside any command");
    AcDbDatabase db;
    add(db, new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 1));
    std::string before = writtenOut(db, "before");
    // The handle seed is taken before the insert to check that the handles the failed insert used
    // are given back.
    AcDbHandle seed = db.handseed();
    if (inCommand) db.undoLog().beginGroup(L"INSERT");
    AcDbObjectId id;
    EXPECT_NE(db.insert(id, L"零件", &src), Acad::eOk);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(db.handseed(), seed) << "the handles it took are free again";
    EXPECT_TRUE(blockNamed(db, L"零件").isNull());
    EXPECT_TRUE(blockNamed(db, L"把手").isNull());
    if (!inCommand) {
      // Outside a command, the DXF written after the failure must equal the one written before,
      // byte for byte.
      EXPECT_EQ(writtenOut(db, "after"), before);
      continue;
    }
    // The command goes on; undoing it afterwards still leaves the drawing as it was.
    AcDbObjectId after = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(9, 9, 0)));
    // The next new object gets the handle the failed insert would have used first, so no handle
    // was lost.
    EXPECT_EQ(after.handle(), AcDbHandle(seed.value()));
    db.undoLog().endGroup();
    // undo(1) reports one group undone. Undoing the command removes the later line and leaves the
    // drawing as it was before.
    EXPECT_EQ(db.undoLog().undo(1), 1);
    EXPECT_EQ(writtenOut(db, "undone"), before);
  }
}
