/*
 * Checks the single-instance guard. The first copy to Acquire the per-name lock in a private
 * folder becomes First; later copies see Running and pass one-line requests to it over a Unix
 * socket that Serve opens. Each test works in a fresh folder under a mkdtemp root, so lock and
 * socket files from one test do not reach another. The order the tests rely on is Acquire and then
 * Serve on the first copy, with Forward on the others. A Forward made before Serve succeeds only
 * if the server appears within the Forward's timeout.
 */
#include <win/SingleInstance.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ktn::SingleInstance;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's and creates the root; the run folder itself is left for Acquire to
    // create.
    char pattern[] = "/tmp/ktn-si-XXXXXX";
    m_root = ::mkdtemp(pattern);
    m_folder = m_root + "/run";
  }
  // Gives the folder owner rights again before remove_all, whatever mode a test left on it.
  void TearDown() override {
    ::chmod(m_folder.c_str(), 0700);
    std::filesystem::remove_all(m_root);
  }
  std::string m_root;
  std::string m_folder;
};

// Uses the monotonic clock, so changes to the wall clock cannot skew the timeout checks.
long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(SingleInstanceTest, TheSecondCopyHandsItsRequestToTheFirst) {
  SingleInstance first(L"deskhub", m_folder);
  std::wstring error;
  ASSERT_EQ(first.Acquire(error), SingleInstance::Status::First) << error.size();
  struct stat st{};
  ASSERT_EQ(::stat(m_folder.c_str(), &st), 0);
  // The folder Acquire creates is owner-only (0700), and the socket checked below is 0600.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::mutex m;
  std::vector<std::string> heard;
  ASSERT_TRUE(first.Serve([&](const std::string& r) {
    std::lock_guard g(m);
    heard.push_back(r);
  }));
  ASSERT_EQ(::stat(first.SocketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  SingleInstance second(L"deskhub", m_folder);
  EXPECT_EQ(second.Acquire(error), SingleInstance::Status::Running);
  EXPECT_FALSE(second.IsFirst());
  EXPECT_FALSE(second.Serve(nullptr));
  EXPECT_TRUE(second.Forward("show", 2000, error));
  // Non-ASCII text and spaces pass through unchanged, as the heard list shows.
  EXPECT_TRUE(second.Forward("open 页面 with blanks", 2000, error));
  // More than a line is refused before anything is sent.
  EXPECT_FALSE(second.Forward("show\nexit", 2000, error));
  // A request one byte over kMaxRequestBytes is refused as well.
  EXPECT_FALSE(second.Forward(std::string(SingleInstance::kMaxRequestBytes + 1, 'x'), 2000, error));
  // The Serve callback writes heard under m, so it is read under the same mutex.
  std::lock_guard g(m);
  EXPECT_EQ(heard, (std::vector<std::string>{"show", "open 页面 with blanks"}));
}

TEST_F(SingleInstanceTest, ASecondCopyWaitsOnlyAsLongAsItIsAllowed) {
  SingleInstance first(L"deskhub", m_folder);
  std::wstring error;
  ASSERT_EQ(first.Acquire(error), SingleInstance::Status::First);
  // Still starting: holds the lock but does not answer yet.
  SingleInstance second(L"deskhub", m_folder);
  ASSERT_EQ(second.Acquire(error), SingleInstance::Status::Running);
  auto start = std::chrono::steady_clock::now();
  // With the lock held but nothing served, Forward gives up after its 300 ms and fills error; the
  // 1500 ms bound leaves room for scheduling delays.
  EXPECT_FALSE(second.Forward("show", 300, error));
  EXPECT_FALSE(error.empty());
  EXPECT_LT(MillisecondsSince(start), 1500);

  // A first copy that answers late is still reached within the time given.
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.Serve([](const std::string&) {});
  });
  EXPECT_TRUE(second.Forward("show", 5000, error));
  late.join();
}

