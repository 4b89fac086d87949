/*
 * Tests the AcDbUtils helpers that turn object ids into hex handle text and back, find layers by
 * name or by entity, turn layers off and on, erase model-space entities by layer name, and find or
 * load line types. Each test works on the fixture's drawing `db`, adds layers and entities through
 * the fixture's helpers, and checks results row by row from small tables. Some tests make another
 * AcDbDatabase the working drawing, or set none, and then set `db` back as working before they
 * end.
 */
#include "AcDbUtils.h"
#include "DwgkitFixture.h"
#include "TestPaths.h"

namespace {
// An entity with the given handle (the drawing's next handle raised to it).
AcDbObjectId addWithHandle(AcDbDatabase* db, uint64_t handle, AcDbEntity* e) {
  // Raising the handseed makes the next added object take exactly this handle, so the expected hex
  // text below is fixed; the EXPECT catches an add that took another handle.
  db->setHandseed(AcDbHandle(handle));
  AcDbObjectId id = cadtest::add(*db, e);
  EXPECT_EQ(id.handle().value(), handle);
  return id;
}

AcDbEntity* lineOn(AcDbObjectId layer) {
  auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  // A null id skips setLayer, so the line keeps the layer a new entity gets by default.
  if (!layer.isNull()) l->setLayer(layer);
  return l;
}

bool isOff(AcDbObjectId layer) {
  AcDbLayerTableRecordPointer r(layer, AcDb::kForRead);
  // A layer that fails to open reads as not off, so erased or invalid ids count as on.
  return r.openStatus() == Acad::eOk && r->isOff();
}

void eraseObject(AcDbObjectId id) {
  AcDbObjectPointer<AcDbObject> o(id, AcDb::kForWrite);
  // ASSERT in a void helper returns only from this helper, not from the calling test.
  ASSERT_EQ(o.openStatus(), Acad::eOk);
  ASSERT_EQ(o->erase(), Acad::eOk);
}

AcDbObjectIdArray idsOf(std::initializer_list<AcDbObjectId> ids) {
  AcDbObjectIdArray a;
  for (const AcDbObjectId& id : ids) a.append(id);
  return a;
}
}  // namespace

