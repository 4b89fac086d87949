// The command loop's refusals and what the editor's reactors hear of each way a command can go.
#include <functional>

#include "CadHostFixture.h"
#include "cad/AcDbStub.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {
// Every notification of the editor, in order, as "what NAME".
struct EventLog : AcEditorReactor {
  // Each entry is a verb and the command name, such as "start LAYER"; the tests compare whole
  // vectors, so the order and the count of notifications both matter.
  std::vector<std::wstring> events;
  // The log hears the editor from its construction until its destruction, so a log made inside a
  // loop body records only what that iteration's script causes.
  EventLog() { acedEditor->addReactor(this); }
  ~EventLog() override { acedEditor->removeReactor(this); }
  void commandWillStart(const ACHAR* c) override { events.push_back(std::wstring(L"start ") + c); }
  void commandEnded(const ACHAR* c) override { events.push_back(std::wstring(L"end ") + c); }
  void commandCancelled(const ACHAR* c) override { events.push_back(std::wstring(L"cancel ") + c); }
  void commandFailed(const ACHAR* c) override { events.push_back(std::wstring(L"fail ") + c); }
  void unknownCommand(const ACHAR* c, AcDbVoidPtrArray*) override { events.push_back(std::wstring(L"unknown ") + c); }
  // The database is kept along with the event so a test can check which database was about to
  // close.
  void beginClose(AcDbDatabase* db) override {
    events.push_back(L"close");
    closing = db;
  }
  // The file name is taken exactly as the save reports it, so a case's expected entry must use the
  // same path string that was typed.
  void saveComplete(AcDbDatabase* db, const ACHAR* file) override {
    events.push_back(std::wstring(L"saved ") + file);
    saved = db;
  }
  // Both stay null unless the matching notification arrives.
  AcDbDatabase* closing = nullptr;
  AcDbDatabase* saved = nullptr;
};

// g_active stays -1 until noteActive runs, so -1 means no registered command body ran since the
// last reset; g_pauseResult holds pauseOnce's acedCommand result.
int g_active = -1, g_pauseResult = 0;
int g_asked = 0;
// CMDACTIVE is read while the command body is running; the tests expect 1 for a command run at the
// prompt and 3 for one run transparently inside another's prompt.
void noteActive() {
  resbuf rb;
  acedGetVar(L"CMDACTIVE", &rb);
  g_active = rb.resval.rint;
}
// Setting -1 before asking keeps a number from an earlier prompt from passing for this prompt's
// answer.
void askNumber() {
  g_asked = -1;
  acedGetInt(L"\n数量: ", &g_asked);
}
// A lone backslash is the pause token, sent here from inside a running command's body.
void pauseOnce() { g_pauseResult = acedCommand(RTSTR, L"\\", RTNONE); }

// The kinds of the live entities of a space, in order.
std::vector<std::wstring> kindsIn(AcDbObjectId space) {
  // Erased entities are skipped, so erased or undone entities drop out, and each kind is the class
  // name, such as AcDbLine.
  std::vector<std::wstring> kinds;
  AcDbBlockTableRecordPointer r(space, AcDb::kForRead);
  for (const auto& id : r->entityIds())
    if (!id.isErased()) kinds.push_back(id.stub()->object->isA()->name());
  return kinds;
}
}  // namespace

// Before each test the four commands are registered in group TEST; after it the whole group is
// removed before the host fixture tears down.
class CommandLoopTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    auto* s = acedRegCmds();
    // MODALCMD also carries the local name 模态, which the underscore test looks up with and without
    // prefixes.
    s->addCommand(L"TEST", L"MODALCMD", L"模态", ACRX_CMD::kMODAL, noteActive);
    // Only this command is kTRANSPARENT, so it is the one that may run from inside ASKNUM's
    // prompt.
    s->addCommand(L"TEST", L"SEETHRU", L"透明", ACRX_CMD::kTRANSPARENT, noteActive);
    s->addCommand(L"TEST", L"ASKNUM", L"问数", ACRX_CMD::kMODAL, askNumber);
    s->addCommand(L"TEST", L"PAUSER", L"PAUSER", ACRX_CMD::kMODAL, pauseOnce);
    // The globals outlive each test, so g_active is put back to its "nothing ran" value.
    g_active = -1;
  }
  void TearDown() override {
    acedRegCmds()->removeGroup(L"TEST");
    CadHostTest::TearDown();
  }
};