TEST_F(SingleInstanceTest, AFirstCopyThatWasKilledBlocksNothing) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child acquires and serves, reports success over the pipe, and then sleeps until killed, so
  // it holds the lock while the parent checks.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance first(L"deskhub", m_folder);
    std::wstring error;
    bool ok = first.Acquire(error) == SingleInstance::Status::First && first.Serve([](const std::string&) {});
    char c = ok ? 1 : 0;
    (void)!::write(ready[1], &c, 1);
    for (;;) ::pause();
  }
  char c = 0;
  // Blocks until the child has served, so next is sure to see a running first copy.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  SingleInstance next(L"deskhub", m_folder);
  std::wstring error;
  EXPECT_EQ(next.Acquire(error), SingleInstance::Status::Running);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  // The lock went with the process; its socket file is left behind.
  EXPECT_TRUE(std::filesystem::exists(next.SocketPath()));
  SingleInstance other(L"deskhub", m_folder);
  EXPECT_FALSE(other.Forward("show", 200, error));  // nobody answers on the stale socket
  // With the holder gone, the same object that saw Running now gets First, and its Serve answers
  // on the socket path the dead copy left behind.
  ASSERT_EQ(next.Acquire(error), SingleInstance::Status::First);
  EXPECT_TRUE(next.Serve([](const std::string&) {}));
  EXPECT_TRUE(other.Forward("show", 2000, error));
}

// A folder that is open to others, a symlink or a plain file makes Acquire report Unsafe, and
// Forward fails too.
TEST_F(SingleInstanceTest, AFolderOthersCanEnterIsRefused) {
  struct Case {
    const char* what;
    void (*prepare)(const std::string& root, const std::string& folder);
  };
  const Case cases[] = {
      {"open to the group and others", [](const std::string&, const std::string& f) {
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0777);
       }},
      {"a link to another folder", [](const std::string& root, const std::string& f) {
         ::mkdir((root + "/elsewhere").c_str(), 0700);
         (void)!::symlink((root + "/elsewhere").c_str(), f.c_str());
       }},
      {"a file instead of a folder", [](const std::string&, const std::string& f) {
         FILE* file = std::fopen(f.c_str(), "w");
         if (file) std::fclose(file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no folder at all, as its prepare function expects.
    std::filesystem::remove_all(m_folder);
    c.prepare(m_root, m_folder);
    SingleInstance instance(L"deskhub", m_folder);
    std::wstring error;
    EXPECT_EQ(instance.Acquire(error), SingleInstance::Status::Unsafe);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(instance.Forward("show", 100, error));
    ::chmod(m_folder.c_str(), 0700);
  }
}

TEST_F(SingleInstanceTest, ALockFileThatIsALinkIsRefused) {
  ASSERT_EQ(::mkdir(m_folder.c_str(), 0700), 0);
  std::string target = m_root + "/planted";
  // The lock file is a symlink: Acquire refuses it, and the link's target is never created.
  ASSERT_EQ(::symlink(target.c_str(), (m_folder + "/deskhub.lock").c_str()), 0);
  SingleInstance instance(L"deskhub", m_folder);
  std::wstring error;
  EXPECT_EQ(instance.Acquire(error), SingleInstance::Status::Unsafe);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(SingleInstanceTest, ASilentCallerDoesNotStopTheOthers) {
  SingleInstance first(L"deskhub", m_folder);
  std::wstring error;
  ASSERT_EQ(first.Acquire(error), SingleInstance::Status::First);
  ASSERT_TRUE(first.Serve([](const std::string&) {}));
  // This client connects and sends nothing. The second Forward still succeeds within its time, so
  // one idle connection does not hold up the server.
  int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = first.SocketPath();
  // The path is copied without its NUL; the zeroed sockaddr_un supplies the terminator.
  std::copy(path.begin(), path.end(), addr.sun_path);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  SingleInstance second(L"deskhub", m_folder);
  EXPECT_TRUE(second.Forward("show", 5000, error));
  ::close(silent);
  // Stopping joins the service and takes the socket away; the lock stays.
  first.StopServing();
  EXPECT_FALSE(std::filesystem::exists(path));
  // Running after StopServing shows that first still holds the lock.
  EXPECT_EQ(second.Acquire(error), SingleInstance::Status::Running);
}

}  // namespace
