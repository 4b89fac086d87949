// The layer manager over the host's working drawing: its state record, the changes it makes and
// what the host refuses of them.
#include "DwgkitFixture.h"
#include "LayerManager.h"

namespace {
// The line is returned still open and owned by nothing. The caller appends and closes it, for
// example through cadtest::add or addToPaperSpace.
AcDbEntity* lineOn(AcDbObjectId layer) {
  auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  l->setLayer(layer);
  return l;
}

// The paper-space record is opened for write through a smart pointer, which closes it when it
// leaves scope. The entity is closed here right after the append.
AcDbObjectId addToPaperSpace(AcDbDatabase* db, AcDbEntity* e) {
  AcDbBlockTableRecordPointer ps(db->paperSpaceId(), AcDb::kForWrite);
  AcDbObjectId id;
  ps->appendAcDbEntity(id, e);
  e->close();
  return id;
}

// The id stays null when no layer has that name. Tests use isNull to prove that a layer is absent.
AcDbObjectId layerNamed(AcDbDatabase* db, const wchar_t* name) {
  AcDbObjectId id;
  AcDbLayerTablePointer t(db, AcDb::kForRead);
  t->getAt(name, id);
  return id;
}

// Gives an empty string when the layer's line type record cannot be opened.
std::wstring linetypeOf(AcDbObjectId layer) {
  AcDbLayerTableRecordPointer r(layer, AcDb::kForRead);
  AcDbLinetypeTableRecordPointer lt(r->linetypeObjectId(), AcDb::kForRead);
  return lt.openStatus() == Acad::eOk ? lt->name() : L"";
}

// Adds a line type record that has only a name. The record is closed right after the add, and the
// table closes at the end of scope.
AcDbObjectId addLinetype(AcDbDatabase* db, const wchar_t* name) {
  AcDbObjectId id;
  AcDbLinetypeTablePointer t(db, AcDb::kForWrite);
  auto* r = new AcDbLinetypeTableRecord();
  r->setName(name);
  t->add(id, r);
  r->close();
  return id;
}
}  // namespace

TEST_F(DwgkitTest, AManagerOfAMissingLayerChangesNothing) {
  CLayerManager m(L"无此层");
  EXPECT_FALSE(m.IsExist());
  EXPECT_EQ(m.Name(), CString(L"无此层"));
  EXPECT_EQ(m.GetErrorStatus(), Acad::eKeyNotFound);
  EXPECT_EQ(m.GetColorIndex(), -1);
  // SetColor returns a colour index rather than a bool, and 0 here means nothing was set.
  EXPECT_EQ(m.SetColor(RGB(255, 0, 0)), 0);
  EXPECT_FALSE(m.SetColorIndex(1));
  EXPECT_FALSE(m.SetIsOff(true));
  EXPECT_FALSE(m.SetIsFrozen(true));
  EXPECT_FALSE(m.SetIsLocked(true));
  EXPECT_FALSE(m.SetLineTypeName(L"虚线"));
  EXPECT_FALSE(m.Rename(L"别名"));
  EXPECT_FALSE(m.Erase(true));
  EXPECT_FALSE(m.SetCurLayer());
  EXPECT_FALSE(m.IsColorByLayer());
  EXPECT_FALSE(m.IsColorByBlock());
  // None of the setters above may create the layer as a side effect.
  EXPECT_TRUE(layerNamed(db, L"无此层").isNull()) << "nothing was created";
  // An empty name is never a layer, with or without the create flag.
  CLayerManager empty(L"", true);
  EXPECT_FALSE(empty.IsExist());
  // Create fails on an empty name even though the create flag was given.
  EXPECT_FALSE(empty.Create());
  EXPECT_EQ(empty.GetErrorStatus(), static_cast<Acad::ErrorStatus>(17));
}

TEST_F(DwgkitTest, TheCreateFlagMakesTheLayerWithTheHostDefaults) {
  CLayerManager made(L"面积", true);
  EXPECT_TRUE(made.IsExist());
  EXPECT_EQ(made.GetErrorStatus(), Acad::eOk);
  // A new layer takes index 7 and line type Continuous, and it starts on, thawed and unlocked.
  EXPECT_EQ(made.GetColorIndex(), 7);
  EXPECT_EQ(made.GetLineTypeName(), CString(L"Continuous"));
  EXPECT_FALSE(made.IsOff() || made.IsFrozen() || made.IsLocked());
  CLayerManager found(L"面积");
  EXPECT_TRUE(found.IsExist());
  // Create on a manager made without the flag; a copy keeps the record and the database.
  CLayerManager later(L"标注");
  EXPECT_FALSE(later.IsExist());
  EXPECT_TRUE(later.Create());
  EXPECT_TRUE(later.IsExist());
  // The copy works on the same layer, so a colour set through the copy is read back through the
  // original.
  CLayerManager copy = later;
  EXPECT_TRUE(copy.SetColorIndex(3));
  EXPECT_EQ(later.GetColorIndex(), 3);
  // A name the host refuses: no layer, the refusal kept.
  CLayerManager bad(L"a<b", true);
  EXPECT_FALSE(bad.IsExist());
  EXPECT_EQ(bad.GetErrorStatus(), Acad::eInvalidInput);
}

