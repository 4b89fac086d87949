// The header values asked for with every new entity (the current colour, which space is current,
// where model space is) answer as the header and the block table say, however they changed.
#include <functional>

#include "CadHostFixture.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {
void setColorOne() {
  resbuf color = {nullptr, RTSTR, {}};
  color.resval.rstring = const_cast<ACHAR*>(L"1");
  acedSetVar(L"CECOLOR", &color);
}

// What the header itself holds, read the long way.
int headerColor(AcDbDatabase& d) { return (Adesk::UInt16)d.headerInt(L"CECOLOR", 256); }
AcDbObjectId modelSpaceByName(AcDbDatabase& d) {
  AcDbBlockTablePointer t(&d, AcDb::kForRead);
  AcDbObjectId id;
  t->getAt(ACDB_MODEL_SPACE, id);
  return id;
}
}  // namespace

TEST_F(CadHostTest, CurrentColourAndSpaceFollowTheHeader) {
  acedRegCmds()->addCommand(L"TEST", L"COLORONE", L"COLORONE", ACRX_CMD::kMODAL, setColorOne);
  const std::string dir = tempDir("header-values");
  struct Case {
    const char* what;
    std::function<void()> change;
    int color;
    bool tileMode;
  } cases[] = {
      {"a new drawing", [] {}, 256, true},
      {"set as a colour",
       [&] {
         AcCmColor c;
         c.setColorIndex(3);
         db->setCecolor(c);
       },
       3, true},
      {"set as a header variable, named in lower case", [&] { db->setHeaderVar(L"cecolor", cadRbShort(62, 5)); }, 5,
       true},
      {"set by a command", [&] { script(L"COLORONE\n"); }, 1, true},
      {"set by a command, then undone", [&] { script(L"COLORONE\nU\n"); }, 256, true},
      {"paper space made current", [&] { db->setHeaderVar(L"TILEMODE", cadRbShort(70, 0)); }, 256, false},
      {"paper space made current, then undone",
       [&] {
         db->undoLog().beginGroup(L"TILE");
         db->setHeaderVar(L"TILEMODE", cadRbShort(70, 0));
         db->undoLog().endGroup();
         script(L"U\n");
       },
       256, true},
      {"a drawing read that sets both",
       [&] {
         AcDbDatabase other;
         other.setHeaderVar(L"CECOLOR", cadRbShort(62, 4));
         other.setHeaderVar(L"TILEMODE", cadRbShort(70, 0));
         const std::wstring file = wide(dir) + L"/set.dxf";
         ASSERT_EQ(other.saveAs(file.c_str()), Acad::eOk);
         ASSERT_EQ(db->readDwgFile(file.c_str()), Acad::eOk);
       },
       4, false},
      {"a drawing read that sets neither, after one that did",
       [&] {
         db->setHeaderVar(L"CECOLOR", cadRbShort(62, 6));
         AcDbDatabase other;
         const std::wstring file = wide(dir) + L"/plain.dxf";
         ASSERT_EQ(other.saveAs(file.c_str()), Acad::eOk);
         ASSERT_EQ(db->readDwgFile(file.c_str()), Acad::eOk);
       },
       256, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
    c.change();
    EXPECT_EQ(headerColor(*db), c.color);
    EXPECT_EQ(db->cecolor().colorIndex(), c.color);
    EXPECT_EQ(db->tileMode(), c.tileMode);
    EXPECT_EQ(db->currentSpaceId(), c.tileMode ? db->modelSpaceId() : db->paperSpaceId());
    EXPECT_EQ(db->modelSpaceId(), modelSpaceByName(*db));
    // a new entity takes the colour
    AcDbObjectId line = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    AcDbObjectPointer<AcDbEntity> e(line, AcDb::kForRead);
    EXPECT_EQ(e->colorIndex(), c.color);
  }
}

// Model space is found again whenever the block table or its record changed since it was last
// found: renamed while open, renamed back, a drawing read into the database, undo.
TEST_F(CadHostTest, ModelSpaceIsFoundAsTheBlockTableHasIt) {
  const std::string dir = tempDir("model-space");
  const AcDbObjectId first = db->modelSpaceId();
  ASSERT_FALSE(first.isNull());
  {
    AcDbObjectPointer<AcDbBlockTableRecord> ms(first, AcDb::kForWrite);
    ASSERT_EQ(ms.openStatus(), Acad::eOk);
    EXPECT_EQ(db->modelSpaceId(), first);
    ASSERT_EQ(ms->setName(L"*Elsewhere"), Acad::eOk);
    EXPECT_EQ(db->modelSpaceId(), modelSpaceByName(*db));
    EXPECT_TRUE(db->modelSpaceId().isNull());
  }
  EXPECT_TRUE(db->modelSpaceId().isNull());
  {
    AcDbObjectPointer<AcDbBlockTableRecord> ms(first, AcDb::kForWrite);
    ASSERT_EQ(ms->setName(ACDB_MODEL_SPACE), Acad::eOk);
  }
  EXPECT_EQ(db->modelSpaceId(), first);
  // A renaming undone.
  db->undoLog().beginGroup(L"RENAME");
  {
    AcDbObjectPointer<AcDbBlockTableRecord> ms(first, AcDb::kForWrite);
    ASSERT_EQ(ms->setName(L"*Elsewhere"), Acad::eOk);
  }
  db->undoLog().endGroup();
  EXPECT_TRUE(db->modelSpaceId().isNull());
  script(L"U\n");
  EXPECT_EQ(db->modelSpaceId(), first);
  EXPECT_EQ(db->modelSpaceId(), modelSpaceByName(*db));
  // Another drawing read into this database: its own model space.
  AcDbDatabase other;
  const std::wstring file = wide(dir) + L"/other.dxf";
  ASSERT_EQ(other.saveAs(file.c_str()), Acad::eOk);
  ASSERT_EQ(db->readDwgFile(file.c_str()), Acad::eOk);
  EXPECT_FALSE(db->modelSpaceId().isNull());
  EXPECT_EQ(db->modelSpaceId(), modelSpaceByName(*db));
}
