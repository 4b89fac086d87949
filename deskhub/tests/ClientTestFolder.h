// A scratch install for the client's tests: the system folder with its
// UISettings.ini and a library folder holding copies of the test extension
// libraries under the names a test gives.
#pragma once

#include "TestPageEvents.h"

#include <TestFolder.h>
#include <TestPaths.h>

#include <win/CodePage.h>

#include <filesystem>
#include <string>

class ClientTestFolder : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    sysDir = root + "/sys";
    libDir = root + "/lib";
    MakeDir(sysDir);
    MakeDir(libDir);
    testpages::Reset();
  }
  void TearDown() override {
    testpages::Reset();
    TestFolder::TearDown();
  }

  // kind: Good, NoExtension or NoFactory.
  void AddLibrary(const std::string& kind, const std::string& fileName) {
    std::filesystem::copy_file(std::string(KTN_BINARY_DIR) + "/bin/deskhubtest/TestPages" + kind + ".so",
                               libDir + "/" + fileName, std::filesystem::copy_options::overwrite_existing);
  }
  void WriteUISettings(const std::string& list) {
    Write(sysDir + "/UISettings.ini", "[UIExtensions]\nExportChildDlls=" + list + "\n");
  }
  static CString Wide(const std::string& s) { return CString(CodePage::FromUtf8(s).c_str()); }

  std::string sysDir;
  std::string libDir;
};
