// The host program's heap: the memory cadhost holds while it opens and saves a drawing follows
// the drawing, not a guess made from the file's size.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "CadHostHeap.h"
#include "CadHostRun.h"
#include "CadTestUtil.h"

namespace {

// A drawing of n lines, written as the host writes drawings; gives its size in bytes.
size_t writeLines(const std::string& path, int n) {
  AcDbDatabase db;
  {
    AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForWrite);
    for (int i = 0; i < n; ++i) {
      auto* line = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i + 0.5, i * 0.25, 0));
      ms->appendAcDbEntity(line);
      line->close();
    }
  }
  EXPECT_EQ(db.saveAs(cadtest::wide(path).c_str()), Acad::eOk);
  return (size_t)std::filesystem::file_size(path);
}

TEST(CadHostHeap, PeakMemoryOfOpenAndSaveFollowsTheDrawing) {
  if (CadHostHeap::MustFreeAll()) GTEST_SKIP() << "the sanitizer's allocator holds memory of its own";
  cadtest::CadHostRun host("heap-follows-drawing");
  const size_t emptyBytes = writeLines(host.path("empty.dxf"), 0);
  const size_t linesBytes = writeLines(host.path("lines.dxf"), 40000);
  ASSERT_GT(linesBytes, size_t(2) << 20);
  // Measured through GNU time, which starts the host from a small process of its own: a process
  // started straight from this one would count this process's memory (the drawings just made in
  // it) as its own peak, whatever the host then held.
  ASSERT_EQ(access("/usr/bin/time", X_OK), 0) << "GNU time (package time) is needed";
  auto peakOf = [&](const char* drawing) {
    const std::string measured = host.path(std::string(drawing) + ".peak");
    cadtest::CadHostRun::Launch launch;
    launch.through = {"/usr/bin/time", "-o", measured, "-f", "%M"};
    auto r = host.run({host.path(drawing), "-o", host.path("out.dxf")}, launch);
    EXPECT_EQ(r.status, 0) << r.transcript;
    return std::atol(host.read(std::string(drawing) + ".peak").c_str()) * 1024;
  };
  const long empty = peakOf("empty.dxf");
  const long lines = peakOf("lines.dxf");
  // What the lines add is what their objects and the text read and written take: a few times
  // the file's bytes, not memory laid in ahead of them.
  EXPECT_GT(lines, empty);
  EXPECT_LT(lines - empty, long(8 * (linesBytes - emptyBytes))) << "peak " << lines / 1024 << " KB against "
                                                                 << empty / 1024 << " KB for an empty drawing";
}

