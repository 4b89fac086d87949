/*
 * Tests of the CAD host's editor services, each driving the host through `script()`, `acedCommand`
 * or direct API calls and then checking the drawing, system variables or transcript. The areas
 * covered are module loading, command names and prefixes, editor reactors, prompts with keywords,
 * typed system variables, selection sets and their filters, the LAYER, UNDO, LINE and CIRCLE
 * built-ins, and Lisp loading. The helper commands and the `Recorder` reactor write into
 * file-level globals while a script runs, and the test reads them afterwards. Tests that add
 * command groups or reactors remove them before returning, and any test that reads `g_events`
 * clears it first.
 */
#include "CadHostFixture.h"
#include "FixmeExpectations.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {
// Shared by every `Recorder` and by the `Leaving` reactor, so each test clears it before the calls
// whose notifications it compares.
std::vector<std::wstring> g_events;
// Tags each notification with start, end or cancel, so a test can compare whole sequences; for
// example, one REDRAW gives "start REDRAW" and then "end REDRAW".
struct Recorder : AcEditorReactor {
  void commandWillStart(const ACHAR* c) override { g_events.push_back(std::wstring(L"start ") + c); }
  void commandEnded(const ACHAR* c) override { g_events.push_back(std::wstring(L"end ") + c); }
  void commandCancelled(const ACHAR* c) override { g_events.push_back(std::wstring(L"cancel ") + c); }
};
// Written by `askCommand` while it runs inside `script()`; tests reset `g_lastInt` to 0 before
// each run, so a case that yields no integer expects 0.
int g_lastInt = 0, g_lastResult = 0;
std::wstring g_lastKword;
// `acedInitGet` must come right before `acedGetInt`, since its keyword list applies to the next
// input call. `buf` starts empty, so every result other than `RTKWORD` leaves `g_lastKword` empty.
void askCommand() {
  acedInitGet(0, L"Yes No");
  g_lastResult = acedGetInt(L"\n输入 [是(Y)/否(N)]: ", &g_lastInt);
  ACHAR buf[64] = L"";
  if (g_lastResult == RTKWORD) acedGetInput(buf);
  g_lastKword = buf;
}
int g_activeSeen = -1;
// Reads CMDACTIVE from inside a running command; `rint` is read as a short.
void probeCommand() {
  resbuf rb;
  acedGetVar(L"cmdactive", &rb);
  g_activeSeen = rb.resval.rint;
}
}  // namespace

// A module is found by its bare file name. Loading one that is already loaded succeeds again
// without adding a second entry, which is why two apps are expected after three loads.
TEST_F(CadHostTest, ModulesLoadByBareNameAndUnloadOnlyTheirCommands) {
  std::wstring out = script(L"HELLOA\n");
  EXPECT_TRUE(contains(out, L"未知命令“HELLOA”")) << "nothing loaded yet";
  ASSERT_TRUE(acrxLoadModule(L"cadtestappa.arx", false)) << "found without regard to case along the support path";
  ASSERT_TRUE(acrxLoadModule(L"CadTestAppB.arx", false));
  EXPECT_TRUE(acrxLoadModule(L"CadTestAppA.arx", false)) << "already loaded";
  AcDbVoidPtrArray* apps = acrxLoadedApps();
  ASSERT_EQ(apps->length(), 2);
  // The stored name keeps the casing of the file found on the path, not the lower-case spelling
  // passed to the first load.
  EXPECT_STREQ(static_cast<ACHAR*>((*apps)[0]), L"CadTestAppA.arx");
  // The caller owns every entry and the array itself: each string goes back through `acad_free`,
  // then the array is deleted.
  for (void* p : *apps) acad_free(p);
  delete apps;
  // The underscore prefix on `_HELLOB` still reaches the command.
  out = script(L"HELLOA _HELLOB\n");
  EXPECT_TRUE(contains(out, L"HELLO A")) << std::string(out.begin(), out.end());
  EXPECT_TRUE(contains(out, L"HELLO B"));
  // Both use the group "OV"; unloading A leaves B's commands.
  ASSERT_TRUE(acrxUnloadModule(L"CadTestAppA.arx"));
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"HELLOA"), nullptr);
  EXPECT_NE(acedRegCmds()->lookupGlobalCmd(L"HELLOB"), nullptr);
  EXPECT_NE(acedRegCmds()->lookupGlobalCmd(L"ASKB"), nullptr);
  EXPECT_FALSE(acrxUnloadModule(L"CadTestAppA.arx")) << "not loaded any more";
  EXPECT_FALSE(acrxLoadModule(L"NoSuchApp.arx", false));
}

