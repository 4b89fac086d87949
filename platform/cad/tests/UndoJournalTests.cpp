// The undo journal: what a command changed comes back as it was (the drawing as written out, the
// view, the host's variables) by U and UNDO, and again by REDO.
#include <fstream>
#include <set>
#include <iterator>
#include <sstream>

#include <win/CodePage.h>

#include "CadHostFixture.h"
#include "cad/AcDbViewTableRecord.h"

using namespace cadtest;

namespace {
std::string narrow(const std::wstring& s) { return CodePage::ToUtf8(s); }

AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

AcDbObjectId firstEntity() {
  AcDbBlockTableRecordPointer ms(working()->modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) return id;
  return AcDbObjectId();
}

resbuf* xrecordData(const wchar_t* text) {
  resbuf* rb = cadRbText(1, text);
  rb->rbnext = cadRbReal(40, 2.5);
  return rb;
}

// Adds an xrecord under a key of a dictionary open for write.
void addXrecord(AcDbDictionary* d, const wchar_t* key, const wchar_t* text) {
  auto* x = new AcDbXrecord();
  resbuf* rb = xrecordData(text);
  x->setFromRbChain(rb);
  acutRelRb(rb);
  AcDbObjectId id;
  if (d->setAt(key, x, id) == Acad::eOk)
    x->close();
  else
    delete x;
}

// What the drawing starts from: a line, a layer, a line with extended data, an xrecord in the
// named-object dictionary.
void makeBase() {
  AcDbDatabase& db = *working();
  add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  addLayer(db, L"旧层", 3);
  acdbRegApp(L"KTN_UNDO", &db);
  AcDbObjectId tagged = add(db, new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2));
  AcDbEntityPointer e(tagged, AcDb::kForWrite);
  resbuf* xd = cadRbText(1001, L"KTN_UNDO");
  xd->rbnext = cadRbText(1000, L"原值");
  e->setXData(xd);
  acutRelRb(xd);
  e.close();
  AcDbDictionary* nod = nullptr;
  db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
  addXrecord(nod, L"KTN_OLD", L"旧记录");
  nod->close();
}