// Whether each page of [from, to) is held (true) or each is not (false).
bool pagesHeld(uintptr_t from, uintptr_t to, bool held) {
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  from &= ~(page - 1);
  std::vector<unsigned char> in((to - from + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0) return false;
  for (unsigned char c : in)
    if (((c & 1) != 0) != held) return false;
  return true;
}

// In a process of its own (the heap is set once per process): blocks allocated in the small head
// have all their pages at once, and the pages a run past them do not come.
void headFollowsAllocations() {
  CadHostHeap::Prepare();
  const CadHostHeap::Head head = CadHostHeap::SmallHead();
  if (head.end <= head.from) {
    std::fprintf(stderr, "no small head\n");
    std::exit(1);
  }
  struct Case {
    const char* how;
    size_t bytes;
    std::function<void*(size_t)> allocate;
  };
  const Case cases[] = {
      {"malloc", 100 << 10, [](size_t n) { return std::malloc(n); }},
      {"calloc", 300 << 10, [](size_t n) { return std::calloc(n / 8, 8); }},
      {"realloc", 600 << 10, [](size_t n) { return std::realloc(std::malloc(4096), n); }},
      {"new", 200 << 10, [](size_t n) { return static_cast<void*>(new char[n]); }},
  };
  constexpr uintptr_t run = CadHostHeap::kRun;
  for (const Case& c : cases) {
    // (the pages may have been had further already, for a block the host's libraries made)
    const uintptr_t hadBefore = CadHostHeap::SmallHead().had;
    const uintptr_t at = (uintptr_t)c.allocate(c.bytes), end = at + c.bytes;
    if (at < head.from || end > head.end) {
      std::fprintf(stderr, "%s: block outside the small head\n", c.how);
      std::exit(1);
    }
    if (!pagesHeld(at, end, true)) {
      std::fprintf(stderr, "%s: the block's pages were not had with it\n", c.how);
      std::exit(1);
    }
    const uintptr_t past = end > hadBefore ? ((end + run - 1) & ~(run - 1)) + run : hadBefore;
    if (past + (256 << 10) <= head.end && !pagesHeld(past, past + (256 << 10), false)) {
      std::fprintf(stderr, "%s: pages a run past the block were had\n", c.how);
      std::exit(1);
    }
    if (CadHostHeap::SmallHead().had != std::min(past, head.end)) {
      std::fprintf(stderr, "%s: the pages had end elsewhere\n", c.how);
      std::exit(1);
    }
  }
  std::exit(0);
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// Blocks of 1 MB allocated (and kept) until one ends at or past `at`: where it ends.
uintptr_t allocateTo(uintptr_t at) {
  for (int i = 0; i < 256; ++i) {
    const uintptr_t from = (uintptr_t)std::malloc(size_t(1) << 20);
    if (from + (size_t(1) << 20) >= at) return from + (size_t(1) << 20);
  }
  fail("the blocks never reached so far");
}

// In a process of its own, on two processors or more: nothing is had ahead until the heap spans
// kAheadFrom; then the large pages are had ahead of the highest block, at least half a large
// page (half the distance ahead, where the thread is called again) and at most kAhead past it,
// and no further.
void largePagesAheadOfTheBlocks() {
  CadHostHeap::Prepare();
  const CadHostHeap::Head large = CadHostHeap::LargeAhead();
  if (large.end <= large.from) fail("no thread has the large part's pages ahead");
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  const uintptr_t spans = CadHostHeap::SmallHead().from + CadHostHeap::kAheadFrom;
  // Short of it, the pages past the blocks come only as they are written.
  const uintptr_t before = allocateTo(spans - 3 * kLarge);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uintptr_t next = (before + kLarge - 1) & ~(kLarge - 1);
  if (CadHostHeap::LargeAhead().had != large.from || !pagesHeld(next, next + kLarge, false))
    fail("pages were had ahead before the heap spanned enough");
  const uintptr_t end = allocateTo(spans + kLarge);
  uintptr_t had = 0;
  for (int i = 0; i < 2000 && (had = CadHostHeap::LargeAhead().had) < end + kLarge / 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (had < end + kLarge / 2) fail("the pages ahead of the block never came");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  had = CadHostHeap::LargeAhead().had;
  if (had > ((end + CadHostHeap::kAhead + kLarge - 1) & ~(kLarge - 1))) fail("pages were had further ahead than asked");
  if (!pagesHeld(end, had, true)) fail("the pages said to be had ahead are not held");
  if (had + kLarge <= large.end && !pagesHeld(had, had + kLarge, false)) fail("pages past those had ahead are held");
  std::exit(0);
}

// In a process of its own, on one processor: no thread, and a block past the head has its own
// pages as it writes them, none ahead.
void noPagesAheadOnOneProcessor() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) fail("cannot keep to one processor");
  CadHostHeap::Prepare();
  if (CadHostHeap::LargeAhead().end != 0) fail("a thread has pages ahead on one processor");
  const CadHostHeap::Head head = CadHostHeap::SmallHead();
  const uintptr_t end = allocateTo(head.from + CadHostHeap::kAheadFrom + (size_t(3) << 20));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  const uintptr_t next = (end + kLarge - 1) & ~(kLarge - 1);
  if (!pagesHeld(next, next + kLarge, false)) fail("pages past the block are held");
  std::exit(0);
}

// Whether the mapping that holds `at` is marked for large pages (as /proc/self/smaps shows it).
bool markedLarge(uintptr_t at) {
  FILE* f = std::fopen("/proc/self/smaps", "r");
  if (!f) fail("cannot read /proc/self/smaps");
  char line[512];
  bool in = false, large = false;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long from = 0, to = 0;
    // (a mapping's line starts with its range; the lines of what it holds, with a name and a colon)
    if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2) {
      in = at >= from && at < to;
      continue;
    }
    if (in && !std::strncmp(line, "VmFlags:", 8)) {
      large = std::strstr(line, " hg") != nullptr;
      break;
    }
  }
  std::fclose(f);
  return large;
}

