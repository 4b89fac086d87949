// A command that throws: the command line names it, the drawing is as before it, the loop's
// stacks are closed and the next command runs. LISP expressions: the reactors hear of one
// before it runs and of how it ended after.
#include <stdexcept>

#include "CadHostFixture.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {
// The command and LISP notifications, in order; at the start of an expression, whether the
// loader had already seen it.
struct Heard : AcEditorReactor {
  std::vector<std::wstring> events;
  Heard() { acedEditor->addReactor(this); }
  ~Heard() override { acedEditor->removeReactor(this); }
  void commandWillStart(const ACHAR* c) override { events.push_back(std::wstring(L"start ") + c); }
  void commandEnded(const ACHAR* c) override { events.push_back(std::wstring(L"end ") + c); }
  void commandCancelled(const ACHAR* c) override { events.push_back(std::wstring(L"cancel ") + c); }
  void commandFailed(const ACHAR* c) override { events.push_back(std::wstring(L"fail ") + c); }
  void lispWillStart(const ACHAR* line) override {
    const bool seen = !CadHost::instance().lisp().log().empty() && CadHost::instance().lisp().log().back() == line;
    events.push_back(std::wstring(L"lisp ") + (seen ? L"after it ran" : L"before it runs"));
  }
  void lispEnded() override { events.push_back(L"lisp ended"); }
  void lispCancelled() override { events.push_back(L"lisp cancelled"); }
};

std::wstring cmdNames() {
  resbuf rb{};
  acedGetVar(L"CMDNAMES", &rb);
  std::wstring names = rb.resval.rstring ? rb.resval.rstring : L"";
  acad_free(rb.resval.rstring);
  return names;
}
int cmdActive() {
  resbuf rb{};
  acedGetVar(L"CMDACTIVE", &rb);
  return rb.resval.rint;
}

// Draws a line and makes a layer, then throws what the script asks: 1 a standard exception,
// anything else something that is not one.
void drawThenThrow() {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0)));
  addLayer(*db, L"半途层");
  int kind = 0;
  acedGetInt(L"\n种类: ", &kind);
  if (kind == 1) throw std::runtime_error("图层表已锁定");
  throw 42;
}
// Runs the throwing command from inside a command of its own, then draws a circle.
void callThrower() {
  acedCommand(RTSTR, L"THROWER", RTSTR, L"1", RTNONE);
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  add(*db, new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1));
}

std::vector<std::wstring> kindsInModelSpace(AcDbDatabase* db) {
  std::vector<std::wstring> kinds;
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) kinds.push_back(id.stub()->object->isA()->name());
  return kinds;
}
bool hasLayer(AcDbDatabase* db, const wchar_t* name) {
  AcDbLayerTablePointer t(db, AcDb::kForRead);
  return t->has(name);
}
}  // namespace

class CommandFailureTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    acedRegCmds()->addCommand(L"TEST", L"THROWER", L"THROWER", ACRX_CMD::kMODAL, drawThenThrow);
    acedRegCmds()->addCommand(L"TEST", L"CALLER", L"CALLER", ACRX_CMD::kMODAL, callThrower);
  }
  void TearDown() override {
    acedRegCmds()->removeGroup(L"TEST");
    CadHostTest::TearDown();
  }
};

TEST_F(CommandFailureTest, ThrownOutOfACommandIsReportedAndTheDrawingIsAsBefore) {
  struct Case {
    const char* name;
    std::wstring setup, kind, what;
  } cases[] = {
      {"a standard exception", L"", L"1", L"图层表已锁定"},
      {"something else", L"", L"2", L"未知异常"},
      {"with undo off", L"UNDO C N\n", L"1", L"图层表已锁定"},
      {"with undo for one command", L"UNDO C O\n", L"2", L"未知异常"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    script(c.setup + L"LINE 0,0 10,0\n\n");
    const int errors = CadHost::instance().commandLine().errorCount();
    Heard heard;
    const std::wstring out = script(L"THROWER " + c.kind + L"\nCIRCLE 0,0 3\n");
    EXPECT_TRUE(contains(out, L"; 错误: 命令 THROWER 异常终止: " + c.what)) << CodePage::ToUtf8(out);
    EXPECT_EQ(CadHost::instance().commandLine().errorCount(), errors + 1);
    EXPECT_EQ(heard.events, (std::vector<std::wstring>{L"start THROWER", L"fail THROWER", L"start CIRCLE",
                                                       L"end CIRCLE"}));
    EXPECT_EQ(kindsInModelSpace(db), (std::vector<std::wstring>{L"AcDbLine", L"AcDbCircle"}))
        << "the line the command drew is gone, the circle after it is there";
    EXPECT_FALSE(hasLayer(db, L"半途层"));
    EXPECT_EQ(cmdActive(), 0);
    EXPECT_EQ(cmdNames(), L"");
  }
}

TEST_F(CommandFailureTest, ACommandRunByAnotherThatThrowsTakesBackItsOwnChangesOnly) {
  Heard heard;
  const std::wstring out = script(L"CALLER\n");
  EXPECT_TRUE(contains(out, L"命令 THROWER 异常终止")) << CodePage::ToUtf8(out);
  EXPECT_EQ(heard.events,
            (std::vector<std::wstring>{L"start CALLER", L"start THROWER", L"fail THROWER", L"end CALLER"}));
  EXPECT_EQ(kindsInModelSpace(db), (std::vector<std::wstring>{L"AcDbCircle"}));
  // Undone, the command that ran it takes its circle back.
  script(L"U\n");
  EXPECT_TRUE(kindsInModelSpace(db).empty());
  EXPECT_EQ(cmdNames(), L"");
}

TEST_F(CommandFailureTest, LispReactorsHearOfAnExpressionBeforeItRunsAndOfHowItEnded) {
  const std::string dir = tempDir("lisp-order");
  std::FILE* f = std::fopen((dir + "/order.lsp").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("(defun c:ktn_order () (princ))\n", f);
  std::fclose(f);
  CadHost::instance().supportPath().add(wide(dir));
  Heard heard;
  script(L"(load \"order.lsp\")\n(load \"nothere.lsp\")\n");
  EXPECT_EQ(heard.events, (std::vector<std::wstring>{L"lisp before it runs", L"lisp ended", L"lisp before it runs",
                                                     L"lisp cancelled"}));
}
