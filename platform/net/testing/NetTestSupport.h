// A folder of content served by the local web service, for the tests of this
// folder; counting the process's threads, to see that workers are gone.
#pragma once

#include "TestFiles.h"
#include "WebService.h"

#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace nettest {

namespace fs = std::filesystem;

inline std::string Bytes(size_t size, unsigned seed) {
  std::string data(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : data) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return data;
}

// The wide text of a system path (UTF-8 whatever the locale).
inline std::wstring Wide(const fs::path& path) { return CodePage::FromUtf8(path.string()); }

using ktntest::ReadAll;
using ktntest::WriteAll;

inline int ThreadCount() {
  int n = 0;
  for (auto& entry : fs::directory_iterator("/proc/self/task")) n += entry.exists() ? 1 : 0;
  return n;
}

// Whether the process is back to count threads within a few seconds.
inline ::testing::AssertionResult ThreadsBackTo(int count) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int now;
  while ((now = ThreadCount()) > count) {
    if (std::chrono::steady_clock::now() > end)
      return ::testing::AssertionFailure() << now << " threads, " << count << " before";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ::testing::AssertionSuccess();
}

class ServedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = ktntest::ScratchPath("ktn-net");
    fs::remove_all(m_dir);
    m_content = m_dir / "content";
    m_local = m_dir / "local";
    fs::create_directories(m_content);
    fs::create_directories(m_local);
    m_web = std::make_unique<ktn::WebService>(m_content.string());
    ASSERT_TRUE(m_web->Start());
  }
  void TearDown() override {
    m_web->Stop();
    fs::remove_all(m_dir);
  }
  // A file of the web service's folder, with size pseudo-random bytes.
  std::string Serve(const std::string& name, size_t size, unsigned seed = 1) {
    std::string data = Bytes(size, seed);
    WriteAll(m_content / name, data);
    return data;
  }
  std::wstring Url(const std::string& name) const { return m_web->Url(std::wstring(name.begin(), name.end())); }
  // A port nothing listens on.
  static int ClosedPort() {
    ktn::WebService probe(".");
    probe.Start();
    int port = probe.Port();
    probe.Stop();
    return port;
  }

  fs::path m_dir, m_content, m_local;
  std::unique_ptr<ktn::WebService> m_web;
};

}  // namespace nettest
