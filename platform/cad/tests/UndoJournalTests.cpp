// The undo journal: what a command changed comes back as it was (the drawing as written out, the
// view, the host's variables) by U and UNDO, and again by REDO.
#include <fstream>
#include <iterator>
#include <sstream>

#include "CadHostFixture.h"
#include "cad/AcDbViewTableRecord.h"

using namespace cadtest;

namespace {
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
    dir = tempDir("undo-journal");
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
    SCOPED_TRACE(std::string(c.begin(), c.end()));
    newDrawing();
    std::string before = written(L"before");
    ASSERT_EQ(before, written(L"again")) << "writing twice gives the same bytes";
    std::wstring out = script(c);
    std::string changed = written(L"changed");
    EXPECT_NE(changed, before) << "the case changes something: " << std::string(out.begin(), out.end());
    script(L"U\n");
    EXPECT_EQ(written(L"undone"), before);
    script(L"REDO\n");
    EXPECT_EQ(written(L"redone"), changed);
    // Once more through a mark.
    script(L"U\nUNDO M\n" + c + L"UNDO B\n");
    EXPECT_EQ(written(L"back"), before);
  }
}