// `PROBE` is run four ways: with the `_.` prefix, by its local name, with the `.` prefix, and
// transparently with `'`. Each run gives one start and one end notification, hence 8 events.
// `g_activeSeen` keeps only the value from the last, transparent run.
TEST_F(CadHostTest, CommandPrefixesTransparencyAndReactors) {
  acedRegCmds()->addCommand(L"TEST", L"PROBE", L"探测", ACRX_CMD::kMODAL, probeCommand);
  Recorder rec;
  acedEditor->addReactor(&rec);
  g_events.clear();
  std::wstring out = script(L"_.PROBE\n探测\n.probe\n'PROBE\n");
  EXPECT_EQ(g_activeSeen, 1);
  EXPECT_EQ(g_events.size(), 8u);
  // Notifications carry the global name, even when the command was typed as `_.PROBE`.
  EXPECT_EQ(g_events[0], L"start PROBE");
  EXPECT_EQ(g_events[1], L"end PROBE");
  g_events.clear();
  // Called outside any script, it still gives reactors a start/end pair named COMMANDLINE.
  CadHost::instance().commands().reportCommandLine();
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"start COMMANDLINE", L"end COMMANDLINE"}));
  // `rec` lives on the stack, so it must leave the editor before the test returns; later
  // notifications would otherwise reach a destroyed object.
  acedEditor->removeReactor(&rec);
  acedRegCmds()->removeGroup(L"TEST");
}

// Adding the same reactor twice registers it once, and adding `nullptr` is ignored. A reactor that
// removes itself while being notified does not make the reactor after it miss that notification.
TEST_F(CadHostTest, ReactorsAreToldOnceAndMayLeaveWhileTold) {
  // Leaves at the first command it hears of; the reactor after it still hears that command.
  struct Leaving : AcEditorReactor {
    void commandWillStart(const ACHAR* c) override {
      g_events.push_back(std::wstring(L"leaving ") + c);
      acedEditor->removeReactor(this);
    }
  } leaving;
  Recorder rec;
  acedEditor->addReactor(&leaving);
  acedEditor->addReactor(&rec);
  acedEditor->addReactor(&rec);
  acedEditor->addReactor(nullptr);
  g_events.clear();
  script(L"REDRAW REGEN\n");
  // `leaving` hears only REDRAW, because it removed itself there; `rec` hears both commands once
  // each.
  EXPECT_EQ(g_events, (std::vector<std::wstring>{L"leaving REDRAW", L"start REDRAW", L"end REDRAW", L"start REGEN",
                                                 L"end REGEN"}));
  // A single remove takes `rec` out entirely despite the two adds, so the next REDRAW records
  // nothing.
  acedEditor->removeReactor(&rec);
  g_events.clear();
  script(L"REDRAW\n");
  EXPECT_TRUE(g_events.empty());
}

// In the third case, "abc" and "1.5" are both refused as integers and prompted again, so 7 is
// taken. A bare Enter gives `RTNONE`, because `acedInitGet` was called with flags 0. Escape, or a
// script that ends mid-prompt, gives `RTCAN`.
TEST_F(CadHostTest, PromptsKeywordsRepromptsAndCancel) {
  acedRegCmds()->addCommand(L"TEST", L"ASKIT", L"ASKIT", ACRX_CMD::kMODAL, askCommand);
  struct Case {
    const wchar_t* input;
    int result;
    int value;
    const wchar_t* kword;
  } cases[] = {
      {L"ASKIT 42\n", RTNORM, 42, L""},
      {L"ASKIT y\n", RTKWORD, 0, L"Yes"},
      {L"ASKIT abc 1.5 7\n", RTNORM, 7, L""},  // two bad answers are asked again
      {L"ASKIT \x1b", RTCAN, 0, L""},
      {L"ASKIT\n\n", RTNONE, 0, L""},
      {L"ASKIT", RTCAN, 0, L""},  // the script ended: cancel, not a hang
  };
  for (const auto& c : cases) {
    g_lastInt = 0;
    std::wstring out = script(c.input);
    // The length of the input is streamed only so a failing case can be told apart.
    EXPECT_EQ(g_lastResult, c.result) << std::wstring(c.input).size();
    EXPECT_EQ(g_lastInt, c.value);
    EXPECT_EQ(g_lastKword, c.kword);
  }
  // The transcript carries the integer-required message after a non-integer answer.
  std::wstring out = script(L"ASKIT abc 3\n");
  EXPECT_TRUE(contains(out, L"需要整数值。"));
  acedRegCmds()->removeGroup(L"TEST");
}

