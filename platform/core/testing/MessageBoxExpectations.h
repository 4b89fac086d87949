// Message boxes in tests. Every test program runs its tests through the main of
// TestMain.cpp, which records each box a test shows and fails the test at its end
// for every box it did not declare. A test declares the boxes it expects by a
// fragment of their text (or caption) and the answer they get:
//
//   ktntest::ScopedMessageBoxExpectation overwrite(L"已存在", IDYES);
//   ... code that asks ...
//   EXPECT_EQ(1, overwrite.Count());
//
// A test that installs a responder of its own answers (and so declares) the boxes
// shown while it is installed.
#pragma once

#include <win/MessageBox.h>

#include <vector>

namespace ktntest {

// The answer that lets a declared box show as it would without the declaration
// (the window system's dialog, or the default button).
constexpr int kShowMessageBox = 0;

// Declares boxes for as long as it lives; a box matches the first declaration
// whose fragment its text or caption holds.
class ScopedMessageBoxExpectation {
 public:
  explicit ScopedMessageBoxExpectation(const wchar_t* fragment, int answer = IDOK);
  ~ScopedMessageBoxExpectation();
  ScopedMessageBoxExpectation(const ScopedMessageBoxExpectation&) = delete;
  ScopedMessageBoxExpectation& operator=(const ScopedMessageBoxExpectation&) = delete;

  // The boxes it answered so far.
  int Count() const;

 private:
  int m_id;
};

// Declares a box for the rest of the running test.
void ExpectMessageBoxes(const wchar_t* fragment, int answer = IDOK);

// Every box the running test showed so far, declared or not, in order.
std::vector<ktn::MessageBoxRequest> ShownMessageBoxes();

}  // namespace ktntest
