// The update check against the local product web service: a newer version,
// the same one, a wrong MD5, a description from an address that is not
// trusted, names that would leave the temporary folder, and a stop while the
// installer comes down.
#include "ClientInstall.h"

#include "update/AutoUpdateThread.h"

#include <CatalogUtils.h>
#include <MD5.h>
#include <NetTestSupport.h>
#include <WebService.h>
#include <XLEngine.h>

#include <win/Process.h>
#include <win/Trace.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

namespace {

namespace fs = std::filesystem;

// The question Check formats for version 2.2.0, the version Describe writes by default.
const wchar_t kQuestion[] = L"最新版本(v2.2.0)的更新程序已下载完成，是否立即安装？";

// Each test gets a fresh install from ClientInstall, a local web service over m_content, a running
// download engine, a 20 ms poll interval, and hooks that record launches, trace lines and
// questions under m_mutex instead of running programs or showing boxes.
class AutoUpdateTest : public ClientInstall {
 protected:
  void SetUp() override {
    ClientInstall::SetUp();
    m_content = root + "/content";
    fs::create_directories(m_content + "/update");
    m_web = std::make_unique<ktn::WebService>(m_content);
    ASSERT_TRUE(m_web->Start());
    // The engine must be up before any update thread starts; TearDown shuts it down only after
    // every thread has been joined.
    ASSERT_NE(XLEngine::InitDownloadEngine(), 0);
    CAutoUpdateThread::SetPollIntervalForTest(20);
    // Runs on the update thread, hence the lock; returning 0 means no program really starts.
    m_recorder = std::make_unique<ktn::process::ScopedLaunchRecorder>(
        [this](const ktn::process::Launch& l) -> std::optional<DWORD> {
          std::lock_guard g(m_mutex);
          m_launches.push_back(l);
          return 0;
        });
    // Trace lines come from the update thread as ANSI payloads and are kept wide so Traced can
    // search them.
    ktn::trace::SetCaptureHook([this](DWORD, const std::string& payload) {
      std::lock_guard g(m_mutex);
      m_trace.push_back(CodePage::FromAnsi(payload));
    });
  }
  void TearDown() override {
    ktn::trace::SetCaptureHook(nullptr);
    m_recorder.reset();
    XLEngine::UninitDownloadEngine();
    m_web->Stop();
    // The interval is process-wide, so it goes back to the thread's default of 5000 ms for later
    // tests.
    CAutoUpdateThread::SetPollIntervalForTest(5000);
    ClientInstall::TearDown();
  }
  std::string ServeInstaller() {
    std::string bytes = nettest::Bytes(200000, 7);
    nettest::WriteAll(m_content + "/update/setup.exe", bytes);
    return bytes;
  }
  // Writes the description the web service serves and points the install's ProductReg.ini at it;
  // descriptionUrl lets a case reach the same file through another address.
  void Describe(const std::string& md5, const std::string& version = "2.2.0",
                const std::string& name = "Kestran Benchset 2.2", std::string descriptionUrl = "") {
    nettest::WriteAll(m_content + "/update/UpdateInfo.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<UpdateInfo><Product Code=\"Benchset\" Name=\"" +
                          name + "\" Version=\"" + version + "\" URL=\"" + m_web->Url("/update/setup.exe") +
                          "\" MD5=\"" + md5 + "\"/></UpdateInfo>");
    if (descriptionUrl.empty()) descriptionUrl = m_web->Url("/update/UpdateInfo.xml");
    nettest::WriteAll(install + "/sys/ProductReg.ini",
                      "[Update]\r\nUpdateURL=" + descriptionUrl + "\r\nLocalFileName=UpdateInfo.xml\r\n");
  }
  // The path InstallerPath makes in the install's Temp folder; the default matches Describe's
  // default name and version.
  fs::path Installer(const std::string& name = "Kestran Benchset 2.2 v2.2.0.exe") const {
    return fs::path(install) / "Temp" / fs::u8path(name);
  }
  // Runs a check to its end, answering the question with answer.
  void Check(int answer) {
    // Answers each message box shown during the check with answer and records its text, under the
    // lock since the box comes from the update thread.
    ktn::ScopedMessageBoxResponder responder([&](const ktn::MessageBoxRequest& r) {
      std::lock_guard g(m_mutex);
      m_questions.push_back(r.text);
      return answer;
    });
    CAutoUpdateThread* thread = CAutoUpdateThread::Start();
    ASSERT_NE(thread, nullptr);
    // The thread must end on its own within 30 s before StopAndJoin, so the stop event never cuts
    // the check short.
    ASSERT_EQ(::WaitForSingleObject(thread->m_hThread, 30000), WAIT_OBJECT_0);
    CAutoUpdateThread::StopAndJoin(thread);
  }
  // Locked because other threads may still be adding lines.
  bool Traced(const std::wstring& part) {
    std::lock_guard g(m_mutex);
    for (const std::wstring& line : m_trace)
      if (line.find(part) != std::wstring::npos) return true;
    return false;
  }

