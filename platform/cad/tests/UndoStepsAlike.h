#pragma once
// Undo records kept two ways (a lighter one and the plain one it stands for) must give the
// same drawing after every step. A case is a string of step letters, spaces only for reading;
// each test's Drawing gives `int step(char)` and `std::string written()`, and `listed()` where
// it lists what the step language changes.
#include <gtest/gtest.h>

#include <string>

template <class Drawing>
void ExpectStepsAlike(const char* steps, Drawing& light, Drawing& plain) {
  std::string done;
  for (const char* p = steps; *p; ++p) {
    if (*p == ' ') continue;
    done += *p;
    ASSERT_EQ(light.step(*p), plain.step(*p)) << "after " << done;
    if constexpr (requires { light.listed(); }) {
      ASSERT_EQ(light.listed(), plain.listed()) << "after " << done;
    }
    ASSERT_EQ(light.written(), plain.written()) << "after " << done;
  }
}
