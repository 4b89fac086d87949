// The main of every test program: GoogleTest's, plus listeners that record the
// message boxes and the stand-in's fixme reports of each test and fail the test
// for those it did not declare (see MessageBoxExpectations.h and
// FixmeExpectations.h).
#include "DeclaredExpectations.h"
#include "FixmeExpectations.h"
#include "MessageBoxExpectations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// What the running test declared and what boxes it showed.
ktntest::DeclaredExpectations<ktn::MessageBoxRequest>& Declared() {
  static ktntest::DeclaredExpectations<ktn::MessageBoxRequest> declared;
  return declared;
}

// The responder in place when the test started.
std::mutex g_beforeLock;
ktn::MessageBoxResponder g_before;

int Respond(const ktn::MessageBoxRequest& request) {
  std::optional<int> declared =
      Declared().Meet(request, {std::wstring_view(request.text.GetString(), request.text.GetLength()),
                                std::wstring_view(request.caption.GetString(), request.caption.GetLength())});
  if (declared && *declared != ktntest::kShowMessageBox) return *declared;
  ktn::MessageBoxResponder before;
  {
    std::lock_guard<std::mutex> guard(g_beforeLock);
    before = g_before;
  }
  if (before) return before(request);
  // as a box nobody answers: its default button, its text on standard error
  std::fprintf(stderr, "[%s] %s\n", request.caption.ToUtf8().c_str(), request.text.ToUtf8().c_str());
  return ktn::DefaultMessageBoxAnswer(request.style);
}

class MessageBoxListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    Declared().Begin();
    ktn::MessageBoxResponder before = ktn::SetMessageBoxResponder(Respond);
    std::lock_guard<std::mutex> guard(g_beforeLock);
    g_before = std::move(before);
  }

  // Runs while the test is still the current one: a failure added here is its own.
  void OnTestEnd(const ::testing::TestInfo&) override {
    ktn::MessageBoxResponder before;
    {
      std::lock_guard<std::mutex> guard(g_beforeLock);
      before = std::move(g_before);
    }
    ktn::SetMessageBoxResponder(std::move(before));
    for (const auto& box : Declared().End())
      if (!box.declared)
        ADD_FAILURE() << "a message box the test did not declare: [" << box.what.caption.ToUtf8() << "] "
                      << box.what.text.ToUtf8();
  }
};

}  // namespace

namespace ktntest {

ScopedMessageBoxExpectation::ScopedMessageBoxExpectation(const wchar_t* fragment, int answer)
    : m_id(Declared().Declare(fragment ? fragment : L"", answer)) {}

ScopedMessageBoxExpectation::~ScopedMessageBoxExpectation() { Declared().Withdraw(m_id); }

int ScopedMessageBoxExpectation::Count() const { return Declared().Count(m_id); }

void ExpectMessageBoxes(const wchar_t* fragment, int answer) { Declared().Declare(fragment ? fragment : L"", answer); }

std::vector<ktn::MessageBoxRequest> ShownMessageBoxes() { return Declared().MetSoFar(); }

}  // namespace ktntest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new MessageBoxListener);
  ::testing::UnitTest::GetInstance()->listeners().Append(ktntest::NewFixmeListener());
  return RUN_ALL_TESTS();
}