TEST_F(DwgkitTest, ColoursAreCheckedThenWrittenToTheLayer) {
  CLayerManager m(L"颜色", true);
  struct Case {
    int index;
    bool accepted;
    int stored;  // the layer's index afterwards
  };
  // The cases run in order on one layer, so a refused index leaves the value from the case before
  // it. 257 and -1 both follow 5, and 5 stays. 256 counts as ByLayer and 0 as ByBlock.
  const Case cases[] = {{5, true, 5},     {257, false, 5}, {-1, false, 5},
                        {256, true, 256}, {0, true, 0},    {255, true, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(m.SetColorIndex(c.index), c.accepted);
    // The record is read directly rather than through the manager, so a value cached only in the
    // manager would not pass.
    EXPECT_EQ(AcDbLayerTableRecordPointer(layerNamed(db, L"颜色"), AcDb::kForRead)->colorIndex(), c.stored);
    EXPECT_EQ(m.IsColorByLayer(), c.stored == 256);
    EXPECT_EQ(m.IsColorByBlock(), c.stored == 0);
  }
  // An RGB value: its standard index, or the nearest one.
  EXPECT_EQ(m.SetColor(RGB(255, 0, 0)), 1);
  EXPECT_EQ(m.GetColorIndex(), 1);
  EXPECT_EQ(m.SetColor(RGB(250, 6, 3)), 1);
  // A change made by someone else is read again.
  AcDbLayerTableRecordPointer(layerNamed(db, L"颜色"), AcDb::kForWrite)->setColorIndex(4);
  EXPECT_EQ(m.GetColorIndex(), 4);
}

TEST_F(DwgkitTest, OnFrozenAndLockedChangeOneFlagEach) {
  CLayerManager m(L"状态", true);
  AcDbObjectId id = layerNamed(db, L"状态");
  // Turning the layer off must leave the frozen flag alone. Each setter changes only its own flag.
  EXPECT_TRUE(m.SetIsOff(true));
  EXPECT_TRUE(m.IsOff());
  EXPECT_FALSE(m.IsFrozen());
  EXPECT_TRUE(m.SetIsFrozen(true));
  EXPECT_TRUE(m.SetIsLocked(true));
  {
    // The braces close this read pointer before SetCurLayer has to open the record.
    AcDbLayerTableRecordPointer r(id, AcDb::kForRead);
    EXPECT_TRUE(r->isOff() && r->isFrozen() && r->isLocked());
  }
  CLayerManager again(L"状态");
  EXPECT_TRUE(again.IsOff() && again.IsFrozen() && again.IsLocked());
  // Made current: on, thawed and unlocked first.
  EXPECT_TRUE(m.SetCurLayer());
  EXPECT_EQ(db->clayer(), id);
  EXPECT_FALSE(m.IsOff() || m.IsFrozen() || m.IsLocked());
  AcDbLayerTableRecordPointer r(id, AcDb::kForRead);
  EXPECT_FALSE(r->isOff() || r->isFrozen() || r->isLocked());
}

TEST_F(DwgkitTest, RenameFollowsTheLayerAndKeepsNamesInUse) {
  addLayer(L"门窗");
  CLayerManager m(L"墙体", true);
  AcDbObjectId id = layerNamed(db, L"墙体");
  // A name that another layer holds is refused with eDuplicateRecordName, and the old name stays.
  EXPECT_FALSE(m.Rename(L"门窗"));
  EXPECT_EQ(m.GetErrorStatus(), Acad::eDuplicateRecordName);
  EXPECT_EQ(m.Name(), CString(L"墙体"));
  EXPECT_FALSE(m.Rename(L""));
  ASSERT_TRUE(m.Rename(L"外墙"));
  EXPECT_EQ(m.Name(), CString(L"外墙"));
  // After a rename, the manager finds its layer under the new name.
  EXPECT_TRUE(m.SetColorIndex(2)) << "later changes find the layer by its new name";
  AcDbLayerTableRecordPointer r(id, AcDb::kForRead);
  EXPECT_EQ(r->name(), L"外墙");
  EXPECT_EQ(r->colorIndex(), 2);
  // The read pointer is closed before the next manager opens the layer table.
  r.close();
  CLayerManager zero(L"0");
  // Layer 0 cannot be renamed, and the refusal is kept as eIllegalReplacement.
  EXPECT_FALSE(zero.Rename(L"零"));
  EXPECT_EQ(zero.GetErrorStatus(), Acad::eIllegalReplacement);
}

TEST_F(DwgkitTest, SetLineTypeNameRenamesTheLineTypeForEveryLayerUsingIt) {
  AcDbObjectId dash = addLinetype(db, L"DASHED");
  addLinetype(db, L"HIDDEN");
  ASSERT_TRUE(CLayerManager(L"轴线", true).IsExist());
  ASSERT_TRUE(CLayerManager(L"中心线", true).IsExist());
  // Both layers are pointed at DASHED, so renaming that line type reaches both of them.
  for (const wchar_t* n : {L"轴线", L"中心线"})
    AcDbLayerTableRecordPointer(layerNamed(db, n), AcDb::kForWrite)->setLinetypeObjectId(dash);
  CLayerManager axis(L"轴线");
  ASSERT_EQ(axis.GetLineTypeName(), CString(L"DASHED"));
  // "hidden" collides with HIDDEN because symbol names compare without regard to case.
  EXPECT_FALSE(axis.SetLineTypeName(L"hidden")) << "a name in use";
  EXPECT_EQ(axis.GetErrorStatus(), Acad::eDuplicateRecordName);
  EXPECT_FALSE(axis.SetLineTypeName(L""));
  // The line type record itself is renamed rather than this layer being switched to another one.
  // That is why the other layer reports the new name too.
  ASSERT_TRUE(axis.SetLineTypeName(L"虚线"));
  EXPECT_EQ(axis.GetLineTypeName(), CString(L"虚线"));
  EXPECT_EQ(linetypeOf(layerNamed(db, L"中心线")), L"虚线");
  EXPECT_EQ(CLayerManager(L"中心线").GetLineTypeName(), CString(L"虚线"));
  // A layer on a standard line type cannot rename it.
  CLayerManager plain(L"0");
  // Continuous is a standard line type, so renaming it is refused with eIllegalReplacement and
  // nothing changes.
  ASSERT_EQ(plain.GetLineTypeName(), CString(L"Continuous"));
  EXPECT_FALSE(plain.SetLineTypeName(L"实线"));
  EXPECT_EQ(plain.GetErrorStatus(), Acad::eIllegalReplacement);
  EXPECT_EQ(plain.GetLineTypeName(), CString(L"Continuous"));
  EXPECT_EQ(linetypeOf(db->layerZero()), L"Continuous");
}

TEST_F(DwgkitTest, EraseTakesTheLayerOnlyWhenNothingIsLeftOnIt) {
  struct Case {
    const wchar_t* what;
    const wchar_t* layer;
    std::function<void(AcDbDatabase*, AcDbObjectId)> setUp;
    // withEntities is passed to Erase. erased and status are what Erase must return and record.
    bool withEntities;
    bool erased;
    Acad::ErrorStatus status;
  };
  // Adds a model-space line on the given layer, so the layer is no longer empty.
  auto line = [](AcDbDatabase* db, AcDbObjectId id) { cadtest::add(*db, lineOn(id)); };
  // The current layer is refused even with entities allowed. Kept entities block the erase when
  // withEntities is false. A lock refuses with eOnLockedLayer. A paper-space line blocks the erase
  // even though the model-space one could go.
  const Case cases[] = {
      {L"empty layer", L"空", nullptr, false, true, Acad::eOk},
      {L"layer 0", L"0", nullptr, false, false, Acad::eCannotBeErasedByCaller},
      {L"current layer", L"当前", [](AcDbDatabase* db, AcDbObjectId id) { db->setClayer(id); }, true, false,
       Acad::eCannotBeErasedByCaller},
      {L"entities kept", L"保留", line, false, false, Acad::eCannotBeErasedByCaller},
      {L"entities erased with it", L"拆除", line, true, true, Acad::eOk},
      {L"locked layer with entities", L"锁定",
       [&](AcDbDatabase* db, AcDbObjectId id) {
         line(db, id);
         AcDbLayerTableRecordPointer(id, AcDb::kForWrite)->setIsLocked(true);
       },
       true, false, Acad::eOnLockedLayer},
      {L"an entity in paper space", L"布局",
       [](AcDbDatabase* db, AcDbObjectId id) {
         cadtest::add(*db, lineOn(id));
         addToPaperSpace(db, lineOn(id));
       },
       true, false, Acad::eCannotBeErasedByCaller},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePage::ToUtf8(c.what));
    // Layer 0 and any layer that already exists are not added again.
    if (layerNamed(db, c.layer).isNull()) addLayer(c.layer);
    AcDbObjectId id = layerNamed(db, c.layer);
    if (c.setUp) c.setUp(db, id);
    CLayerManager m(c.layer);
    // Turning the layer off first lets the check below prove that a refused erase turns it back
    // on.
    ASSERT_TRUE(m.SetIsOff(true));
    EXPECT_EQ(m.Erase(c.withEntities), c.erased);
    EXPECT_EQ(m.GetErrorStatus(), c.status);
    EXPECT_EQ(id.isErased(), c.erased);
    EXPECT_EQ(m.IsExist(), !c.erased);
    if (!c.erased) {
      EXPECT_FALSE(AcDbLayerTableRecordPointer(id, AcDb::kForRead)->isOff()) << "turned on first";
    }
  }
  // A refusal is only an error status, and no diagnostic tagged !LayerManager appears in the
  // output.
  EXPECT_TRUE(out().find(L"!LayerManager") == std::wstring::npos) << "no diagnostic for a refusal";
}

