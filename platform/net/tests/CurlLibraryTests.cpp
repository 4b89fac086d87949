// libcurl is loaded when the first transfer starts, not with the program.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <net/Http.h>

#include <cstdlib>
#include <string>

namespace {

bool CurlLoaded() {
  void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

TEST(CurlLibraryDeathTest, LoadedOnlyWhenTheFirstTransferStarts) {
  // A program of its own, started afresh: what the test program did before cannot have
  // loaded it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int code = CurlLoaded() ? 2 : 0;
        // Nothing listens on port 1: the download fails once it has tried.
        std::wstring target = L"curl-library-test.bin";
        if (URLDownloadToFileW(nullptr, L"http://127.0.0.1:1/x", target.c_str(), 0, nullptr) == S_OK) code += 7;
        if (!CurlLoaded()) code += 3;
        std::exit(code);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