TEST_F(CadHostTest, SystemVariablesKeepTheirTypes) {
  ktntest::ScopedFixmeExpectation unknown(L"system variable NOSUCHVAR");
  resbuf rb;
  // The three lookups check that a short, a real and a string variable come back tagged `RTSHORT`,
  // `RTREAL` and `RTSTR`.
  ASSERT_EQ(acedGetVar(L"cmdecho", &rb), RTNORM);
  EXPECT_EQ(rb.restype, RTSHORT);
  ASSERT_EQ(acedGetVar(L"ANGBASE", &rb), RTNORM);
  EXPECT_EQ(rb.restype, RTREAL);
  ASSERT_EQ(acedGetVar(L"CLAYER", &rb), RTNORM);
  EXPECT_EQ(rb.restype, RTSTR);
  EXPECT_STREQ(rb.resval.rstring, L"0");
  // String results are allocated for the caller, who frees them with `acad_free` after each read.
  acad_free(rb.resval.rstring);
  ASSERT_EQ(acedGetVar(L"CECOLOR", &rb), RTNORM);
  EXPECT_STREQ(rb.resval.rstring, L"BYLAYER");
  acad_free(rb.resval.rstring);
  EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &rb), RTERROR);

  // One `resbuf` is reused for every set; `rbnext` stays null because each call passes a single
  // value.
  resbuf set;
  set.rbnext = nullptr;
  set.restype = RTSTR;
  set.resval.rstring = const_cast<ACHAR*>(L"不存在");
  // CLAYER accepts only an existing layer name. Once the layer is added, the same call succeeds
  // and `db->clayer()` returns that layer's id.
  EXPECT_EQ(acedSetVar(L"CLAYER", &set), RTERROR) << "a layer that is not there cannot be current";
  AcDbObjectId wallLayer = addLayer(*db, L"墙");
  set.resval.rstring = const_cast<ACHAR*>(L"墙");
  EXPECT_EQ(acedSetVar(L"CLAYER", &set), RTNORM);
  EXPECT_EQ(db->clayer(), wallLayer);
  set.restype = RTREAL;
  set.resval.rreal = 1;
  EXPECT_EQ(acedSetVar(L"CLAYER", &set), RTERROR) << "wrong type";
  set.restype = RTSHORT;
  set.resval.rint = 3;
  EXPECT_EQ(acedSetVar(L"CMDACTIVE", &set), RTERROR) << "read-only";
  set.resval.rint = 2;
  // Setting an `RTSHORT` into a real variable is accepted: the 2 reads back as 2.0.
  EXPECT_EQ(acedSetVar(L"THICKNESS", &set), RTNORM) << "a short is taken for a real";
  EXPECT_DOUBLE_EQ(db->headerReal(L"THICKNESS"), 2.0);
  set.restype = RTSTR;
  set.resval.rstring = const_cast<ACHAR*>(L"1");
  // A colour number given as the string "1" sets CECOLOR to colour index 1.
  EXPECT_EQ(acedSetVar(L"CECOLOR", &set), RTNORM);
  EXPECT_EQ(db->cecolor().colorIndex(), 1);
  // A 2D point sets a point variable, of the drawing or of the host, at z 0.
  for (const wchar_t* name : {L"INSBASE", L"VIEWCTR", L"LASTPOINT"}) {
    set.restype = RTPOINT;
    set.resval.rpoint[0] = 5;
    set.resval.rpoint[1] = 6;
    // The 99 is set only to show that an `RTPOINT` value ignores its third coordinate.
    set.resval.rpoint[2] = 99;
    EXPECT_EQ(acedSetVar(name, &set), RTNORM) << name;
    ASSERT_EQ(acedGetVar(name, &rb), RTNORM) << name;
    EXPECT_EQ(rb.restype, RT3DPOINT) << name;
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[0], 5) << name;
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[1], 6) << name;
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[2], 0) << name;
  }
  // The drawing's name and folder, from the current document's file.
  std::wstring dir = wide(tempDir("sysvar-dwgname"));
  // The drawing is saved and reopened so that DWGNAME and DWGPREFIX come from the opened file's
  // path; the prefix ends with a slash.
  ASSERT_EQ(db->saveAs((dir + L"/平面.dxf").c_str()), Acad::eOk);
  ASSERT_EQ(CadHost::instance().openDrawing(dir + L"/平面.dxf"), Acad::eOk);
  ASSERT_EQ(acedGetVar(L"DWGNAME", &rb), RTNORM);
  EXPECT_STREQ(rb.resval.rstring, L"平面.dxf");
  acad_free(rb.resval.rstring);
  ASSERT_EQ(acedGetVar(L"DWGPREFIX", &rb), RTNORM);
  EXPECT_EQ(std::wstring(rb.resval.rstring), dir + L"/");
  acad_free(rb.resval.rstring);
}

