// The slots of a database in runs: made in order, never moved as more come, the slots reserved
// for a drawing lying together, and a database whose slots are all dropped starts afresh.
#include <gtest/gtest.h>

#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "cad/AcDbStub.h"
#include "cad/CadStubStore.h"

TEST(StubStore, SlotsStayWhereTheyWereMadeAndReservedOnesLieTogether) {
  CadStubStore store;
  std::vector<AcDbStub*> made;
  // Through several growing runs, then a reserve past what the current run has room for.
  for (unsigned i = 0; i < 1000; ++i) {
    AcDbStub& s = store.emplace_back();
    EXPECT_EQ(s.object, nullptr);
    EXPECT_EQ(s.version, 0u);
    s.added = i + 1;
    made.push_back(&s);
  }
  const size_t reserved = 20000;
  store.reserve(reserved);
  for (size_t i = 0; i < reserved; ++i) {
    AcDbStub& s = store.emplace_back();
    s.added = static_cast<unsigned>(made.size() + 1);
    made.push_back(&s);
  }
  // More than reserved: a run of its own again.
  for (int i = 0; i < 10; ++i) made.push_back(&store.emplace_back());
  ASSERT_EQ(store.size(), made.size());
  for (size_t i = 0; i < reserved; ++i) ASSERT_EQ(made[1000 + i], made[1000] + i) << i;
  // In the order made, each where it was made, and still as it was written.
  size_t k = 0;
  store.forEach([&](const AcDbStub* s) {
    ASSERT_LT(k, made.size());
    EXPECT_EQ(s, made[k]);
    if (k < 1000 + reserved) EXPECT_EQ(s->added, k + 1);
    ++k;
  });
  EXPECT_EQ(k, made.size());

  store.clear();
  EXPECT_EQ(store.size(), 0u);
  store.forEach([&](const AcDbStub*) { ADD_FAILURE() << "a slot left after clear"; });
  AcDbStub& again = store.emplace_back();
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(store.size(), 1u);
}

namespace {
// How many of the pages of [from, to) are held.
size_t pagesHeld(const void* from, const void* to) {
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const uintptr_t a = (uintptr_t)from & ~(page - 1), b = ((uintptr_t)to + page - 1) & ~(page - 1);
  std::vector<unsigned char> in((b - a) / page);
  if (mincore(reinterpret_cast<void*>(a), b - a, in.data()) != 0) return 0;
  size_t held = 0;
  for (unsigned char c : in) held += c & 1;
  return held;
}
}  // namespace

// The room reserved for a large drawing costs only the pages its slots reach, had a few dozen
// at a time as the slots come: those ahead of the slots made are not held.
TEST(StubStore, ReservedRoomIsHeldOnlyAsFarAsTheSlotsReach) {
#ifdef __GLIBC__
  // What the tests before freed goes back to the system first: the reserve may be given from it,
  // and its pages, written by them, would still be held.
  malloc_trim(0);
#endif
  CadStubStore store;
  const size_t reserved = 200000;
  store.reserve(reserved);
  AcDbStub* first = &store.emplace_back();
  const AcDbStub* end = first + reserved;
  const size_t pageSlots = (size_t)sysconf(_SC_PAGESIZE) / sizeof(AcDbStub);
  // One step of slots had with the first: no more than that (and a page either side).
  const size_t step = CadStubStore::kHadSlots / pageSlots + 2;
  EXPECT_LE(pagesHeld(first, end), step);
  for (size_t i = 1; i < 10 * CadStubStore::kHadSlots; ++i) store.emplace_back().added = (unsigned)i;
  const size_t reached = 10 * CadStubStore::kHadSlots / pageSlots;
  EXPECT_GE(pagesHeld(first, first + 10 * CadStubStore::kHadSlots), reached - 1);
  EXPECT_LE(pagesHeld(first + 10 * CadStubStore::kHadSlots, end), step);
  EXPECT_EQ(first[10 * CadStubStore::kHadSlots - 1].added, 10 * CadStubStore::kHadSlots - 1);
}
