/*
 * Checks CSingleton's lazy instance: GetSingletonPtr and GetSingleton return one object, Release
 * deletes it so the next call constructs a new one, racing first calls construct it once, and a
 * throwing constructor leaves no instance. The last test loads two shared modules that each return
 * the instance they see, and requires those to match the program's own instance. Every test
 * releases what it made, so the next test starts with no instance.
 */
#include "Singleton.h"

#include "InternetStateQuery.h"
#include "SharedProbe.h"
#include "TestPaths.h"

#include <win/Module.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Bumped by Counted's constructor and destructor; each test resets both first, because all tests
// share one process.
std::atomic<int> g_made{0}, g_deleted{0};

class Counted : public CSingleton<Counted> {
 public:
  Counted() { ++g_made; }
  virtual ~Counted() { ++g_deleted; }
};

bool g_throw = false;
class Fragile : public CSingleton<Fragile> {
 public:
  Fragile() {
    if (g_throw) throw std::runtime_error("no");
  }
  virtual ~Fragile() = default;
  // Reads the stored pointer directly, so a test can see whether a failed construction left a
  // pointer behind.
  static Fragile* Peek() { return s_pSingleTon; }
};

TEST(SingletonTest, ReleaseDeletesOnceAndTheNextCallMakesAnew) {
  g_made = g_deleted = 0;
  Counted* first = CSingleton<Counted>::GetSingletonPtr();
  EXPECT_EQ(&CSingleton<Counted>::GetSingleton(), first);
  EXPECT_EQ(g_made, 1);
  first->Release();
  first->Release();  // the pointer is already null: nothing more is deleted
  EXPECT_EQ(g_deleted, 1);
  // After Release, the next call constructs a new instance, so g_made goes from 1 to 2.
  Counted* second = CSingleton<Counted>::GetSingletonPtr();
  EXPECT_EQ(g_made, 2);
  second->Release();
  EXPECT_EQ(g_deleted, 2);
}

TEST(SingletonTest, ThreadsRacingToTheFirstCallShareOneInstance) {
  g_made = g_deleted = 0;
  std::vector<std::thread> threads;
  std::vector<Counted*> seen(8, nullptr);
  std::atomic<bool> go{false};
  for (int i = 0; i < 8; ++i) {
    // Every thread spins until go is set, so all eight reach the first GetSingletonPtr call at
    // about the same moment.
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = CSingleton<Counted>::GetSingletonPtr();
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_made, 1);
  for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
  // One Release is enough because all eight pointers are the same object.
  seen[0]->Release();
}

TEST(SingletonTest, ThrowingConstructorLeavesNoInstance) {
  g_throw = true;
  EXPECT_THROW(CSingleton<Fragile>::GetSingletonPtr(), std::runtime_error);
  // The constructor threw, so no pointer may remain stored and the next call must try again.
  EXPECT_EQ(Fragile::Peek(), nullptr);
  // Cleared again so the next construction succeeds.
  g_throw = false;
  Fragile* made = CSingleton<Fragile>::GetSingletonPtr();
  EXPECT_NE(made, nullptr);
  made->Release();
}

// Two modules, each linked with the library of a singleton class and loaded on
// its own, ask for the instance: they get the one the program has, made once.
TEST(SingletonTest, ModulesOfOneProcessShareTheInstanceOfTheExportingLibrary) {
  // Each exported function returns, as void*, the address of the instance the module sees.
  typedef void* (*InstanceFn)();
  struct Module {
    HMODULE handle;
    InstanceFn probe, state;
  } modules[2];
  const wchar_t* names[2] = {L"/bin/libSingletonUserA.so", L"/bin/libSingletonUserB.so"};
  for (int i = 0; i < 2; ++i) {
    modules[i].handle = LoadLibraryW(CString(KTN_BINARY_DIR) + names[i]);
    ASSERT_NE(modules[i].handle, nullptr) << names[i];
    modules[i].probe = reinterpret_cast<InstanceFn>(GetProcAddress(modules[i].handle, "SharedProbeInstance"));
    modules[i].state = reinterpret_cast<InstanceFn>(GetProcAddress(modules[i].handle, "InternetStateInstance"));
    ASSERT_TRUE(modules[i].probe && modules[i].state) << names[i];
  }

  // Read before either module asks, so the check below requires exactly one construction across
  // both modules and the program.
  int madeBefore = CSharedProbe::MadeCount();
  void* fromA = modules[0].probe();
  void* fromB = modules[1].probe();
  EXPECT_EQ(fromA, fromB);
  // Matching the program's own pointer shows that neither module made a private copy.
  EXPECT_EQ(fromA, CSingleton<CSharedProbe>::GetSingletonPtr());
  EXPECT_EQ(CSharedProbe::MadeCount(), madeBefore + 1);

  void* stateA = modules[0].state();
  EXPECT_EQ(stateA, modules[1].state());
  EXPECT_EQ(stateA, &CSingleton<CInternetStateQuery>::GetSingleton());

  // Both instances are released before the modules are unloaded.
  CSingleton<CSharedProbe>::GetSingleton().Release();
  CSingleton<CInternetStateQuery>::GetSingleton().Release();
  for (Module& m : modules) FreeLibrary(m.handle);
}

}  // namespace
