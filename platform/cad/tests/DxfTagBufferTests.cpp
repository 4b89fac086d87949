// The groups' reserve: every place of the room it gives can be written and read back, at its
// ends too, and giving back the groups read past leaves the later ones as they were.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../src/dxf/DxfTagBuffer.h"
#include "../src/dxf/DxfTags.h"

namespace {
DxfTag tagFor(size_t i) { return DxfTag{(int16_t)(i % 1000), (uint16_t)(i % 7), (uint32_t)i}; }
}  // namespace

TEST(DxfTagBuffer, RoomGivenHoldsWhatIsWrittenToItsEnds) {
  // Less than a large page, a few large pages and not a whole number of them.
  for (size_t n : {size_t(10), size_t(1) << 19, (size_t(3) << 20) + 5}) {
    SCOPED_TRACE(n);
    DxfTagBuffer b;
    ASSERT_TRUE(b.reserve(n));
    DxfTag* w = b.writable();
    for (size_t i = 0; i < n; ++i) w[i] = tagFor(i);
    b.setSize(n);
    for (size_t i : {size_t(0), size_t(1), n / 2, n - 1}) {
      EXPECT_EQ(b[i].offset, (uint32_t)i);
      EXPECT_EQ(b[i].code, (int16_t)(i % 1000));
    }
    // Groups read past are given back; those after them stay.
    b.releaseBefore(n / 2);
    for (size_t i = n / 2; i < n; i += 4099) EXPECT_EQ(b[i].offset, (uint32_t)i);
    EXPECT_EQ(b[n - 1].offset, (uint32_t)(n - 1));
  }
}

// Once the groups are all written, the room past them is given back (it reads as zeros again)
// and every group up to the last stays, whether they end within a small page or a large one.
TEST(DxfTagBuffer, TrimmingTheRoomKeepsEveryGroupWritten) {
  for (size_t kept : {size_t(3), size_t(300001), (size_t(1) << 19) + 1}) {
    SCOPED_TRACE(kept);
    const size_t n = size_t(1) << 20;  // a reserve of large pages
    DxfTagBuffer b;
    ASSERT_TRUE(b.reserve(n));
    DxfTag* w = b.writable();
    for (size_t i = 0; i < n; ++i) w[i] = tagFor(i + 1);
    b.setSize(kept);
    b.trimRoom();
    for (size_t i : {size_t(0), kept / 2, kept - 1}) EXPECT_EQ(b[i].offset, (uint32_t)(i + 1));
    const DxfTag* room = b.writable();
    EXPECT_EQ(room[n - 1].offset, 0u);
    EXPECT_EQ(room[kept + 4096].offset, 0u);
  }
}

// The reader is done with every group: all the room goes back at once (it reads as zeros), the
// large page the groups end in too, and the same reserve takes the next text's groups.
TEST(DxfTagBuffer, GivingBackEverythingLeavesTheReserveForTheNextText) {
  for (size_t n : {size_t(3), (size_t(1) << 18) + 3, (size_t(3) << 20) + 5}) {
    SCOPED_TRACE(n);
    DxfTagBuffer b;
    ASSERT_TRUE(b.reserve(n));
    DxfTag* w = b.writable();
    for (size_t i = 0; i < n; ++i) w[i] = tagFor(i + 1);
    b.setSize(n);
    b.releaseBefore(n / 3);
    b.releaseAll();
    EXPECT_EQ(b.released(), n);
    for (size_t i : {size_t(0), n / 2, n - 1}) EXPECT_EQ(b.writable()[i].offset, 0u);
    ASSERT_TRUE(b.reserve(n));
    w = b.writable();
    for (size_t i = 0; i < n; ++i) w[i] = tagFor(i + 7);
    b.setSize(n);
    for (size_t i : {size_t(0), n / 2, n - 1}) EXPECT_EQ(b[i].offset, (uint32_t)(i + 7));
  }
}

// Whether each page of [from, to) is held (true) or each is not (false).
bool pagesHeld(const void* from, const void* to, bool held) {
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const uintptr_t a = (uintptr_t)from & ~(page - 1), b = (uintptr_t)to;
  std::vector<unsigned char> in((b - a + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(a), b - a, in.data()) != 0) return false;
  for (unsigned char c : in)
    if (((c & 1) != 0) != held) return false;
  return true;
}

