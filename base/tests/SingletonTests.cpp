#include "Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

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
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = CSingleton<Counted>::GetSingletonPtr();
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_made, 1);
  for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
  seen[0]->Release();
}

TEST(SingletonTest, ThrowingConstructorLeavesNoInstance) {
  g_throw = true;
  EXPECT_THROW(CSingleton<Fragile>::GetSingletonPtr(), std::runtime_error);
  EXPECT_EQ(Fragile::Peek(), nullptr);
  g_throw = false;
  Fragile* made = CSingleton<Fragile>::GetSingletonPtr();
  EXPECT_NE(made, nullptr);
  made->Release();
}

}  // namespace
