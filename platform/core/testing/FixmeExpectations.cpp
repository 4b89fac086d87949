#include "FixmeExpectations.h"

#include <win/CodePage.h>

#include <mutex>
#include <string>

namespace {

struct Expectation {
  int id;
  std::wstring fragment;
  int count = 0;
};

struct Shown {
  ktn::diag::Report report;
  bool declared;
};

// What the running test declared and what the stand-in reported. Reports may
// come from any thread.
struct Record {
  std::mutex lock;
  bool testRunning = false;
  int nextId = 1;
  std::vector<Expectation> expectations;
  std::vector<Shown> shown;
  ktn::diag::Recorder before;
};

Record& TheRecord() {
  static Record record;
  return record;
}

void Recorded(const ktn::diag::Report& report) {
  Record& record = TheRecord();
  std::wstring line = ktn::diag::Line(report);
  std::lock_guard<std::mutex> guard(record.lock);
  bool declared = report.level != ktn::diag::Level::Fixme;
  for (Expectation& e : record.expectations) {
    if (line.find(e.fragment) == std::wstring::npos) continue;
    ++e.count;
    declared = true;
    break;
  }
  if (record.testRunning) record.shown.push_back(Shown{report, declared});
}

class FixmeListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    Record& record = TheRecord();
    ktn::diag::Recorder before = ktn::diag::SetRecorder(Recorded);
    std::lock_guard<std::mutex> guard(record.lock);
    record.before = std::move(before);
    record.expectations.clear();
    record.shown.clear();
    record.testRunning = true;
  }

  // Runs while the test is still the current one: a failure added here is its own.
  void OnTestEnd(const ::testing::TestInfo&) override {
    Record& record = TheRecord();
    std::vector<Shown> shown;
    ktn::diag::Recorder before;
    {
      std::lock_guard<std::mutex> guard(record.lock);
      record.testRunning = false;
      shown.swap(record.shown);
      record.expectations.clear();
      before = std::move(record.before);
    }
    ktn::diag::SetRecorder(std::move(before));
    for (const Shown& s : shown)
      if (!s.declared)
        ADD_FAILURE() << "a fixme of the stand-in the test did not declare: "
                      << CodePage::ToUtf8(ktn::diag::Line(s.report));
  }
};

}  // namespace

namespace ktntest {

ScopedFixmeExpectation::ScopedFixmeExpectation(const wchar_t* fragment) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  m_id = record.nextId++;
  record.expectations.push_back(Expectation{m_id, fragment ? fragment : L""});
}

ScopedFixmeExpectation::~ScopedFixmeExpectation() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  std::erase_if(record.expectations, [&](const Expectation& e) { return e.id == m_id; });
}

int ScopedFixmeExpectation::Count() const {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  for (const Expectation& e : record.expectations)
    if (e.id == m_id) return e.count;
  return 0;
}

void ExpectFixmes(const wchar_t* fragment) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  record.expectations.push_back(Expectation{record.nextId++, fragment ? fragment : L""});
}

std::vector<ktn::diag::Report> StandInReports() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  std::vector<ktn::diag::Report> reports;
  for (const Shown& s : record.shown) reports.push_back(s.report);
  return reports;
}

::testing::TestEventListener* NewFixmeListener() { return new FixmeListener; }

}  // namespace ktntest
