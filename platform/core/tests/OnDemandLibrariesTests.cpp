// Libraries opened on first call: the probe library (tests/ondemand/) stands for a system library,
// the probe user for a library of ours built to call it on demand. The first call opens it and
// every argument arrives whole, from one thread or many at once; a library or function that is
// not there ends the program with its name.
#include <win/OnDemandLibraries.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <thread>
#include <vector>

extern "C" {
struct ProbeQuad {
  long values[4];
};
long UserIntegers();
double UserDoubles();
double UserVariadic();
ProbeQuad UserStructure(long seed);
long UserFromThreads(long x);
}

namespace {

bool ProbeMapped() {
  void* h = dlopen("libOnDemandProbe.so", RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

TEST(OnDemandLibraries, TheLibraryOpensAtTheFirstCallAndEveryArgumentArrives) {
#if KTN_ON_DEMAND_LIBRARIES
  EXPECT_FALSE(ProbeMapped()) << "the probe was mapped before anything called it";
#endif
  // Twice: the first call goes through the resolver, the second through the filled slot.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(UserIntegers(), 87654321);  // the seventh and eighth on the stack
    double a = 1.5, b = 2.5, c = 3.5, d = 4.5, e = 5.5, f = 6.5, g = 7.5, h = 8.5, i = 9.5;
    EXPECT_DOUBLE_EQ(UserDoubles(),
                     a + 2 * b + 4 * c + 8 * d + 16 * e + 32 * f + 64 * g + 128 * h + 256 * i + 512.0 * 3);
    EXPECT_DOUBLE_EQ(UserVariadic(), 2 * 0.5 + 3 * 1.25 + 4 * -2.0);
    ProbeQuad q = UserStructure(7);
    EXPECT_EQ(q.values[0], 7);
    EXPECT_EQ(q.values[1], 14);
    EXPECT_EQ(q.values[2], 21);
    EXPECT_EQ(q.values[3], 28);
  }
  EXPECT_TRUE(ProbeMapped());
}

TEST(OnDemandLibraryThreads, ManyMakingTheFirstCallAtOnceAllGetTheirAnswer) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<long> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      answers[t] = UserFromThreads(t + 3);
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(answers[t], static_cast<long>(t + 3) * (t + 3)) << t;
}

// A table laid out as the build lays one out: one function of one library.
struct OneFunctionTable {
  void* slots[1] = {};
  void* handles[1] = {};
  std::uint32_t symbolNames[1] = {0};
  std::uint8_t symbolLibraries[1] = {0};
  std::uint32_t libraryNames[1];
  std::string strings;
  KtnOnDemandTable table{};

  OneFunctionTable(const std::string& function, const std::string& library) {
    strings = function + '\0' + library + '\0';
    libraryNames[0] = static_cast<std::uint32_t>(function.size() + 1);
    table = KtnOnDemandTable{slots, handles, strings.c_str(), symbolNames, symbolLibraries, libraryNames, 1, 1};
  }
};

TEST(OnDemandLibraries, WhatCannotBeFoundEndsTheProgramWithItsName) {
  OneFunctionTable found("strlen", "libc.so.6");
  void* address = KtnOnDemandResolve(&found.table, 0);
  // libc's own (a sanitizer's strlen in the program would be the default one)
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr);
  EXPECT_EQ(address, dlsym(libc, "strlen"));
  dlclose(libc);
  EXPECT_EQ(found.slots[0], address);
  EXPECT_NE(found.handles[0], nullptr);

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  OneFunctionTable noLibrary("strlen", "libktn-no-such-library.so.9");
  EXPECT_DEATH(KtnOnDemandResolve(&noLibrary.table, 0), "libktn-no-such-library\\.so\\.9");
  OneFunctionTable noFunction("ktn_no_such_function", "libc.so.6");
  EXPECT_DEATH(KtnOnDemandResolve(&noFunction.table, 0), "ktn_no_such_function");
}

}  // namespace
