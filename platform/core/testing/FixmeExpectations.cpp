#include "FixmeExpectations.h"

#include <win/CodePage.h>

#include "DeclaredExpectations.h"

namespace {

// What the running test declared and what the stand-in reported.
ktntest::DeclaredExpectations<ktn::diag::Report>& Declared() {
  static ktntest::DeclaredExpectations<ktn::diag::Report> declared;
  return declared;
}

void Recorded(const ktn::diag::Report& report) {
  std::wstring line = ktn::diag::Line(report);
  // The answer is unused; Meet serves only to count matches and record the report.
  Declared().Meet(report, {line});
}

class FixmeListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    // Declarations are reset before the recorder is installed, so no report of this test meets a
    // stale one.
    Declared().Begin();
    m_before = ktn::diag::SetRecorder(Recorded);
  }

  // Runs while the test is still the current one: a failure added here is its own.
  void OnTestEnd(const ::testing::TestInfo&) override {
    // The earlier recorder is restored first, so later reports are not counted against the
    // finished test.
    ktn::diag::SetRecorder(std::move(m_before));
    for (const auto& met : Declared().End())
      if (!met.declared && met.what.level == ktn::diag::Level::Fixme)
        ADD_FAILURE() << "a fixme of the stand-in the test did not declare: "
                      << CodePage::ToUtf8(ktn::diag::Line(met.what));
  }

 private:
  ktn::diag::Recorder m_before;
};

}  // namespace

namespace ktntest {

ScopedFixmeExpectation::ScopedFixmeExpectation(const wchar_t* fragment)
    : m_id(Declared().Declare(fragment ? fragment : L"", 0)) {}

ScopedFixmeExpectation::~ScopedFixmeExpectation() { Declared().Withdraw(m_id); }

int ScopedFixmeExpectation::Count() const { return Declared().Count(m_id); }

// Never withdrawn; it lasts until End clears all declarations.
void ExpectFixmes(const wchar_t* fragment) { Declared().Declare(fragment ? fragment : L"", 0); }

std::vector<ktn::diag::Report> StandInReports() { return Declared().MetSoFar(); }

::testing::TestEventListener* NewFixmeListener() { return new FixmeListener; }

}  // namespace ktntest
