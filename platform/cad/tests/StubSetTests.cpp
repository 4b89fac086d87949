// The set of slots an undo step keeps, against the standard set on the same inserts: slots
// next to each other, far apart, inserted twice, through growth, after clear.
#include <gtest/gtest.h>

#include <deque>
#include <unordered_set>
#include <vector>

#include "cad/CadStubSet.h"
#include "cad/AcDbStub.h"

TEST(StubSet, AgreesWithTheStandardSet) {
  std::deque<AcDbStub> slots(20000);
  struct Case {
    const char* what;
    size_t first, step, count;
    int rounds;  // each slot inserted that many times over
  };
  const Case cases[] = {{"none", 0, 1, 0, 1},
                        {"one", 5, 1, 1, 2},
                        {"neighbours", 0, 1, 5000, 1},
                        {"every 64th", 3, 64, 300, 1},
                        {"inserted twice", 100, 7, 2000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CadStubSet set;
    std::unordered_set<const AcDbStub*> plain;
    for (int round = 0; round < c.rounds; ++round)
      for (size_t i = 0; i < c.count; ++i) {
        const AcDbStub* s = &slots[c.first + i * c.step];
        ASSERT_EQ(set.insert(s), plain.insert(s).second) << i;
      }
    EXPECT_EQ(set.size(), plain.size());
    for (size_t i = 0; i < slots.size(); ++i)
      ASSERT_EQ(set.contains(&slots[i]), plain.count(&slots[i]) != 0) << i;
    EXPECT_FALSE(set.insert(nullptr));
    EXPECT_FALSE(set.contains(nullptr));
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(&slots[c.first]));
    EXPECT_TRUE(set.insert(&slots[c.first]));
  }
}

// Past its first few thousand slots the set keeps those of the drawing most belong to by their
// numbers: the same answers as the standard set for slots of one drawing, of two, with slots
// still without a number among them, and for a slot kept before it had its number.
TEST(StubSet, SlotsKeptByTheirNumbersAgreeWithTheStandardSet) {
  // Two drawings by address only (the set never looks into a drawing).
  alignas(8) static char drawings[2][8];
  auto* first = reinterpret_cast<AcDbDatabase*>(drawings[0]);
  auto* second = reinterpret_cast<AcDbDatabase*>(drawings[1]);
  const size_t n = 3 * CadStubSet::kNumberedFrom;
  struct Case {
    const char* what;
    int secondEvery;    // every so many a slot of the second drawing (0: none)
    int unnumberedEvery;  // every so many a slot without a number yet (0: none)
  };
  const Case cases[] = {{"one drawing", 0, 0}, {"two drawings", 3, 0}, {"some without numbers", 0, 5},
                        {"both", 4, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::deque<AcDbStub> slots(n);
    for (size_t i = 0; i < n; ++i) {
      AcDbStub& s = slots[i];
      s.db = c.secondEvery && i % c.secondEvery == 0 ? second : first;
      s.added = c.unnumberedEvery && i % c.unnumberedEvery == 0 ? 0 : static_cast<unsigned>(i + 1);
    }
    CadStubSet set;
    std::unordered_set<const AcDbStub*> plain;
    // Every other slot, in a scattered order, then all of them: the second half finds the first.
    for (int round = 0; round < 2; ++round)
      for (size_t k = 0; k < n; ++k) {
        const size_t i = (k * 7919) % n;
        if (round == 0 && i % 2) continue;
        const AcDbStub* s = &slots[i];
        ASSERT_EQ(set.insert(s), plain.insert(s).second) << round << " " << i;
      }
    EXPECT_EQ(set.size(), plain.size());
    for (size_t i = 0; i < n; ++i) ASSERT_TRUE(set.contains(&slots[i])) << i;
    AcDbStub outsider;
    outsider.db = first;
    outsider.added = static_cast<unsigned>(n + 1);
    EXPECT_FALSE(set.contains(&outsider));
    // A slot kept before its object came gets its number: still found, and not kept twice.
    if (c.unnumberedEvery) {
      AcDbStub& late = slots[0];
      ASSERT_EQ(late.added, 0u);
      late.added = static_cast<unsigned>(n + 2);
      EXPECT_TRUE(set.contains(&late));
      EXPECT_FALSE(set.insert(&late));
      EXPECT_EQ(set.size(), plain.size());
    }
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(&slots[1]));
    EXPECT_TRUE(set.insert(&slots[1]));
  }
}
