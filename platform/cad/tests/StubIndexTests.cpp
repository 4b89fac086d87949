// The flat table of numbers by slot address: what it answers matches a plain hash map through
// long runs of additions and removals, with keys that crowd into the same slots.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "../src/database/CadStubIndex.h"

namespace {

struct Workload {
  const char* name;
  size_t keys;      // how many distinct addresses the run draws from
  size_t stride;    // bytes between them (a power of two crowds them into few slots)
  int eraseShare;   // in a hundred steps, how many remove
  size_t reserved;  // room asked for first
};

}  // namespace

TEST(StubIndex, AnswersAsAPlainMapThroughAdditionsAndRemovals) {
  const Workload runs[] = {
      {"a few slots, often removed", 40, 48, 45, 0}, {"many slots, seldom removed", 20000, 48, 10, 0},
      {"addresses 4 KB apart", 3000, 4096, 30, 0},   {"addresses 1 MB apart", 500, 1 << 20, 40, 0},
      {"room asked for first", 5000, 64, 20, 6000},
  };
  for (const Workload& r : runs) {
    SCOPED_TRACE(r.name);
    std::mt19937 random(7);
    CadStubIndex index;
    index.reserve(r.reserved);
    std::unordered_map<const void*, std::uint32_t> plain;
    auto keyOf = [&](size_t i) { return reinterpret_cast<const void*>(0x100000 + i * r.stride); };
    for (int step = 0; step < 60000; ++step) {
      const void* key = keyOf(random() % r.keys);
      const std::uint32_t value = random() % 1000;
      if ((int)(random() % 100) < r.eraseShare) {
        ASSERT_EQ(index.erase(key), plain.erase(key) == 1) << step;
      } else {
        auto [kept, added] = index.insert(key, value);
        auto [it, plainAdded] = plain.emplace(key, value);
        ASSERT_EQ(added, plainAdded) << step;
        ASSERT_EQ(kept, it->second) << step;
      }
      ASSERT_EQ(index.size(), plain.size());
    }
    for (size_t i = 0; i < r.keys; ++i) {
      auto it = plain.find(keyOf(i));
      EXPECT_EQ(index.find(keyOf(i)), it == plain.end() ? CadStubIndex::npos : it->second) << i;
    }
    // Cleared (its room kept or let go), it starts again empty.
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    for (size_t i = 0; i < r.keys; ++i) ASSERT_FALSE(index.contains(keyOf(i))) << i;
    for (size_t i = 0; i < r.keys; i += 2) index.insert(keyOf(i), (std::uint32_t)i);
    for (size_t i = 0; i < r.keys; ++i)
      EXPECT_EQ(index.find(keyOf(i)), i % 2 ? CadStubIndex::npos : (std::uint32_t)i) << i;
  }
}

TEST(StubIndex, ANullAddressIsNeverKept) {
  CadStubIndex index;
  EXPECT_FALSE(index.insert(nullptr, 1).second);
  EXPECT_EQ(index.find(nullptr), CadStubIndex::npos);
  EXPECT_FALSE(index.erase(nullptr));
  EXPECT_EQ(index.size(), 0u);
}
