/*
 * Checks the AcUiUtils helpers against the host fixture: system variables of each kind, resbuf
 * chain lookups, text queued by RunCommand, LoadModule and the virtual key functions, ending a
 * command, the screen corners and the undo group. Results are read back from the host's typed
 * queue, its command log and its LISP log. The queue is cleared between steps so each check sees
 * only its own text. FocusTest adds a dialog whose edit box holds the focus and a CBT hook that
 * records every focus change, so the tests can tell where the keyboard focus went and in what
 * order.
 */
#include <ui/Edit.h>
#include <ui/FrameWnd.h>
#include <ui/WinHook.h>

#include <malloc.h>

#include <vector>

#include "AcUiUtils.h"
#include "DwgkitFixture.h"
#include "FixmeExpectations.h"

using namespace AcUiUtils;

// An unknown name yields −1, −1.0, an empty string or the origin from the typed getters. Names
// match in any case. PICKBOX is stored as a 16-bit short, so 70000 reads back as 70000 − 65536 =
// 4464.
TEST_F(DwgkitTest, VariablesOfEveryKindAndUnknownOnes) {
  ktntest::ExpectFixmes(L"system variable NOSUCH ");
  EXPECT_EQ(GetCADIntVar(L"NOSUCH"), -1);
  EXPECT_EQ(GetCADDblVar(L"NOSUCH"), -1.0);
  EXPECT_EQ(GetCADStrVar(L"NOSUCH"), CString(L""));
  EXPECT_TRUE(GetCADPtVar(L"NOSUCH").isEqualTo(AcGePoint3d::kOrigin));
  int keep = 77;
  EXPECT_EQ(GetCADVar(L"NOSUCH", keep), RTERROR);
  EXPECT_EQ(keep, 77) << "the caller's value is left alone";
  EXPECT_EQ(GetCADVar(L"CLAYER", keep), RTNORM);
  EXPECT_EQ(keep, 77) << "a text variable is not read as a number";
  EXPECT_EQ(SetCADVar(L"pickbox", 70000), RTNORM);
  EXPECT_EQ(GetCADIntVar(L"PICKBOX"), (int)(short)70000) << "narrowed to 16 bits";
  EXPECT_EQ(SetCADVar(L"VIEWCTR", AcGePoint3d(1, 2, 3)), RTNORM);
  EXPECT_TRUE(GetCADPtVar(L"viewctr").isEqualTo(AcGePoint3d(1, 2, 3)));
}

TEST_F(DwgkitTest, TextAnswersToOtherKindsOfQueryAreFreed) {
  int number = 0;
  double real = 0;
  AcGePoint3d point;
  CString text;
  // A first query before the baseline keeps one-time allocations out of the measure.
  GetCADVar(L"CLAYER", number);
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 2000; ++i) {
    GetCADVar(L"CLAYER", number);
    GetCADVar(L"CLAYER", real);
    GetCADVar(L"CLAYER", point);
    GetCADVar(L"CLAYER", text);
  }
  // a text kept for each query would hold at least 32 bytes: 250 KB for all of them
  EXPECT_LT(static_cast<long>(mallinfo2().uordblks - before), 16 * 1024);
  // The text query itself still reads the layer name, "0" in this drawing.
  EXPECT_EQ(text, L"0");
}

// GetRbXDXFIndex counts links from 0 up to the first whose code matches, with RTDXF0 matching code
// 0. It returns RTERROR for a null chain. GetRbXDXF points its out argument at the match, or sets
// it to null when there is none. AppendRb on a null head makes the appended chain the head, and
// the second append puts code 40 at link 3. One acutRelRb on the head frees both chains, since
// they are joined.
TEST_F(DwgkitTest, ResultBufferChains) {
  EXPECT_EQ(GetRbXDXFIndex(nullptr, 8), RTERROR);
  resbuf* list = acutBuildList(RTDXF0, L"LINE", 8, L"墙", 62, 1, 0);
  EXPECT_EQ(GetRbXDXFIndex(list, 0), 0);
  EXPECT_EQ(GetRbXDXFIndex(list, 62), 2);
  resbuf* found = nullptr;
  EXPECT_TRUE(GetRbXDXF(list, 8, found));
  EXPECT_STREQ(found->resval.rstring, L"墙");
  EXPECT_FALSE(GetRbXDXF(list, 10, found));
  EXPECT_EQ(found, nullptr);
  resbuf* head = nullptr;
  EXPECT_EQ(AppendRb(head, list), list);
  EXPECT_EQ(head, list);
  resbuf* more = acutBuildList(40, 1.0, 0);
  AppendRb(head, more);
  EXPECT_EQ(GetRbXDXFIndex(head, 40), 3);
  acutRelRb(head);
}

