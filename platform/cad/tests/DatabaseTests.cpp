/*
 * Exercises the drawing database: the default tables and spaces, open modes and the refusals they
 * give, class descriptors, extended data and application registration, groups, dictionaries and
 * xrecords, undo back to a mark, and database reactors. Two tests run a list of steps that change
 * the database. After each step they compare an answer the database may keep between calls with a
 * fresh look-up, asking twice so that a stale kept value shows. The extended-data tests set the
 * host's working database and clear it again at the end, so later tests do not see a destroyed
 * database.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <win/CodePage.h>

#include "CadTestUtil.h"
#include "cad/AcDbDatabaseReactor.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

TEST(Database, DefaultDrawingHasTablesAndSpaces) {
  AcDbDatabase db;
  EXPECT_FALSE(db.modelSpaceId().isNull());
  EXPECT_FALSE(db.paperSpaceId().isNull());
  EXPECT_EQ(db.currentSpaceId(), db.modelSpaceId());
  EXPECT_FALSE(db.groupDictionaryId().isNull());
  AcDbLayerTablePointer lt(&db, AcDb::kForRead);
  ASSERT_EQ(lt.openStatus(), Acad::eOk);
  EXPECT_TRUE(lt->has(L"0"));
  lt.close();
  EXPECT_EQ(db.clayer(), db.layerZero());
}

TEST(Database, OpenModesAndRefusals) {
  AcDbDatabase db;
  AcDbObjectId id = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbObject *a = nullptr, *b = nullptr;
  ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
  // Two read opens of one object give the same pointer.
  EXPECT_EQ(a, b);
  // While any read open is outstanding, a write open is refused with eWasOpenedForRead.
  EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForWrite), Acad::eWasOpenedForRead);
  a->close();
  EXPECT_EQ(a->upgradeOpen(), Acad::eOk);
  // Once upgraded to write, further opens of either mode are refused.
  EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eWasOpenedForWrite);
  EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForWrite), Acad::eWasOpenedForWrite);
  EXPECT_EQ(a->erase(), Acad::eOk);
  a->close();
  EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eWasErased);
  // The fourth argument allows opening an erased object. Without it the open gives eWasErased.
  ASSERT_EQ(acdbOpenObject(b, id, AcDb::kForRead, true), Acad::eOk);
  b->close();
  EXPECT_EQ(acdbOpenObject(b, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);

  // Write access to an entity on a locked layer is refused; reading is not.
  AcDbObjectId locked = addLayer(db, L"锁定层");
  AcDbObjectId onLocked = add(db, new AcDbPoint(AcGePoint3d(1, 1, 0)));
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, onLocked, AcDb::kForWrite), Acad::eOk);
  // The point is put on the layer before the layer is locked. The lock is then what the next write
  // open runs into.
  e->setLayer(locked);
  e->close();
  AcDbLayerTableRecord* l = nullptr;
  ASSERT_EQ(acdbOpenObject(l, locked, AcDb::kForWrite), Acad::eOk);
  l->setIsLocked(true);
  l->close();
  EXPECT_EQ(acdbOpenAcDbEntity(e, onLocked, AcDb::kForWrite), Acad::eOnLockedLayer);
  ASSERT_EQ(acdbOpenAcDbEntity(e, onLocked, AcDb::kForRead), Acad::eOk);
  e->close();
  // A table record is not an entity.
  EXPECT_EQ(acdbOpenAcDbEntity(e, locked, AcDb::kForRead), Acad::eNotThatKindOfClass);
  EXPECT_EQ(acdbOpenObject(l, locked, AcDb::kForRead), Acad::eOk) << "the refused open left it closed";
  l->close();
}

TEST(Database, KindsThroughClassDescriptors) {
  AcDbPolyline pl;
  EXPECT_TRUE(pl.isKindOf(AcDbCurve::desc()));
  EXPECT_TRUE(pl.isKindOf(AcDbEntity::desc()));
  EXPECT_FALSE(pl.isKindOf(AcDbLine::desc()));
  EXPECT_EQ(AcDbCurve::cast(&pl), &pl);
  EXPECT_EQ(AcDbLine::cast(&pl), nullptr);
  // The system registry's class dictionary maps class names to descriptors. create() makes a new
  // instance that the caller deletes.
  auto* dict = AcRxDictionary::cast(acrxSysRegistry()->at(L"ClassDictionary"));
  ASSERT_NE(dict, nullptr);
  auto* cls = static_cast<AcRxClass*>(dict->at(L"AcDbCircle"));
  ASSERT_NE(cls, nullptr);
  AcRxObject* o = cls->create();
  EXPECT_TRUE(o->isKindOf(AcDbCircle::desc()));
  delete o;
}

// Kinds against the walk up the parents, for every pair of classes of a tree deeper than the line
// of parents a class keeps: a long chain with side branches at several depths, and the host's own
// classes.
TEST(Database, KindsAgreeWithTheLineOfParents) {
  std::vector<const AcRxClass*> classes = {AcRxObject::desc(), AcRxClass::desc(),      AcDbObject::desc(),
                                           AcDbEntity::desc(), AcDbCurve::desc(),      AcDbPolyline::desc(),
                                           AcDbLine::desc(),   AcDbDictionary::desc(), AcDbBlockReference::desc()};
  // Twenty classes chained below AcDbCurve, with a side class at depths 1, 5, 9, 13 and 17, make
  // 34 classes in all. Each pair is checked both ways.
  AcRxClass* chain = AcDbCurve::desc();
  for (int depth = 0; depth < 20; ++depth) {
    std::wstring name = L"KindsChain" + std::to_wstring(depth);
    chain = new AcRxClass(name.c_str(), chain, nullptr);
    classes.push_back(chain);
    if (depth % 4 == 1) classes.push_back(new AcRxClass((name + L"Side").c_str(), chain, nullptr));
  }
  // The reference walk starts at the class itself, so every class counts as derived from itself.
  auto walked = [](const AcRxClass* c, const AcRxClass* other) {
    for (; c; c = c->myParent())
      if (c == other) return true;
    return false;
  };
  for (const AcRxClass* a : classes) {
    // No class derives from null.
    EXPECT_FALSE(a->isDerivedFrom(nullptr));
    for (const AcRxClass* b : classes)
      EXPECT_EQ(a->isDerivedFrom(b), walked(a, b)) << CodePage::ToUtf8(a->name()) << " / " << CodePage::ToUtf8(b->name());
  }
  // The chain's last class, more than twenty levels below AcDbCurve, must still be derived from
  // AcDbEntity.
  EXPECT_TRUE(chain->isDerivedFrom(AcDbEntity::desc()));
  EXPECT_FALSE(AcDbEntity::desc()->isDerivedFrom(chain));
}

TEST(Database, ExtendedDataNeedsRegisteredAppAndReplacesPerApp) {
  AcDbDatabase db;
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  AcDbObjectId id = add(db, new AcDbPoint());
  AcDbEntityPointer e(id, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  // The list is built from type code and value pairs and ends at 0. Code 1001 names the
  // application; 1000, 1070 and 1040 carry a string, a short and a real.
  resbuf* xd = acutBuildList(1001, L"KTN_APP", 1000, L"构件", 1070, 3, 1040, 2.5, 0);
  // Extended data naming an unregistered application is refused.
  EXPECT_EQ(e->setXData(xd), Acad::eRegappIdNotFound);
  EXPECT_TRUE(acdbRegApp(L"KTN_APP"));
  EXPECT_FALSE(acdbRegApp(L"ktn_app")) << "names compare without case";
  acdbRegApp(L"OTHER");
  EXPECT_EQ(e->setXData(xd), Acad::eOk);
  acutRelRb(xd);
  xd = acutBuildList(1001, L"OTHER", 1071, 77, 0);
  // Each setXData replaces only the items of the application it names. OTHER's items are added,
  // and KTN_APP's are replaced by the single string "新".
  e->setXData(xd);
  acutRelRb(xd);
  xd = acutBuildList(1001, L"KTN_APP", 1000, L"新", 0);
  e->setXData(xd);
  acutRelRb(xd);
  // xData returns a new chain, headed by the 1001 application record, which the caller frees.
  resbuf* got = e->xData(L"KTN_APP");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->restype, 1001);
  ASSERT_NE(got->rbnext, nullptr);
  EXPECT_STREQ(got->rbnext->resval.rstring, L"新");
  EXPECT_EQ(got->rbnext->rbnext, nullptr);
  acutRelRb(got);
  // An application named without items is removed; the other stays.
  xd = acutBuildList(1001, L"KTN_APP", 0);
  e->setXData(xd);
  acutRelRb(xd);
  EXPECT_EQ(e->xData(L"KTN_APP"), nullptr);
  got = e->xData(L"OTHER");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->rbnext->resval.rlong, 77);
  acutRelRb(got);
  e.close();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// Writes name one application over and over; whether it is registered is still what the table
// says after each change to the table or the record (a plain look-up there), in this database
// and in another.
TEST(Database, ExtendedDataFollowsTheApplicationsRegistered) {
  AcDbDatabase db, other;
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  CadUndoLog& undo = db.undoLog();
  AcDbObjectId point = add(db, new AcDbPoint()), elsewhere = add(other, new AcDbPoint());
  // Returns the open status if the open fails, and otherwise setXData's status. The chain is freed
  // either way.
  auto write = [](AcDbObjectId id, const ACHAR* app) {
    AcDbEntityPointer e(id, AcDb::kForWrite);
    if (e.openStatus() != Acad::eOk) return e.openStatus();
    resbuf* xd = acutBuildList(1001, app, 1070, 1, 0);
    const Acad::ErrorStatus es = e->setXData(xd);
    acutRelRb(xd);
    return es;
  };
  // The reference answer: a plain look-up in the registered-application table of the given
  // database.
  auto registered = [](AcDbDatabase& in, const ACHAR* app) {
    AcDbRegAppTablePointer t(&in, AcDb::kForRead);
    return t.openStatus() == Acad::eOk && t->has(app);
  };
  // The id of the application's table record in db, or a null id when the table does not have it.
  auto record = [&db](const ACHAR* app) {
    AcDbRegAppTablePointer t(&db, AcDb::kForRead);
    AcDbObjectId id;
    if (t.openStatus() == Acad::eOk) t->getAt(app, id);
    return id;
  };
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"registered", [&] { acdbRegApp(L"KTN_APP", &db); }},
      {"another registered", [&] { acdbRegApp(L"OTHER", &db); }},
      {"renamed", [&] {
         // After the rename, KTN_APP is no longer in the table and KTN_OLD is.
         AcDbRegAppTableRecordPointer r(record(L"KTN_APP"), AcDb::kForWrite);
         ASSERT_EQ(r.openStatus(), Acad::eOk);
         r->setName(L"KTN_OLD");
       }},
      {"registered again", [&] {
         // The group makes undo(1) take back exactly this registration.
         undo.beginGroup(L"REGAPP");
         acdbRegApp(L"KTN_APP", &db);
         undo.endGroup();
       }},
      {"registration undone", [&] { undo.undo(1); }},
      {"registration redone", [&] { undo.redo(); }},
      {"erased", [&] {
         AcDbRegAppTableRecordPointer r(record(L"KTN_APP"), AcDb::kForWrite);
         ASSERT_EQ(r.openStatus(), Acad::eOk);
         r->erase();
       }},
      {"registered after the erased one", [&] { acdbRegApp(L"KTN_APP", &db); }},
  };
  // The lower-case spelling checks that the registration answer ignores case the same way the
  // table does.
  const ACHAR* apps[] = {L"KTN_APP", L"ktn_app", L"KTN_OLD", L"OTHER"};
  for (const Step& s : steps) {
    // The application a change may concern written last before it.
    write(point, L"KTN_APP");
    s.run();
    for (const ACHAR* app : apps) {
      // The second write sees whatever the first one may have stored.
      for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(write(point, app), registered(db, app) ? Acad::eOk : Acad::eRegappIdNotFound)
            << s.what << " " << CodePage::ToUtf8(app);
        // The other database's table is not changed by any step, so db's changes must not alter
        // its answers.
        EXPECT_EQ(write(elsewhere, app), registered(other, app) ? Acad::eOk : Acad::eRegappIdNotFound)
            << s.what << " " << CodePage::ToUtf8(app) << ", in the other database";
      }
    }
  }
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST(Database, GroupsDictionariesAndXrecords) {
  AcDbDatabase db;
  AcDbObjectId a = add(db, new AcDbPoint()), b = add(db, new AcDbPoint());
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
  auto* g = new AcDbGroup(L"说明");
  AcDbObjectId gid;
  // The key "*" asks for an anonymous name. The first one in a fresh drawing is *A1.
  ASSERT_EQ(groups->setAt(L"*", g, gid), Acad::eOk);
  EXPECT_TRUE(g->isAnonymous());
  EXPECT_STREQ(g->name(), L"*A1");
  g->append(a);
  g->append(b);
  // Appending the same entity twice is refused, and the count stays at 2.
  EXPECT_EQ(g->append(a), Acad::eAlreadyInDb);
  EXPECT_EQ(g->numEntities(), 2u);
  g->close();
  groups->close();

  AcDbObjectPointer<AcDbObject> obj(a, AcDb::kForWrite);
  ASSERT_EQ(obj.openStatus(), Acad::eOk);
  ASSERT_EQ(obj->createExtensionDictionary(), Acad::eOk);
  AcDbObjectId xdict = obj->extensionDictionary();
  obj.close();
  AcDbObjectPointer<AcDbDictionary> d(xdict, AcDb::kForWrite);
  ASSERT_EQ(d.openStatus(), Acad::eOk);
  auto* x = new AcDbXrecord();
  resbuf* data = acutBuildList(1, L"数据", 40, 1.5, 0);
  ASSERT_EQ(x->setFromRbChain(data), Acad::eOk);
  acutRelRb(data);
  AcDbObjectId xid;
  // The dictionary takes the xrecord. The test still closes it afterwards, as with any object just
  // added.
  d->setAt(L"KTN", x, xid);
  x->close();
  d.close();
  AcDbObjectPointer<AcDbXrecord> xr(xid, AcDb::kForRead);
  ASSERT_EQ(xr.openStatus(), Acad::eOk);
  resbuf* back = nullptr;
  // rbChain hands back a copy of the data in the order it was set, freed here by the caller.
  xr->rbChain(&back);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->resval.rstring, L"数据");
  EXPECT_DOUBLE_EQ(back->rbnext->resval.rreal, 1.5);
  acutRelRb(back);
}

// The group dictionary's id is kept between look-ups: after each change to the named objects
// dictionary it is what a look-up there gives.
TEST(Database, GroupDictionaryIdFollowsTheNamedObjectsDictionary) {
  AcDbDatabase db;
  CadUndoLog& undo = db.undoLog();
  // The reference answer: whatever the named objects dictionary currently holds under ACAD_GROUP.
  auto lookedUp = [&db] {
    AcDbObjectPointer<AcDbDictionary> nod(db.namedObjectsDictionaryId(), AcDb::kForRead);
    AcDbObjectId id;
    if (nod.openStatus() == Acad::eOk) nod->getAt(L"ACAD_GROUP", id);
    return id;
  };
  // Opens the named objects dictionary for write and runs the change. The pointer closes it when
  // the lambda returns.
  auto inNod = [&db](const std::function<void(AcDbDictionary*)>& change) {
    AcDbObjectPointer<AcDbDictionary> nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
    ASSERT_EQ(nod.openStatus(), Acad::eOk);
    change(nod.object());
  };
  // Puts a new empty dictionary under the key. Used with ACAD_GROUP, it makes the group dictionary
  // a different object.
  auto putNew = [](AcDbDictionary* d, const ACHAR* key) {
    auto* made = new AcDbDictionary();
    AcDbObjectId id;
    ASSERT_EQ(d->setAt(key, made, id), Acad::eOk);
    made->close();
  };
  const AcDbObjectId first = db.groupDictionaryId();
  ASSERT_FALSE(first.isNull());
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"another entry", [&] { inNod([&](AcDbDictionary* d) { putNew(d, L"KTN"); }); }},
      {"replaced", [&] {
         undo.beginGroup(L"REPLACE");
         inNod([&](AcDbDictionary* d) { putNew(d, L"ACAD_GROUP"); });
         undo.endGroup();
       }},
      {"replacement undone", [&] { undo.undo(1); }},
      {"replacement redone", [&] { undo.redo(); }},
      {"exchanged", [&] {
         inNod([&](AcDbDictionary* d) {
           d->remove(L"ACAD_GROUP");
           putNew(d, L"ACAD_GROUP");
         });
       }},
      {"taken out", [&] { inNod([](AcDbDictionary* d) { d->remove(L"ACAD_GROUP"); }); }},
      {"put back", [&] { inNod([&](AcDbDictionary* d) { putNew(d, L"acad_group"); }); }},
      {"erased", [&] {
         AcDbObjectPointer<AcDbDictionary> groups(db.groupDictionaryId(), AcDb::kForWrite);
         ASSERT_EQ(groups.openStatus(), Acad::eOk);
         groups->erase();
       }},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(db.groupDictionaryId(), lookedUp()) << s.what;
    // Asking twice catches a value that is right once but kept after it goes stale.
    EXPECT_EQ(db.groupDictionaryId(), lookedUp()) << s.what << ", asked again";
  }
  // By the last step the entry is no longer the drawing's original group dictionary.
  EXPECT_NE(lookedUp(), first);
}

TEST(Database, UndoBackToMarkRestoresStates) {
  AcDbDatabase db;
  CadUndoLog& undo = db.undoLog();
  AcDbObjectId keep = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  // The mark is set before the two groups, so backToMark undoes both of them and nothing before.
  undo.setMark();
  undo.beginGroup(L"MOVE");
  AcDbEntityPointer(keep, AcDb::kForWrite)->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)));
  undo.endGroup();
  undo.beginGroup(L"LINE");
  AcDbObjectId made = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)));
  undo.endGroup();
  EXPECT_EQ(undo.markCount(), 1);
  std::wstring names;
  EXPECT_TRUE(undo.backToMark(&names));
  // The undone groups are named newest first.
  EXPECT_EQ(names, L"LINE MOVE");
  EXPECT_TRUE(made.isErased());
  AcDbObjectPointer<AcDbLine> l(keep, AcDb::kForRead);
  ASSERT_EQ(l.openStatus(), Acad::eOk);
  EXPECT_EQ(l->startPoint(), AcGePoint3d(0, 0, 0));
  l.close();
  // Going back to the mark uses the mark up.
  EXPECT_EQ(undo.markCount(), 0);
}

namespace {
// Notes what it hears as "appended/modified/erased/unerased handle".
class HeardReactor : public AcDbDatabaseReactor {
 public:
  void objectAppended(const AcDbDatabase*, const AcDbObject* obj) override { note(L"appended", obj); }
  void objectModified(const AcDbDatabase*, const AcDbObject* obj) override { note(L"modified", obj); }
  // The flag separates erasing, when it is true, from bringing back, when it is false.
  void objectErased(const AcDbDatabase*, const AcDbObject* obj, bool erased) override {
    note(erased ? L"erased" : L"unerased", obj);
  }
  std::vector<std::wstring> heard;
  // When set, the reactor removes itself from this database on its first modified notice, from
  // inside the notification.
  AcDbDatabase* removeOnModify = nullptr;

 private:
  void note(const wchar_t* what, const AcDbObject* obj) {
    // Only entities are noted, so notices for other objects, such as owners, are left out of the
    // log.
    if (AcDbEntity::cast(obj)) heard.push_back(std::wstring(what) + L" " + obj->objectId().handle().text());
    if (removeOnModify && std::wstring(what) == L"modified") removeOnModify->removeReactor(this);
  }
};
}  // namespace

// A reactor hears an entity added, closed after a change and erased or brought back; reading
// tells it nothing, and once removed it hears nothing more.
TEST(Database, ReactorsHearObjectsAddedModifiedAndErased) {
  AcDbDatabase db;
  HeardReactor reactor, leaving;
  db.addReactor(&reactor);
  // Adding the same reactor twice must still give one notice per event, as the single "appended"
  // in the expected log shows.
  db.addReactor(&reactor);
  AcDbObjectId id = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  const std::wstring h = id.handle().text();
  // Joining after the append, this reactor never hears the append.
  db.addReactor(&leaving);
  leaving.removeOnModify = &db;
  {
    // Opening for read and closing sends no notice.
    AcDbObjectPointer<AcDbLine> read(id, AcDb::kForRead);
  }
  {
    AcDbObjectPointer<AcDbLine> line(id, AcDb::kForWrite);
    line->transformBy(AcGeMatrix3d::scaling(2, AcGePoint3d()));
  }
  {
    AcDbObjectPointer<AcDbLine> line(id, AcDb::kForWrite);
    line->erase();
  }
  {
    AcDbObjectPointer<AcDbLine> line(id, AcDb::kForWrite, true);
    line->erase(false);
  }
  db.removeReactor(&reactor);
  // Removing a second time is harmless, and the erase after it is heard by neither reactor.
  db.removeReactor(&reactor);
  {
    AcDbObjectPointer<AcDbLine> line(id, AcDb::kForWrite);
    line->erase();
  }
  // The erase and the unerase each come with a modified notice after them.
  EXPECT_EQ((std::vector<std::wstring>{L"appended " + h, L"modified " + h, L"modified " + h, L"erased " + h,
                                       L"modified " + h, L"unerased " + h, L"modified " + h}),
            reactor.heard);
  // Its first notice was the transform's modified, and it removed itself then.
  EXPECT_EQ(std::vector<std::wstring>{L"modified " + h}, leaving.heard) << "it left when first told";
}
