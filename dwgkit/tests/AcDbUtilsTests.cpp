/*
 * Tests the AcDbUtils helpers for erasing, selecting, appending to the current space, creating
 * objects outside any drawing, visibility, highlighting and diagnostics, each against the
 * fixture's drawing. The checks fix each helper's return rule (a bool, a count or an ErrorStatus)
 * and who must close or delete an object afterwards.
 */
#include "AcDbUtils.h"
#include "DwgkitFixture.h"

TEST_F(DwgkitTest, EraseCountsWhatWasNotErased) {
  AcDbObjectIdArray ids;
  for (int i = 0; i < 3; ++i) ids.append(add(new AcDbPoint(AcGePoint3d(i, 0, 0))));
  EXPECT_TRUE(AcDbUtils::Erase(ids[0]));
  // Erasing an already erased id fails.
  EXPECT_FALSE(AcDbUtils::Erase(ids[0]));
  // The array overload returns how many ids were not erased: ids[0] was already gone, so 1.
  EXPECT_EQ(AcDbUtils::Erase(ids), 1);
}

TEST_F(DwgkitTest, SelectSetsThePickFirstSelection) {
  AcDbObjectIdArray none;
  // Selecting an empty array succeeds and leaves the pick-first set empty, so reading it returns
  // false.
  EXPECT_TRUE(AcDbUtils::Select(none));
  AcDbObjectIdArray got;
  EXPECT_FALSE(AcDbUtils::GetPickSetIds(got));
  AcDbObjectIdArray ids;
  ids.append(add(new AcDbPoint()));
  ids.append(add(new AcDbPoint(AcGePoint3d(1, 0, 0))));
  EXPECT_TRUE(AcDbUtils::Select(ids));
  EXPECT_TRUE(AcDbUtils::GetPickSetIds(got));
  EXPECT_EQ(got.length(), 2);
  // No selection set stays live after Select, so the helper frees the set it builds.
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 0u);
}

TEST_F(DwgkitTest, AppendAndCurrentSpace) {
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  AcDbObjectId id;
  ASSERT_EQ(AcDbUtils::Append(line, id), Acad::eOk);
  // Append leaves the entity open for write; the caller closes it.
  EXPECT_TRUE(line->isWriteEnabled()) << "the caller closes it";
  line->close();
  EXPECT_EQ(AcDbUtils::GetCurrentSpaceBlockId(db), db->modelSpaceId());
  EXPECT_EQ(AcDbUtils::AddToCurrentSpaceAndClose(new AcDbPoint()), Acad::eOk);
  auto* again = new AcDbPoint();
  AcDbObjectId first;
  AcDbUtils::Append(again, first);
  again->close();
  // The new entities are added and closed; one already in the drawing cannot be added again
  // and is left as it was.
  AcDbVoidPtrArray ents;
  ents.append(new AcDbLine());
  ents.append(again);
  ents.append(new AcDbLine());
  AcDbObjectIdArray newIds;
  newIds.append(first);
  // The array overload empties newIds, which held `first`, and fills it with the ids of the two
  // lines only; the resident point is skipped without an error.
  EXPECT_EQ(AcDbUtils::AddToCurrentSpaceAndClose(ents, newIds), Acad::eOk);
  EXPECT_EQ(newIds.length(), 2) << "the array holds the new ids only";
  EXPECT_NE(newIds[0], first);
  EXPECT_NE(newIds[1], first);
  AcDbObjectPointer<AcDbObject> o(newIds[1], AcDb::kForWrite);
  ASSERT_EQ(o.openStatus(), Acad::eOk) << "closed by the helper";
  ASSERT_EQ(o.open(first, AcDb::kForWrite), Acad::eOk) << "the resident one is untouched";
  EXPECT_FALSE(o->isErased());
}

