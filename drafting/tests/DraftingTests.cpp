// The drafting application inside the host: its banner, and TestXL over the download engine
// against the local web service: progress to the end, Esc, the time limit, a cancelled prompt and
// a task the engine refuses; a server that gives no length.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <win/CodePage.h>

#include "CadHostFixture.h"
#include "CadHostRun.h"
#include "DownloadTest.h"
#include "MessageBoxExpectations.h"
#include "WebService.h"

namespace {
namespace fs = std::filesystem;

// Each test gets its own run folder. Its web subfolder is served by a local web service and holds
// a 300000-byte plan.bin. TearDown releases any stalled requests before stopping the service.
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
    // The answers are queued on the host's command line ahead of the prompts: a space or newline
    // ends each string, and an Esc cancels. Steps of 20 ms keep polling quick, and the limit
    // defaults to 60 seconds.
    CadCommandLine& line = CadHost::instance().commandLine();
    line.clearTranscript();
    line.queueScript(answers);
    CDownloadTest test;
    test.m_stepMilliseconds = 20;
    test.m_limitMilliseconds = limit;
    return test.Run();
  }
  // The target lies in a folder with a non-ASCII name, converted from UTF-8, so the engine gets
  // wide paths. Tests that download must create that folder first.
  std::wstring target() const { return CodePage::FromUtf8(scratch->dir() + "/下载/plan.bin"); }
  std::wstring out() const { return CadHost::instance().commandLine().transcript(); }
  std::unique_ptr<cadtest::CadHostRun> scratch;
  std::unique_ptr<ktn::WebService> web;
};

// A full run must print 100.00% at some step and leave all 300000 bytes on disk.
TEST_F(DraftingTest, TestXLDownloadsWithProgressToTheEnd) {
  fs::create_directories(scratch->dir() + "/下载");
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L" " + target() + L"\n"), CDownloadTest::Finished);
  EXPECT_TRUE(contains(out(), L"Begin download file.")) << CodePage::ToUtf8(out());
  EXPECT_TRUE(contains(out(), L"Download progress:100.00%")) << CodePage::ToUtf8(out());
  EXPECT_TRUE(contains(out(), L"Download successfully."));
  EXPECT_EQ(fs::file_size(scratch->dir() + "/下载/plan.bin"), 300000u);
}

// The stall fault keeps the task from finishing, so the queued Esc is what ends it. The second run
// finishes only once the stall is released, which shows that the engine was shut down and can
// start again.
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

// With a 200 ms limit the stalled download ends as TimedOut and never prints success.
TEST_F(DraftingTest, ADownloadThatNeverEndsStopsAtTheTimeLimit) {
  web->SetFault("/plan.bin", {ktn::Fault::StallAt, 1000, -1, ""});
  fs::create_directories(scratch->dir() + "/下载");
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L" " + target() + L"\n", 200), CDownloadTest::TimedOut);
  EXPECT_TRUE(contains(out(), L"下载超过")) << CodePage::ToUtf8(out());
  EXPECT_FALSE(contains(out(), L"Download successfully."));
}

// Esc at the first prompt, and then Esc at the second, each end as Cancelled before the engine
// starts.
TEST_F(DraftingTest, ACancelledPromptEndsWithoutAWord) {
  EXPECT_EQ(run(L"\x1b"), CDownloadTest::Cancelled);
  EXPECT_FALSE(contains(out(), L"Begin download file."));
  EXPECT_EQ(run(web->Url(L"/plan.bin") + L"\n\x1b"), CDownloadTest::Cancelled);
}

// The ftp address is refused when the task is created. The engine's own text must appear in
// exactly one message box, and polling must never begin.
TEST_F(DraftingTest, ATaskTheEngineRefusesIsShownInItsOwnWords) {
  ktntest::ScopedMessageBoxExpectation box(L"参数无效");
  EXPECT_EQ(run(L"ftp://127.0.0.1/plan.bin " + target() + L"\n"), CDownloadTest::TaskRefused);
  EXPECT_EQ(box.Count(), 1);
  EXPECT_FALSE(contains(out(), L"Begin download file."));
}

// A server on 127.0.0.1 that gives no length: the head, then the body in pieces with a pause
// after each (chunked, or ended by closing the connection), or a body that never ends.
class LengthlessServer {
 public:
  // Chunked ends with the zero-size chunk and Closing ends by closing the connection. Endless
  // sends the body, then holds the connection open until the server stops.
  enum Kind { Chunked, Closing, Endless };
  // Binding the loopback address to port 0 lets the system pick a free port, which getsockname
  // reads back for Url. The serving thread starts only after the port is known.
  LengthlessServer(Kind kind, std::string body) : m_kind(kind), m_body(std::move(body)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  // Setting m_stop first lets the poll wait, the piece loop and the Endless wait each end within
  // their 20, 60 or 10 ms sleep, so join returns.
  ~LengthlessServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
  }
  std::wstring Url() const { return L"http://127.0.0.1:" + std::to_wstring(m_port) + L"/plan.bin"; }

