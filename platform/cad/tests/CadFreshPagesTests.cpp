// Pages written ahead from a thread of their own: those of the range come, the bytes already
// there stay as they were (a block handed out there meanwhile keeps what was written to it), and
// nothing outside the range is touched.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "cad/CadFreshPages.h"

namespace {
bool resident(const char* p) {
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  unsigned char v = 0;
  return mincore(reinterpret_cast<void*>((uintptr_t)p & ~(page - 1)), page, &v) == 0 && (v & 1);
}
}  // namespace

TEST(CadFreshPages, WritingAheadHasTheRangesPagesOnlyAndKeepsWhatTheyHold) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  const size_t pages = 16;
  char* base = static_cast<char*>(mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  // Page 3 was written before (a block given out there): its bytes stay.
  for (size_t i = 0; i < page; ++i) base[3 * page + i] = static_cast<char>(i * 7 + 1);
  // From the middle of page 2 to the start of page 9: pages 2 to 8.
  CadFreshPages::writeAhead((uintptr_t)base + 2 * page + page / 2, (uintptr_t)base + 9 * page);
  for (size_t p = 0; p < pages; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(resident(base + p * page), p >= 2 && p <= 8);
  }
  for (size_t i = 0; i < page; ++i) ASSERT_EQ(base[3 * page + i], static_cast<char>(i * 7 + 1)) << i;
  for (size_t i = 0; i < page; ++i) ASSERT_EQ(base[2 * page + i], 0) << i;
  // An empty range has nothing.
  CadFreshPages::writeAhead((uintptr_t)base + 12 * page, (uintptr_t)base + 12 * page);
  EXPECT_FALSE(resident(base + 12 * page));
  munmap(base, pages * page);
}

// A thread writing the same bytes all along while the pages are written ahead loses none of its
// writes.
TEST(CadFreshPages, WritesMadeMeanwhileAreKept) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  const size_t pages = 256;
  char* base = static_cast<char*>(mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  std::atomic<bool> go{false};
  std::thread writer([&] {
    while (!go.load()) {
    }
    for (int round = 1; round <= 50; ++round)
      for (size_t p = 0; p < pages; ++p) __atomic_store_n(base + p * page, static_cast<char>(round), __ATOMIC_RELAXED);
  });
  go.store(true);
  for (int i = 0; i < 50; ++i) CadFreshPages::writeAhead((uintptr_t)base, (uintptr_t)base + pages * page);
  writer.join();
  for (size_t p = 0; p < pages; ++p) ASSERT_EQ(base[p * page], 50) << p;
  munmap(base, pages * page);
}
