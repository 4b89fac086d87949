// A scratch folder per test, with helpers to fill it with files or with a
// copy of the sample install folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <win/Platform.h>

#include "TestPaths.h"

namespace CatalogTest {

namespace fs = std::filesystem;

inline fs::path SampleInstallDir() { return fs::path(KTN_SOURCE_DIR) / "samples" / "install"; }

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// The path as the suite writes it: backslashes, ending with one for a folder.
inline CString WinPath(const fs::path& p, bool folder = false) {
  std::string s = p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  if (folder && (s.empty() || s.back() != '\\')) s += '\\';
  return CString(s.c_str());
}

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::temp_directory_path() /
            ("ktn-catalog-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  ~TempFolder() { fs::remove_all(m_dir); }

  const fs::path& Dir() const { return m_dir; }
  fs::path operator/(const std::string& name) const { return m_dir / fs::u8path(name); }
  CString Path(const std::string& name) const { return WinPath(m_dir / fs::u8path(name)); }
  void Write(const std::string& name, const std::string& utf8) const { WriteBytes(m_dir / fs::u8path(name), utf8); }
  std::string Read(const std::string& name) const { return ReadBytes(m_dir / fs::u8path(name)); }
  // A copy of the sample install folder.
  fs::path CopySampleInstall(const std::string& name = "install") const {
    fs::path target = m_dir / name;
    fs::copy(SampleInstallDir(), target, fs::copy_options::recursive);
    return target;
  }

 private:
  fs::path m_dir;
};

// The catalogue form every written file shares.
inline std::string Xml(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body; }

}  // namespace CatalogTest

#include <cstdlib>

#include "ProductData.h"
#include "RegistryManager.h"

namespace CatalogTest {

// A test with its own registry store and, when asked, a copy of the sample
// install folder registered as the product's uninstall entry.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "registry");
    ::setenv("KTN_REGISTRY_DIR", (folder / "registry").c_str(), 1);
  }

  // Writes the uninstall entry "KestranBenchset" with the given values.
  static void WriteProductEntry(std::initializer_list<std::pair<const wchar_t*, CString>> values) {
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    for (auto& v : values) ASSERT_TRUE(reg.WriteString(v.first, v.second));
  }

  // Copies the sample install folder and registers it; returns its root.
  fs::path InstallSample() {
    fs::path root = folder.CopySampleInstall();
    WriteProductEntry({{L"ProductName", L"Kestran Benchset"},
                       {L"DisplayPath", WinPath(root, true)},
                       {L"DisplayVersion", L"2.1"},
                       {L"BuildVersion", L"0"},
                       {L"Publisher", L"Kestran"}});
    return root;
  }

  TempFolder folder;
};

}  // namespace CatalogTest