TEST_F(DwgkitTest, RunCommandQueuesTextWithEscapesWhenACommandIsActive) {
  CadCommandLine& h = CadHost::instance().commandLine();
  ASSERT_EQ(RunCommand(L""), Acad::eOk);
  EXPECT_EQ(h.typedQueue(), L" ");
  h.clearTyped();
  // Static so that the captureless lambda, registered as the command function, can write it.
  static Acad::ErrorStatus inner;
  acedRegCmds()->addCommand(L"T", L"INNER", L"INNER", 0, [] { inner = RunCommand(L"KTN_QKTC"); });
  // Inside a running command RunCommand still returns eOk; the next test shows the text it queues.
  script(L"INNER\n");
  EXPECT_EQ(inner, Acad::eOk);
  acedRegCmds()->removeGroup(L"T");
  acDocManager->closeAll();
  h.clearTyped();
  // With every drawing closed nothing is queued, and the virtual keys report that no document is
  // open.
  EXPECT_EQ(RunCommand(L"LINE"), Acad::eNotApplicable) << "no drawing";
  EXPECT_EQ(h.typedQueue(), L"");
  EXPECT_EQ(VirtualKey(L"P", true, false, false), Acad::eNoDocument);
}

TEST_F(DwgkitTest, RunCommandFromInsideACommandCancelsItFirst) {
  CadCommandLine& h = CadHost::instance().commandLine();
  static std::wstring queued;
  acedRegCmds()->addCommand(L"T", L"INNER", L"INNER", 0, [] {
    RunCommand(L"KTN_QKTC");
    queued = CadHost::instance().commandLine().typedQueue();
    CadHost::instance().commandLine().clearTyped();
  });
  script(L"INNER\n");
  // The command active at the call is cancelled with three Esc characters, followed by the name
  // and its closing space.
  EXPECT_EQ(queued, L"\x1b\x1b\x1bKTN_QKTC ");
  acedRegCmds()->removeGroup(L"T");
  (void)h;
}

// LoadModule returns 2 for a LISP file and queues a (load ...) expression, with the backslashes
// turned into forward slashes. Because the file is never marked loaded, every call queues it
// again.
TEST_F(DwgkitTest, LoadModuleSendsLispAsOneStringEveryTime) {
  CadCommandLine& h = CadHost::instance().commandLine();
  EXPECT_EQ(LoadModule(L"C:\\Kit\\sys\\AUTOLOAD.LSP"), 2);
  EXPECT_EQ(h.typedQueue(), L"(load \"C:/Kit/sys/AUTOLOAD.LSP\") ");
  EXPECT_EQ(LoadModule(L"C:\\Kit\\sys\\AUTOLOAD.LSP"), 2) << "a LISP file never counts as loaded";
  h.clearTyped();
  // A quote in the path must not end the LISP string.
  EXPECT_EQ(LoadModule(L"D:\\a\"b\\x.lsp"), 2);
  // The quote is escaped as \" inside the LISP string.
  EXPECT_EQ(h.typedQueue(), L"(load \"D:/a\\\"b/x.lsp\") ");
  // Running the queued commands hands the expression to LISP. Its log shows the expression arrived
  // whole, without the trailing space.
  CadHost::instance().commands().run();
  ASSERT_FALSE(CadHost::instance().lisp().log().empty());
  EXPECT_EQ(CadHost::instance().lisp().log().back(), L"(load \"D:/a\\\"b/x.lsp\")") << "read back as one expression";
  // An ARX file that does not exist loads nothing and returns 0. IsModuleLoaded needs the name
  // with its extension.
  EXPECT_EQ(LoadModule(L"NoSuch.arx"), 0);
  EXPECT_TRUE(IsModuleLoaded(L"DWGKIT.arx"));
  EXPECT_FALSE(IsModuleLoaded(L"Dwgkit"));
}

