// The application loaded into the host: its command table, the catalogue it needs, the document
// reactor and the per-document data, and the group navigation commands.
#include "TakeoffFixture.h"

#include "AcDbUtils.h"
#include "MessageBoxExpectations.h"
#include "QuantityDocManagerReactor.h"
#include "TakeoffApp.h"
#include "TooltipDocData.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

namespace {

// Looks the module up by file name and returns the commands the host holds for it, in registration
// order. When Takeoff.arx is not loaded it returns an empty vector, so the size check in the test
// fails instead of anything reading through a null module.
std::vector<CadCommand> TakeoffCommandsOfHost() {
  CadModule* module = acrxDynamicLinker->find(L"Takeoff.arx");
  return module ? acedRegCmds()->commands(module) : std::vector<CadCommand>();
}

// Reads the VIEWCTR system variable as a point. The tests compare it before and after a command to
// tell whether the view was zoomed.
AcGePoint3d ViewCentre() {
  resbuf rb;
  acedGetVar(L"VIEWCTR", &rb);
  return AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
}

}  // namespace

// Fixture for tests that load the built Takeoff.arx into the host.
class TakeoffAppTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    // An ASSERT in the base SetUp only leaves that function, so this check keeps the fixture from
    // looking for the application after a fatal failure.
    if (HasFatalFailure()) return;
    FindBuiltApplication();
  }
};

// Checks twenty rows index by index against the host's list, so the rows must stay in registration
// order. The name, group, flags and funcCode must all match for every command.
TEST_F(TakeoffAppTest, CommandTableInItsOrderWithItsFlags) {
  ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  struct Row {
    const wchar_t* name;
    int flags;
  } rows[] = {{L"Takeoff", 1}, {L"KTN_SL", 1},  {L"KTN_LG", 0},   {L"KTN_LC", 0},   {L"KTN_LS", 0},
              {L"KTN_LM", 0},  {L"KTN_LR", 0},  {L"KTN_XG", 6},   {L"KTN_XC", 6},   {L"KTN_XM", 6},
              {L"KTN_SG", 6},  {L"KTN_ST", 6},  {L"KTN_SC", 6},   {L"KTN_SM", 6},   {L"KTN_GJYS", 1},
              {L"KTN_SYZ", 1}, {L"KTN_XYZ", 1}, {L"KTN_GJDY", 1}, {L"KTN_SXFS", 1}, {L"KTN_GJHC", 1}};
  std::vector<CadCommand> cmds = TakeoffCommandsOfHost();
  // Checking the size first keeps the indexed loop from reading past either array.
  ASSERT_EQ(cmds.size(), std::size(rows));
  for (size_t i = 0; i < cmds.size(); ++i) {
    EXPECT_EQ(cmds[i].globalName, rows[i].name) << i;
    EXPECT_EQ(cmds[i].localName, rows[i].name) << i;
    EXPECT_EQ(cmds[i].group, L"OV") << i;
    EXPECT_EQ(cmds[i].flags, rows[i].flags) << rows[i].name;
    EXPECT_EQ(cmds[i].funcCode, -1) << rows[i].name;
  }
  EXPECT_NE(CTakeoffApp::DocReactor(), nullptr);
  // Running "Takeoff" must print the loaded message somewhere in the transcript.
  EXPECT_NE(script(L"Takeoff\n").find(L"\nTakeoff loaded."), std::wstring::npos);

  // The commands not built yet run, print nothing and leave the drawing as it is.
  addLine(0, 0, 10, 0);
  // Each transcript must be only the echoed command and the next prompt, which shows that the
  // command printed nothing.
  for (const wchar_t* c : {L"KTN_SL", L"KTN_GJHC"}) {
    std::wstring t = script(std::wstring(c) + L"\n");
    EXPECT_EQ(t, L"\n命令: " + std::wstring(c) + L"\n\n命令: \n") << c;
  }
  // Only the one line added above is in model space, so neither command created or erased an
  // entity.
  AcDbObjectIdArray all;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), all);
  EXPECT_EQ(all.length(), 1);

  // Unloading must take every command away; KTN_XYZ is the last in the table. The reactor pointer
  // must go back to null.
  ASSERT_TRUE(acrxUnloadModule(L"Takeoff.arx"));
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"KTN_XYZ"), nullptr);
  EXPECT_EQ(CTakeoffApp::DocReactor(), nullptr);
}

