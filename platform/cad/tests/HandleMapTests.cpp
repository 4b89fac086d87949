#include <gtest/gtest.h>

#include <deque>

#include "cad/CadHandleMap.h"

namespace {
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
    EXPECT_EQ(map.find(c.first + c.step * n), nullptr);
    EXPECT_EQ(map.find(c.first + 3), c.step == 1 ? &slots[3] : nullptr);
  }
}

TEST(HandleMap, ASlotFiledAgainReplacesTheOneBeforeAndClearForgetsAll) {
  std::deque<AcDbStub> slots;
  CadHandleMap map;
  map.reserve(100);
  AcDbStub* a = slot(slots, 0x2A);
  AcDbStub* b = slot(slots, 0x2A);
  map.insert(a);
  map.insert(b);
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.find(0x2A), b);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.find(0x2A), nullptr);
  map.insert(a);
  EXPECT_EQ(map.find(0x2A), a);
}