TEST_F(DwgkitTest, EndCommandWithNothingActiveSendsNothing) {
  // CommandLog records the names of the commands the host runs while it lives.
  CommandLog log;
  EXPECT_EQ(EndCommand(), RTNORM);
  EXPECT_TRUE(log.names.empty());
}

TEST_F(DwgkitTest, ScreenCornersFromTheView) {
  // The virtual screen has the screen's proportions, 16:9: 100 high shows 177.78 across.
  SetCADVar(L"VIEWSIZE", 100.0);
  SetCADVar(L"VIEWCTR", AcGePoint3d(50, 40, 2));
  double ll[3], ur[3];
  GetScreenLBRT(ll, ur);
  // Half the width is 100 × 16 / 9 / 2 = 800 / 9 ≈ 88.89 around the centre X of 50. Half the
  // height, 50, around 40 gives −10 and 90. Both corners take their Z from VIEWCTR.
  EXPECT_NEAR(ll[0], 50 - 800.0 / 9, 1e-9);
  EXPECT_NEAR(ll[1], -10, 1e-9);
  EXPECT_NEAR(ur[0], 50 + 800.0 / 9, 1e-9);
  EXPECT_NEAR(ur[1], 90, 1e-9);
  EXPECT_EQ(ll[2], 2);
  EXPECT_EQ(ur[2], 2);
}

// UndoMGS turns command echo off and opens an undo group, seen as bit 8 of UNDOCTL. UndoMGE closes
// the group after the two lines, which clears the bit.
TEST_F(DwgkitTest, UndoGroupAroundCommands) {
  script(L"UNDO A ON\n");
  UndoMGS();
  EXPECT_EQ(GetCADIntVar(L"CMDECHO"), 0);
  EXPECT_EQ(GetCADIntVar(L"UNDOCTL") & 8, 8);
  script(L"LINE 0,0 5,5\n\nLINE 0,0 6,6\n\n");
  UndoMGE();
  EXPECT_EQ(GetCADIntVar(L"UNDOCTL") & 8, 0);
}

// ---- keyboard focus around text sent to the command line
namespace {
// Windows the CBT hook saw receive the focus, in order. FocusTest clears the list, and the tests
// read it.
std::vector<HWND> g_focusLog;
// Records the window gaining the focus, which HCBT_SETFOCUS passes in wParam, and passes every
// event on to the next hook.
LRESULT CALLBACK LogFocus(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_SETFOCUS) g_focusLog.push_back(reinterpret_cast<HWND>(wParam));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A dialog of the suite with an edit box that has the focus, and a record of every focus change.
class FocusTest : public DwgkitTest {
 protected:
  // Stops after a fatal failure in the base SetUp. The log is cleared before the hook is
  // installed, so it holds only the changes made by the test itself.
  void SetUp() override {
    DwgkitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(acedGetAcadFrame(), nullptr);
    ASSERT_NE(acedGetAcadDwgView(), nullptr);
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"对话框", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300}, nullptr, 0));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 200, 32}, &dialog, 1001));
    edit.SetFocus();
    ASSERT_EQ(::GetFocus(), edit.GetSafeHwnd());
    g_focusLog.clear();
    hook = SetWindowsHookEx(WH_CBT, LogFocus, nullptr, 0);
  }
  // Removes the hook first, so nothing is recorded while the dialog is destroyed.
  void TearDown() override {
    if (hook) UnhookWindowsHookEx(hook);
    dialog.DestroyWindow();
    DwgkitTest::TearDown();
  }
  HWND frame() const { return acedGetAcadFrame()->GetSafeHwnd(); }
  HWND view() const { return acedGetAcadDwgView()->GetSafeHwnd(); }
  // Every focus change since the log was cleared went to this window (and there was one).
  static bool onlyTo(HWND w) {
    // An empty log fails, so a call that moved no focus cannot pass.
    if (g_focusLog.empty()) return false;
    for (HWND f : g_focusLog)
      if (f != w) return false;
    return true;
  }
  CWnd dialog;
  CEdit edit;
  HHOOK hook = nullptr;
};
}  // namespace