TEST_F(CommandLoopTest, EachOutcomeIsToldToTheReactors) {
  std::string dir = tempDir("command-outcomes");
  // The save target is inside a fresh temporary folder, so the success case can write it; the
  // failing case uses a folder path that is expected not to exist.
  std::wstring saved = wide(dir) + L"/saved.dxf";
  struct Case {
    std::wstring script;
    std::vector<std::wstring> events;
  } cases[] = {
      {L"REDRAW\n", {L"start REDRAW", L"end REDRAW"}},
      {L"MODALCMD\n", {L"start MODALCMD", L"end MODALCMD"}},
      {L"NOSUCH\n", {L"unknown NOSUCH"}},
      {L"-LAYER \x1b", {L"start LAYER", L"cancel LAYER"}},
      {L"SAVEAS /nonexistent-folder/x.dxf\n", {L"start SAVEAS", L"fail SAVEAS"}},
      {L"SAVEAS " + saved + L"\n", {L"start SAVEAS", L"saved " + saved, L"end SAVEAS"}},
  };
  // A new log per case means each expected vector holds only that script's notifications; an
  // unknown command, for instance, must produce no start or end.
  for (const auto& c : cases) {
    EventLog log;
    script(c.script);
    EXPECT_EQ(log.events, c.events) << std::string(c.script.begin(), c.script.end());
    // Only the successful save also checks that the reported database is the fixture's.
    if (c.script == L"SAVEAS " + saved + L"\n") EXPECT_EQ(log.saved, db);
  }
}

TEST_F(CommandLoopTest, AnUnknownCommandOpensNoUndoGroupAndRunsNothing) {
  script(L"LINE 0,0 10,0\n\n");
  CadUndoLog& undo = db->undoLog();
  // The group count taken after the first LINE is the baseline the unknown name must leave
  // unchanged.
  int groups = undo.groupCount();
  EventLog log;
  std::wstring out = script(L"KTN_NOSUCH\n");
  EXPECT_TRUE(contains(out, L"未知命令“KTN_NOSUCH”。按 F1 查看帮助。")) << std::string(out.begin(), out.end());
  EXPECT_EQ(undo.groupCount(), groups) << "no group was opened for it";
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 1);
  // With undo kept for one command only, an unknown name must not throw away what U would undo.
  script(L"UNDO C O\nLINE 0,0 0,10\n\nKTN_NOSUCH\nU\n");
  EXPECT_EQ(kindsIn(db->modelSpaceId()), (std::vector<std::wstring>{L"AcDbLine"}))
      << "U undoes the last line even with an unknown name typed after it";
}

TEST_F(CommandLoopTest, DocumentCloseIsToldBeforeTheDatabaseGoes) {
  EventLog log;
  // The pointer is copied before closeAll so the comparison uses the value held while the document
  // was still open.
  AcDbDatabase* closing = db;
  acDocManager->closeAll();
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"close"}));
  EXPECT_EQ(log.closing, closing);
}