TEST_F(DwgkitTest, HandleListsAreWrittenAndReadInTheWorkingDrawing) {
  AcDbObjectId a = addWithHandle(db, 0x25, new AcDbPoint());
  AcDbObjectId b = addWithHandle(db, 0x30, new AcDbPoint());
  AcDbObjectId c = addWithHandle(db, 0x144, new AcDbPoint());
  AcDbObjectId d = addWithHandle(db, 0x1AB, new AcDbPoint());
  AcDbObjectId erased = add(new AcDbPoint());
  eraseObject(erased);
  // A handle the drawing refers to but holds no object for.
  AcDbObjectId empty;
  // Asking with create set to true for an unused handle returns eOk but gives an id that is not
  // valid; the writer below drops it.
  ASSERT_EQ(db->getAcDbObjectId(empty, true, AcDbHandle(0x7000)), Acad::eOk);
  ASSERT_FALSE(empty.isValid());

  EXPECT_EQ(AcDbUtils::GetStrHandle(c), L"144");
  EXPECT_EQ(AcDbUtils::GetStrHandle(d), L"1AB") << "upper case, as the host writes handles";
  // A null id, a null object and an object in no drawing all give "00", not an empty string.
  EXPECT_EQ(AcDbUtils::GetStrHandle(AcDbObjectId()), L"00");
  EXPECT_EQ(AcDbUtils::GetStrHandle(static_cast<AcDbObject*>(nullptr)), L"00");
  {
    AcDbObjectPointer<AcDbObject> o(d, AcDb::kForRead);
    EXPECT_EQ(AcDbUtils::GetStrHandle(o.object()), L"1AB");
  }
  AcDbPoint unsaved;
  EXPECT_EQ(AcDbUtils::GetStrHandle(&unsaved), L"00") << "an object in no drawing has no handle";

  // Each valid id gives its upper-case hex handle plus '|', in input order with duplicates kept;
  // null ids and the id with no object are dropped, so {null, a, empty, b} gives "25|30|".
  struct Write {
    AcDbObjectIdArray ids;
    const wchar_t* list;
  } writes[] = {
      {idsOf({a, b, c}), L"25|30|144|"},
      {idsOf({c, a, d}), L"144|25|1AB|"},
      {idsOf({}), L""},
      {idsOf({AcDbObjectId()}), L""},
      {idsOf({AcDbObjectId(), a, empty, b}), L"25|30|"},
      {idsOf({a, a}), L"25|25|"},
  };
  for (const Write& w : writes) {
    // The list starts non-empty, so each row also proves the helper replaces the text rather than
    // appending to it.
    CString list = L"left over";
    // The return is true exactly when some handle was written, that is, when the expected list is
    // non-empty.
    EXPECT_EQ(AcDbUtils::TransformObjIdArrayToHandleList(w.ids, list), *w.list != 0) << w.list;
    EXPECT_EQ(list, w.list);
  }
  CString one = L"left over";
  EXPECT_TRUE(AcDbUtils::TransformObjIdToHandleList(d, one));
  EXPECT_EQ(one, L"1AB|");
  // A null id returns false and still clears the list to "".
  EXPECT_FALSE(AcDbUtils::TransformObjIdToHandleList(AcDbObjectId(), one));
  EXPECT_EQ(one, L"");

  // Hex is read without regard to case, the last '|' is optional, empty fields are skipped and a
  // repeated handle gives one id ("1ab|1AB|" gives only d). Handles with no object and malformed
  // fields (0x prefix, spaces, signs, non-hex digits, more than 16 digits) add nothing, while good
  // fields around them still count: "zz|30|1G|25" gives b then a.
  struct Read {
    const wchar_t* list;
    AcDbObjectIdArray ids;
  } reads[] = {
      {L"25|30|144|", idsOf({a, b, c})},
      {L"144|25|30", idsOf({c, a, b})},
      {L"25|25||30", idsOf({a, b})},
      {L"1ab|1AB|", idsOf({d})},
      {L"", idsOf({})},
      {L"|||", idsOf({})},
      {L"00|0|", idsOf({})},
      {L"FFFF|7000|1G|0x25| 25|25 |-1|+25|10000000000000025|", idsOf({})},
      {L"zz|30|1G|25", idsOf({b, a})},
  };
  for (const Read& r : reads) {
    // `got` starts holding the erased id, so each row also checks that the reader empties the
    // array before filling it.
    AcDbObjectIdArray got = idsOf({erased});
    // The returned count equals the number of ids put in the array.
    EXPECT_EQ(AcDbUtils::TransformHandleListToObjIdArray(r.list, got), r.ids.length()) << r.list;
    EXPECT_EQ(got, r.ids) << r.list;
  }
  AcDbObjectIdArray got = idsOf({a});
  // A null list returns 0 and still empties the array.
  EXPECT_EQ(AcDbUtils::TransformHandleListToObjIdArray(nullptr, got), 0);
  EXPECT_TRUE(got.isEmpty());

  // Another drawing made the working one: the same list names its objects, or none.
  AcDbDatabase other;
  acdbHostApplicationServices()->setWorkingDatabase(&other);
  AcDbObjectId there = addWithHandle(&other, 0x30, new AcDbPoint());
  // Handles are looked up in the working drawing, not in `db`; in `other` only handle 0x30 exists,
  // so the same list gives one id there.
  EXPECT_EQ(AcDbUtils::TransformHandleListToObjIdArray(L"25|30|144|", got), 1);
  EXPECT_EQ(got, idsOf({there}));
  acdbHostApplicationServices()->setWorkingDatabase(db);
}

