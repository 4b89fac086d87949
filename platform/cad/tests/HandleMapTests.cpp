/*
 * Tests CadHandleMap, which files AcDbStub slots by their handles. insert stores a pointer to a
 * stub under the stub's own handle, find returns that pointer or nullptr, and size counts distinct
 * handles. Part of the handle range is held "in order" up to inOrderEnd, and other handles are
 * held by hash; the tests check that lookups agree across both as the bound grows. Stubs live in a
 * std::deque owned by each test, so the filed pointers stay valid while thousands more are
 * appended.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

#include "cad/CadHandleMap.h"
#include "cad/AcDbStub.h"

namespace {
// Appends a stub with the given handle and returns its address; the map keeps only this pointer,
// and a deque's emplace_back never moves earlier elements.
AcDbStub* slot(std::deque<AcDbStub>& slots, uint64_t handle) {
  slots.emplace_back();
  slots.back().handle = AcDbHandle(handle);
  return &slots.back();
}
}  // namespace

TEST(HandleMap, FindsEverySlotThroughGrowthAndKnowsNoOthers) {
  // Handles one after another (as given out), far apart, and colliding in their low bits.
  struct Case {
    const char* what;
    uint64_t first, step;
  };
  // The third case steps by 2^32, so 7, 7+2^32, 7+2·2^32 and so on all share their low 32 bits.
  const Case cases[] = {{"consecutive", 1, 1}, {"sparse", 0x10000, 0x1F3}, {"low bits equal", 7, 1ull << 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::deque<AcDbStub> slots;
    CadHandleMap map;
    EXPECT_EQ(map.find(c.first), nullptr);
    const int n = 5000;
    for (int i = 0; i < n; ++i) map.insert(slot(slots, c.first + c.step * i));
    EXPECT_EQ(map.size(), (size_t)n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(map.find(c.first + c.step * i), &slots[i]) << i;
    // One step past the last handle filed is never present in any case.
    EXPECT_EQ(map.find(c.first + c.step * n), nullptr);
    // With step 1, first+3 is the fourth slot; in the other cases it falls between filed handles
    // (3 is smaller than both 0x1F3 and 2^32), so nothing is found.
    EXPECT_EQ(map.find(c.first + 3), c.step == 1 ? &slots[3] : nullptr);
  }
}

TEST(HandleMap, ASlotFiledAgainReplacesTheOneBeforeAndClearForgetsAll) {
  std::deque<AcDbStub> slots;
  CadHandleMap map;
  // Reserving first checks that a reserved map still replaces duplicates the same way.
  map.reserve(100);
  AcDbStub* a = slot(slots, 0x2A);
  // Same handle as a: filing b afterwards replaces a, and size stays at 1.
  AcDbStub* b = slot(slots, 0x2A);
  map.insert(a);
  map.insert(b);
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.find(0x2A), b);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.find(0x2A), nullptr);
  // After clear, a stub that was filed earlier can be filed again and is found.
  map.insert(a);
  EXPECT_EQ(map.find(0x2A), a);
}

TEST(HandleMap, HandlesHeldInOrderAndHashedAreFoundAlikeAsTheBoundGrows) {
  // Orders of filing that move handles from the hash to the places in order (far ahead first,
  // then those before), keep them apart (sparse beyond the bound), and file a handle again on
  // either side of the bound.
  struct Case {
    const char* what;
    std::vector<uint64_t> handles;  // filed in this order
    size_t reserve;
    uint64_t largest;
  };
  // 50000, 30000 and 5000 come before the run 1..5999, so 5000 is filed twice and counted once.
  std::vector<uint64_t> aheadFirst{50000, 30000, 5000};
  for (uint64_t h = 1; h < 6000; ++h) aheadFirst.push_back(h);
  std::vector<uint64_t> sparse;
  for (uint64_t h = 1; h < 3000; ++h) sparse.push_back(h);
  // Handles h<<40 and UINT64_MAX lie far beyond any in-order bound and must be found by hash.
  for (uint64_t h = 1; h < 200; ++h) sparse.push_back(h << 40);
  sparse.push_back(UINT64_MAX);
  std::vector<uint64_t> again = sparse;
  // Refiles handles from both sides of the bound; each later stub must replace the earlier one.
  again.insert(again.end(), {5, 2999, 7ull << 40, UINT64_MAX, 1});
  std::vector<uint64_t> reservedFew;
  // Odd handles 1..8999, which is 4500 stubs, matching the reserve of 4500 with 8999 as the
  // largest handle.
  for (uint64_t h = 1; h < 9000; h += 2) reservedFew.push_back(h);
  const Case cases[] = {
      {"ahead first, then those before", aheadFirst, 0, 0},
      {"sparse beyond the bound", sparse, 0, 0},
      {"filed again on either side", again, 0, 0},
      {"reserved up to the largest", reservedFew, 4500, 8999},
      {"the largest given too large to hold in order", aheadFirst, 10, 1ull << 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::deque<AcDbStub> slots;
    CadHandleMap map;
    // The first three cases pass 0 and 0; the last passes a largest handle of 2^50, far beyond
    // anything that could be held in order.
    map.reserve(c.reserve, c.largest);
    std::map<uint64_t, AcDbStub*> want;
    for (uint64_t h : c.handles) {
      map.insert(slot(slots, h));
      // std::map assignment overwrites, so the expected pointer for a handle is the last stub
      // filed with it.
      want[h] = &slots.back();
    }
    EXPECT_EQ(map.size(), want.size());
    for (const auto& [h, s] : want) ASSERT_EQ(map.find(h), s) << h;
    // Probes below, between and past the filed runs; probes that are filed in a case (3<<40 in the
    // sparse ones) are skipped.
    for (uint64_t h : {uint64_t(0), uint64_t(6000), uint64_t(9000), uint64_t(50001), uint64_t(3) << 40})
      if (!want.count(h)) EXPECT_EQ(map.find(h), nullptr) << h;
    // Every case files handle 1 and up through at least 2998. Worked bound: the sparse case holds
    // 3199 slots, so inOrderEnd must stay below 8446 even though handles up to UINT64_MAX are
    // present.
    EXPECT_GE(map.inOrderEnd(), 2999u) << "handles from 1 up are held in order";
    EXPECT_LT(map.inOrderEnd(), 2 * want.size() + 2048) << "at most about twice the slots held";
  }
}