// Changes through the programming interface, each one command.
void moveFirst() {
  AcDbEntityPointer e(firstEntity(), AcDb::kForWrite);
  e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 5, 0)));
}
void addStyle() {
  AcDbTextStyleTablePointer t(working(), AcDb::kForWrite);
  auto* s = new AcDbTextStyleTableRecord();
  s->setName(L"仿宋");
  s->setTextSize(3.5);
  AcDbObjectId id;
  if (t->add(id, s) == Acad::eOk)
    s->close();
  else
    delete s;
  AcDbObjectId standard;
  t->getAt(L"Standard", standard);
  t.close();
  AcDbObjectPointer<AcDbTextStyleTableRecord> st(standard, AcDb::kForWrite);
  st->setTextSize(7);
}
void defineBlock() {
  AcDbBlockTablePointer bt(working(), AcDb::kForWrite);
  auto* blk = new AcDbBlockTableRecord();
  blk->setName(L"门");
  AcDbObjectId id;
  bt->add(id, blk);
  auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0));
  blk->appendAcDbEntity(l);
  l->close();
  auto* ad = new AcDbAttributeDefinition(AcGePoint3d(0, 1, 0), L"M1", L"编号", L"门编号", AcDbObjectId());
  blk->appendAcDbEntity(ad);
  ad->close();
  blk->close();
}
void setXData() {
  AcDbEntityPointer e(firstEntity(), AcDb::kForWrite);
  resbuf* xd = cadRbText(1001, L"KTN_UNDO");
  xd->rbnext = cadRbShort(1070, 42);
  e->setXData(xd);
  acutRelRb(xd);
  e.close();
  // The other entity's data is taken off.
  AcDbBlockTableRecordPointer ms(working()->modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds()) {
    AcDbEntityPointer c(id, AcDb::kForWrite);
    if (c.openStatus() != Acad::eOk || !AcDbCircle::cast(c.object())) continue;
    resbuf off = {nullptr, 1001, {}};
    off.resval.rstring = const_cast<ACHAR*>(L"KTN_UNDO");
    c->setXData(&off);
  }
}
void changeDictionaries() {
  AcDbDictionary* nod = nullptr;
  working()->getNamedObjectsDictionary(nod, AcDb::kForWrite);
  addXrecord(nod, L"KTN_NEW", L"新记录");
  AcDbObjectId old;
  nod->remove(L"KTN_OLD", old);
  nod->close();
  AcDbObjectPointer<AcDbXrecord> x(old, AcDb::kForWrite);
  if (x.openStatus() == Acad::eOk) x->erase();
}
void addExtensionDictionary() {
  AcDbEntityPointer e(firstEntity(), AcDb::kForWrite);
  e->createExtensionDictionary();
  AcDbObjectId xd = e->extensionDictionary();
  e.close();
  AcDbObjectPointer<AcDbDictionary> d(xd, AcDb::kForWrite);
  addXrecord(d.object(), L"KTN_OWN", L"自有");
}
void addGroup() {
  AcDbDictionary* groups = nullptr;
  working()->getGroupDictionary(groups, AcDb::kForWrite);
  auto* g = new AcDbGroup(L"一组");
  AcDbObjectId id;
  if (groups->setAt(L"组一", g, id) == Acad::eOk) {
    g->append(firstEntity());
    g->close();
  } else {
    delete g;
  }
  groups->close();
}
// Twelve anonymous groups of a new circle each: from "*A10" on, their keys sort before those
// already there.
void addAnonymousGroups() {
  AcDbDictionary* groups = nullptr;
  working()->getGroupDictionary(groups, AcDb::kForWrite);
  for (int i = 0; i < 12; ++i) {
    AcDbObjectId circle = add(*working(), new AcDbCircle(AcGePoint3d(i, 0, 0), AcGeVector3d::kZAxis, 1));
    auto* g = new AcDbGroup();
    AcDbObjectId id;
    if (groups->setAt(L"*", g, id) == Acad::eOk) {
      g->append(circle);
      g->close();
    } else {
      delete g;
    }
  }
  groups->close();
}
void setVariables() {
  resbuf color = {nullptr, RTSTR, {}};
  color.resval.rstring = const_cast<ACHAR*>(L"1");
  acedSetVar(L"CECOLOR", &color);
  resbuf radius = {nullptr, RTREAL, {}};
  radius.resval.rreal = 12.5;
  acedSetVar(L"FILLETRAD", &radius);
  resbuf osmode = {nullptr, RTSHORT, {}};
  osmode.resval.rint = 33;
  acedSetVar(L"OSMODE", &osmode);
}
void setView() {
  AcDbViewTableRecord v;
  v.setCenterPoint(AcGePoint2d(100, 50));
  v.setHeight(30);
  v.setWidth(30);
  v.setViewTwist(0.5);
  acedSetCurrentView(&v, nullptr);
}

struct ApiCommand {
  const wchar_t* name;
  void (*run)();
};
const ApiCommand kCommands[] = {
    {L"KTN_BASE", makeBase},
    {L"KTN_MOVE", moveFirst},
    {L"KTN_STYLE", addStyle},
    {L"KTN_BLOCK", defineBlock},
    {L"KTN_XDATA", setXData},
    {L"KTN_DICT", changeDictionaries},
    {L"KTN_XDICT", addExtensionDictionary},
    {L"KTN_GROUP", addGroup},
    {L"KTN_ANONGROUPS", addAnonymousGroups},
    {L"KTN_VARS", setVariables},
    {L"KTN_VIEW", setView},
};