  std::string m_content;
  std::unique_ptr<ktn::WebService> m_web;
  std::unique_ptr<ktn::process::ScopedLaunchRecorder> m_recorder;
  std::mutex m_mutex;
  std::vector<ktn::process::Launch> m_launches;
  std::vector<std::wstring> m_trace;
  std::vector<CString> m_questions;
};

TEST_F(AutoUpdateTest, ANewerVersionIsFetchedCheckedAndRunOnYes) {
  std::string bytes = ServeInstaller();
  std::string md5 = CMD5(bytes.data(), bytes.size()).ToString();
  // Upper-cased so the test shows VerifyInstaller compares the MD5 without regard to case.
  for (char& c : md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));  // any letter case
  Describe(md5);
  // First start: downloaded, verified, asked and answered No, so nothing is launched but the file
  // stays.
  Check(IDNO);
  ASSERT_EQ(m_questions.size(), 1u);
  EXPECT_EQ(m_questions[0], CString(kQuestion));
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(nettest::ReadAll(Installer()), bytes);
  EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 1);

  // The next start offers the same file again without fetching it.
  Check(IDYES);
  // The second start finds the file with a matching MD5, makes no new request, and on Yes launches
  // it by its full path with no verb or arguments.
  EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 1);
  ASSERT_EQ(m_launches.size(), 1u);
  EXPECT_EQ(m_launches[0].verb, L"");
  EXPECT_EQ(m_launches[0].program, CodePage::FromUtf8(Installer().string()));
  EXPECT_TRUE(m_launches[0].arguments.empty());
  EXPECT_TRUE(Traced(L"自动更新版本的线程已退出"));
}

TEST_F(AutoUpdateTest, NothingIsFetchedOrRunWithoutANewerTrustedMatchingInstaller) {
  std::string bytes = ServeInstaller();
  std::string md5 = CMD5(bytes.data(), bytes.size()).ToString();
  // The same web service, reached through an address form the trust check does not accept.
  std::string foreign = "http://2130706433:" + std::to_string(m_web->Port()) + "/update/UpdateInfo.xml";
  struct Case {
    const char* what;
    std::string md5, version, name, descriptionUrl;
    int fetched;
    const wchar_t* trace;
  };
  // fetched counts installer requests: only the wrong MD5 is downloaded and then fails the final
  // verification, the other cases stop before any download.
  const Case cases[] = {
      {"the same version", md5, "2.1.0", "Kestran Benchset 2.2", "", 0, nullptr},
      {"a wrong MD5", std::string(32, '0'), "2.2.0", "Kestran Benchset 2.2", "", 1, L"verify failed"},
      // Loopback written as one number is not on the list of trusted hosts.
      {"plain HTTP from an untrusted host", md5, "2.2.0", "Kestran Benchset 2.2", foreign, 0, L"不是安全地址"},
      {"a name with a folder", md5, "2.2.0", "../../Kestran", "", 0, L"不能作为文件名"},
      {"a name with a backslash", md5, "2.2.0", "..\\\\evil", "", 0, L"不能作为文件名"},
      {"a version with a folder", md5, "2.2.0/../../x", "Kestran", "", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's installer so no case finds a cached file.
    fs::remove_all(fs::path(install) / "Temp");
    Describe(c.md5, c.version, c.name, c.descriptionUrl);
    // The web service counts across cases, so each case checks the difference.
    int before = m_web->CountRequests("/update/setup.exe");
    Check(IDYES);
    EXPECT_EQ(m_web->CountRequests("/update/setup.exe") - before, c.fetched);
    // Questions and launches accumulate across cases, so empty means no case ever asked or
    // launched.
    EXPECT_TRUE(m_questions.empty());
    EXPECT_TRUE(m_launches.empty());
    if (c.trace) EXPECT_TRUE(Traced(c.trace));
    // Nothing was written outside the temporary folder.
    EXPECT_FALSE(fs::exists(fs::path(root) / "Kestran v2.2.0.exe"));
    EXPECT_FALSE(fs::exists(fs::path(install) / "Kestran v2.2.0.exe"));
  }
}

TEST_F(AutoUpdateTest, AStopDuringTheDownloadEndsTheThreadBeforeTheEngine) {
  std::string bytes = ServeInstaller();
  Describe(CMD5(bytes.data(), bytes.size()).ToString());
  ktn::Fault stall;
  // Stalls the installer's response so the download stays unfinished.
  ktn::Fault::Parse("stall:50000", stall);
  m_web->SetFault("/update/setup.exe", stall);
  // Looks at the download seldom: the stop must not wait for the next look.
  CAutoUpdateThread::SetPollIntervalForTest(60000);
  CAutoUpdateThread* thread = CAutoUpdateThread::Start();
  ASSERT_NE(thread, nullptr);
  // Wait until the download is under way.
  std::string taskFile = Installer().string() + ".td";
  auto start = std::chrono::steady_clock::now();
  // Polls up to 20 s for the first installer request.
  while (m_web->CountRequests("/update/setup.exe") == 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(m_web->CountRequests("/update/setup.exe"), 1);
  // Gives the download time to get under way before the stop.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto stopAt = std::chrono::steady_clock::now();
  CAutoUpdateThread::StopAndJoin(thread);
  // Well under the 60 s poll interval, because Download's wait on m_hStop returns as soon as the
  // event is set.
  EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(5));
  EXPECT_TRUE(m_questions.empty());
  // The installer itself never appears, since the download did not finish.
  EXPECT_FALSE(fs::exists(Installer()));
  // What came so far stays for the next start to continue from.
  EXPECT_TRUE(fs::exists(taskFile));
  // Lets the stalled response end so the web service can stop in TearDown.
  m_web->ReleaseStalls();
}

}  // namespace