TEST_F(DwgkitTest, LayerLookUpsIncludeErasedLayersThatRefuseToOpen) {
  AcDbObjectId wall = addLayer(L"Wall");
  AcDbObjectId old = addLayer(L"旧层");
  eraseObject(old);
  struct Case {
    const wchar_t* name;
    AcDbObjectId id;
  } cases[] = {
      {L"Wall", wall}, {L"WALL", wall}, {L"wall", wall}, {L"0", db->layerZero()},
      {L"旧层", old},  {L"nosuch", {}}, {L"", {}},       {nullptr, {}},
  };
  // Names match without regard to case, "0" gives layer zero, an erased layer's name still yields
  // its id, and unknown, empty and null names give a null id.
  for (const Case& c : cases)
    EXPECT_EQ(AcDbUtils::GetLayerIdByLayerName(c.name), c.id) << (c.name ? c.name : L"(null)");

  // The erased layer's id is handed out, but whoever opens it or puts an entity on it is refused.
  EXPECT_EQ(AcDbLayerTableRecordPointer(old, AcDb::kForRead).openStatus(), Acad::eWasErased);
  EXPECT_EQ(AcDbLayerTableRecordPointer(old, AcDb::kForWrite).openStatus(), Acad::eWasErased);
  AcDbLine line;
  // The id found for the erased layer is refused by setLayer just as it is by open.
  EXPECT_EQ(line.setLayer(AcDbUtils::GetLayerIdByLayerName(L"旧层")), Acad::eWasErased);
  // TurnOffLayer still returns true here; opening with the open-erased flag shows the record
  // stayed on.
  EXPECT_TRUE(AcDbUtils::TurnOffLayer(idsOf({old})));
  AcDbLayerTableRecordPointer oldRec(old, AcDb::kForRead, true);
  EXPECT_FALSE(oldRec->isOff()) << "an erased layer is not changed";
  oldRec.close();
  // Once the name is used again, the live layer is the one found.
  AcDbObjectId again = addLayer(L"旧层");
  // With a live and an erased layer of the same name, the live one is returned.
  EXPECT_EQ(AcDbUtils::GetLayerIdByLayerName(L"旧层"), again);

  // Another drawing, and no drawing at all.
  AcDbDatabase other;
  AcDbObjectId there = cadtest::addLayer(other, L"Wall");
  // A drawing passed as second argument is searched instead of the working one; with no working
  // drawing and no argument the result is null.
  EXPECT_EQ(AcDbUtils::GetLayerIdByLayerName(L"Wall", &other), there);
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  EXPECT_TRUE(AcDbUtils::GetLayerIdByLayerName(L"Wall").isNull());
  acdbHostApplicationServices()->setWorkingDatabase(db);
}

TEST_F(DwgkitTest, LayersOfEntitiesAreCollectedOnceAndTurnedOffAndOn) {
  AcDbObjectId wall = addLayer(L"墙体");
  AcDbObjectId axis = addLayer(L"轴线");
  AcDbObjectId w1 = add(lineOn(wall)), w2 = add(lineOn(wall)), a1 = add(lineOn(axis));
  AcDbObjectId gone = add(lineOn(axis));
  eraseObject(gone);

  AcDbObjectId layer;
  EXPECT_TRUE(AcDbUtils::GetLayerIdByEntId(w1, layer));
  EXPECT_EQ(layer, wall);
  layer = axis;
  // For an erased entity the helper returns false and leaves the out-parameter as it was.
  EXPECT_FALSE(AcDbUtils::GetLayerIdByEntId(gone, layer));
  EXPECT_EQ(layer, axis) << "left as it was";

  // Not cleared first; each layer once; erased and null ids add nothing.
  AcDbObjectIdArray layers = idsOf({db->layerZero()});
  // The helper appends without clearing, adds a layer only if absent, skips null and erased
  // entities, and returns the array's new length: layer zero plus wall gives 2, adding axis later
  // gives 3.
  EXPECT_EQ(AcDbUtils::GetLayerIdsByEntIds(idsOf({w1, gone, w2, AcDbObjectId()}), layers), 2);
  EXPECT_EQ(layers, idsOf({db->layerZero(), wall}));
  EXPECT_EQ(AcDbUtils::GetLayerIdsByEntIds(idsOf({w1, w2}), layers), 2);
  EXPECT_EQ(AcDbUtils::GetLayerIdsByEntIds(idsOf({a1, w1}), layers), 3);
  EXPECT_EQ(layers, idsOf({db->layerZero(), wall, axis}));

  // Ids that open as no layer are passed over; an empty array answers false.
  AcDbObjectIdArray invalid = idsOf({AcDbObjectId(), w1, gone});
  // These take layer ids; the null id, an entity id and an erased entity's id open as no layer and
  // are skipped, yet a non-empty array still answers true and no layer changes.
  EXPECT_TRUE(AcDbUtils::TurnOffLayer(invalid));
  EXPECT_TRUE(AcDbUtils::TurnOnLayer(invalid));
  EXPECT_FALSE(AcDbUtils::TurnOffLayer(AcDbObjectIdArray()));
  EXPECT_FALSE(AcDbUtils::TurnOnLayer(AcDbObjectIdArray()));
  for (AcDbObjectId l : {db->layerZero(), wall, axis}) EXPECT_FALSE(isOff(l));

  AcDbObjectIdArray found;
  // With a second array, TurnOffLayer takes entity ids, collects their layers into it and turns
  // those off, so only axis goes off; passing `found` to TurnOnLayer turns it back on.
  EXPECT_TRUE(AcDbUtils::TurnOffLayer(idsOf({a1}), found));
  EXPECT_EQ(found, idsOf({axis}));
  EXPECT_TRUE(isOff(axis));
  EXPECT_FALSE(isOff(wall));
  EXPECT_TRUE(AcDbUtils::TurnOnLayer(found));
  EXPECT_FALSE(isOff(axis));
  AcDbObjectIdArray none;
  EXPECT_FALSE(AcDbUtils::TurnOffLayer(AcDbObjectIdArray(), none)) << "no entities, no layers";

  layer.setNull();
  // The single-entity overload returns the entity's layer and turns it off; for an erased entity
  // it returns false and changes nothing.
  EXPECT_TRUE(AcDbUtils::TurnOffLayer(w2, layer));
  EXPECT_EQ(layer, wall);
  EXPECT_TRUE(isOff(wall));
  EXPECT_FALSE(AcDbUtils::TurnOffLayer(gone, layer));
  EXPECT_FALSE(isOff(axis));
}