 private:
  void Send(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // Connections are served one after another. Each request is read once and not parsed, so any
  // path gets the same answer.
  void Serve() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) continue;
      char head[4096];
      (void)::recv(fd, head, sizeof head, 0);
      Send(fd, m_kind == Chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
      // The body goes out in 20000-byte pieces with 60 ms pauses, so 70000 bytes leave as 20000,
      // 20000, 20000 and 10000 over about 240 ms, and several 20 ms steps see the task unfinished.
      for (size_t at = 0; at < m_body.size() && !m_stop; at += 20000) {
        const std::string piece = m_body.substr(at, 20000);
        char size[16];
        // The chunk size is written in hex: 20000 gives 4e20 and 10000 gives 2710.
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        Send(fd, m_kind == Chunked ? size + piece + "\r\n" : piece);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
      }
      if (m_kind == Chunked) Send(fd, "0\r\n\r\n");
      while (m_kind == Endless && !m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::close(fd);
    }
  }
  Kind m_kind;
  std::string m_body;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// Without a length every step says the size is zero, never a percentage, until the task ends:
// a finished task then knows its size (the last step reports all of it); one that never ends
// stops at the time limit. The engine is shut down each time and starts again.
TEST_F(DraftingTest, ABodyWithoutALengthReportsSizeZeroAtEveryStepUntilItEnds) {
  const std::string body(70000, 'z');
  // Each case names the server kind, the expected result and the text of the final step. That
  // final text is found with rfind, so every step before it can be checked.
  struct Case {
    const char* what;
    LengthlessServer::Kind kind;
    CDownloadTest::Result result;
    const wchar_t* ending;  // what the last step prints
  } cases[] = {
      {"chunked", LengthlessServer::Chunked, CDownloadTest::Finished,
       L"\nDownload progress:100.00%\nDownload successfully."},
      {"ended by the close", LengthlessServer::Closing, CDownloadTest::Finished,
       L"\nDownload progress:100.00%\nDownload successfully."},
      {"never ending", LengthlessServer::Endless, CDownloadTest::TimedOut, L"\nFile size is zero.\n下载超过"},
  };
  fs::create_directories(scratch->dir() + "/下载");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(scratch->dir() + "/下载/plan.bin");
    {
      LengthlessServer server(c.kind, body);
      // The server lives only for this run. Leaving the block stops it and, for Endless, closes
      // the held connection.
      EXPECT_EQ(run(server.Url() + L" " + target() + L"\n", 800), c.result) << CodePage::ToUtf8(out());
    }
    const std::wstring text = out();
    // every step before the last: the size is zero
    const size_t begun = text.find(L"Begin download file."), last = text.rfind(c.ending);
    ASSERT_NE(begun, std::wstring::npos);
    ASSERT_NE(last, std::wstring::npos) << CodePage::ToUtf8(text);
    // Begin download file. is 20 characters long, so steps holds exactly what was printed between
    // it and the final step.
    std::wstring steps = text.substr(begun + 20, last - begun - 20);
    int zero = 0;
    // The zero-size line with its leading newline is 19 characters long. Stepping by 19 counts
    // lines without overlap, and steps.size() equal to zero times 19 shows nothing else was
    // printed.
    for (size_t at = 0; (at = steps.find(L"\nFile size is zero.", at)) != std::wstring::npos; at += 19) ++zero;
    // At least three zero-size steps are expected, since the roughly 240 ms the body takes
    // outlasts several 20 ms steps.
    EXPECT_GE(zero, 3) << CodePage::ToUtf8(text);
    EXPECT_EQ(steps.size(), zero * 19u) << "nothing but the size lines: " << CodePage::ToUtf8(steps);
    std::error_code ec;
    // The error_code form of file_size does not throw when the file is missing, which is what an
    // unfinished download must leave behind.
    const auto size = fs::file_size(scratch->dir() + "/下载/plan.bin", ec);
    if (c.result == CDownloadTest::Finished)
      EXPECT_EQ(size, body.size());
    else
      EXPECT_TRUE(ec) << "an unfinished download leaves no target file";
    // the engine was shut down: the next run starts it again
    EXPECT_EQ(run(web->Url(L"/plan.bin") + L" " + target() + L"\n"), CDownloadTest::Finished);
  }
}

// Loads two applications into one host and checks each banner command. After Sitework is unloaded,
// Drafting still answers, so removing one group leaves the other's commands in place.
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
