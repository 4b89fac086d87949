// What the host refuses of its layer and line-type tables: erasing layer "0", "Defpoints", the
// current layer or one in use, renaming "0" or onto a name in use, and changing the standard
// line types; and what the layer command says when a rename is refused.
#include "CadHostFixture.h"

using namespace cadtest;

namespace {
// Opens the object for write and returns the open status if that fails, or the result of erase()
// otherwise; the smart pointer closes the object when it goes out of scope, so the erase is
// committed before the caller checks it.
Acad::ErrorStatus eraseRecord(AcDbObjectId id) {
  AcDbObjectPointer<AcDbObject> o(id, AcDb::kForWrite);
  if (o.openStatus() != Acad::eOk) return o.openStatus();
  return o->erase();
}

// Works for any symbol table record (layers and line types alike) and returns setName's status
// unchanged, so each refusal reaches the test as its own error code.
Acad::ErrorStatus renameRecord(AcDbObjectId id, const wchar_t* name) {
  AcDbObjectPointer<AcDbSymbolTableRecord> o(id, AcDb::kForWrite);
  if (o.openStatus() != Acad::eOk) return o.openStatus();
  return o->setName(name);
}

// Adds a line in model space on the given layer; this is what makes the layer "in use" for the
// erase cases.
AcDbObjectId lineOn(AcDbDatabase& db, AcDbObjectId layer) {
  auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  l->setDatabaseDefaults(&db);
  l->setLayer(layer);
  return add(db, l);
}

// Only on success does the table own the new record; on failure the record was never added, so it
// is deleted here instead of closed.
AcDbObjectId addLinetype(AcDbDatabase& db, const wchar_t* name) {
  AcDbObjectId id;
  AcDbLinetypeTablePointer t(&db, AcDb::kForWrite);
  auto* r = new AcDbLinetypeTableRecord();
  r->setName(name);
  if (t->add(id, r) == Acad::eOk)
    r->close();
  else
    delete r;
  return id;
}

// The status of getAt is ignored; callers assert the id is not null, so a missing built-in name
// shows up there.
AcDbObjectId linetypeNamed(AcDbDatabase& db, const wchar_t* name) {
  AcDbObjectId id;
  AcDbLinetypeTablePointer t(&db, AcDb::kForRead);
  t->getAt(name, id);
  return id;
}
}  // namespace

TEST(LayerRefusals, ErasingALayerTheDrawingNeedsIsRefusedAndLeavesItWhole) {
  struct Case {
    const wchar_t* what;
    std::function<AcDbObjectId(AcDbDatabase&)> make;
    Acad::ErrorStatus expected;
  };
  // Each case builds what it needs inside the database it is given and returns the layer to erase.
  const Case cases[] = {
      {L"layer 0", [](AcDbDatabase& db) { return db.layerZero(); }, Acad::eCannotBeErasedByCaller},
      {L"Defpoints", [](AcDbDatabase& db) { return addLayer(db, L"DEFPOINTS"); }, Acad::eCannotBeErasedByCaller},
      {L"current layer",
       [](AcDbDatabase& db) {
         AcDbObjectId id = addLayer(db, L"当前");
         db.setClayer(id);
         return id;
       },
       Acad::eCannotBeErasedByCaller},
      {L"layer of a model-space line",
       [](AcDbDatabase& db) {
         AcDbObjectId id = addLayer(db, L"墙体");
         lineOn(db, id);
         return id;
       },
       Acad::eCannotBeErasedByCaller},
      {L"layer of an entity inside a block definition",
       [](AcDbDatabase& db) {
         // The block table stays open for write until the lambda returns; the line and the block
         // record are closed by hand because they are raw pointers.
         AcDbObjectId id = addLayer(db, L"块内");
         AcDbBlockTablePointer bt(&db, AcDb::kForWrite);
         auto* b = new AcDbBlockTableRecord();
         b->setName(L"门");
         AcDbObjectId bid;
         bt->add(bid, b);
         auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
         l->setDatabaseDefaults(&db);
         l->setLayer(id);
         b->appendAcDbEntity(l);
         l->close();
         b->close();
         return id;
       },
       Acad::eCannotBeErasedByCaller},
      {L"empty layer", [](AcDbDatabase& db) { return addLayer(db, L"空"); }, Acad::eOk},
      {L"layer whose only entity was erased",
       [](AcDbDatabase& db) {
         // The layer's only entity is erased before the layer is; the expected eOk shows that an
         // erased entity does not keep its layer in use.
         AcDbObjectId id = addLayer(db, L"旧");
         eraseRecord(lineOn(db, id));
         return id;
       },
       Acad::eOk},
  };
  // A fresh database for each case, so one case's current layer or entities cannot make another
  // case's layer count as used.
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePage::ToUtf8(c.what));
    AcDbDatabase db;
    AcDbObjectId id = c.make(db);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(eraseRecord(id), c.expected);
    // The layer is erased exactly when erase reports eOk.
    EXPECT_EQ(id.isErased(), c.expected == Acad::eOk);
    if (c.expected != Acad::eOk) {
      // A refused layer must still open normally, which shows the failed erase left it whole.
      EXPECT_EQ(AcDbLayerTableRecordPointer(id, AcDb::kForRead).openStatus(), Acad::eOk);
    }
  }
}

