/*
 * Tests the client's start and stop through the journal CDeskhubApp keeps: each step of kSteps is
 * logged as "start", "fail" or "stop", in order. A full start must be followed by stops in
 * reverse, and a failing step must undo only the steps before it, once, even when ExitInstance
 * follows. CStartupSequence's test gate makes a chosen step fail; other tests remove a catalogue,
 * hold the single-instance lock elsewhere or open the runtime folder to everyone, and check what
 * is reported.
 */
#include "ClientInstall.h"

#include "app/DeskhubApp.h"
#include "app/SingleInstance.h"
#include "frame/DlgMainFrame.h"
#include "messages/DlgNotifyBox.h"

#include <MessageBoxExpectations.h>

#include <ui/Input.h>
#include <win/SingleInstance.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The order a full start logs; its indices also pick the failing step below, and index 2 is the
// catalogue step.
const std::vector<std::wstring> kSteps = {L"single instance", L"drawing",  L"catalogues",
                                          L"configuration",   L"skin",     L"download engine", L"main frame",
                                          L"floating window", L"answering",       L"welcome",  L"update check"};

class ClientAppTest : public ClientInstall {
 protected:
  void TearDown() override {
    // Cleared so a gate set by one test cannot reach the next.
    CStartupSequence::SetGateForTest(nullptr);
    ClientInstall::TearDown();
  }
  // Points the app at this test's install and runtime folders; forwardTimeoutMs bounds how long a
  // later client waits for the first one to answer.
  CDeskhubApp::Options Options() {
    CDeskhubApp::Options o;
    o.settingsDir = Wide(install);
    o.runtimeDir = runDir;
    o.checkForUpdate = false;
    o.forwardTimeoutMs = 2000;
    return o;
  }
  static std::vector<std::wstring> Journal(const CDeskhubApp& app) {
    std::vector<std::wstring> out;
    for (const CString& s : app.Journal()) out.push_back(static_cast<LPCWSTR>(s));
    return out;
  }
};

TEST_F(ClientAppTest, StartsInOrderAndStopsInReverse) {
  CDeskhubApp app(Options());
  ASSERT_TRUE(app.InitInstance());
  std::vector<std::wstring> expected;
  for (const std::wstring& s : kSteps) expected.push_back(L"start " + s);
  EXPECT_EQ(Journal(app), expected);
  CDlgMainFrame* frame = app.GetMainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(app.m_pMainWnd, frame);
  EXPECT_TRUE(frame->IsWindowVisible());
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Kestran Benchset"));
  // Every specialty's page when nothing was saved.
  EXPECT_EQ(app.GetPageList().Left(17), CString(L"建筑|Panelhost.dll,"));
  CDlgNotifyBox* toast = CMsgMananger::GetInstance()->GetOpenBox();
  ASSERT_NE(toast, nullptr);
  EXPECT_GE(toast->GetMessageText().Find(L"Kestran Benchset"), 0);
  // A later client is answered now.
  CSingleInstance second(runDir);
  CString error;
  EXPECT_EQ(second.ClaimOrForward("show", error, 2000), CSingleInstance::Claim::Forwarded);

  app.ExitInstance();
  // The stops are appended in reverse order of kSteps.
  for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it) expected.push_back(L"stop " + *it);
  EXPECT_EQ(Journal(app), expected);
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  EXPECT_EQ(CMsgMananger::GetInstance()->GetOpenBox(), nullptr);
  // The lock went with the application.
  EXPECT_EQ(second.ClaimOrForward("show", error, 500), CSingleInstance::Claim::First);
}

TEST_F(ClientAppTest, AFailingStepUndoesWhatStartedBeforeIt) {
  for (size_t failing = 0; failing < kSteps.size(); ++failing) {
    SCOPED_TRACE(CodePage::ToUtf8(kSteps[failing]));
    // The gate refuses only the step at index failing, so that step fails and every other step
    // passes.
    CStartupSequence::SetGateForTest([&](LPCWSTR name) { return kSteps[failing] != name; });
    CDeskhubApp app(Options());
    EXPECT_FALSE(app.InitInstance());
    std::vector<std::wstring> expected;
    for (size_t i = 0; i < failing; ++i) expected.push_back(L"start " + kSteps[i]);
    expected.push_back(L"fail " + kSteps[failing]);
    // i-- > 0 counts down from failing-1 to 0; failing 2 gives two starts, "fail catalogues", then
    // stops of drawing and single instance, and failing 0 gives no stops.
    for (size_t i = failing; i-- > 0;) expected.push_back(L"stop " + kSteps[i]);
    // Undone at once, and nothing twice when the program's shut-down follows.
    EXPECT_EQ(Journal(app), expected);
    app.ExitInstance();
    EXPECT_EQ(Journal(app), expected);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    // Handles messages left by destroyed windows before the next round.
    ktn::ui::PumpMessages();
  }
}

TEST_F(ClientAppTest, AMissingCatalogueIsReportedAndNothingStarts) {
  std::filesystem::remove(install + "/sys/platform/SpecialtyInfo.xml");
  std::vector<CString> boxes;
  {
    ktn::ScopedMessageBoxResponder responder([&](const ktn::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return IDOK;
    });
    CDeskhubApp app(Options());
    EXPECT_FALSE(app.InitInstance());
    app.ExitInstance();
    ASSERT_FALSE(Journal(app).empty());
    // Index 2 because the two steps before the catalogues started.
    EXPECT_EQ(Journal(app)[2], L"fail catalogues");
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_GE(boxes[0].Find(L"SpecialtyInfo"), 0) << CodePage::ToUtf8(static_cast<LPCWSTR>(boxes[0]));
}

TEST_F(ClientAppTest, ASecondClientWaitsOnlySoLongForAFirstThatDoesNotAnswer) {
  // Holds the lock but never answers (stuck while starting).
  ktn::SingleInstance stuck(CSingleInstance::kName, runDir);
  std::wstring error;
  ASSERT_EQ(stuck.Acquire(error), ktn::SingleInstance::Status::First);
  CDeskhubApp::Options o = Options();
  o.forwardTimeoutMs = 300;
  CDeskhubApp app(o);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(app.InitInstance());
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // With forwardTimeoutMs 300 the start gives up well before 3 s instead of waiting on the stuck
  // holder.
  EXPECT_LT(took.count(), 3000);
  EXPECT_FALSE(app.WasForwarded());
  app.ExitInstance();
  // Only the failure: nothing started, so nothing stops.
  EXPECT_EQ(Journal(app), (std::vector<std::wstring>{L"fail single instance"}));
}

TEST_F(ClientAppTest, ARuntimeFolderOthersCanEnterStopsTheStart) {
  std::filesystem::create_directories(runDir);
  // Everyone gets access, so the app must refuse to start and show one message box.
  std::filesystem::permissions(runDir, std::filesystem::perms::all);
  ktntest::ScopedMessageBoxExpectation box(L"运行目录不安全");
  CDeskhubApp app(Options());
  EXPECT_FALSE(app.InitInstance());
  app.ExitInstance();
  EXPECT_EQ(box.Count(), 1);
  // Put back to owner-only access before teardown.
  std::filesystem::permissions(runDir, std::filesystem::perms::owner_all);
}

}  // namespace
