// The host program's heap: pages faulted in ahead of use.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "CadHostHeap.h"

namespace {

constexpr size_t kPage = 4096;

// Which pages of [from, from + pages * kPage) are present.
std::vector<bool> Present(char* from, size_t pages) {
  std::vector<unsigned char> v(pages);
  EXPECT_EQ(mincore(from, pages * kPage, v.data()), 0);
  std::vector<bool> out(pages);
  for (size_t i = 0; i < pages; ++i) out[i] = (v[i] & 1) != 0;
  return out;
}

TEST(CadHostHeap, FaultInMakesExactlyTheRangesPagesPresentAndKeepsWhatTheyHold) {
  constexpr size_t kPages = 2048;  // 8 MB, more than one large-page step
  char* region =
      static_cast<char*>(mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(region, MAP_FAILED);
  madvise(region, kPages * kPage, MADV_NOHUGEPAGE);  // page by page, as the counts below assume
  // A block already in use in the middle of the range, and one past its end.
  std::memset(region + 700 * kPage + 10, 0x5a, 3 * kPage);
  std::memset(region + 1900 * kPage, 0x33, 100);
  // From the middle of page 2 to the middle of page 1,600.
  char* from = region + 2 * kPage + 100;
  size_t bytes = 1598 * kPage;
  bool done = CadHostHeap::FaultIn(from, bytes);
  if (CadHostHeap::MustFreeAll()) {
    EXPECT_FALSE(done);  // the sanitizer's allocator is its own: nothing done
  } else {
    ASSERT_TRUE(done);
    std::vector<bool> present = Present(region, kPages);
    for (size_t i = 0; i < kPages; ++i) {
      bool inRange = i >= 2 && i <= 1600;
      bool written = (i >= 700 && i <= 703) || i == 1900;
      EXPECT_EQ(present[i], inRange || written) << "page " << i;
    }
  }
  for (size_t i = 0; i < 3 * kPage; ++i) ASSERT_EQ(region[700 * kPage + 10 + i], 0x5a) << i;
  EXPECT_EQ(region[700 * kPage + 9], 0);
  EXPECT_EQ(region[1900 * kPage + 99], 0x33);
  EXPECT_EQ(region[5 * kPage], 0);
  munmap(region, kPages * kPage);
}

TEST(CadHostHeap, FaultInSpreadOverThreadsMakesExactlyTheRangesPagesPresent) {
  constexpr size_t kPages = 3072;  // 12 MB: six large-page steps
  // Ranges starting and ending inside a step and on a step's boundary, over more steps than
  // threads and fewer; thread counts of one, several and more than there are steps.
  struct Case {
    size_t firstPage, offset, pages;
    unsigned threads;
  } cases[] = {{3, 100, 2300, 1}, {3, 100, 2300, 2}, {3, 100, 2300, 3},
               {512, 0, 1536, 4}, {700, 7, 10, 5},   {1, 0, 3000, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from page " << c.firstPage << ", " << c.pages << " pages, " << c.threads
                                    << " threads");
    char* mapped = static_cast<char*>(
        mmap(nullptr, (kPages + 512) * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mapped, MAP_FAILED);
    // Steps are counted from 2 MB boundaries: the region starts on one.
    char* region = reinterpret_cast<char*>(((uintptr_t)mapped + (2u << 20) - 1) & ~uintptr_t((2u << 20) - 1));
    madvise(region, kPages * kPage, MADV_NOHUGEPAGE);
    std::memset(region + 1200 * kPage, 0x5a, 10);
    bool done =
        CadHostHeap::FaultInSpread(region + c.firstPage * kPage + c.offset, c.pages * kPage - c.offset, c.threads);
    if (CadHostHeap::MustFreeAll()) {
      EXPECT_FALSE(done);
    } else {
      ASSERT_TRUE(done);
      std::vector<bool> present = Present(region, kPages);
      for (size_t i = 0; i < kPages; ++i) {
        bool inRange = i >= c.firstPage && i < c.firstPage + c.pages;
        ASSERT_EQ(present[i], inRange || i == 1200) << "page " << i;
      }
    }
    EXPECT_EQ(region[1200 * kPage + 9], 0x5a);
    EXPECT_EQ(region[1200 * kPage + 10], 0);
    munmap(mapped, (kPages + 512) * kPage);
  }
  unsigned threads = CadHostHeap::AheadThreads();
  EXPECT_GE(threads, 1u);
  EXPECT_LE(threads, CadHostHeap::kMostAheadThreads);
}

TEST(CadHostHeap, FaultInOfNothingDoesNothing) {
  char* region =
      static_cast<char*>(mmap(nullptr, 4 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(region, MAP_FAILED);
  CadHostHeap::FaultIn(region + kPage, 0);
  std::vector<bool> present = Present(region, 4);
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(present[i]) << i;
  munmap(region, 4 * kPage);
}

}  // namespace