TEST(LayerRefusals, RenamingKeepsLayerZeroAndNamesInUse) {
  AcDbDatabase db;
  AcDbObjectId wall = addLayer(db, L"墙体");
  AcDbObjectId door = addLayer(db, L"Door");
  EXPECT_EQ(renameRecord(db.layerZero(), L"零"), Acad::eIllegalReplacement);
  // Renaming onto "Door" written in lower case still collides with it.
  EXPECT_EQ(renameRecord(wall, L"door"), Acad::eDuplicateRecordName) << "names match without regard to case";
  EXPECT_EQ(renameRecord(wall, L"0"), Acad::eDuplicateRecordName);
  EXPECT_EQ(renameRecord(wall, L"a<b"), Acad::eInvalidInput);
  // A record may take its own name in a different case, since the only match is itself.
  EXPECT_EQ(renameRecord(door, L"DOOR"), Acad::eOk) << "a change of case only";
  // Neither refused rename changed a name.
  EXPECT_EQ(AcDbLayerTableRecordPointer(wall, AcDb::kForRead)->name(), L"墙体");
  EXPECT_EQ(AcDbLayerTableRecordPointer(db.layerZero(), AcDb::kForRead)->name(), L"0");
  // The current layer, kept by name, follows its record.
  ASSERT_EQ(db.setClayer(wall), Acad::eOk);
  ASSERT_EQ(renameRecord(wall, L"外墙"), Acad::eOk);
  // CLAYER is stored as a name, so it changes with the rename while clayer() keeps the same id.
  EXPECT_EQ(db.headerText(L"CLAYER"), L"外墙");
  EXPECT_EQ(db.clayer(), wall);
}

