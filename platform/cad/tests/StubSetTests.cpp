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