std::string readAll(const std::wstring& file) {
  std::ifstream in(std::string(file.begin(), file.end()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The host's state a user sees beside the drawing: the view variables and a variable the host keeps.
std::wstring sessionState() {
  std::wostringstream out;
  for (const wchar_t* name : {L"VIEWCTR", L"VIEWSIZE", L"VIEWTWIST", L"OSMODE"}) {
    resbuf rb{};
    acedGetVar(name, &rb);
    out << name << L"=";
    if (rb.restype == RT3DPOINT)
      out << rb.resval.rpoint[0] << L"," << rb.resval.rpoint[1];
    else if (rb.restype == RTREAL)
      out << rb.resval.rreal;
    else
      out << rb.resval.rint;
    out << L" ";
  }
  return out.str();
}
}  // namespace

class UndoJournalTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    for (const auto& c : kCommands)
      acedRegCmds()->addCommand(L"KTN_UNDO_TEST", c.name, c.name, ACRX_CMD::kMODAL, c.run);
    // A folder of each test's own: ctest runs the fixture's tests side by side.
    dir = tempDir(std::string("undo-journal-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    acedRegCmds()->removeGroup(L"KTN_UNDO_TEST");
    CadHostTest::TearDown();
  }
  // A new drawing holding the base content (itself undoable, in a group before the tests' own).
  void newDrawing() {
    acDocManager->closeAll();
    CadHost::instance().variables().reset();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = working();
    script(L"KTN_BASE\nLINE 0,10 10,10\n\n");
  }
  // The drawing as written out, with the host's view and variables.
  std::string written(const wchar_t* name) {
    std::wstring file = wide(dir) + L"/" + name + L".dxf";
    EXPECT_EQ(db->dxfOut(file.c_str()), Acad::eOk);
    std::wstring s = sessionState();
    return readAll(file) + "\n--\n" + std::string(s.begin(), s.end());
  }
  std::string dir;
};

TEST_F(UndoJournalTest, EachKindOfChangeIsUndoneToTheByteAndRedoneToTheByte) {
  // A file to insert as a block: a line on a layer of its own.
  std::wstring part = wide(dir) + L"/零件.dxf";
  {
    AcDbDatabase src;
    AcDbObjectId layer = addLayer(src, L"零件层", 5);
    auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0));
    l->setLayer(layer);
    add(src, l);
    ASSERT_EQ(src.saveAs(part.c_str()), Acad::eOk);
  }
  const std::wstring cases[] = {
      L"LINE 1,1 5,5 9,1\n\n",
      L"CIRCLE 3,3 4\n",
      L"ERASE L\n\n",
      L"KTN_MOVE\n",
      L"-LAYER M 新层\n\n",
      L"-LAYER R 旧层\n改名层\n\n",
      L"-LAYER C 1\n旧层\n\n",
      L"KTN_STYLE\n",
      L"KTN_BLOCK\n",
      L"INSERT " + part + L"\n2,2\n\n\n\n",
      L"KTN_XDATA\n",
      L"KTN_DICT\n",
      L"KTN_XDICT\n",
      L"KTN_GROUP\n",
      L"KTN_VARS\n",
      L"KTN_VIEW\n",
      L"ZOOM 2X\n",
      L"PAN 0,0 40,30\n",
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c));
    newDrawing();
    std::string before = written(L"before");
    ASSERT_EQ(before, written(L"again")) << "writing twice gives the same bytes";
    std::wstring out = script(c);
    std::string changed = written(L"changed");
    EXPECT_NE(changed, before) << "the case changes something: " << narrow(out);
    script(L"U\n");
    EXPECT_EQ(written(L"undone"), before);
    script(L"REDO\n");
    EXPECT_EQ(written(L"redone"), changed);
    // Once more through a mark.
    script(L"U\nUNDO M\n" + c + L"UNDO B\n");
    EXPECT_EQ(written(L"back"), before);
  }
}

