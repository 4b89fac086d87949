// The host program's heap: the memory cadhost holds while it opens and saves a drawing follows
// the drawing, not a guess made from the file's size.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
    const uintptr_t at = (uintptr_t)c.allocate(c.bytes), end = at + c.bytes;
    if (at < head.from || end > head.end) {
      std::fprintf(stderr, "%s: block outside the small head\n", c.how);
      std::exit(1);
    }
    if (!pagesHeld(at, end, true)) {
      std::fprintf(stderr, "%s: the block's pages were not had with it\n", c.how);
      std::exit(1);
    }
    const uintptr_t past = ((end + run - 1) & ~(run - 1)) + run;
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

}  // namespace

// A small drawing's heap is held to within two runs of what it uses: each block the head's pages
// reach comes with its pages, whichever allocation function made it, and nothing further.
TEST(CadHostHeap, TheSmallHeadsPagesComeWithTheBlocksThatReachThem) {
  if (!CadHostHeap::Settable()) GTEST_SKIP() << "the heap is the sanitizer's allocator's own";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(headFollowsAllocations(), ::testing::ExitedWithCode(0), "");
}
