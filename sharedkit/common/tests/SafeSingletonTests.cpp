#include "SafeSingleton.h"
#include "TestPaths.h"

#include <win/Module.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_made{0};

class Counted : public CSafeSingleton<Counted> {
 public:
  Counted() {
    ++g_made;
    // Widen the window in which racing threads could make a second one.
    std::this_thread::yield();
  }
  virtual ~Counted() = default;
};

bool g_throw = false;
class Fragile : public CSafeSingleton<Fragile> {
 public:
  Fragile() {
    if (g_throw) throw std::runtime_error("no");
  }
  virtual ~Fragile() = default;
};

TEST(SafeSingletonTest, ThreadsRacingToTheFirstCallShareOneInstance) {
  std::vector<std::thread> threads;
  std::vector<Counted*> seen(8, nullptr);
  std::atomic<bool> go{false};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = CSafeSingleton<Counted>::GetSingletonPtr();
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_made, 1);
  for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(&Counted::GetSingleton(), seen[0]);
}

TEST(SafeSingletonTest, AThrowingConstructorLeavesTheLockFreeAndNoInstance) {
  g_throw = true;
  EXPECT_THROW(CSafeSingleton<Fragile>::GetSingletonPtr(), std::runtime_error);
  g_throw = false;
  // Another thread can still take the lock and make the instance.
  Fragile* made = nullptr;
  std::thread([&] { made = CSafeSingleton<Fragile>::GetSingletonPtr(); }).join();
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(made, CSafeSingleton<Fragile>::GetSingletonPtr());
}

// Two modules, each linked with the library of a safe singleton class and
// loaded on its own, ask for the instance: they get one instance, made once,
// and it is deleted when the library goes with the last module that uses it.
TEST(SafeSingletonTest, ModulesOfOneProcessShareOneInstanceDeletedWithTheLibrary) {
  typedef void* (*InstanceFn)();
  typedef int (*CountFn)();
  typedef void (*WatchFn)(int*);
  HMODULE modules[2];
  InstanceFn instance[2];
  const wchar_t* names[2] = {L"/bin/libSafeSingletonUserA.so", L"/bin/libSafeSingletonUserB.so"};
  for (int i = 0; i < 2; ++i) {
    modules[i] = LoadLibraryW(CString(KTN_BINARY_DIR) + names[i]);
    ASSERT_NE(modules[i], nullptr) << names[i];
    instance[i] = reinterpret_cast<InstanceFn>(GetProcAddress(modules[i], "SafeProbeInstance"));
    ASSERT_NE(instance[i], nullptr);
  }
  auto made = reinterpret_cast<CountFn>(GetProcAddress(modules[0], "SafeProbeMadeCount"));
  auto watch = reinterpret_cast<WatchFn>(GetProcAddress(modules[1], "SafeProbeWatchDeletes"));
  ASSERT_TRUE(made && watch);

  EXPECT_EQ(made(), 0);
  void* fromA = instance[0]();
  void* fromB = instance[1]();
  EXPECT_NE(fromA, nullptr);
  EXPECT_EQ(fromA, fromB);
  EXPECT_EQ(made(), 1);

  int deleted = 0;
  watch(&deleted);
  FreeLibrary(modules[0]);
  EXPECT_EQ(deleted, 0);  // the other module still holds the library
  FreeLibrary(modules[1]);
  EXPECT_EQ(deleted, 1);
}

}  // namespace
