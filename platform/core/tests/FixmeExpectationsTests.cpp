// The test programs' main: declared fixmes of the stand-in are counted,
// undeclared ones fail the test that caused them, warnings never do.
#include <gtest/gtest.h>

#include <win/Diagnostics.h>

#include "FixmeExpectations.h"
#include "TestCommands.h"

#include <thread>
#include <unistd.h>

namespace {

TEST(FixmeExpectations, DeclaredFixmesAreCountedAndWarningsPass) {
  ktntest::ScopedFixmeExpectation spline(L"SPLINE");
  ktntest::ExpectFixmes(L"fixme:ui:");
  ktn::diag::Fixme("cad", L"DXF entity %s is read but not kept", L"SPLINE");
  std::thread worker([] { ktn::diag::Fixme("ui", L"style %d", 7); });  // from any thread
  worker.join();
  ktn::diag::Warn("net", L"a warning needs no declaration");
  // Count is 1: only the cad report held SPLINE.
  EXPECT_EQ(1, spline.Count());
  // The list holds all three reports in order, the warning included, with the worker's report
  // second.
  auto reports = ktntest::StandInReports();
  ASSERT_EQ(3u, reports.size());
  EXPECT_EQ(L"fixme:ui:style 7", ktn::diag::Line(reports[1]));
}

TEST(FixmeExpectations, DISABLED_CausesAFixmeItDidNotDeclare) {
  ktntest::ScopedFixmeExpectation other(L"SPLINE");
  std::thread worker([] { ktn::diag::Fixme("cad", L"system variable %s is not known to the host", L"未知"); });
  worker.join();
}

TEST(FixmeExpectations, AnUndeclaredFixmeFailsTheTestThatCausedIt) {
  // Runs this same program again through its /proc exe link, with disabled tests allowed.
  const std::string self = "'/proc/" + std::to_string(::getpid()) + "/exe' --gtest_also_run_disabled_tests ";
  int status = 0;
  std::string out =
      ktntest::RunCommand(self + "--gtest_filter=FixmeExpectations.DISABLED_CausesAFixmeItDidNotDeclare 2>&1", &status);
  EXPECT_NE(0, status) << out;
  EXPECT_NE(std::string::npos,
            out.find("a fixme of the stand-in the test did not declare: fixme:cad:system variable 未知 is not known"))
      << out;
}

}  // namespace