TEST_F(UndoJournalTest, AnonymousGroupsAddedAfterOthersOutOfOrderAreUndoneAndRedone) {
  newDrawing();
  script(L"KTN_ANONGROUPS\n");
  std::string before = written(L"before");
  // Again, with nothing looking at the dictionary's order in between: the second command's
  // first open of it keeps it while entries added out of order still wait for their places.
  newDrawing();
  script(L"KTN_ANONGROUPS\nKTN_ANONGROUPS\n");
  std::string changed = written(L"changed");
  ASSERT_NE(changed, before);
  auto keys = [&] {
    AcDbDictionary* groups = nullptr;
    EXPECT_EQ(db->getGroupDictionary(groups, AcDb::kForRead), Acad::eOk);
    std::set<std::wstring> all;
    for (const auto& e : groups->entries())
      if (!e.id.isErased()) all.insert(e.key);
    groups->close();
    return all;
  };
  ASSERT_EQ(keys().size(), 24u);
  script(L"U\n");
  EXPECT_EQ(written(L"undone"), before);
  std::set<std::wstring> undone = keys();
  EXPECT_EQ(undone.size(), 12u);
  EXPECT_TRUE(undone.count(L"*A10") && undone.count(L"*A12") && !undone.count(L"*A13"));
  script(L"REDO\n");
  EXPECT_EQ(written(L"redone"), changed);
  EXPECT_EQ(keys().size(), 24u);
}

namespace {
int liveEntities(AcDbDatabase* db) {
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  int n = 0;
  for (const auto& id : ms->entityIds()) n += id.isErased() ? 0 : 1;
  return n;
}
int variable(const wchar_t* name) {
  resbuf rb{};
  acedGetVar(name, &rb);
  return rb.resval.rint;
}
}  // namespace

TEST_F(CadHostTest, UndoRedoAndUAnswerAsTheHostDoes) {
  struct Case {
    std::wstring script;
    const wchar_t* says;  // printed by the last command
    int entities;         // left in model space
  } cases[] = {
      {L"LINE 0,0 1,0\n\nU\n", L"LINE", 0},
      {L"U\n", L"没有可放弃的操作", 0},
      // A user group is one step, named GROUP.
      {L"UNDO BE\nLINE 0,0 1,0\n\nCIRCLE 0,0 1\nUNDO E\nU\n", L"GROUP", 0},
      // REDO takes back what the last UNDO took, all of it, once.
      {L"LINE 0,0 1,0\n\nCIRCLE 0,0 1\nUNDO 2\nREDO\n", L"LINE CIRCLE", 2},
      {L"LINE 0,0 1,0\n\nU\nREDO\nREDO\n", L"没有可重做的操作", 1},
      {L"LINE 0,0 1,0\n\nUNDO M\nCIRCLE 0,0 1\nUNDO B\nREDO\n", L"CIRCLE", 2},
      // Only right after U or UNDO: any other command, a mark, a zoom ends it.
      {L"LINE 0,0 1,0\n\nU\nCIRCLE 0,0 1\nREDO\n", L"没有可重做的操作", 1},
      {L"LINE 0,0 1,0\n\nU\nUNDO M\nREDO\n", L"没有可重做的操作", 0},
      {L"LINE 0,0 1,0\n\nU\nZOOM 2X\nREDO\n", L"没有可重做的操作", 0},
      // Back without a mark asks first; no keeps everything, the default undoes everything.
      {L"LINE 0,0 1,0\n\nCIRCLE 0,0 1\nUNDO B\nN\n", L"这将放弃所有操作。是否确定?", 2},
      {L"LINE 0,0 1,0\n\nCIRCLE 0,0 1\nUNDO B\n\n", L"已放弃所有操作", 0},
      {L"UNDO M\nLINE 0,0 1,0\n\nUNDO B\n", L"标记已放弃", 0},
      {L"UNDO B\n", L"没有可放弃的操作", 0},
      // Control: None switches undo off (U says so), One keeps a single step.
      {L"UNDO C N\nLINE 0,0 1,0\n\nU\n", L"U 命令已禁用", 1},
      {L"UNDO C O\nLINE 0,0 1,0\n\nCIRCLE 0,0 1\nUNDO 5\n", L"CIRCLE", 1},
      {L"UNDO C O\nLINE 0,0 1,0\n\nUNDO C A\nCIRCLE 0,0 1\nUNDO 5\n", L"CIRCLE LINE", 0},
  };
  for (const auto& c : cases) {
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = working();
    std::wstring out = script(c.script);
    std::string trace = narrow(c.script) + "\n" + narrow(out);
    // What the last command printed: from the last command prompt answered.
    size_t at = out.size();
    do at = at == 0 ? std::wstring::npos : out.rfind(L"命令: ", at - 1);
    while (at != std::wstring::npos && out.compare(at + 4, 1, L"\n") == 0);
    ASSERT_NE(at, std::wstring::npos) << trace;
    EXPECT_TRUE(contains(out.substr(at), c.says)) << trace;
    EXPECT_EQ(liveEntities(db), c.entities) << trace;
  }
}