// Groups pushed into room in small pages have its pages a run ahead of them, no further; again
// after everything was given back and the reserve serves the next text.
TEST(DxfTagBuffer, GroupsInSmallPagesHaveTheirPagesARunAhead) {
  const size_t n = size_t(1) << 17, run = (size_t(64) << 10) / sizeof(DxfTag);
  DxfTagBuffer b;
  for (int text = 0; text < 2; ++text) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(b.reserve(n, false));
    for (size_t pushed : {size_t(1), run, run + 1, 3 * run - 1}) {
      SCOPED_TRACE(pushed);
      while (b.size() < pushed) b.push_back(tagFor(b.size()));
      const size_t had = (pushed + run - 1) / run * run;
      EXPECT_TRUE(pagesHeld(b.data(), b.data() + had, true));
      EXPECT_TRUE(pagesHeld(b.data() + had, b.data() + n, false));
    }
    EXPECT_EQ(b[3 * run - 2].offset, (uint32_t)(3 * run - 2));
    b.releaseAll();
  }
}

// Groups pushed into large room while an Ahead lives have the pages past them had by its thread,
// where another processor may run: up to the two large pages past the one the groups told of end
// in, and no further; what was had past the groups goes with the room's trim. Small room, or one
// processor, has no thread.
TEST(DxfTagBuffer, LargeRoomHasItsPagesAheadOfTheGroupsWhileAnAheadLives) {
  constexpr size_t kLarge = size_t(2) << 20;
  const size_t n = (DxfTagBuffer::kAheadFrom + 4 * kLarge) / sizeof(DxfTag);
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  {
    DxfTagBuffer small;
    ASSERT_TRUE(small.reserve((DxfTagBuffer::kAheadFrom - kLarge) / sizeof(DxfTag)));
    DxfTagBuffer::Ahead ahead(small);
    EXPECT_FALSE(ahead.running());
  }
  {
    // (the processors counted are this thread's)
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    DxfTagBuffer b;
    ASSERT_TRUE(b.reserve(n));
    DxfTagBuffer::Ahead ahead(b);
    EXPECT_FALSE(ahead.running());
    ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
  }
  if (CPU_COUNT(&mine) < 2) GTEST_SKIP() << "one processor: no thread";
  DxfTagBuffer b;
  ASSERT_TRUE(b.reserve(n));
  const char* base = reinterpret_cast<const char*>(b.data());
  {
    DxfTagBuffer::Ahead ahead(b);
    ASSERT_TRUE(ahead.running());
    // Told each kAheadStep bytes of groups: pushed to just past a step, the thread was told of
    // the groups up to it, and has the pages for them (waking, the second time, from its wait).
    for (size_t steps : {size_t(1), size_t(5)}) {
      SCOPED_TRACE(steps);
      const size_t told = steps * DxfTagBuffer::kAheadStep;
      while (b.size() < told / sizeof(DxfTag) + 1) b.push_back(tagFor(b.size()));
      const size_t want = ((told + kLarge - 1) & ~(kLarge - 1)) + 2 * kLarge;
      for (int i = 0; i < 2000 && b.aheadHad() < want; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(b.aheadHad(), want);
      EXPECT_TRUE(pagesHeld(base + told, base + want, true));
      EXPECT_TRUE(pagesHeld(base + want, base + want + kLarge, false));
    }
  }
  // The thread is gone: the groups go on past the pages it had, each as written.
  while (b.size() < n) b.push_back(tagFor(b.size()));
  for (size_t i : {size_t(0), n / 2, n - 1}) EXPECT_EQ(b[i].offset, (uint32_t)i);
  b.shrink(n / 8);
  b.trimRoom();
  const size_t end = ((n / 8) * sizeof(DxfTag) + 4095) & ~size_t(4095);
  EXPECT_TRUE(pagesHeld(base + end, base + n * sizeof(DxfTag), false));
}

// Read whole, a text of the reader's own goes back with its groups: its pages read as zeros, and
// the page past the one it ends in (not the text's) is left as it was, whether the text starts
// on a page's first byte or past a byte-order mark.
TEST(DxfTagBuffer, GivingBackEverythingTakesTheTextsOwnPagesOnly) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  std::string drawing = "0\nSECTION\n2\nENTITIES\n";
  while (drawing.size() < page + 100) drawing += "0\nLINE\n8\n0\n10\n1.5\n20\n2.5\n11\n3.5\n21\n4.5\n";
  drawing += "0\nENDSEC\n0\nEOF\n";
  for (size_t skip : {size_t(0), size_t(3)}) {
    SCOPED_TRACE(skip);
    const size_t pages = (skip + drawing.size() + page - 1) / page + 1;
    char* region = static_cast<char*>(
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(region, MAP_FAILED);
    std::memcpy(region + skip, drawing.data(), drawing.size());
    char* past = region + (pages - 1) * page;
    std::memset(past, 'x', page);
    DxfTags tags;
    tags.setTextReleasable(true);
    std::wstring error;
    ASSERT_TRUE(tags.read(std::string_view(region + skip, drawing.size()), false, error));
    ASSERT_GT(tags.size(), 100u);
    tags.releaseAll();
    EXPECT_EQ(region[skip + drawing.size() - 1], 0);
    EXPECT_EQ(region[page], 0);
    EXPECT_EQ(past[0], 'x');
    EXPECT_EQ(past[page - 1], 'x');
    munmap(region, pages * page);
  }
}

// Groups in large pages go back a whole large page at a time; past the last large page they
// fill whole (the one trimmed to them, split already), in small steps, as the reader goes on.
TEST(DxfTagBuffer, TheTailPastTheLastWholeLargePageGoesBackInSmallSteps) {
  const size_t large = DxfTagBuffer::kReleaseStep / sizeof(DxfTag), small = DxfTagBuffer::kSmallReleaseStep / sizeof(DxfTag);
  const size_t n = 2 * large + 3 * small;
  DxfTagBuffer b;
  ASSERT_TRUE(b.reserve(n + large));
  DxfTag* w = b.writable();
  for (size_t i = 0; i < n; ++i) w[i] = tagFor(i + 1);
  b.setSize(n);
  b.trimRoom();
  const size_t reader = 2 * large + small + small / 2;
  b.releaseBefore(reader);
  EXPECT_EQ(b.released(), 2 * large + small);
  for (size_t i : {size_t(0), large + 1, 2 * large, 2 * large + small - 1}) EXPECT_EQ(b[i].offset, 0u) << i;
  for (size_t i : {2 * large + small, reader, n - 1}) EXPECT_EQ(b[i].offset, (uint32_t)(i + 1)) << i;
}

// The same for a text read into large pages of its own: its tail past the last large page it
// fills whole goes back in small steps, and what the reader has not reached stays.
TEST(DxfTagBuffer, ATextsTailPastItsLargePagesGoesBackInSmallSteps) {
  const size_t large = DxfTagBuffer::kReleaseStep, small = DxfTagBuffer::kSmallReleaseStep;
  std::string line = "0\nLINE\n8\n0\n10\n1.5\n20\n2.5\n11\n3.5\n21\n4.5\n";
  std::string drawing = "0\nSECTION\n2\nENTITIES\n";
  while (drawing.size() < large + 3 * small) drawing += line;
  drawing += "0\nENDSEC\n0\nEOF\n";
  const size_t bytes = 2 * large + drawing.size();
  char* region = static_cast<char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(region, MAP_FAILED);
  char* text = reinterpret_cast<char*>(((uintptr_t)region + large - 1) & ~(uintptr_t)(large - 1));
  std::memcpy(text, drawing.data(), drawing.size());
  DxfTags tags;
  tags.setTextReleasable(true);
  std::wstring error;
  ASSERT_TRUE(tags.read(std::string_view(text, drawing.size()), false, error));
  // The first group at or past the middle of the tail's second small step.
  size_t at = 0;
  while (at < tags.size() && tags[at].offset < large + small + small / 2) ++at;
  ASSERT_LT(at, tags.size());
  tags.releaseBefore(at);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(text[large + small - 1], 0);
  EXPECT_EQ(tags.value(at), std::string_view(drawing).substr(tags[at].offset, tags[at].length));
  EXPECT_EQ(text[large + small], drawing[large + small]);
  EXPECT_EQ(text[drawing.size() - 1], drawing.back());
  munmap(region, bytes);
}