TEST_F(CadHostTest, SelectionModesAndFilters) {
  // There are three entities: `l1` (a line on WALL-1), `c1` (a circle on WALL-1) and `l2` (a line
  // on AXIS). Each expected count in the cases follows from these.
  AcDbObjectId wall = addLayer(*db, L"WALL-1"), axis = addLayer(*db, L"AXIS");
  auto onLayer = [&](AcDbEntity* e, AcDbObjectId layer) {
    e->setLayer(layer);
    return add(*db, e);
  };
  AcDbObjectId l1 = onLayer(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), wall);
  AcDbObjectId c1 = onLayer(new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 5), wall);
  AcDbObjectId l2 = onLayer(new AcDbLine(AcGePoint3d(0, 100, 0), AcGePoint3d(10, 100, 0)), axis);
  // Gives -1 when `acedSSLength` fails, since `n` keeps its starting value.
  auto count = [](const ads_name ss) {
    Adesk::Int32 n = -1;
    acedSSLength(ss, &n);
    return n;
  };
  ads_name ss;
  struct Case {
    resbuf* filter;
    int expected;
  } cases[] = {
      {acutBuildList(RTDXF0, L"LINE", 0), 2},
      {acutBuildList(8, L"wall*", 0), 2},
      {acutBuildList(RTDXF0, L"LINE", 8, L"W*", 0), 1},
      {acutBuildList(-4, L"<OR", 8, L"AXIS", RTDXF0, L"CIRCLE", -4, L"OR>", 0), 2},
      {acutBuildList(-4, L"<NOT", RTDXF0, L"LINE", -4, L"NOT>", 0), 1},
      {acutBuildList(RTDXF0, L"LINE,CIRCLE", 8, L"~AXIS", 0), 2},
      {acutBuildList(62, 1, 0), 0},
  };
  for (auto& c : cases) {
    int r = acedSSGet(L"X", nullptr, nullptr, c.filter, ss);
    if (c.expected == 0) {
      EXPECT_EQ(r, RTERROR);
    } else {
      ASSERT_EQ(r, RTNORM);
      EXPECT_EQ(count(ss), c.expected);
      acedSSFree(ss);
    }
    // Each filter list is released whether or not its selection succeeded.
    acutRelRb(c.filter);
  }
  // The window from (-1,-1) to (11,1) encloses all of l1, from (0,0) to (10,0). The box from
  // (5,-5) to (8,5) holds only part of l1, so W refuses it but C, which takes what it crosses,
  // selects it.
  ads_point a = {-1, -1, 0}, b = {11, 1, 0}, cc = {5, -5, 0}, d = {8, 5, 0};
  ASSERT_EQ(acedSSGet(L"W", a, b, nullptr, ss), RTNORM);
  EXPECT_EQ(count(ss), 1);
  acedSSFree(ss);
  EXPECT_EQ(acedSSGet(L"W", cc, d, nullptr, ss), RTERROR) << "the line is not inside";
  ASSERT_EQ(acedSSGet(L"C", cc, d, nullptr, ss), RTNORM) << "but it crosses";
  EXPECT_EQ(count(ss), 1);
  acedSSFree(ss);
  // "P" returns the previous selection, the crossing that took l1. Passing it to `acedSSSetFirst`
  // makes it the implied set that "I" then returns.
  ASSERT_EQ(acedSSGet(L"P", nullptr, nullptr, nullptr, ss), RTNORM) << "the previous selection";
  ads_name en;
  acdbGetAdsName(en, l1);
  EXPECT_EQ(acedSSMemb(en, ss), RTNORM);
  acedSSSetFirst(ss, nullptr);
  acedSSFree(ss);
  ASSERT_EQ(acedSSGet(L"I", nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(count(ss), 1);
  acedSSFree(ss);
  // Once freed, the name is unknown to every selection call.
  EXPECT_EQ(acedSSLength(ss, nullptr), RTERROR) << "a freed set is unknown";

  // Interactive: a point picks, a handle picks, Enter ends; ":S" ends at the first pick.
  CadHost::instance().commandLine().queueScript(L"50,55 #" + l2.handle().text() + L"\n\n");
  ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(count(ss), 2);
  acedSSFree(ss);
  // With ":S" the pick at (5,0) on `l1` ends the selection, so the second point is never used for
  // it.
  CadHost::instance().commandLine().queueScript(L"5,0 50,55\n");
  ASSERT_EQ(acedSSGet(L":S", nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(count(ss), 1);
  acedSSFree(ss);
  CadHost::instance().commandLine().queueScript(L"\x1b");
  EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTCAN);
  // Polygon modes take a point list; an empty one selects nothing.
  EXPECT_EQ(acedSSGet(L"CP", nullptr, nullptr, nullptr, ss), RTERROR);
  (void)c1;
}

// `acedSSAdd` with a null set creates a new set, and adding an entity the set already holds does
// not grow it. The output name given to `acedSSAdd` names the same set as its input.
TEST_F(CadHostTest, SelectionSetsAreEditedByTheirNames) {
  ads_name line, circle, ss, other;
  acdbGetAdsName(line, add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))));
  acdbGetAdsName(circle, add(*db, new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 5)));
  auto length = [](const ads_name s) {
    Adesk::Int32 n = -1;
    return acedSSLength(s, &n) == RTNORM ? n : -1;
  };
  ASSERT_EQ(acedSSAdd(line, nullptr, ss), RTNORM) << "no set: a new one";
  EXPECT_EQ(length(ss), 1);
  EXPECT_EQ(acedSSAdd(line, ss, ss), RTNORM);
  EXPECT_EQ(length(ss), 1) << "a member is held once";
  EXPECT_EQ(acedSSAdd(circle, ss, other), RTNORM);
  EXPECT_EQ(length(ss), 2);
  EXPECT_EQ(other[0], ss[0]) << "the result names the same set";
  EXPECT_EQ(acedSSDel(line, ss), RTNORM);
  EXPECT_EQ(acedSSMemb(line, ss), RTERROR);
  EXPECT_EQ(acedSSMemb(circle, ss), RTNORM);

  // Refusals: an entity that is not a member, a name that is not a live set, no entity.
  ads_name wrongTag = {ss[0], 0}, unknown = {ss[0] + 1000, ss[1]}, noEntity = {0, 0};
  EXPECT_EQ(acedSSDel(line, ss), RTERROR) << "not a member any more";
  for (auto* name : {&wrongTag, &unknown}) {
    EXPECT_EQ(acedSSAdd(line, *name, other), RTERROR);
    EXPECT_EQ(acedSSDel(circle, *name), RTERROR);
    EXPECT_EQ(acedSSFree(*name), RTERROR);
  }
  EXPECT_EQ(acedSSDel(nullptr, ss), RTERROR);
  EXPECT_EQ(acedSSAdd(noEntity, ss, ss), RTNORM) << "nothing to add";
  EXPECT_EQ(length(ss), 1);
  // `other` names the same set as `ss`, so only one set is live. Freeing it leaves none, and a
  // second free fails.
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 1u);
  EXPECT_EQ(acedSSFree(ss), RTNORM);
  EXPECT_EQ(acedSSFree(ss), RTERROR) << "freed once";
  EXPECT_EQ(acedSSAdd(circle, ss, other), RTERROR);
  EXPECT_EQ(CadHost::instance().selectionSets().liveCount(), 0u);
}

