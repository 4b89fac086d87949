/*
 * Tests the Win32-style thread, event, critical-section, mutex, file-mapping and handle calls from
 * the win headers on a POSIX system, using gtest. The thread tests share a Gate with a worker: the
 * worker blocks on the Gate's event, so the test can check the thread while it is still running,
 * and then lets it finish. The named-object tests need a second process. InChild runs this same
 * binary again, with a filter that selects only the disabled child test. That test reads
 * KTN_TEST_SCENARIO and runs RunScenario. NamedObjectTest points KTN_OBJECTS_DIR at a per-process
 * directory before each test, and the child inherits that setting.
 */
#include <win/Process.h>
#include <win/HandleApi.h>
#include <win/Thread.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Owned by the test, which closes go. WaitThenCount waits on go and then increments counter once,
// so counter shows how many workers ran past the gate.
struct Gate {
  HANDLE go;
  LONG counter = 0;
};

// Returns 7 so the tests can tell this function's own return value, read through
// GetExitCodeThread, from STILL_ACTIVE.
DWORD WINAPI WaitThenCount(LPVOID p) {
  auto* gate = static_cast<Gate*>(p);
  WaitForSingleObject(gate->go, INFINITE);
  InterlockedIncrement(&gate->counter);
  return 7;
}

TEST(ThreadTest, ThreadRunsAndItsHandleSignalsAtTheEnd) {
  // A manual-reset event that starts unsignaled. It keeps the worker blocked until SetEvent below,
  // so the STILL_ACTIVE and zero-wait WAIT_TIMEOUT checks see a live thread.
  Gate gate{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, WaitThenCount, &gate, 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(t, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // Refused: a thread is stopped by a signal it watches.
  EXPECT_FALSE(TerminateThread(t, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  SetEvent(gate.go);
  // The wait ends only after the worker has returned. Exit code 7 and counter 1 show that it ran
  // WaitThenCount exactly once.
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(gate.counter, 1);
  EXPECT_TRUE(CloseHandle(t));
  // The handle was freed by the close above, so a second close and a wait on it must both fail.
  EXPECT_FALSE(CloseHandle(t));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_FAILED);
  CloseHandle(gate.go);
}

// A duplicated thread handle outlives the closing of the original and still
// signals at the end; handles of other processes are refused.
TEST(ThreadTest, ADuplicatedHandleWaitsAfterTheOriginalIsClosed) {
  Gate gate{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE thread = CreateThread(nullptr, 0, WaitThenCount, &gate, 0, nullptr);
  HANDLE copy = nullptr;
  // DUPLICATE_CLOSE_SOURCE closes thread as part of the duplication, so the later
  // CloseHandle(thread) is expected to fail. The thread object must stay reachable through copy
  // alone.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  EXPECT_NE(copy, thread);
  EXPECT_FALSE(CloseHandle(thread)) << "closed by DUPLICATE_CLOSE_SOURCE";
  EXPECT_EQ(WaitForSingleObject(copy, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(copy, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  HANDLE other = nullptr;
  // A target process handle other than GetCurrentProcess() is expected to be refused.
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), copy, reinterpret_cast<HANDLE>(0x40), &other, 0, FALSE, 0));
  // thread was already closed by the duplication, so it is rejected with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &other, 0, FALSE, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(copy);
  CloseHandle(gate.go);
}

TEST(ThreadTest, SuspendedThreadStartsAtResume) {
  // CREATE_SUSPENDED keeps the thread from running, so the 20 ms wait times out. ResumeThread
  // returns the previous suspend count, 1, and the thread then returns 5.
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(
      nullptr, 0, [](void* p) -> unsigned { return 5; }, nullptr, CREATE_SUSPENDED, nullptr));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 5u);
  CloseHandle(t);
}

TEST(ThreadTest, EventsAutoAndManualReset) {
  // Both events start signaled. A zero wait consumes the auto-reset one but leaves the manual one
  // set.
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // consumed
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // stays
  HANDLE both[2] = {autoEvent, manual};
  // Wait-any reports the lowest signaled index. autoEvent was consumed above, so the result is
  // index 1 (manual), and wait-all times out.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(autoEvent);
  // With both events set, wait-all succeeds and consumes autoEvent. After manual is reset, neither
  // event is set and wait-any times out.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ResetEvent(manual);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // A name in use gives the same event and says so.
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, L"ktn-test-event");
  // ERROR_SUCCESS shows the name was new. The second create returns the same object, so setting it
  // through a is seen through b.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE b = CreateEventW(nullptr, TRUE, FALSE, L"ktn-test-event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  for (HANDLE h : {autoEvent, manual, a, b}) CloseHandle(h);
}

// A wait on several handles takes processes (objects of the handle table that
// are not threads, events or mutexes) along with our own.
TEST(ThreadTest, WaitOnAProcessAndAnEvent) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Starts a shell that exits with status 3. The event is never set, so the wait-any can end only
  // through the process, at index 1.
  HANDLE process = ktn::process::Start({L"", L"/bin/sh", {L"-c", L"exit 3"}, L""});
  ASSERT_NE(process, nullptr);
  HANDLE both[2] = {never, process};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(process);
  CloseHandle(never);
}