TEST_F(CommandLoopTest, TransparentUseOfAModalCommandIsRefused) {
  EventLog log;
  // The apostrophe asks for MODALCMD inside ASKNUM's number prompt; it is refused, the prompt is
  // asked again, and 7 answers it.
  std::wstring out = script(L"ASKNUM 'MODALCMD 7\n");
  EXPECT_TRUE(contains(out, L"** 该命令不能透明使用 **")) << std::string(out.begin(), out.end());
  EXPECT_EQ(g_active, -1) << "the modal command did not run";
  EXPECT_EQ(g_asked, 7) << "the prompt is asked again and takes the next answer";
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"start ASKNUM", L"end ASKNUM"}));
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 1);

  // A transparent command runs inside the prompt, with CMDACTIVE telling so.
  log.events.clear();
  // SEETHRU runs inside the prompt, so g_active becomes 3, and 8 then answers ASKNUM.
  script(L"ASKNUM 'SEETHRU 8\n");
  EXPECT_EQ(g_active, 3);
  EXPECT_EQ(g_asked, 8);
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"start ASKNUM", L"start SEETHRU", L"end SEETHRU", L"end ASKNUM"}));
  // The host's own commands: drawing ones are modal, the layer command may look in.
  log.events.clear();
  // LINE is refused transparently like a modal command; 3 then answers ASKNUM's prompt and no line
  // is drawn.
  std::wstring refused = script(L"ASKNUM 'LINE 3\n");
  EXPECT_TRUE(contains(refused, L"** 该命令不能透明使用 **"));
  EXPECT_TRUE(kindsIn(db->modelSpaceId()).empty()) << "no line was drawn";
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"start ASKNUM", L"end ASKNUM"}));
  // -LAYER runs inside the prompt and makes 透明层 current; the empty line ends it and 8 answers
  // ASKNUM.
  script(L"ASKNUM '-LAYER M 透明层\n\n8\n");
  EXPECT_EQ(db->headerText(L"CLAYER"), L"透明层");
  EXPECT_EQ(g_asked, 8);
  // At the command prompt the apostrophe changes nothing.
  g_active = -1;
  // Run at the command prompt with an apostrophe, a modal command runs as usual, so CMDACTIVE
  // reads 1.
  script(L"'MODALCMD\n");
  EXPECT_EQ(g_active, 1);
}

// By these cases a leading underscore finds only the global name, so _模态 and _.模态 are unknown,
// while a dot alone still finds the local name.
TEST_F(CommandLoopTest, AnUnderscoreLooksUpGlobalNamesOnly) {
  struct Case {
    const wchar_t* typed;
    bool runs;
  } cases[] = {
      {L"MODALCMD", true}, {L"_MODALCMD", true}, {L"_.modalcmd", true}, {L"模态", true},
      {L".模态", true},    {L"_模态", false},    {L"_.模态", false},
  };
  for (const auto& c : cases) {
    g_active = -1;
    std::wstring out = script(std::wstring(c.typed) + L"\n");
    // A run is detected through g_active, which noteActive overwrites.
    EXPECT_EQ(g_active != -1, c.runs) << std::string(out.begin(), out.end());
    // The unknown-command message quotes the text exactly as typed, prefixes included.
    EXPECT_EQ(contains(out, std::wstring(L"未知命令“") + c.typed + L"”"), !c.runs);
  }
}

TEST_F(CommandLoopTest, APauseInsideACommandReadsNothing) {
  EventLog log;
  // PAUSER's pause must not consume the MODALCMD line; that line runs as its own command after
  // PAUSER ends.
  script(L"PAUSER\nMODALCMD\n");
  EXPECT_EQ(g_pauseResult, RTNORM);
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"start PAUSER", L"end PAUSER", L"start MODALCMD", L"end MODALCMD"}))
      << "the next line runs after the command, not inside it";
  EXPECT_EQ(g_active, 1);
  // In a command's answers a pause still takes one answer from the user.
  CadHost::instance().commandLine().queueScript(L"9\n");
  ASSERT_EQ(acedCommand(RTSTR, L"ASKNUM", RTSTR, L"\\", RTNONE), RTNORM);
  EXPECT_EQ(g_asked, 9);
}