TEST(LayerRefusals, TheStandardLineTypesKeepTheirNamesAndStay) {
  AcDbDatabase db;
  for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Continuous"}) {
    SCOPED_TRACE(CodePage::ToUtf8(name));
    AcDbObjectId id = linetypeNamed(db, name);
    ASSERT_FALSE(id.isNull());
    // Each of the three standard line types refuses both a rename and an erase, and keeps its
    // name.
    EXPECT_EQ(renameRecord(id, L"实线"), Acad::eIllegalReplacement);
    EXPECT_EQ(eraseRecord(id), Acad::eCannotBeErasedByCaller);
    EXPECT_EQ(AcDbLinetypeTableRecordPointer(id, AcDb::kForRead)->name(), name);
  }
  AcDbObjectId dash = addLinetype(db, L"虚线");
  AcDbObjectId spare = addLinetype(db, L"备用");
  // "continuous" matches the built-in "Continuous" without regard to case.
  EXPECT_EQ(renameRecord(dash, L"continuous"), Acad::eDuplicateRecordName);
  // A line type a layer uses stays; an unused one goes; the current one follows a rename.
  AcDbObjectId layer = addLayer(db, L"轴线");
  EXPECT_EQ(AcDbLayerTableRecordPointer(layer, AcDb::kForRead)->linetypeObjectId(), db.continuousLinetype())
      << "a new layer given no line type draws continuous lines";
  // The temporary pointer closes at the end of the statement, so the layer's use of dash is
  // recorded before the erase on the next line.
  AcDbLayerTableRecordPointer(layer, AcDb::kForWrite)->setLinetypeObjectId(dash);
  EXPECT_EQ(eraseRecord(dash), Acad::eCannotBeErasedByCaller);
  // Being the current line type counts as use in the same way a layer's reference does.
  ASSERT_EQ(db.setCeltype(spare), Acad::eOk);
  EXPECT_EQ(eraseRecord(spare), Acad::eCannotBeErasedByCaller);
  ASSERT_EQ(renameRecord(spare, L"点线"), Acad::eOk);
  EXPECT_EQ(db.headerText(L"CELTYPE"), L"点线");
  // Once CELTYPE points elsewhere, nothing uses spare any more, so the erase goes through.
  ASSERT_EQ(db.setCeltype(linetypeNamed(db, L"ByLayer")), Acad::eOk);
  EXPECT_EQ(eraseRecord(spare), Acad::eOk);
}

TEST(LayerRefusals, ErasingAgainBringsBackWhatWasErased) {
  AcDbDatabase db;
  AcDbObjectId id = addLayer(db, L"回收");
  ASSERT_EQ(eraseRecord(id), Acad::eOk);
  // The third argument opens the object even though it is erased; without it the open would fail
  // and there would be nothing to un-erase.
  AcDbObjectPointer<AcDbObject> o(id, AcDb::kForWrite, true);
  ASSERT_EQ(o.openStatus(), Acad::eOk);
  // erase(false) reverses the erase.
  EXPECT_EQ(o->erase(false), Acad::eOk);
  EXPECT_FALSE(id.isErased());
}

class LayerCommandRename : public CadHostTest {};

TEST_F(LayerCommandRename, SaysWhyARenameIsRefused) {
  // Sets up two layers; the empty line that follows ends the command's prompt loop.
  script(L"-LAYER N 墙体,门窗\n\n");
  struct Case {
    const wchar_t* script;
    // An empty string marks the one case expected to succeed.
    const wchar_t* said;  // empty: renamed
  };
  const Case cases[] = {
      {L"-LAYER R 0 零\n\n", L"无法重命名图层 \"0\"。"},
      {L"-LAYER R 墙体 门窗\n\n", L"图层 \"门窗\" 已存在。"},
      {L"-LAYER R 无此层\n\n", L"找不到图层 \"无此层\"。"},
      {L"-LAYER R 墙体 a<b\n\n", L"无效的图层名: a<b"},
      {L"-LAYER R 墙体 外墙\n\n", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePage::ToUtf8(c.script));
    std::wstring out = script(c.script);
    // For the success case, no refusal wording of any kind may appear in the output.
    if (*c.said) {
      EXPECT_TRUE(contains(out, c.said)) << CodePage::ToUtf8(out);
    } else {
      for (const wchar_t* refusal : {L"无法", L"已存在", L"找不到", L"无效"})
        EXPECT_FALSE(contains(out, refusal)) << CodePage::ToUtf8(out);
    }
  }
  // After all the cases only the last rename took effect: 墙体 is now 外墙, while the refused renames
  // left 门窗 and "0" in place.
  AcDbLayerTablePointer t(db, AcDb::kForRead);
  EXPECT_TRUE(t->has(L"外墙"));
  EXPECT_TRUE(t->has(L"门窗"));
  EXPECT_FALSE(t->has(L"墙体"));
  EXPECT_TRUE(t->has(L"0"));
}
