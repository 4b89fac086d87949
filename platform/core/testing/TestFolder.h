// A fresh folder per test, with drive C:, the UNC root, the trash and the
// trace socket all pointed inside it.
#pragma once

#include <win/Platform.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

class TestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ktn-test-XXXXXX";
    root = mkdtemp(pattern);
    setenv("KTN_DRIVE_C", (root + "/c").c_str(), 1);
    setenv("KTN_UNC_ROOT", (root + "/unc").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("KTN_TRACE_SOCKET", (root + "/trace.sock").c_str(), 1);
    mkdir((root + "/c").c_str(), 0777);
  }
  void TearDown() override {
    std::string cmd = "chmod -R u+w '" + root + "' && rm -rf '" + root + "'";
    (void)std::system(cmd.c_str());
  }

  // The system path of a path text on drive C:.
  std::string OnC(const std::string& rest) const { return root + "/c/" + rest; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) { return ktntest::ReadAll(path); }
  static bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }
  static void MakeDir(const std::string& path) { mkdir(path.c_str(), 0777); }

  std::string root;
};
