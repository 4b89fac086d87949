// The host program's heap: the memory cadhost holds while it opens and saves a drawing follows
// the drawing, not a guess made from the file's size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
