// The real program, twice at a time: the second start asks the first to show
// itself and ends; a first client that was killed blocks no later start.
#include "ClientInstall.h"

#include "app/SingleInstance.h"

#include <win/Trace.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// posix_spawn passes environ to each child, so every start sees the KTN_RUNTIME_DIR and
// KTN_REGISTRY_DIR set by the fixtures and no DISPLAY.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class ClientProcessTest : public ClientInstall {
 protected:
  // The runtime folder is set only after ClientInstall::SetUp has filled runDir, and the trace
  // listener opens before any start so no trace line from a client is missed.
  void SetUp() override {
    ClientInstall::SetUp();
    ::setenv("KTN_RUNTIME_DIR", runDir.c_str(), 1);
    ::unsetenv("DISPLAY");
    m_viewer = ktn::trace::Listen();
  }
  void TearDown() override {
    // Every child still in m_running is killed and reaped, so a failing test leaves no client
    // holding the lock or the socket for the next test.
    for (pid_t pid : m_running) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (m_viewer >= 0) ktn::trace::StopListening(m_viewer);
    ::unsetenv("KTN_RUNTIME_DIR");
    ClientInstall::TearDown();
  }
  // Stdout goes to /dev/null; stderr of every start is appended to one file in root, which the
  // assertions print when a client does not answer. The pid is recorded so TearDown can kill it.
  pid_t Start() {
    std::string program = std::string(KTN_BINARY_DIR) + "/bin/deskhub";
    const char* argv[] = {program.c_str(), "--no-update", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (root + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    pid_t pid = 0;
    // The const_cast is needed because posix_spawn takes char* const argv[].
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0);
    m_running.push_back(pid);
    return pid;
  }
  // The exit code, or -1 when it still runs after the time.
  int WaitExit(pid_t pid, int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      int status = 0;
      // WNOHANG makes this a poll. A normal exit gives its status and a death by signal gives 128
      // plus the signal, so SIGKILL (9) gives 137. The reaped pid leaves m_running so TearDown
      // does not kill it again.
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        m_running.erase(std::remove(m_running.begin(), m_running.end(), pid), m_running.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // A client answers on the socket (asked by a stand-in of a later start).
  bool Answers(int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      // Each round uses a fresh probe. Any claim other than Forwarded means no client took the
      // message, and Release frees whatever the probe got so the real client can still take the
      // lock.
      CSingleInstance probe(runDir);
      CString error;
      CSingleInstance::Claim c = probe.ClaimOrForward("show", error, 500);
      if (c == CSingleInstance::Claim::Forwarded) return true;
      probe.Release();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool Traced(const std::wstring& part, int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    // Each poll waits at most 100 ms so the deadline is checked often. Lines that do not contain
    // part are read and dropped. Without a listener the answer is false at once.
    while (m_viewer >= 0 && Clock::now() < end) {
      pollfd p{m_viewer, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      DWORD tag = 0;
      std::string payload;
      if (ktn::trace::Receive(m_viewer, tag, payload) &&
          CodePage::FromAnsi(payload).find(part) != std::wstring::npos)
        return true;
    }
    return false;
  }

  int m_viewer = -1;
  std::vector<pid_t> m_running;
};

TEST_F(ClientProcessTest, TheSecondStartShowsTheFirstAndEnds) {
  pid_t first = Start();
  ASSERT_TRUE(Answers(30)) << Read(root + "/stderr.txt");
  // The probe in Answers already sent "show", so the first client has traced this line once before
  // the second start.
  ASSERT_TRUE(Traced(L"另一个客户端请求显示主窗口", 10));
  pid_t second = Start();
  EXPECT_EQ(WaitExit(second, 15), 0);
  // The line must come again, this time asked for by the second start.
  EXPECT_TRUE(Traced(L"另一个客户端请求显示主窗口", 10));
  EXPECT_EQ(WaitExit(first, 0), -1);  // still runs
}

TEST_F(ClientProcessTest, AKilledFirstClientBlocksNoLaterStart) {
  pid_t first = Start();
  ASSERT_TRUE(Answers(30)) << Read(root + "/stderr.txt");
  ::kill(first, SIGKILL);
  EXPECT_EQ(WaitExit(first, 10), 128 + SIGKILL);
  // Its socket file is left; the next start takes the lock and answers.
  EXPECT_TRUE(std::filesystem::exists(runDir + "/deskhub.sock"));
  pid_t next = Start();
  EXPECT_TRUE(Answers(30)) << Read(root + "/stderr.txt");
  EXPECT_EQ(WaitExit(next, 0), -1);
}

}  // namespace
