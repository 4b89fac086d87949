// Fixtures of the kit-pack tests: a registered copy of the sample install
// folder in a registry store of its own, a trash folder of its own, and
// helpers for uninstall entries and catalogue texts.
#pragma once

#include <cstdlib>
#include <string>

#include "CatalogTestFolder.h"
#include "RegistryManager.h"
#include "TestPaths.h"

namespace KitPackTest {

using namespace CatalogTest;

class InstallTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    fs::create_directories(folder / "trash");
    ::setenv("XDG_DATA_HOME", (folder / "trash").c_str(), 1);
    root = InstallSample();
  }

  // An uninstall entry of an installed program.
  static void WriteUninstallEntry(const CString& key, const CString& displayName, const CString& version) {
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key));
    ASSERT_TRUE(reg.WriteString(L"DisplayName", displayName));
    ASSERT_TRUE(reg.WriteString(L"DisplayVersion", version));
  }

  fs::path root;
  TCHAR error[260] = {0};
};

// Replaces every occurrence of from in text.
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
  return text;
}

inline fs::path SampleWebDir() { return fs::path(KTN_SOURCE_DIR) / "samples" / "web"; }

// A KitPack element of a catalogue, with the child elements given.
inline std::string KitPackXml(const std::string& attrs, const std::string& children) {
  return "<KitPack " + attrs + ">" + children + "</KitPack>";
}

}  // namespace KitPackTest