// In a process of its own: before a drawing file as large as the small head, the rest of the head
// from the first large page past its pages had comes in large pages, and a block there has no
// small pages had with it; a smaller file leaves the head as it was.
void headTurnsLargeBeforeALargeDrawing() {
  CadHostHeap::Prepare();
  const CadHostHeap::Head head = CadHostHeap::SmallHead();
  if (head.end <= head.from) fail("no small head");
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  CadHostHeap::ExpectDrawing(CadHostHeap::kSmallHead - 1);
  if (CadHostHeap::SmallHead().end != head.end) fail("a smaller drawing changed the head");
  const uintptr_t had = CadHostHeap::SmallHead().had;
  CadHostHeap::ExpectDrawing(CadHostHeap::kSmallHead);
  const uintptr_t from = std::min((had + kLarge - 1) & ~(kLarge - 1), head.end);
  if (CadHostHeap::SmallHead().end != from) fail("the head does not end at the first large page past its pages");
  if (from >= head.end) std::exit(0);  // (nothing of it was left)
  if (!markedLarge(from) || !markedLarge(head.end - 1)) fail("the rest of the head is not marked for large pages");
  if (had > head.from && markedLarge(had - 1)) fail("the pages had before are marked for large pages");
  // A block past the new end: the head's pages had stay where they were.
  for (int i = 0; i < 64; ++i) {
    const uintptr_t at = (uintptr_t)std::malloc(size_t(256) << 10);
    if (at >= from) break;
  }
  if (CadHostHeap::SmallHead().had > from) fail("small pages were had past the head's new end");
  std::exit(0);
}

}  // namespace

// A large drawing's heap goes on while a thread of its own clears the fresh pages it is about to
// use, and holds no more than a few large pages past what it uses; with one processor, nothing
// runs beside the program.
TEST(CadHostHeap, LargePagesAreHadAheadOfTheBlocksWithAProcessorToSpare) {
  if (!CadHostHeap::Settable()) GTEST_SKIP() << "the heap is the sanitizer's allocator's own";
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (CPU_COUNT(&set) >= 2) {
    EXPECT_EXIT(largePagesAheadOfTheBlocks(), ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EXIT(noPagesAheadOnOneProcessor(), ::testing::ExitedWithCode(0), "");
}

// A small drawing's heap is held to within two runs of what it uses: each block the head's pages
// reach comes with its pages, whichever allocation function made it, and nothing further.
TEST(CadHostHeap, TheSmallHeadsPagesComeWithTheBlocksThatReachThem) {
  if (!CadHostHeap::Settable()) GTEST_SKIP() << "the heap is the sanitizer's allocator's own";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(headFollowsAllocations(), ::testing::ExitedWithCode(0), "");
}

// A drawing file as large as the small head makes objects that fill it: the rest of it comes in
// large pages, one fault each, instead of 512 small ones.
TEST(CadHostHeap, TheRestOfTheHeadComesInLargePagesBeforeALargeDrawing) {
  if (!CadHostHeap::Settable()) GTEST_SKIP() << "the heap is the sanitizer's allocator's own";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(headTurnsLargeBeforeALargeDrawing(), ::testing::ExitedWithCode(0), "");
}
