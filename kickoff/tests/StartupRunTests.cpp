// The suite's start in the real host: a fresh registry store with the host product and the
// suite's uninstall entry, the suite registered by the registration program of its install
// folder, cadhost started; then the registration taken back, leaving the store as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <win/CodePage.h>
#include <win/Registry.h>

#include "CadHostRun.h"
#include "TestPaths.h"
#include "cad/CadHostRegistry.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> StoreValues(const std::string& dir) {
  std::vector<std::string> out;
  for (const char* hive : {"HKLM.hive", "HKCU.hive"}) {
    std::ifstream in(dir + "/" + hive);
    std::string line, key;
    while (std::getline(in, line)) {
      if (line.empty() || line.rfind("KTN-REGISTRY", 0) == 0) continue;
      if (line[0] == '[') {
        key = line;
        continue;
      }
      out.push_back(std::string(hive) + " " + key + " " + line);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

int RunProgram(const std::string& command, std::string& out) {
  std::FILE* p = popen((command + " 2>&1").c_str(), "r");
  char buf[512];
  out.clear();
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

TEST(StartupRunTest, TheRegisteredSuiteStartsInTheHostAndCleanLeavesTheStoreAsItWas) {
  cadtest::CadHostRun host("registered-suite", "kickoff");
  const std::string bin = cadtest::CadHostRun::bin();
  const std::string install = host.dir() + "/安装 Kestran";
  for (const char* f : {"sys", "sys17", "SysDll"}) fs::create_directories(install + "/" + f);
  fs::copy(std::string(KTN_SOURCE_DIR) + "/samples/install/sys", install + "/sys", fs::copy_options::recursive);
  // Until the menu application is there, a LISP command stands in for its KTNMenu_Show.
  std::ofstream(install + "/sys/autoload.lsp", std::ios::app)
      << "(defun c:KTNMenu_Show () (princ \"\\n工具条已显示\") (princ))\n";
  fs::copy_file(bin + "/regsetup", install + "/regsetup");
  for (const char* app : {"Kickoff.arx", "Dwgkit.arx", "Takeoff.arx", "Drafting.arx", "Sitework.arx"})
    fs::create_symlink(bin + "/" + app, install + "/sys17/" + app);
  // An application of the suite's name on a folder the host searches first.
  fs::create_directories(host.dir() + "/planted");
  fs::copy_file(bin + "/cadtest/CadTestAppB.arx", host.dir() + "/planted/Takeoff.arx");

  // The fresh store: the host product as installed, the user's own support path, the suite's
  // uninstall entry.
  const std::wstring userPath = L"C:\\用户\\图库;" + CodePage::FromUtf8(bin) + L";";
  ASSERT_TRUE(CadHostRegistry::Register(CodePage::FromUtf8(bin), {}));
  ASSERT_TRUE(CadHostRegistry::SetSupportPathText(userPath));
  std::string out;
  ASSERT_EQ(RunProgram(Quoted(bin + "/ktn-register-install") + " " + Quoted(install), out), 0) << out;
  const auto before = StoreValues(host.dir() + "/registry");

  ASSERT_EQ(RunProgram(Quoted(install + "/regsetup") + " all", out), 0) << out;

  const auto r = host.runScript("Takeoff\nDrafting\nSitework\nHELLOB\n", "", {"-p", host.path("planted")});
  EXPECT_EQ(r.status, 4) << "only the planted application's command is unknown\n" << r.transcript;
  EXPECT_NE(r.transcript.find("Kestran 菜单已初始化."), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("工具条已显示"), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("Takeoff loaded."), std::string::npos) << "the install folder's Takeoff.arx";
  EXPECT_NE(r.transcript.find("Drafting loaded."), std::string::npos);
  EXPECT_NE(r.transcript.find("Sitework loaded."), std::string::npos);
  EXPECT_NE(r.transcript.find("未知命令“HELLOB”"), std::string::npos) << "the planted one was never loaded";
  for (const char* missing : {"Sharedkit.arx", "Menuhost.arx", "Strata.arx"})
    EXPECT_NE(r.transcript.find(std::string("加载模块 ") + missing + " 失败"), std::string::npos) << missing;

  // The suite's folders in front of the user's path, which follows unchanged.
  const std::wstring path = CadHostRegistry::SupportPathText();
  EXPECT_NE(path.find(L"sys17;"), std::wstring::npos) << CodePage::ToUtf8(path);
  ASSERT_GE(path.size(), userPath.size());
  EXPECT_EQ(path.substr(path.size() - userPath.size()), userPath) << CodePage::ToUtf8(path);

  ASSERT_EQ(RunProgram(Quoted(install + "/regsetup") + " clean", out), 0) << out;
  EXPECT_EQ(StoreValues(host.dir() + "/registry"), before) << "every value as it was before the registration";
}

}  // namespace