TEST_F(TakeoffAppTest, MissingCatalogueKeepsNothingOfTheApplication) {
  takeofftest::InstallSample("no-catalogue", false);
  // The failed load must raise exactly one such message box, counted while this object is in
  // scope.
  ktntest::ScopedMessageBoxExpectation box(L"CompInfo.xml");
  EXPECT_FALSE(acrxLoadModule(L"Takeoff.arx", false));
  EXPECT_EQ(box.Count(), 1);
  // After the failure the linker has no module, and the first and last commands in the table are
  // not registered.
  EXPECT_EQ(acrxDynamicLinker->find(L"Takeoff.arx"), nullptr);
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"Takeoff"), nullptr);
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"KTN_GJHC"), nullptr);
  EXPECT_EQ(CTakeoffApp::DocReactor(), nullptr) << "the reactor went with the failed load";
  // A later load with the catalogue in place works.
  takeofftest::InstallSample("catalogue-back");
  // The failure leaves nothing behind that would stop a second load.
  EXPECT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
}

TEST_F(TakeoffAppTest, ActivationAsksForARescanWhileLoaded) {
  ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  AcApDocument* first = acDocManager->curDocument();
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  // The flag is cleared before the switch, so only the reactor's handling of the activation can
  // set it again.
  TakeoffState::SetRescanNeeded(false);
  acDocManager->activateDocument(first);
  EXPECT_TRUE(TakeoffState::IsRescanNeeded());
  ASSERT_TRUE(acrxUnloadModule(L"Takeoff.arx"));
  // The same steps after unload must leave the flag false.
  TakeoffState::SetRescanNeeded(false);
  acDocManager->activateDocument(first);
  EXPECT_FALSE(TakeoffState::IsRescanNeeded()) << "the reactor detached at unload";
}

// docData(doc) makes an entry on first use with a null monitor, and docData() without an argument
// addresses the current document. Each monitor adds one point monitor to its document. Closing a
// document drops its entry, and unloading clears the rest.
TEST_F(TakeoffAppTest, PerDocumentDataIsSeparateAndGoesWithItsDocument) {
  ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  AcApDocument* first = acDocManager->curDocument();
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  AcApDocument* second = acDocManager->curDocument();
  ASSERT_NE(first, second);
  auto& data = TooltipDocData();
  EXPECT_EQ(data.docData(first).m_pMonitor, nullptr) << "a new entry has no monitor";
  data.docData(first).m_pMonitor = std::make_unique<CTooltipMonitor>(first);
  data.docData().m_pMonitor = std::make_unique<CTooltipMonitor>(second);
  EXPECT_NE(&data.docData(first), &data.docData(second));
  EXPECT_EQ(data.docData(second).m_pMonitor->Document(), second);
  EXPECT_EQ(first->inputPointManager()->numPointMonitors(), 1);
  EXPECT_EQ(second->inputPointManager()->numPointMonitors(), 1);

  // Closing first must remove its entry and leave second's in place.
  acDocManager->closeDocument(first);
  EXPECT_FALSE(data.hasData(first));
  EXPECT_TRUE(data.hasData(second));

  // Unloading takes every monitor off its document.
  ASSERT_TRUE(acrxUnloadModule(L"Takeoff.arx"));
  EXPECT_EQ(second->inputPointManager()->numPointMonitors(), 0);
  EXPECT_EQ(data.size(), 0);
}

