// Undo takes the drawing's header variables back with its objects.
#include "CadHostFixture.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {
// Run as the command SETVARS, so both acedSetVar calls fall inside that command's undo group;
// CECOLOR is given as text and FILLETRAD as a real.
void setVariables() {
  resbuf color = {nullptr, RTSTR, {}};
  color.resval.rstring = const_cast<ACHAR*>(L"1");
  acedSetVar(L"CECOLOR", &color);
  resbuf radius = {nullptr, RTREAL, {}};
  radius.resval.rreal = 12.5;
  acedSetVar(L"FILLETRAD", &radius);
}
// Run as MOVEUCS; moving the UCS origin is what the UCSORG case expects undo to remove again.
void moveUcs() {
  acdbHostApplicationServices()->workingDatabase()->setUcs(AcGePoint3d(5, 5, 0), AcGeVector3d::kXAxis,
                                                           AcGeVector3d::kYAxis);
}

// A layer counts only if the table finds it and its record is not erased.
bool hasLayer(AcDbDatabase& db, const wchar_t* name) {
  AcDbLayerTablePointer t(&db, AcDb::kForRead);
  AcDbObjectId id;
  return t->getAt(name, id) == Acad::eOk && !id.isErased();
}
}  // namespace

TEST_F(CadHostTest, UndoingANewLayerTakesTheCurrentLayerBack) {
  // -LAYER M makes the layer and sets it current; the empty line ends the command.
  script(L"-LAYER M 新层\n\n");
  ASSERT_EQ(db->headerText(L"CLAYER"), L"新层");
  script(L"U\n");
  EXPECT_FALSE(hasLayer(*db, L"新层"));
  EXPECT_EQ(db->headerText(L"CLAYER"), L"0");
  EXPECT_EQ(db->clayer(), db->layerZero());
  // The saved drawing names a layer it holds.
  std::string dir = tempDir("undo-clayer");
  // Saving and reading back checks that the file's CLAYER names a layer the file actually holds.
  std::wstring file = wide(dir) + L"/undone.dxf";
  script(L"SAVEAS " + file + L"\n");
  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(file.c_str()), Acad::eOk);
  EXPECT_EQ(back.headerText(L"CLAYER"), L"0");
  EXPECT_FALSE(hasLayer(back, L"新层"));
}

TEST_F(CadHostTest, UndoPutsBackTheVariablesACommandChanged) {
  acedRegCmds()->addCommand(L"TEST", L"SETVARS", L"SETVARS", ACRX_CMD::kMODAL, setVariables);
  acedRegCmds()->addCommand(L"TEST", L"MOVEUCS", L"MOVEUCS", ACRX_CMD::kMODAL, moveUcs);
  struct Case {
    const wchar_t* commands;  // changes variables, then goes back
    const wchar_t* name;
    // A null here means the variable must be absent after undo, and the text lambda renders it as
    // "(none)".
    const wchar_t* before;  // the header's value before, as text; null: not set
  } cases[] = {
      {L"SETVARS\nU\n", L"CECOLOR", L"256"},
      {L"SETVARS\nU\n", L"FILLETRAD", L"0"},
      {L"MOVEUCS\nU\n", L"UCSORG", nullptr},
      {L"UNDO M\n-LAYER M 甲\n\n-LAYER M 乙\n\nSETVARS\nUNDO B\n", L"CLAYER", L"0"},
      {L"UNDO M\n-LAYER M 甲\n\n-LAYER M 乙\n\nSETVARS\nUNDO B\n", L"CECOLOR", L"256"},
      {L"-LAYER M 甲\n\n-LAYER M 乙\n\nU\n", L"CLAYER", L"甲"},
  };
  // Renders a header value by its restype: 62 and 70 as integers, 40 as a real truncated toward
  // zero (so 12.5 would read "12"), 10 as just "a point", anything else as its string.
  auto text = [&](const wchar_t* name) -> std::wstring {
    const resbuf* v = db->headerVar(name);
    if (!v) return L"(none)";
    switch (v->restype) {
      case 62:
      case 70:
        return std::to_wstring(v->resval.rint);
      case 40:
        return std::to_wstring((int)v->resval.rreal);
      case 10:
        return L"a point";
      default:
        return v->resval.rstring ? v->resval.rstring : L"";
    }
  };
  for (const auto& c : cases) {
    // Each case on a new drawing.
    acDocManager->closeAll();
    // Each case starts on a fresh drawing; db is reassigned because the working database changes.
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
    std::wstring out = script(c.commands);
    EXPECT_EQ(text(c.name), c.before ? c.before : L"(none)")
        << std::string(c.commands, c.commands + wcslen(c.commands)) << "\n"
        << std::string(out.begin(), out.end());
  }
  // Removes the test commands so later tests do not see them.
  acedRegCmds()->removeGroup(L"TEST");
}

TEST(Database, HeaderChangesOutsideAnyGroupAreNotRecorded) {
  AcDbDatabase db;
  CadUndoLog& undo = db.undoLog();
  // Set outside any group, so no group is recorded and this value of 3 becomes the one undo
  // returns to.
  db.setHeaderVar(L"FILLETRAD", cadRbReal(40, 3));
  EXPECT_EQ(undo.groupCount(), 0);
  undo.beginGroup(L"ONE");
  db.setHeaderVar(L"FILLETRAD", cadRbReal(40, 4));
  // Same name in lower case, set inside the same group.
  db.setHeaderVar(L"filletrad", cadRbReal(40, 5));
  // A variable that did not exist before the group; undo must delete it rather than give it a
  // value.
  db.setHeaderVar(L"KTN_NEW", cadRbShort(70, 1));
  undo.endGroup();
  EXPECT_EQ(undo.groupCount(), 1) << "a group that only changed the header is kept";
  EXPECT_EQ(undo.undo(1), 1);
  // Both changes inside the group (4, then 5) are rolled back together to the value from before
  // the group.
  EXPECT_EQ(db.headerReal(L"FILLETRAD"), 3) << "the value before the group, not an intermediate one";
  EXPECT_EQ(db.headerVar(L"KTN_NEW"), nullptr) << "a variable the group added goes";
}