TEST_F(DwgkitTest, RemoveAllEntitiesOnLayerErasesModelSpaceOnlyWithoutRegardToCase) {
  AcDbObjectId wall = addLayer(L"Wall"), cn = addLayer(L"墙体"), locked = addLayer(L"WALL2");
  AcDbObjectId w1 = add(lineOn(wall)), w2 = add(lineOn(wall)), c1 = add(lineOn(cn)), z = add(lineOn({}));
  AcDbObjectId l1 = add(lineOn(locked));
  // Locking WALL2 makes its entity fail to open for write, so it survives its layer's removal
  // without any message.
  AcDbLayerTableRecordPointer(locked, AcDb::kForWrite)->setIsLocked(true);
  // The same layer in paper space and in a block stays.
  AcDbObjectId inPaper, inBlock;
  {
    AcDbBlockTableRecordPointer ps(db->paperSpaceId(), AcDb::kForWrite);
    AcDbEntity* e = lineOn(wall);
    ps->appendAcDbEntity(inPaper, e);
    e->close();
    AcDbBlockTablePointer bt(db, AcDb::kForWrite);
    auto* blk = new AcDbBlockTableRecord();
    blk->setName(L"柱");
    bt->add(blk);
    e = lineOn(wall);
    blk->appendAcDbEntity(inBlock, e);
    e->close();
    blk->close();
  }
  auto erased = [](AcDbObjectId id) { return id.isErased(); };

  // "wALL" matches "Wall" without regard to case; only model-space entities on it are erased,
  // while the same layer in paper space and in a block stays.
  EXPECT_TRUE(AcDbUtils::RemoveAllEntitiesOnLayer(L"wALL"));
  EXPECT_TRUE(erased(w1));
  EXPECT_TRUE(erased(w2));
  for (AcDbObjectId kept : {c1, z, l1, inPaper, inBlock}) EXPECT_FALSE(erased(kept));
  EXPECT_TRUE(AcDbUtils::RemoveAllEntitiesOnLayer(L"墙体"));
  EXPECT_TRUE(erased(c1));
  EXPECT_TRUE(AcDbUtils::RemoveAllEntitiesOnLayer(L"Wall2"));
  EXPECT_FALSE(erased(l1)) << "an entity on a locked layer cannot be opened for write";
  // An unknown or empty name erases nothing and still returns true.
  EXPECT_TRUE(AcDbUtils::RemoveAllEntitiesOnLayer(L"nosuch"));
  EXPECT_TRUE(AcDbUtils::RemoveAllEntitiesOnLayer(L""));
  EXPECT_FALSE(erased(z));
  EXPECT_EQ(out(), L"");

  // Another drawing by argument.
  AcDbDatabase other;
  AcDbObjectId otherLayer = cadtest::addLayer(other, L"Wall");
  auto* e = new AcDbLine();
  e->setLayer(otherLayer);
  AcDbObjectId there = cadtest::add(other, e);
  // The drawing argument points removal at `other` instead of the working drawing.
  EXPECT_TRUE(AcDbUtils::RemoveAllEntitiesOnLayer(L"WALL", &other));
  EXPECT_TRUE(erased(there));

  // What cannot be opened is said on the command line.
  AcDbObjectId z2 = add(lineOn({}));
  {
    AcDbBlockTablePointer busy(db, AcDb::kForWrite);
    // With the block table held open for write the helper's own open fails: it returns false and
    // prints this message.
    EXPECT_FALSE(AcDbUtils::RemoveAllEntitiesOnLayer(L"0"));
    EXPECT_EQ(out(), L"\n取块表记录错误!");
  }
  {
    AcDbBlockTableRecordPointer busy(db->modelSpaceId(), AcDb::kForRead);
    // The transcript is cleared so out() shows only the message from the next call, where model
    // space held open for read makes its open fail.
    CadHost::instance().commandLine().clearTranscript();
    EXPECT_FALSE(AcDbUtils::RemoveAllEntitiesOnLayer(L"0"));
    EXPECT_EQ(out(), L"\n取模型空间记录错误!");
  }
  // The new entity survives both failures, and model space opening for write afterwards shows the
  // helper closed what it had opened.
  EXPECT_FALSE(erased(z2));
  EXPECT_EQ(AcDbBlockTableRecordPointer(db->modelSpaceId(), AcDb::kForWrite).openStatus(), Acad::eOk)
      << "closed on every path";
}