// `seen` is static because the callback is a lambda with no captures, which converts to the plain
// function pointer `acedSSSetKwordCallbackPtr` takes. The callback sends a newline to execute so
// the selection ends after the keyword.
TEST_F(CadHostTest, KeywordsDuringSelectionGoToTheCallback) {
  static std::wstring seen;
  seen.clear();
  acedSSSetKwordCallbackPtr([](const ACHAR* kw) -> resbuf* {
    seen = kw;
    acDocManager->sendStringToExecute(curDoc(), L"\n", true, false, false);
    return nullptr;
  });
  add(*db, new AcDbPoint(AcGePoint3d(1, 1, 0)));
  CadHost::instance().commandLine().queueScript(L"1,1 ma\n");
  ads_name ss;
  const ACHAR* prompts[2] = {L"\n选择构件: ", L"\n删除构件: "};
  // ":$" takes the two prompts from the array, and ":K" hands keywords to the callback. "ma"
  // matches "MAtch" regardless of case, and the point at (1,1) picks the `AcDbPoint` added above.
  ASSERT_EQ(acedSSGet(L"_:$:K", prompts, L"MAtch Other", nullptr, ss), RTNORM);
  EXPECT_EQ(seen, L"MAtch");
  Adesk::Int32 n = 0;
  acedSSLength(ss, &n);
  EXPECT_EQ(n, 1);
  acedSSFree(ss);
  EXPECT_TRUE(contains(CadHost::instance().commandLine().transcript(), L"选择构件: "));
  // The callback is cleared so later selections in other tests do not call it.
  acedSSSetKwordCallbackPtr(nullptr);
}

