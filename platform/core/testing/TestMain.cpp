// The main of every test program: GoogleTest's, plus listeners that record the
// message boxes and the stand-in's fixme reports of each test and fail the test
// for those it did not declare (see MessageBoxExpectations.h and
// FixmeExpectations.h).
#include "FixmeExpectations.h"
#include "MessageBoxExpectations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {

struct Expectation {
  int id;
  CString fragment;
  int answer;
  int count = 0;
};

struct ShownBox {
  ktn::MessageBoxRequest request;
  bool declared;
};

// What the running test declared and showed. Boxes may come from any thread.
struct Record {
  std::mutex lock;
  bool testRunning = false;
  int nextId = 1;
  std::vector<Expectation> expectations;
  std::vector<ShownBox> shown;
  ktn::MessageBoxResponder before;  // the responder in place when the test started
};

Record& TheRecord() {
  static Record record;
  return record;
}

bool Matches(const Expectation& e, const ktn::MessageBoxRequest& r) {
  return r.text.Find(e.fragment) >= 0 || r.caption.Find(e.fragment) >= 0;
}

int Respond(const ktn::MessageBoxRequest& request) {
  Record& record = TheRecord();
  int answer = ktntest::kShowMessageBox;
  ktn::MessageBoxResponder before;
  {
    std::lock_guard<std::mutex> guard(record.lock);
    bool declared = false;
    for (Expectation& e : record.expectations) {
      if (!Matches(e, request)) continue;
      ++e.count;
      answer = e.answer;
      declared = true;
      break;
    }
    if (record.testRunning) record.shown.push_back(ShownBox{request, declared});
    before = record.before;
  }
  if (answer != ktntest::kShowMessageBox) return answer;
  if (before) return before(request);
  // as a box nobody answers: its default button, its text on standard error
  std::fprintf(stderr, "[%s] %s\n", request.caption.ToUtf8().c_str(), request.text.ToUtf8().c_str());
  return ktn::DefaultMessageBoxAnswer(request.style);
}

class MessageBoxListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    Record& record = TheRecord();
    ktn::MessageBoxResponder before = ktn::SetMessageBoxResponder(Respond);
    std::lock_guard<std::mutex> guard(record.lock);
    record.before = std::move(before);
    record.expectations.clear();
    record.shown.clear();
    record.testRunning = true;
  }

  // Runs while the test is still the current one: a failure added here is its own.
  void OnTestEnd(const ::testing::TestInfo&) override {
    Record& record = TheRecord();
    std::vector<ShownBox> shown;
    ktn::MessageBoxResponder before;
    {
      std::lock_guard<std::mutex> guard(record.lock);
      record.testRunning = false;
      shown.swap(record.shown);
      record.expectations.clear();
      before = std::move(record.before);
    }
    ktn::SetMessageBoxResponder(std::move(before));
    for (const ShownBox& box : shown)
      if (!box.declared)
        ADD_FAILURE() << "a message box the test did not declare: [" << box.request.caption.ToUtf8() << "] "
                      << box.request.text.ToUtf8();
  }
};

}  // namespace

namespace ktntest {

ScopedMessageBoxExpectation::ScopedMessageBoxExpectation(const wchar_t* fragment, int answer) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  m_id = record.nextId++;
  record.expectations.push_back(Expectation{m_id, CString(fragment ? fragment : L""), answer});
}

ScopedMessageBoxExpectation::~ScopedMessageBoxExpectation() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  for (auto it = record.expectations.begin(); it != record.expectations.end(); ++it)
    if (it->id == m_id) {
      record.expectations.erase(it);
      break;
    }
}

int ScopedMessageBoxExpectation::Count() const {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  for (const Expectation& e : record.expectations)
    if (e.id == m_id) return e.count;
  return 0;
}

void ExpectMessageBoxes(const wchar_t* fragment, int answer) {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  record.expectations.push_back(Expectation{record.nextId++, CString(fragment ? fragment : L""), answer});
}

std::vector<ktn::MessageBoxRequest> ShownMessageBoxes() {
  Record& record = TheRecord();
  std::lock_guard<std::mutex> guard(record.lock);
  std::vector<ktn::MessageBoxRequest> boxes;
  for (const ShownBox& box : record.shown) boxes.push_back(box.request);
  return boxes;
}

}  // namespace ktntest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new MessageBoxListener);
  ::testing::UnitTest::GetInstance()->listeners().Append(ktntest::NewFixmeListener());
  return RUN_ALL_TESTS();
}