TEST_F(DwgkitTest, LineTypesAreLoadedFromTheHostsFileWhenMissing) {
  AcDbObjectId id;
  // Continuous is already in the drawing; "dashed" is not, so it is loaded from the host's line
  // type file under its upper-case name, and a second lookup returns the same id.
  ASSERT_EQ(AcDbUtils::GetLineTypeId(L"Continuous", id), Acad::eOk);
  EXPECT_EQ(id, db->continuousLinetype());
  ASSERT_EQ(AcDbUtils::GetLineTypeId(L"dashed", id), Acad::eOk);
  AcDbLinetypeTableRecordPointer dashed(id, AcDb::kForRead);
  ASSERT_EQ(dashed.openStatus(), Acad::eOk);
  EXPECT_EQ(dashed->name(), L"DASHED");
  EXPECT_EQ(dashed->numDashes(), 2);
  dashed.close();
  AcDbObjectId again;
  ASSERT_EQ(AcDbUtils::GetLineTypeId(L"DASHED", again), Acad::eOk);
  EXPECT_EQ(again, id) << "loaded once";

  struct Case {
    const wchar_t* name;
    Acad::ErrorStatus status;
  } cases[] = {
      {L"NOSUCH", Acad::eUndefinedLineType},
      {L"CENTER*", Acad::eUndefinedLineType},  // loads what the pattern matches, but no line type has that name
      {L"", Acad::eInvalidInput},
      {nullptr, Acad::eInvalidInput},
  };
  // Unknown names, including a wildcard pattern, report eUndefinedLineType; empty and null names
  // report eInvalidInput.
  for (const Case& c : cases)
    EXPECT_EQ(AcDbUtils::GetLineTypeId(c.name, id), c.status) << (c.name ? c.name : L"(null)");
  EXPECT_EQ((int)AcDbUtils::GetLineTypeId(L"NOSUCH", id), 203);

  // Another drawing by argument; the file missing from the support path; the table busy.
  AcDbDatabase other;
  // With a drawing argument the line type is loaded into that drawing, so the id belongs to it.
  ASSERT_EQ(AcDbUtils::GetLineTypeId(L"HIDDEN2", id, &other), Acad::eOk);
  EXPECT_EQ(id.database(), &other);
  // Once the support path no longer holds the file, an unloaded name reports eFileNotFound while
  // an already loaded one is still found.
  CadHost::instance().supportPath().setFolders({cadtest::wide(std::string(KTN_BINARY_DIR) + "/bin/cadtest")});
  EXPECT_EQ(AcDbUtils::GetLineTypeId(L"PHANTOM", id), Acad::eFileNotFound);
  EXPECT_EQ(AcDbUtils::GetLineTypeId(L"DASHED", id), Acad::eOk) << "what is loaded needs no file";
  AcDbLinetypeTablePointer busy(db, AcDb::kForWrite);
  // With the line type table held open for write, even a loaded name fails with
  // eWasOpenedForWrite.
  EXPECT_EQ(AcDbUtils::GetLineTypeId(L"DASHED", id), Acad::eWasOpenedForWrite);
}