TEST(ThreadTest, CriticalSectionsExcludeAndNest) {
  // Four workers each add 20000 under cs, so any lost update leaves value below 80000. The read
  // into v and the write back are separate steps, so a failure of exclusion would show. Each
  // worker enters cs twice, so a lock that did not nest would deadlock.
  struct Shared {
    CCriticalSection cs;
    long value = 0;
  } shared;
  auto work = [](LPVOID p) -> DWORD {
    auto* s = static_cast<Shared*>(p);
    for (int i = 0; i < 20000; ++i) {
      CSingleLock outer(&s->cs, TRUE);
      CSingleLock inner(&s->cs, TRUE);  // the owner enters again
      long v = s->value;
      s->value = v + 1;
    }
    return 0;
  };
  HANDLE threads[4];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, work, &shared, 0, nullptr);
  // A wait-all with no time limit returns WAIT_OBJECT_0 only once all four workers have ended.
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(shared.value, 80000);
  for (HANDLE t : threads) CloseHandle(t);
}

// The scenarios a second process runs against the objects of the first; a fresh
// copy of this program (not a fork, which would share this process's tables).
int RunScenario(const std::string& name) {
  // Runs in the child while the parent owns the mutex. Create must return the existing object with
  // ERROR_ALREADY_EXISTS without granting ownership, so a zero wait times out. Codes 1 to 3 tell
  // which check failed; 99 means an unknown name.
  if (name == "mutex-held") {
    HANDLE other = CreateMutexW(nullptr, TRUE, L"Local\\ktn-单实例");
    if (!other || GetLastError() != ERROR_ALREADY_EXISTS) return 1;
    if (WaitForSingleObject(other, 0) != WAIT_TIMEOUT) return 2;
    return 0;
  }
  // Runs after the parent released the mutex. The child must be able to open it, acquire it with
  // no time limit and release it.
  if (name == "mutex-free") {
    HANDLE other = OpenMutexW(0, FALSE, L"Local\\ktn-单实例");
    if (!other) return 1;
    if (WaitForSingleObject(other, INFINITE) != WAIT_OBJECT_0) return 2;
    return ReleaseMutex(other) ? 0 : 3;
  }
  if (name == "mapping") {
    // The parent created this 4-byte mapping and wrote a value into it. The child's create must
    // report that the mapping exists, and a read-only view must show the parent's value.
    HANDLE again = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, L"ktn-mainwnd");
    if (GetLastError() != ERROR_ALREADY_EXISTS) return 1;
    HANDLE ro = OpenFileMappingW(FILE_MAP_READ, FALSE, L"ktn-mainwnd");
    auto* v = static_cast<const uint32_t*>(MapViewOfFile(ro, FILE_MAP_READ, 0, 0, 4));
    if (!v || *v != 0x12345678) return 2;
    UnmapViewOfFile(v);
    CloseHandle(ro);
    CloseHandle(again);
    return 0;
  }
  return 99;
}

// The DISABLED_ prefix keeps this test out of normal runs. Only InChild's command line, with
// --gtest_also_run_disabled_tests and this filter, runs it.
TEST(NamedObjectChild, DISABLED_Scenario) {
  const char* name = std::getenv("KTN_TEST_SCENARIO");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(RunScenario(name), 0) << name;
}

class NamedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keyed by pid so that separate test processes get separate directories. The variable is set
    // before any object is made, and std::system passes it on to the child.
    m_dir = std::filesystem::temp_directory_path() / ("ktn-obj-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    ::setenv("KTN_OBJECTS_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KTN_OBJECTS_DIR");
    std::filesystem::remove_all(m_dir);
  }
  // Runs a scenario in a second process; 0 when it passed.
  static int InChild(const char* scenario) {
    ::setenv("KTN_TEST_SCENARIO", scenario, 1);
    // /proc/self/exe names this binary. The child's output is discarded. The result is the child
    // gtest's exit status, non-zero when the scenario's EXPECT fails, and 99 when the child did
    // not exit normally.
    std::string cmd = std::filesystem::read_symlink("/proc/self/exe").string() +
                      " --gtest_also_run_disabled_tests --gtest_filter=NamedObjectChild.DISABLED_Scenario"
                      " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ::unsetenv("KTN_TEST_SCENARIO");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }
  std::filesystem::path m_dir;
};

// The desktop client's single-instance protocol: the first process owns the
// mutex; a second one sees it exists and cannot own it until it is released.
TEST_F(NamedObjectTest, NamedMutexAcrossProcesses) {
  // The parent takes ownership at creation. After one release the ownership is gone, so a second
  // release fails with ERROR_NOT_OWNER, and only then can the child acquire the mutex.
  HANDLE mine = CreateMutexW(nullptr, TRUE, L"Local\\ktn-单实例");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(InChild("mutex-held"), 0);
  EXPECT_TRUE(ReleaseMutex(mine));
  EXPECT_FALSE(ReleaseMutex(mine));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_EQ(InChild("mutex-free"), 0);
  CloseHandle(mine);
  // Once every handle is closed the name is gone.
  EXPECT_EQ(OpenMutexW(0, FALSE, L"Local\\ktn-单实例"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(NamedObjectTest, NamedMappingSharesFourBytes) {
  // INVALID_HANDLE_VALUE backs the mapping with no file. A new mapping reads 0, and the value is
  // written before the child starts so the child can check it.
  HANDLE map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, L"ktn-mainwnd");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* view = static_cast<uint32_t*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 4));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(*view, 0u);
  *view = 0x12345678;
  EXPECT_EQ(InChild("mapping"), 0);
  UnmapViewOfFile(view);
  CloseHandle(map);
  // With the view unmapped and the only handle here closed, opening by name is expected to fail.
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, L"ktn-mainwnd"), nullptr);
  // A new mapping of the same name starts zeroed.
  map = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, L"ktn-mainwnd");
  view = static_cast<uint32_t*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 4));
  EXPECT_EQ(*view, 0u);
  UnmapViewOfFile(view);
  CloseHandle(map);
}

}  // namespace