// On an empty drawing KTN_SYZ prints its prompt, selects nothing and leaves the view where it was.
// It is then run on components in the drawing.
TEST_F(TakeoffAppTest, NavigationCommandsSelectZoomAndDescribe) {
  ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  const AcGePoint3d centre = ViewCentre();
  std::wstring t = script(L"KTN_SYZ\n");
  EXPECT_NE(t.find(L"\n请先布置或者识别构件,再执行该功能."), std::wstring::npos) << t;
  AcDbObjectIdArray picked;
  AcDbUtils::GetPickSetIds(picked);
  EXPECT_TRUE(picked.isEmpty());
  EXPECT_TRUE(ViewCentre().isEqualTo(centre)) << "the view did not move";

  // The far lines sit around 50000, so zooming to them must move the view centre away from the
  // origin view.
  AcDbObjectId far1 = addLine(50000, 50000, 52000, 50000), far2 = addLine(50000, 51000, 52000, 51000);
  ASSERT_TRUE(write(far1, KTN::CompTypeLine, L"外墙240", 2000, 2, 6));
  ASSERT_TRUE(write(far2, KTN::CompTypeLine, L"外墙240", 2000, 2, 6));
  // This small line is written with arguments that differ from the two far lines, so it is not
  // part of their group.
  ASSERT_TRUE(write(addLine(0, 0, 1, 0), KTN::CompTypeLine, L"外墙240", 1, 1, 2));
  // The output of the first run is discarded; only the second run's transcript is checked.
  script(L"KTN_XYZ\n");
  t = script(L"KTN_XYZ\n");
  // The expected text reports the last group: a line component with quantity 4 m and formula 2*2.
  EXPECT_NE(t.find(L"\n最后一组\n构件类型:线构件\n构件名称:外墙240\n工程量:  4(m)\n计算式:  2*2"), std::wstring::npos)
      << t;
  picked.setLogicalLength(0);
  AcDbUtils::GetPickSetIds(picked);
  // Exactly the two far lines are left picked.
  ASSERT_EQ(picked.length(), 2);
  EXPECT_TRUE(picked.contains(far1) && picked.contains(far2));
  EXPECT_FALSE(ViewCentre().isEqualTo(centre)) << "zoomed to the group";
  // The command must release any document lock it took.
  EXPECT_EQ(acDocManager->curDocument()->lockCount(), 0) << "the lock is released";
}

// Seven records in the first drawing bring the counter to 7. In the second drawing the next group
// must come out above the group already stored there. Returning to the first drawing must not
// lower the counter.
TEST_F(TakeoffAppTest, TakingOffInAnotherDrawingRaisesTheCounterAboveItsGroupsOnly) {
  ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  AcApDocument* first = acDocManager->curDocument();
  AcDbObjectId here = addLine(0, 0, 1, 0);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(TakeoffResult::Record(KTN::CompTypeLine, 1, here));
  EXPECT_EQ(TakeoffState::GetGroupCounter(), 7);

  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  AcDbDatabase* other = acdbHostApplicationServices()->workingDatabase();
  AcDbObjectId old = cadtest::add(*other, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  TakeoffState::SetGroupCounter(41);  // the record as an earlier session left it
  ASSERT_TRUE(CCompEntManager(KTN::CompTypeLine, L"外墙240").WriteXData(1, 1, old));
  // Putting the counter back to 7 means a group of 42 cannot come from the counter alone. It has
  // to come from the group found on old.
  TakeoffState::SetGroupCounter(7);
  AcDbObjectId there = cadtest::add(*other, new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(1, 5, 0)));
  ASSERT_TRUE(TakeoffResult::Record(KTN::CompTypeLine, 1, there));
  Adesk::Int32 group = 0;
  ASSERT_TRUE(CCompEntManager::GetGroupNumber(there, group));
  EXPECT_EQ(group, 42);

  acDocManager->activateDocument(first);
  // The counter stays at its raised value, so the next group in the first drawing is 43.
  ASSERT_TRUE(TakeoffResult::Record(KTN::CompTypeLine, 1, here));
  ASSERT_TRUE(CCompEntManager::GetGroupNumber(here, group));
  EXPECT_EQ(group, 43) << "coming back never lowers the counter";
}