TEST_F(CadHostTest, LayerCommandOptions) {
  addLayer(*db, L"PP-COM", 3);
  script(L"-LAYER F PP-COM LO PP-COM OFF PP-COM\n\n");
  resbuf* r = acdbTblSearch(L"LAYER", L"PP-COM", 0);
  ASSERT_NE(r, nullptr);
  // The list from `acdbTblSearch` runs type, name, flags, colour. Flags 5 are frozen (1) plus
  // locked (4), and a layer that is off stores its colour 3 as -3.
  EXPECT_EQ(r->rbnext->rbnext->resval.rint, 5) << "frozen and locked";
  EXPECT_EQ(r->rbnext->rbnext->rbnext->resval.rint, -3) << "off: the colour turns negative";
  acutRelRb(r);
  // T, U, ON and S undo the three options above and make the layer current; the empty string ends
  // the command.
  ASSERT_EQ(acedCommand(RTSTR, L"LAYER", RTSTR, L"T", RTSTR, L"PP-COM", RTSTR, L"U", RTSTR, L"PP-COM", RTSTR, L"ON",
                        RTSTR, L"PP-COM", RTSTR, L"S", RTSTR, L"PP-COM", RTSTR, L"", RTNONE),
            RTNORM);
  r = acdbTblSearch(L"LAYER", L"PP-COM", 0);
  EXPECT_EQ(r->rbnext->rbnext->resval.rint, 0);
  EXPECT_EQ(r->rbnext->rbnext->rbnext->resval.rint, 3);
  acutRelRb(r);
  EXPECT_EQ(db->headerText(L"CLAYER"), L"PP-COM");
  // "M" makes the new layer and also makes it current.
  ASSERT_EQ(acedCommand(RTSTR, L"LAYER", RTSTR, L"M", RTSTR, L"新层", RTSTR, L"", RTNONE), RTNORM);
  EXPECT_EQ(db->headerText(L"CLAYER"), L"新层");
}

// A command that cannot read the layer table refuses the option instead of using a table it
// never opened, and the command works again once the table is free.
TEST_F(CadHostTest, LayerSetWhileTheLayerTableIsOpenForWriteRefuses) {
  addLayer(*db, L"PP-COM", 3);
  {
    // While this writer holds the table, the S option cannot open it and reports the layer as not
    // found, leaving CLAYER at "0". Once `held` leaves scope, the same script succeeds.
    AcDbLayerTablePointer held(db, AcDb::kForWrite);
    ASSERT_EQ(held.openStatus(), Acad::eOk);
    std::wstring out = script(L"-LAYER S PP-COM\n\n");
    EXPECT_TRUE(contains(out, L"找不到图层 \"PP-COM\"")) << "the table is held by another writer";
    EXPECT_EQ(db->headerText(L"CLAYER", L"0"), L"0");
  }
  script(L"-LAYER S PP-COM\n\n");
  EXPECT_EQ(db->headerText(L"CLAYER"), L"PP-COM");
}