TEST_F(CadHostTest, UndoControlAndMarksAreReadFromTheJournal) {
  struct Case {
    const wchar_t* script;
    int undoctl, undomarks;
  } cases[] = {
      {L"", 1, 0},
      {L"UNDO M\nUNDO M\n", 1, 2},
      {L"UNDO M\nUNDO M\nUNDO B\n", 1, 1},
      {L"UNDO BE\n", 9, 0},
      {L"UNDO BE\nUNDO E\n", 1, 0},
      {L"UNDO A ON\n", 5, 0},
      {L"UNDO A ON\nUNDO A OFF\n", 1, 0},
      {L"UNDO C O\n", 3, 0},
      {L"UNDO M\nUNDO C O\n", 3, 0},
      {L"UNDO M\nUNDO C N\n", 0, 0},
      {L"UNDO C N\nUNDO A\n", 1, 0},
  };
  for (const auto& c : cases) {
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    script(c.script);
    EXPECT_EQ(variable(L"UNDOCTL"), c.undoctl) << narrow(c.script);
    EXPECT_EQ(variable(L"UNDOMARKS"), c.undomarks) << narrow(c.script);
  }
}

TEST_F(CadHostTest, HandlesFreedByUndoAreTakenAgainOnlyWhileNoOtherObjectHoldsThem) {
  script(L"LINE 0,0 1,0\n\n");
  AcDbObjectId first = firstEntity();
  AcDbHandle seed = db->handseed();
  script(L"U\nLINE 0,0 2,0\n\n");
  AcDbObjectId second = firstEntity();
  EXPECT_EQ(second.handle(), first.handle()) << "the undone line's handle is taken again";
  EXPECT_EQ(db->handseed(), seed);
  AcDbObjectId found;
  ASSERT_EQ(db->getAcDbObjectId(found, false, first.handle()), Acad::eOk);
  EXPECT_EQ(found, second) << "the handle finds the live line";
  EXPECT_TRUE(first.isErased());

  // A change made outside any command is a step of its own: undoing the command before it
  // never puts model space back over it, and no handle is given twice.
  script(L"CIRCLE 0,0 1\n");
  AcDbObjectId circle = firstEntity();
  for (const auto& id : AcDbBlockTableRecordPointer(db->modelSpaceId(), AcDb::kForRead)->entityIds())
    if (!id.isErased()) circle = id;
  AcDbObjectId outside = add(*db, new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(5, 5, 0)));
  std::wstring out = script(L"U\n");
  EXPECT_TRUE(contains(out, L"GROUP")) << narrow(out);
  EXPECT_TRUE(outside.isErased());
  EXPECT_FALSE(circle.isErased());
  add(*db, new AcDbLine(AcGePoint3d(0, 6, 0), AcGePoint3d(5, 6, 0)));
  script(L"U\nU\nCIRCLE 0,0 3\n");
  std::set<uint64_t> handles;
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) EXPECT_TRUE(handles.insert(id.handle().value()).second) << "handle taken twice";
  EXPECT_EQ(handles.size(), 2u) << "the second line and the new circle";
  EXPECT_TRUE(circle.isErased());
}

TEST_F(CadHostTest, ViewAndHostVariablesComeBackWithTheCommandThatChangedThem) {
  auto state = [] { return sessionState(); };
  std::wstring start = state();
  // A transparent pan inside LINE goes with the line.
  script(L"LINE 0,0 'PAN 0,0 50,0\n10,0\n\n");
  std::wstring panned = state();
  EXPECT_NE(panned, start);
  script(L"U\n");
  EXPECT_EQ(state(), start);
  EXPECT_EQ(liveEntities(db), 0);
  script(L"REDO\n");
  EXPECT_EQ(state(), panned);
  // Each zoom is a step of its own, back one at a time.
  script(L"ZOOM 2X\n");
  std::wstring once = state();
  script(L"ZOOM 2X\nU\n");
  EXPECT_EQ(state(), once);
  script(L"U\n");
  EXPECT_EQ(state(), panned);
}