TEST_F(DwgkitTest, EraseWithEntitiesTakesThoseOfThatOneLayerWhateverItsNameHolds) {
  // Names holding wild-card characters next to the names they would match as patterns.
  const wchar_t* names[] = {L"A*", L"AB", L"#1", L"71", L"a.b[c]", L"a.bc", L"~x", L"y", L"@", L"Q"};
  std::vector<AcDbObjectId> lines;
  for (const wchar_t* n : names) lines.push_back(add(lineOn(addLayer(n))));
  // Stepping by two visits only the wild-card names. Each neighbour must keep both its line and
  // its layer.
  for (size_t i = 0; i < std::size(names); i += 2) {
    SCOPED_TRACE(CodePage::ToUtf8(names[i]));
    CLayerManager m(names[i]);
    EXPECT_TRUE(m.Erase(true));
    EXPECT_TRUE(lines[i].isErased());
    EXPECT_FALSE(lines[i + 1].isErased()) << "only the one layer's entities go";
    EXPECT_FALSE(layerNamed(db, names[i + 1]).isNull());
  }
}

TEST_F(DwgkitTest, DeleteAllEntityMatchesAPatternAndSaysWhatItLeft) {
  AcDbObjectId wall = addLayer(L"墙-内"), wall2 = addLayer(L"墙-外"), door = addLayer(L"门");
  AcDbObjectId a = add(lineOn(wall)), b = add(lineOn(wall2)), c = add(lineOn(door));
  // A paper-space line on a matching layer must survive, because only model space is cleared.
  AcDbObjectId inPaper = addToPaperSpace(db, lineOn(wall));
  AcDbLayerTableRecordPointer(door, AcDb::kForWrite)->setIsLocked(true);
  CLayerManager m(L"门");
  // The locked door layer does not match "墙*", so its lock does not make the call fail.
  EXPECT_TRUE(m.DeleteAllEntity(L"墙*")) << "a locked layer that does not match is no failure";
  EXPECT_TRUE(a.isErased() && b.isErased());
  EXPECT_FALSE(inPaper.isErased()) << "model space only";
  // A pattern that matches the locked layer fails with eOnLockedLayer, and that layer's line
  // stays.
  EXPECT_FALSE(m.DeleteAllEntity(L"门"));
  EXPECT_EQ(m.GetErrorStatus(), Acad::eOnLockedLayer);
  EXPECT_FALSE(c.isErased());
  EXPECT_FALSE(m.DeleteAllEntity(L""));
}

TEST(LayerManagerNames, WildCardCharactersAreEscaped) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"墙体", L"墙体"}, {L"A*", L"A`*"}, {L"#@.?~", L"`#`@`.`?`~"}, {L"[x],`", L"`[x`]`,``"}, {L"", L""}};
  for (const auto& [name, pattern] : cases) EXPECT_EQ(CLayerManager::EscapeWildCards(name), CString(pattern));
  for (const auto& [name, pattern] : cases) {
    // Only non-empty names are matched against their escaped pattern, which must match the name
    // literally.
    if (*name) {
      EXPECT_EQ(acutWcMatch(name, pattern), RTNORM) << CodePage::ToUtf8(name);
    }
  }
}