// After the built-in commands have run, every table, record and entity they touched can be
// opened for write again: none of them is left open.
TEST_F(CadHostTest, BuiltinCommandsLeaveNoObjectOpen) {
  addLayer(*db, L"PP-COM", 3);
  // The script makes layers A, B and C, sets PP-COM current, sets a linetype and colour on it,
  // turns A off, makes C current, sets C's linetype and freezes B. It then draws a line and a
  // circle, and ERASE L erases the last entity drawn, the circle.
  script(
      L"-LAYER N A,B S PP-COM L Continuous PP-COM C 2 PP-COM OFF A M C L Continuous C F B\n\n"
      L"LINE 0,0 10,0\n\nCIRCLE 5,5 2\nERASE L\n\n");
  ASSERT_EQ(db->headerText(L"CLAYER"), L"C");
  std::vector<AcDbObjectId> ids;
  for (AcDbObjectId table : {db->layerTableId(), db->linetypeTableId(), db->blockTableId()}) {
    AcDbObjectPointer<AcDbSymbolTable> t(table, AcDb::kForWrite);
    ASSERT_EQ(t.openStatus(), Acad::eOk);
    for (const auto& id : t->recordIds()) ids.push_back(id);
  }
  {
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    for (const auto& id : ms->entityIds()) ids.push_back(id);
  }
  ASSERT_EQ(ids.size(), 5u + 3u + 2u + 2u) << "five layers, three linetypes, two spaces, the line and the circle";
  EXPECT_TRUE(ids.back().isErased()) << "ERASE took the circle";
  for (const auto& id : ids) {
    // The third argument lets the erased circle be opened too, so it is also checked for being
    // left open.
    AcDbObjectPointer<AcDbObject> o(id, AcDb::kForWrite, true);
    EXPECT_EQ(o.openStatus(), Acad::eOk);
  }
}

TEST_F(CadHostTest, UndoMarkAndBackThroughTheCommand) {
  resbuf rb;
  acedGetVar(L"UNDOCTL", &rb);
  // UNDOCTL 1 means undo is on, with no group open.
  EXPECT_EQ(rb.resval.rint, 1);
  script(L"UNDO M LINE 0,0 10,0\n\nLINE 0,0 0,10\n\n");
  std::vector<AcDbObjectId> ids;
  {
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    ids = ms->entityIds();
  }
  ASSERT_EQ(ids.size(), 2u);
  acedGetVar(L"UNDOMARKS", &rb);
  EXPECT_EQ(rb.resval.rint, 1);
  // "B" undoes back to the mark set before the two lines, erasing both and using up the mark.
  std::wstring out = script(L"UNDO B\n");
  EXPECT_TRUE(ids[0].isErased());
  EXPECT_TRUE(ids[1].isErased());
  acedGetVar(L"UNDOMARKS", &rb);
  EXPECT_EQ(rb.resval.rint, 0);
  // Undo switched off, then back on with "C" "A"; the one-command group of LAYER undoes alone.
  script(L"UNDO C N\n");
  acedGetVar(L"UNDOCTL", &rb);
  EXPECT_EQ(rb.resval.rint, 0);
  script(L"UNDO A\n");
  acedGetVar(L"UNDOCTL", &rb);
  EXPECT_EQ(rb.resval.rint, 1);
  script(L"UNDO BE\n");
  acedGetVar(L"UNDOCTL", &rb);
  // 9 is the on bit (1) plus the group-open bit (8).
  EXPECT_EQ(rb.resval.rint, 9) << "a group is open";
  script(L"UNDO E\n");
  acedGetVar(L"UNDOCTL", &rb);
  EXPECT_EQ(rb.resval.rint, 1);
}

// Text sent with `sendStringToExecute` runs before the queued script. The Lisp expression is
// logged without its trailing blank, and ASKIT then reads 5 from the script.
TEST_F(CadHostTest, TypedTextGoesBeforeTheScriptAndLispIsRecorded) {
  acedRegCmds()->addCommand(L"TEST", L"ASKIT", L"ASKIT", ACRX_CMD::kMODAL, askCommand);
  CadHost::instance().commandLine().queueScript(L"ASKIT 5\n");
  acDocManager->sendStringToExecute(curDoc(), L"(load \"C:/a b/x.lsp\") ", true, false, false);
  CadHost::instance().commands().run();
  EXPECT_EQ(g_lastInt, 5);
  ASSERT_EQ(CadHost::instance().lisp().log().size(), 1u);
  EXPECT_EQ(CadHost::instance().lisp().log()[0], L"(load \"C:/a b/x.lsp\")");
  acedRegCmds()->removeGroup(L"TEST");
}

