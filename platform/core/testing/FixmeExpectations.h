// Fixme reports of the platform stand-in in tests. A fixme says that something
// reached the stand-in that it does not do; a test that did not expect one
// fails at its end, so a failing test of the suite points at the floor when the
// floor is at fault. A test declares the fixmes it expects by a fragment of
// their line ("fixme:cad:DXF entity SPLINE ..."):
//
//   ktntest::ScopedFixmeExpectation spline(L"SPLINE");
//
// A test that installs a recorder of its own (ktn::diag::SetRecorder) takes the
// reports made while it is installed. Warnings never fail a test.
#pragma once

#include <gtest/gtest.h>
#include <win/Diagnostics.h>

#include <vector>

namespace ktntest {

// Declares fixmes for as long as it lives.
class ScopedFixmeExpectation {
 public:
  explicit ScopedFixmeExpectation(const wchar_t* fragment);
  ~ScopedFixmeExpectation();
  ScopedFixmeExpectation(const ScopedFixmeExpectation&) = delete;
  ScopedFixmeExpectation& operator=(const ScopedFixmeExpectation&) = delete;

  // The fixmes it matched so far.
  int Count() const;

 private:
  int m_id;
};

// Declares a fixme for the rest of the running test.
void ExpectFixmes(const wchar_t* fragment);

// Every report (fixme or warning) of the running test so far, in order.
std::vector<ktn::diag::Report> StandInReports();

// The listener the tests' main installs.
::testing::TestEventListener* NewFixmeListener();

}  // namespace ktntest