TEST_F(DwgkitTest, CreatedObjectsAreNotInTheDatabase) {
  AcDbObjectId blkId;
  {
    AcDbBlockTablePointer bt(db, AcDb::kForWrite);
    auto* blk = new AcDbBlockTableRecord();
    blk->setName(L"柱");
    bt->add(blkId, blk);
    blk->close();
  }
  // The reference is a new object in no drawing; the caller owns it and deletes it.
  AcDbBlockReference* ref = AcDbUtils::CreateBlockReference(blkId, AcGePoint3d(5, 5, 0), M_PI / 2);
  ASSERT_NE(ref, nullptr);
  EXPECT_TRUE(ref->isNewObject());
  EXPECT_NEAR(ref->rotation(), M_PI / 2, 1e-12);
  delete ref;
  // The matrix overload takes its position from the translation, (3,4,0) here.
  ref = AcDbUtils::CreateBlockReference(blkId, AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0)));
  ASSERT_NE(ref, nullptr);
  EXPECT_TRUE(ref->position().isEqualTo(AcGePoint3d(3, 4, 0)));
  delete ref;
  // A null or an erased block id gives nullptr.
  EXPECT_EQ(AcDbUtils::CreateBlockReference(AcDbObjectId(), AcGePoint3d(), 0), nullptr);
  AcDbBlockTableRecordPointer(blkId, AcDb::kForWrite)->erase();
  EXPECT_EQ(AcDbUtils::CreateBlockReference(blkId, AcGeMatrix3d()), nullptr) << "erased block";

  // The extents become a closed four-vertex rectangle: vertex 1 is (min x, max y), vertex 3 is
  // (max x, min y), and the area is 4 × 5 = 20.
  AcDbPolyline* pl = AcDbUtils::CreatePline(AcDbExtents(AcGePoint3d(1, 2, 0), AcGePoint3d(5, 7, 0)));
  ASSERT_EQ(pl->numVerts(), 4u);
  AcGePoint2d v;
  pl->getPointAt(1, v);
  EXPECT_TRUE(v.isEqualTo(AcGePoint2d(1, 7)));
  pl->getPointAt(3, v);
  EXPECT_TRUE(v.isEqualTo(AcGePoint2d(5, 2)));
  EXPECT_TRUE(pl->isClosed());
  double area = 0;
  pl->getArea(area);
  EXPECT_DOUBLE_EQ(area, 20);
  delete pl;

  // An instance is made from a runtime class name; an unknown name gives nullptr.
  AcRxObject* o = AcDbUtils::CreateClass(L"AcDbCircle");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->isKindOf(AcDbCircle::desc()));
  delete o;
  EXPECT_EQ(AcDbUtils::CreateClass(L"NoSuchClass"), nullptr);
}

TEST_F(DwgkitTest, VisibilityHighlightAndDiagnostics) {
  AcDbObjectId id = add(new AcDbPoint());
  bool visible = true;
  EXPECT_TRUE(AcDbUtils::Visible(id, false));
  // IsVisible reports the state set by Visible(id, false) through its out-parameter.
  EXPECT_TRUE(AcDbUtils::IsVisible(id, visible));
  EXPECT_FALSE(visible);
  EXPECT_TRUE(AcDbUtils::Highlight(id));
  EXPECT_TRUE(AcDbEntityPointer(id, AcDb::kForRead)->isHighlighted());
  EXPECT_TRUE(AcDbUtils::UnHighlight(id));
  EXPECT_FALSE(AcDbEntityPointer(id, AcDb::kForRead)->isHighlighted());
  // A list goes on past a member that fails, and says that one did.
  AcDbObjectIdArray ids;
  ids.append(add(new AcDbPoint(AcGePoint3d(1, 0, 0))));
  ids.append(id);
  AcDbUtils::Erase(id);
  // The list overload goes on past the erased member, highlighting ids[0], but returns false.
  EXPECT_FALSE(AcDbUtils::Highlight(ids));
  EXPECT_TRUE(AcDbEntityPointer(ids[0], AcDb::kForRead)->isHighlighted());
  EXPECT_FALSE(AcDbUtils::UnHighlight(ids));
  EXPECT_FALSE(AcDbEntityPointer(ids[0], AcDb::kForRead)->isHighlighted());
  EXPECT_FALSE(AcDbUtils::Highlight(id));
  // After a failure, LastDiagnostic holds a source location marker and the failing status name.
  EXPECT_TRUE(contains((LPCTSTR)AcDbUtils::LastDiagnostic(), L"!AcDbFunction.cpp@"));
  EXPECT_TRUE(contains((LPCTSTR)AcDbUtils::LastDiagnostic(), L": eWasErased"));
  EXPECT_FALSE(AcDbUtils::IsVisible(id, visible));
  EXPECT_TRUE(AcDbUtils::FlushAcadGraphicsQueue());
  // A flush goes once through the current document's transaction manager; with every document
  // closed it returns false.
  EXPECT_EQ(curDoc()->transactionManager()->flushCount(), 1);
  acDocManager->closeAll();
  EXPECT_FALSE(AcDbUtils::FlushAcadGraphicsQueue());
}