TEST_F(CadHostTest, SetvarSetsAVariableOfEachKindAndUndoPutsItBack) {
  struct Case {
    std::wstring script;
    const wchar_t* name;
    std::wstring after;  // the value as SETVAR shows it, read back with a second SETVAR
    const wchar_t* says;
    std::wstring setup = L"";
  } cases[] = {
      {L"SETVAR OSMODE 33\n", L"OSMODE", L"33", L""},
      {L"SETVAR fillETRAD 2.5\n", L"FILLETRAD", L"2.5000", L""},
      {L"SETVAR INSBASE 1,2,3\n", L"INSBASE", L"1.0000,2.0000,3.0000", L""},
      {L"SETVAR CLAYER 0\n", L"CLAYER", L"0", L"", L"-LAYER M 甲\n\n"},
      {L"SETVAR VIEWSIZE 100\n", L"VIEWSIZE", L"100.0000", L""},
      {L"SETVAR OSMODE abc\n5\n", L"OSMODE", L"5", L"值无效。"},
      {L"SETVAR OSMODE 1.5\n\n", L"OSMODE", L"0", L"值无效。"},
      {L"SETVAR KTN_NOSUCH\n", L"OSMODE", L"0", L"未知变量名。"},
      {L"SETVAR CMDACTIVE 0\n", L"CMDACTIVE", L"1", L"无法把 CMDACTIVE 设为 0。"},
      {L"SETVAR CLAYER 无此层\n", L"CLAYER", L"0", L"无法把 CLAYER 设为 无此层。"},
  };
  auto shown = [&](const wchar_t* name) {
    std::wstring out = script(L"SETVAR " + std::wstring(name) + L"\n\n");
    size_t open = out.rfind(L'<'), close = out.rfind(L'>');
    return open < close && close != std::wstring::npos ? out.substr(open + 1, close - open - 1) : out;
  };
  for (const auto& c : cases) {
    acDocManager->closeAll();
    CadHost::instance().variables().reset();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = working();
    script(c.setup);
    std::wstring before = shown(c.name);
    std::wstring out = script(c.script);
    EXPECT_TRUE(contains(out, c.says)) << narrow(c.script) << narrow(out);
    EXPECT_EQ(shown(c.name), c.after) << narrow(c.script) << narrow(out);
    if (!*c.says) {
      script(L"U\n");
      EXPECT_EQ(shown(c.name), before) << "undone: " << narrow(c.script);
    }
  }
  // Values handed over by acedCommand as numbers and points, as applications set variables.
  double base[3] = {4, 5, 6};
  EXPECT_EQ(acedCommand(RTSTR, L"SETVAR", RTSTR, L"OSMODE", RTSHORT, 7, RTNONE), RTNORM);
  EXPECT_EQ(acedCommand(RTSTR, L"SETVAR", RTSTR, L"FILLETRAD", RTREAL, 1.25, RTNONE), RTNORM);
  EXPECT_EQ(acedCommand(RTSTR, L"SETVAR", RTSTR, L"INSBASE", RT3DPOINT, base, RTNONE), RTNORM);
  EXPECT_EQ(shown(L"OSMODE"), L"7");
  EXPECT_EQ(shown(L"FILLETRAD"), L"1.2500");
  EXPECT_EQ(shown(L"INSBASE"), L"4.0000,5.0000,6.0000");
  script(L"SETVAR OSMODE 0\n");
  // Inside another command's prompt, and undone with it.
  script(L"LINE 0,0 'SETVAR OSMODE 4\n10,0\n\n");
  EXPECT_EQ(shown(L"OSMODE"), L"4");
  EXPECT_EQ(liveEntities(db), 1);
  script(L"U\n");
  EXPECT_EQ(shown(L"OSMODE"), L"0");
  EXPECT_EQ(liveEntities(db), 0);
}