TEST_F(CommandLoopTest, PaperSpaceIsTheCurrentSpaceWithoutTiles) {
  resbuf tile = {nullptr, RTSHORT, {}};
  tile.resval.rint = 0;
  // With TILEMODE 0 the current space becomes paper space.
  ASSERT_EQ(acedSetVar(L"TILEMODE", &tile), RTNORM);
  EXPECT_EQ(db->currentSpaceId(), db->paperSpaceId());
  // add puts the circle in model space whatever the current space is, while LINE draws into the
  // current space.
  add(*db, new AcDbCircle(AcGePoint3d(100, 100, 0), AcGeVector3d::kZAxis, 5));  // model space
  script(L"LINE 0,0 10,0\n\n");
  EXPECT_EQ(kindsIn(db->paperSpaceId()), (std::vector<std::wstring>{L"AcDbLine"}));
  EXPECT_EQ(kindsIn(db->modelSpaceId()), (std::vector<std::wstring>{L"AcDbCircle"}));
  // A point picks what is drawn in the current space only.
  ads_name ss;
  ads_point onCircle = {105, 100, 0}, onLine = {3, 0, 0};
  // The pick point lies on the line, which is in the current paper space, so the pick succeeds.
  ASSERT_EQ(acedSSGet(nullptr, onLine, nullptr, nullptr, ss), RTNORM);
  acedSSFree(ss);
  tile.resval.rint = 1;
  acedSetVar(L"TILEMODE", &tile);
  EXPECT_EQ(db->currentSpaceId(), db->modelSpaceId());
  ASSERT_EQ(acedSSGet(nullptr, onCircle, nullptr, nullptr, ss), RTNORM);
  acedSSFree(ss);
  // Back in model space the same point finds nothing, since only the circle is there.
  EXPECT_EQ(acedSSGet(nullptr, onLine, nullptr, nullptr, ss), RTERROR) << "the line is in paper space";
  // A drawing saved in paper space opens in paper space.
  std::string dir = tempDir("paper-space");
  std::wstring file = wide(dir) + L"/paper.dxf";
  tile.resval.rint = 0;
  acedSetVar(L"TILEMODE", &tile);
  // The drawing is saved while TILEMODE is 0, so its current space should come back as paper
  // space.
  ASSERT_EQ(db->saveAs(file.c_str()), Acad::eOk);
  AcDbDatabase back(false);
  // Reading into a separate database checks what the file holds rather than the state still in
  // memory.
  ASSERT_EQ(back.readDwgFile(file.c_str()), Acad::eOk);
  EXPECT_EQ(back.currentSpaceId(), back.paperSpaceId());
}

TEST_F(CommandLoopTest, CommandsSentByCodeAreRefusedOrCancelledAsTheUserWouldSee) {
  struct Case {
    const char* what;
    const wchar_t* queued;  // what the user has typed ahead
    // send returns acedCommand's result, which is compared with result.
    std::function<int()> send;
    int result;
    std::vector<std::wstring> events;
  } cases[] = {
      {"a number where the command goes", L"", [] { return acedCommand(RTSHORT, 5, RTNONE); }, RTERROR, {}},
      {"an unknown command",
       L"",
       [] { return acedCommand(RTSTR, L"KTN_NOSUCH", RTNONE); },
       RTERROR,
       {L"unknown KTN_NOSUCH"}},
      {"nothing", L"", [] { return acedCommand(RTSTR, L"", RTNONE); }, RTNORM, {}},
      {"prefixes only", L"", [] { return acedCommand(RTSTR, L"_.", RTNONE); }, RTNORM, {}},
      {"a pause the user answers with a command",
       L"REDRAW\n",
       [] { return acedCommand(RTSTR, L"\\", RTNONE); },
       RTNORM,
       {L"start REDRAW", L"end REDRAW"}},
      {"a pause the user answers with Esc", L"\x1b", [] { return acedCommand(RTSTR, L"\\", RTNONE); }, RTCAN, {}},
      {"a prompt the user cancels",
       L"\x1b",
       [] { return acedCommand(RTSTR, L"-LAYER", RTSTR, L"\\", RTNONE); },
       RTCAN,
       {L"start LAYER", L"cancel LAYER"}},
      {"a command that fails",
       L"",
       [] { return acedCommand(RTSTR, L"SAVEAS", RTSTR, L"/nonexistent-folder/x.dxf", RTNONE); },
       RTERROR,
       {L"start SAVEAS", L"fail SAVEAS"}},
  };
  for (const auto& c : cases) {
    // The queued text is what the user has typed ahead, read when the sent command pauses or
    // prompts.
    CadHost::instance().commandLine().queueScript(c.queued);
    EventLog log;
    EXPECT_EQ(c.send(), c.result) << c.what;
    EXPECT_EQ(log.events, c.events) << c.what;
    // reset between cases keeps unread typed-ahead text or a half-run command from leaking into
    // the next case.
    CadHost::instance().commandLine().reset();
  }
  // Esc at the command prompt cancels nothing that is running and the next command runs.
  EventLog log;
  // Esc at the bare prompt prints the cancel mark but gives reactors nothing; REDRAW then starts
  // and ends normally.
  std::wstring out = script(L"\x1bREDRAW\n");
  EXPECT_TRUE(contains(out, L"*取消*"));
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"start REDRAW", L"end REDRAW"}));
}