TEST_F(CadHostTest, CommandEchoHidesPromptsAnsweredByTheCaller) {
  // Aggregate initialisation leaves `rbnext` null and the type `RTSHORT`.
  resbuf v = {nullptr, RTSHORT, {}};
  v.resval.rint = 0;
  acedSetVar(L"CMDECHO", &v);
  CadHost::instance().commandLine().clearTranscript();
  // With CMDECHO 0, answers supplied by the `acedCommand` caller leave nothing in the transcript.
  ASSERT_EQ(acedCommand(RTSTR, L"-LAYER", RTSTR, L"M", RTSTR, L"静默", RTSTR, L"", RTNONE), RTNORM);
  EXPECT_EQ(CadHost::instance().commandLine().transcript(), L"");
  v.resval.rint = 1;
  acedSetVar(L"CMDECHO", &v);
  ASSERT_EQ(acedCommand(RTSTR, L"-LAYER", RTSTR, L"M", RTSTR, L"回显", RTSTR, L"", RTNONE), RTNORM);
  EXPECT_TRUE(contains(CadHost::instance().commandLine().transcript(), L"回显"));
  EXPECT_EQ(db->headerText(L"CLAYER"), L"回显");
}

TEST_F(CadHostTest, PauseTakesOneAnswerFromTheUserAndStringsKeepBlanks) {
  CadHost::instance().commandLine().queueScript(L"新 层\n");
  // The "\\" pause takes one answer from the queued script; at a layer prompt a blank ends the
  // name.
  ASSERT_EQ(acedCommand(RTSTR, L"-LAYER", RTSTR, L"M", RTSTR, L"\\", RTSTR, L"", RTNONE), RTNORM);
  EXPECT_EQ(db->headerText(L"CLAYER"), L"新") << "a blank ends a name typed at a layer prompt";
  static ACHAR text[256];
  static int r;
  // The captureless lambda converts to the function pointer `addCommand` takes, so `r` and `text`
  // are static. `acedGetString` with 1 as its first argument keeps blanks inside the answer.
  acedRegCmds()->addCommand(L"TEST", L"ASKTEXT", L"ASKTEXT", 0, [] { r = acedGetString(1, L"\n文字: ", text); });
  script(L"ASKTEXT 一 二 三\n");
  EXPECT_EQ(r, RTNORM);
  EXPECT_STREQ(text, L"一 二 三");
  acedRegCmds()->removeGroup(L"TEST");
}

TEST_F(CadHostTest, LoadedLispFilesDefineTheirCommands) {
  std::string dir = tempDir("lisp");
  // Until the directory is added to the support path, the file cannot be found and the command
  // stays unknown.
  FILE* f = std::fopen((dir + "/autoload.lsp").c_str(), "w");
  std::fputs("(defun c:ktn_initmenu () (princ))\n(defun helper (x) x)\n", f);
  std::fclose(f);
  std::wstring out = script(L"KTN_INITMENU\n");
  EXPECT_TRUE(contains(out, L"未知命令"));
  CadHost::instance().supportPath().add(wide(dir));
  // Loading defines only the `c:` function as a command; HELPER remains a Lisp function.
  out = script(L"(load \"autoload.lsp\") KTN_INITMENU HELPER\n");
  EXPECT_FALSE(contains(out, L"未知命令“KTN_INITMENU”"));
  EXPECT_TRUE(contains(out, L"未知命令“HELPER”")) << "only c: functions are commands";
  out = script(L"(load \"nothere.lsp\")\n");
  EXPECT_TRUE(contains(out, L"LOAD 失败"));
}

TEST_F(CadHostTest, LineClosesAndCircleTakesCentreAndRadius) {
  // C closes back to the first point: the third line runs from (10,10) to (0,0). The negative
  // radius is refused, so the third CIRCLE adds nothing.
  std::wstring out = script(L"LINE 0,0 10,0 10,10 C\nCIRCLE 5,5 2\nCIRCLE 1,1 -3\n");
  EXPECT_NE(out.find(L"需要正数。"), std::wstring::npos) << "a negative radius is refused";
  std::vector<AcDbObjectId> ids;
  {
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    ASSERT_EQ(ms.openStatus(), Acad::eOk);
    ids = ms->entityIds();
  }
  ASSERT_EQ(ids.size(), 4u) << "three lines and one circle";
  // The line is read through its stub without being opened; the assertions check the cast before
  // it is used.
  auto* closing = AcDbLine::cast(ids[2].stub()->object);
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->endPoint(), AcGePoint3d(0, 0, 0)) << "C closes back to the first point";
  auto* c = AcDbCircle::cast(ids[3].stub()->object);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->center(), AcGePoint3d(5, 5, 0));
  EXPECT_DOUBLE_EQ(c->radius(), 2.0);
}
