// The stand-in's warn and fixme channels: what reaches the recorder, the trace
// and standard error.
#include <gtest/gtest.h>
#include <win/CodePage.h>
#include <win/Diagnostics.h>
#include <win/Trace.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using ktn::diag::Level;
using ktn::diag::Report;

namespace {

// Installs a recorder for its lifetime that stores every report under a lock, since reports may
// arrive from several threads, and puts the previous recorder back when destroyed.
struct Recorded {
  std::mutex lock;
  std::vector<Report> reports;
  ktn::diag::Recorder previous;
  Recorded() {
    previous = ktn::diag::SetRecorder([this](const Report& r) {
      std::lock_guard<std::mutex> guard(lock);
      reports.push_back(r);
    });
  }
  ~Recorded() { ktn::diag::SetRecorder(std::move(previous)); }
};

// Sets or clears KTN_DEBUG for one case; destruction always clears it, so the next case or test
// starts without it.
struct DebugVariable {
  explicit DebugVariable(const char* value) {
    if (value)
      setenv("KTN_DEBUG", value, 1);
    else
      unsetenv("KTN_DEBUG");
  }
  ~DebugVariable() { unsetenv("KTN_DEBUG"); }
};

}  // namespace

TEST(Diagnostics, ReportsReachTheRecorderAndTheTraceWithLevelChannelAndText) {
  Recorded recorded;
  std::vector<std::string> traced;
  // The hook receives each trace payload; the hook it replaces is kept and put back right after
  // the two reports.
  auto hook = ktn::trace::SetCaptureHook([&](DWORD, const std::string& p) { traced.push_back(p); });
  // The wide format string is printf-style: %s takes a wide string and %d an int.
  ktn::diag::Fixme("cad", L"不支持的实体类型 %s (%d)", L"MESH", 7);
  ktn::diag::Warn("ui", L"style 0x%08X ignored", 0x40u);
  ktn::trace::SetCaptureHook(hook);

  ASSERT_EQ(recorded.reports.size(), 2u);
  EXPECT_EQ(recorded.reports[0].level, Level::Fixme);
  EXPECT_EQ(recorded.reports[0].channel, "cad");
  EXPECT_EQ(recorded.reports[0].text, L"不支持的实体类型 MESH (7)");
  EXPECT_EQ(recorded.reports[1].level, Level::Warn);
  // Line joins level, channel and text with colons; the %08X pads 0x40 to eight digits.
  EXPECT_EQ(ktn::diag::Line(recorded.reports[1]), L"warn:ui:style 0x00000040 ignored");
  ASSERT_EQ(traced.size(), 2u);
  // The trace carries text in the ANSI code page, as the suite's own trace does.
  EXPECT_EQ(CodePage::FromAnsi(traced[0]), L"fixme:cad:不支持的实体类型 MESH (7)");
}

TEST(Diagnostics, StandardErrorShowsWhatTheDebugVariableNames) {
  struct Case {
    const char* variable;
    bool fixmeCad, warnCad, fixmeUi;
  } cases[] = {
      {nullptr, false, false, false},
      {"", false, false, false},
      {"all", true, true, true},
      {"fixme", true, false, true},
      {"warn", false, true, false},
      {"fixme:cad", true, false, false},
      {"warn:ui,fixme:cad", true, false, false},
      {"fixme:cadx,fixme:ca", false, false, false},
  };
  Recorded quiet;  // keeps the reports away from any other recorder
  for (const Case& c : cases) {
    DebugVariable env(c.variable);
    // Captures standard error around one report; any output at all counts as shown.
    auto shown = [](Level level, const char* channel) {
      testing::internal::CaptureStderr();
      ktn::diag::Emit(level, channel, L"x");
      return !testing::internal::GetCapturedStderr().empty();
    };
    // Names the case in any failure message from the checks below.
    SCOPED_TRACE(c.variable ? c.variable : "(unset)");
    EXPECT_EQ(shown(Level::Fixme, "cad"), c.fixmeCad);
    EXPECT_EQ(shown(Level::Warn, "cad"), c.warnCad);
    EXPECT_EQ(shown(Level::Fixme, "ui"), c.fixmeUi);
  }
}

TEST(Diagnostics, ReportsFromManyThreadsAreAllRecordedAndRecorderIsRestored) {
  // Takes the outer recorder away so that Recorded saves, and later restores, a null recorder; the
  // outer one is put back at the end.
  ktn::diag::Recorder outer = ktn::diag::SetRecorder(nullptr);
  {
    Recorded recorded;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([t] {
        for (int i = 0; i < 100; ++i) ktn::diag::Fixme("core", L"%d/%d", t, i);
      });
    for (auto& th : threads) th.join();
    // Four threads of 100 reports each: all 400 must arrive, none lost to a race.
    EXPECT_EQ(recorded.reports.size(), 400u);
  }
  // With no recorder a report goes nowhere but the trace, and nothing breaks.
  ktn::diag::Warn("core", L"unrecorded");
  // SetRecorder returns the recorder it replaces; null proves Recorded restored the empty one.
  EXPECT_FALSE(ktn::diag::SetRecorder(std::move(outer)));
}
