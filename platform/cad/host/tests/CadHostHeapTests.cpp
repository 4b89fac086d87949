// The host program's heap: pages faulted in ahead of use.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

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
  char* region = static_cast<char*>(
      mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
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

TEST(CadHostHeap, FaultInOfNothingDoesNothing) {
  char* region = static_cast<char*>(
      mmap(nullptr, 4 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(region, MAP_FAILED);
  CadHostHeap::FaultIn(region + kPage, 0);
  std::vector<bool> present = Present(region, 4);
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(present[i]) << i;
  munmap(region, 4 * kPage);
}

}  // namespace