// RunCommand queues the name with a closing space. It moves the focus to the main frame, whether
// the focus was on the dialog's edit box or on the drawing view. With no drawing it sends nothing
// and moves no focus.
TEST_F(FocusTest, RunCommandLeavesTheFocusOnTheMainFrame) {
  CadCommandLine& h = CadHost::instance().commandLine();
  EXPECT_EQ(RunCommand(L"LINE"), Acad::eOk);
  EXPECT_EQ(h.typedQueue(), L"LINE ");
  EXPECT_EQ(::GetFocus(), frame());
  EXPECT_TRUE(onlyTo(frame())) << "the focus goes to the frame and nowhere else";

  // From the drawing view as well.
  ::SetFocus(view());
  g_focusLog.clear();
  EXPECT_EQ(RunCommand(L"CIRCLE"), Acad::eOk);
  EXPECT_EQ(::GetFocus(), frame());
  EXPECT_TRUE(onlyTo(frame()));

  // No drawing: nothing is sent and the focus stays where it was.
  edit.SetFocus();
  h.clearTyped();
  acDocManager->closeAll();
  g_focusLog.clear();
  EXPECT_EQ(RunCommand(L"LINE"), Acad::eNotApplicable);
  EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
  EXPECT_TRUE(g_focusLog.empty());
  EXPECT_EQ(h.typedQueue(), L"");
}

// The virtual key functions first give the focus to the drawing view and queue the key text, here
// P and a new line. They then give the focus back to the window that had it; if no window had it,
// the view keeps it. After a second drawing opens, view() returns that drawing's view, and that
// view takes the focus.
TEST_F(FocusTest, VirtualKeysGoThroughTheDrawingViewAndGiveTheFocusBack) {
  CadCommandLine& h = CadHost::instance().commandLine();
  EXPECT_EQ(VirtualKey(L"P", true, false, false), Acad::eOk);
  EXPECT_EQ(h.typedQueue(), L"P\n");
  ASSERT_FALSE(g_focusLog.empty());
  EXPECT_EQ(g_focusLog.front(), view()) << "the view takes the focus first";
  EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd()) << "the edit box of the dialog has the focus again";

  // No window had the focus: the view keeps it.
  h.clearTyped();
  ::SetFocus(nullptr);
  g_focusLog.clear();
  EXPECT_EQ(VirtualReturn(), Acad::eOk);
  ASSERT_FALSE(g_focusLog.empty());
  EXPECT_EQ(g_focusLog.front(), view());
  EXPECT_EQ(::GetFocus(), view());

  // A second drawing: its own view takes the keys.
  HWND first = view();
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  ASSERT_NE(view(), first);
  edit.SetFocus();
  g_focusLog.clear();
  EXPECT_EQ(VirtualEscape(), Acad::eOk);
  ASSERT_FALSE(g_focusLog.empty());
  EXPECT_EQ(g_focusLog.front(), view());
  EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());

  // No drawing: no view, nothing sent, the focus left alone.
  acDocManager->closeAll();
  h.clearTyped();
  g_focusLog.clear();
  EXPECT_EQ(VirtualKeyEx(L"X", true, false, false), Acad::eNoDocument);
  EXPECT_EQ(acedGetAcadDwgView(), nullptr);
  EXPECT_TRUE(g_focusLog.empty());
  EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
  EXPECT_EQ(h.typedQueue(), L"");
}
