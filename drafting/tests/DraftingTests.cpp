// The drafting application inside the host: its banner, and TestXL over the download engine
// against the local web service: progress to the end, Esc, the time limit, a cancelled prompt and
// a task the engine refuses.
#include <filesystem>
#include <fstream>

#include <win/CodePage.h>

#include "CadHostFixture.h"
#include "CadHostRun.h"
#include "DownloadTest.h"
#include "MessageBoxExpectations.h"
#include "WebService.h"

namespace {
namespace fs = std::filesystem;

class DraftingTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    scratch = std::make_unique<cadtest::CadHostRun>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), "drafting");
    fs::create_directories(scratch->dir() + "/web");
    web = std::make_unique<ktn::WebService>(scratch->dir() + "/web");
    ASSERT_TRUE(web->Start());
    scratch->write("web/plan.bin", std::string(300000, 'p'));
  }
  void TearDown() override {
    web->ReleaseStalls();
    web->Stop();
    CadHostTest::TearDown();
  }
  // Runs TestXL with its answers queued, in short steps.
  CDownloadTest::Result run(const std::wstring& answers, DWORD limit = 60000) {
    CadCommandLine& line = CadHost::instance().commandLine();
    line.clearTranscript();
    line.queueScript(answers);
    CDownloadTest test;
    test.m_stepMilliseconds = 20;
    test.m_limitMilliseconds = limit;
    return test.Run();
  }
  std::wstring target() const { return CodePage::FromUtf8(scratch->dir() + "/下载/plan.bin"); }
  std::wstring out() const { return CadHost::instance().commandLine().transcript(); }
  std::unique_ptr<cadtest::CadHostRun> scratch;
  std::unique_ptr<ktn::WebService> web;
};

TEST_F(DraftingTest, TestXLDownloadsWithProgressToTheEnd) {
  fs::create_directories(scratch->dir() + "/下载");
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L" " + target() + L"\n"), CDownloadTest::Finished);
  EXPECT_TRUE(contains(out(), L"Begin download file.")) << CodePage::ToUtf8(out());
  EXPECT_TRUE(contains(out(), L"Download progress:100.00%")) << CodePage::ToUtf8(out());
  EXPECT_TRUE(contains(out(), L"Download successfully."));
  EXPECT_EQ(fs::file_size(scratch->dir() + "/下载/plan.bin"), 300000u);
}

TEST_F(DraftingTest, EscStopsTheDownloadAndTheEngineStartsAgainAfterIt) {
  web->SetFault("/plan.bin", {ktn::Fault::StallAt, 1000, -1, ""});
  fs::create_directories(scratch->dir() + "/下载");
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L" " + target() + L"\n\x1b"), CDownloadTest::Interrupted);
  EXPECT_TRUE(contains(out(), L"下载已取消")) << CodePage::ToUtf8(out());
  web->ReleaseStalls();
  web->ClearFaults();
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L" " + target() + L"\n"), CDownloadTest::Finished)
      << "the engine was shut down and starts again";
}

TEST_F(DraftingTest, ADownloadThatNeverEndsStopsAtTheTimeLimit) {
  web->SetFault("/plan.bin", {ktn::Fault::StallAt, 1000, -1, ""});
  fs::create_directories(scratch->dir() + "/下载");
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L" " + target() + L"\n", 200), CDownloadTest::TimedOut);
  EXPECT_TRUE(contains(out(), L"下载超过")) << CodePage::ToUtf8(out());
  EXPECT_FALSE(contains(out(), L"Download successfully."));
}

TEST_F(DraftingTest, ACancelledPromptEndsWithoutAWord) {
  EXPECT_EQ(run(L"\x1b"), CDownloadTest::Cancelled);
  EXPECT_FALSE(contains(out(), L"Begin download file."));
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L"\n\x1b"), CDownloadTest::Cancelled);
}

TEST_F(DraftingTest, ATaskTheEngineRefusesIsShownInItsOwnWords) {
  ktntest::ScopedMessageBoxExpectation box(L"参数无效");
  EXPECT_EQ(run(L"ftp://127.0.0.1/plan.bin " + target() + L"\n"), CDownloadTest::TaskRefused);
  EXPECT_EQ(box.Count(), 1);
  EXPECT_FALSE(contains(out(), L"Begin download file."));
}

TEST_F(DraftingTest, TheBannersSayTheApplicationsAreLoaded) {
  ASSERT_TRUE(acrxLoadModule(cadtest::wide(cadtest::CadHostRun::bin() + "/Drafting.arx").c_str(), false));
  ASSERT_TRUE(acrxLoadModule(cadtest::wide(cadtest::CadHostRun::bin() + "/Sitework.arx").c_str(), false));
  const std::wstring text = script(L"Drafting\nSitework\n");
  EXPECT_TRUE(contains(text, L"Drafting loaded.")) << CodePage::ToUtf8(text);
  EXPECT_TRUE(contains(text, L"Sitework loaded."));
  ASSERT_TRUE(acrxUnloadModule(L"Sitework.arx"));
  EXPECT_TRUE(contains(script(L"Drafting\n"), L"Drafting loaded.")) << "unloading one keeps the other's commands";
}

}  // namespace
