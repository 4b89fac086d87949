// The update thread started and stopped through the shared exports: no newer
// version (or no description) ends it at once; a newer one is downloaded
// silently on the thread and offered, after which the thread ends on its own;
// stopping it during a download waits for it and leaves no thread behind; one
// that cannot stop in time is left to finish, never killed.
#include "SharedkitUtils.h"
#include "UpdateTestSupport.h"
#include "UpdateVersionThread.h"

namespace {

using namespace updatetest;

class UpdateVersionThreadTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    m_responder = std::make_unique<ktn::ScopedMessageBoxResponder>([this](const ktn::MessageBoxRequest& r) {
      std::lock_guard<std::mutex> guard(m_boxLock);
      m_boxes.push_back(r.text);
      return IDYES;
    });
  }
  void TearDown() override {
    SharedkitUtils::QuitUpdateVersionThread();
    m_responder.reset();
    UpdateTest::TearDown();
  }
  // The threads of the process once the web service has answered (its own
  // threads are all there then).
  int SettledThreadCount() {
    Read();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ThreadCount();
  }
  std::vector<CString> Boxes() {
    std::lock_guard<std::mutex> guard(m_boxLock);
    return m_boxes;
  }

 private:
  std::unique_ptr<ktn::ScopedMessageBoxResponder> m_responder;
  std::mutex m_boxLock;
  std::vector<CString> m_boxes;
};

// Without a newer version, or without a description, the thread ends without
// registering; stopping then returns at once.
TEST_F(UpdateVersionThreadTest, NoUpdateEndsTheThreadAtOnce) {
  Describe(Md5Of(ServeInstaller()), "", "Kestran Benchset 2.1", "2.1.0");
  const int settled = SettledThreadCount();
  SharedkitUtils::CreateThreadToUpdateVersion();
  ASSERT_TRUE(PumpUntil([&] { return Traced("当前已经是最新版本"); }));
  EXPECT_TRUE(ThreadsBackTo(settled));
  EXPECT_FALSE(CUpdateVersionThread::HasCurrent());

  const size_t traced = Trace().size();
  fs::remove(m_content / "update" / "UpdateInfo.xml");
  SharedkitUtils::CreateThreadToUpdateVersion();
  EXPECT_TRUE(PumpUntil([&] { return Trace().size() > traced; })) << "the reader's error is traced";
  EXPECT_TRUE(ThreadsBackTo(settled));
  const auto start = std::chrono::steady_clock::now();
  SharedkitUtils::QuitUpdateVersionThread();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 0);
  EXPECT_TRUE(Boxes().empty());
}

// A newer version: the thread downloads it with a hidden dialog, asks, opens
// the installer on Yes, and ends by itself once the dialog has closed.
TEST_F(UpdateVersionThreadTest, NewerVersionIsDownloadedOfferedAndTheThreadEnds) {
  const std::string bytes = ServeInstaller();
  Describe(Md5Of(bytes));
  const int settled = SettledThreadCount();
  SharedkitUtils::CreateThreadToUpdateVersion();
  ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
  EXPECT_TRUE(ThreadsBackTo(settled));
  EXPECT_FALSE(CUpdateVersionThread::HasCurrent());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], L"最新版本(v2.2.0)的更新程序已下载完成，是否立即安装？");
  EXPECT_EQ(nettest::ReadAll(InstallerFile()), bytes);
  ASSERT_EQ(Launches().size(), 1u);
  EXPECT_EQ(Launches()[0].verb, L"open");

  // The installer is there now: the next start asks at once, with no download.
  SharedkitUtils::CreateThreadToUpdateVersion();
  ASSERT_TRUE(PumpUntil([&] { return Boxes().size() == 2; }));
  EXPECT_TRUE(ThreadsBackTo(settled));
  EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 1);
}

// Stopped while the installer comes in: the thread closes its download and
// ends within the wait; nothing is asked or run, no thread is left.
TEST_F(UpdateVersionThreadTest, StoppingDuringADownloadLeavesNoThread) {
  const std::string bytes = ServeInstaller(10240);
  m_web->SetFault("/update/setup.exe", {ktn::Fault::StallAt, 4096, -1});
  Describe(Md5Of(bytes));
  const int settled = SettledThreadCount();
  SharedkitUtils::CreateThreadToUpdateVersion();
  ASSERT_TRUE(
      PumpUntil([&] { return CUpdateVersionThread::HasCurrent() && m_web->CountRequests("/update/setup.exe") == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SharedkitUtils::QuitUpdateVersionThread();
  EXPECT_FALSE(CUpdateVersionThread::HasCurrent());
  EXPECT_TRUE(ThreadsBackTo(settled));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Launches().empty());
  EXPECT_FALSE(fs::exists(InstallerFile()));
}

// A thread that cannot stop in time (its description is still coming) is not
// killed: stopping gives up after the wait and says so; the thread finishes
// on its own once the description is in, and starts nothing more.
TEST_F(UpdateVersionThreadTest, AThreadThatDoesNotStopInTimeIsLeftToFinish) {
  Describe(Md5Of(ServeInstaller()));
  const int settled = SettledThreadCount();
  m_web->SetFault("/update/UpdateInfo.xml", {ktn::Fault::StallAt, 10, -1});
  SharedkitUtils::CreateThreadToUpdateVersion();
  ASSERT_TRUE(PumpUntil([&] { return m_web->CountRequests("/update/UpdateInfo.xml") == 2; }));
  EXPECT_FALSE(CUpdateVersionThread::QuitAll(200));
  EXPECT_TRUE(Traced("升级线程没有及时结束"));
  EXPECT_GT(ThreadCount(), settled) << "still running";
  m_web->ClearFaults();
  m_web->ReleaseStalls();
  EXPECT_TRUE(ThreadsBackTo(settled));
  EXPECT_TRUE(CUpdateVersionThread::QuitAll(0)) << "nothing left to wait for";
  EXPECT_FALSE(CUpdateVersionThread::HasCurrent());
  EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 0) << "nothing started after the stop";
  EXPECT_TRUE(Boxes().empty());
}

// A second start makes the newer thread the current one and asks the older
// one to quit; stopping then waits for both.
TEST_F(UpdateVersionThreadTest, ANewerThreadTakesOverFromTheCurrentOne) {
  const std::string bytes = ServeInstaller(10240);
  m_web->SetFault("/update/setup.exe", {ktn::Fault::StallAt, 4096, -1});
  Describe(Md5Of(bytes));
  const int settled = SettledThreadCount();
  SharedkitUtils::CreateThreadToUpdateVersion();
  ASSERT_TRUE(PumpUntil([&] { return m_web->CountRequests("/update/setup.exe") == 1; }));
  const int withOne = ThreadCount();
  SharedkitUtils::CreateThreadToUpdateVersion();
  ASSERT_TRUE(PumpUntil([&] { return m_web->CountRequests("/update/setup.exe") == 2; }));
  EXPECT_TRUE(ThreadsBackTo(withOne)) << "the older thread ended";
  EXPECT_TRUE(CUpdateVersionThread::HasCurrent());
  SharedkitUtils::QuitUpdateVersionThread();
  EXPECT_TRUE(ThreadsBackTo(settled));
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
