// The start-up loader inside the host: Kickoff.arx loaded, the end of "COMMANDLINE" reported, the
// commands it hands to the command line run; an install folder and a registry store of the test's
// own.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <win/CodePage.h>
#include <win/Registry.h>

#include "AutoloadSequence.h"
#include "CadHostFixture.h"
#include "CadHostRun.h"
#include "ProductRegData.h"
#include "cad/CadHostRegistry.h"

namespace {
namespace fs = std::filesystem;
using cadtest::wide;

// The start file defines ktn_initmenu and KTNMenu_Show, and each prints a text the tests look for
// in the transcript. Tests that need a different start file overwrite it.
const char kAutoload[] =
    "; The suite's start file as the tests install it.\n"
    "(defun c:ktn_initmenu () (princ \"\\n菜单已初始化\") (princ))\n"
    "; Stands in for the menu application's command.\n"
    "(defun c:KTNMenu_Show () (princ \"\\n工具条已显示\") (princ))\n";

class KickoffTest : public CadHostTest {
 protected:
  // Each test gets its own scratch folder named after it and an install folder with sys, sys17,
  // SysDll and planted. The user path starts with planted, so a Takeoff.arx can be found there
  // ahead of the suite's folders.
  void SetUp() override {
    CadHostTest::SetUp();
    scratch = std::make_unique<cadtest::CadHostRun>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), "kickoff");
    install = scratch->dir() + "/安装/";
    for (const char* f : {"sys", "sys17", "SysDll", "planted"}) fs::create_directories(install + f);
    scratch->write(install + "sys/autoload.lsp", kAutoload);
    // Only Dwgkit.arx exists in sys17, so every other suite application is reported as failing to
    // load.
    fs::create_symlink(cadtest::CadHostRun::bin() + "/Dwgkit.arx", install + "sys17/Dwgkit.arx");
    // An application of the suite's name earlier on the user's path than the install folder.
    fs::copy_file(cadtest::CadHostRun::bin() + "/cadtest/CadTestAppB.arx", install + "planted/Takeoff.arx");
    ASSERT_TRUE(CadHostRegistry::Register(L"/opt/cad/", {L"/opt/cad/"}));
    userPath = CodePage::FromUtf8(install) + L"planted;/用户/支持;";
    ASSERT_TRUE(CadHostRegistry::SetSupportPathText(userPath));
    // The host's preference starts equal to the registry text, with no folders of its own.
    CadHost::instance().supportPath().setFolders({});
    CadHost::instance().supportPath().setPreference(userPath);
    setInstallFolder(CodePage::FromUtf8(install));
  }
  void TearDown() override {
    // Gives write access back to the user hive that APathTheHostRefusesLeavesEverythingAsItWas
    // made read-only.
    chmod((scratch->dir() + "/registry/HKCU.hive").c_str(), 0644);
    CadHostTest::TearDown();
  }
  static void setInstallFolder(const std::wstring& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, CProductRegData::GetProductKey(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating null. An empty folder writes only the null, which Init reads
    // as an empty root.
    RegSetValueExW(key, L"DisplayPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   (DWORD)((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  static bool loadKickoff() {
    return acrxLoadModule(wide(cadtest::CadHostRun::bin() + "/Kickoff.arx").c_str(), false);
  }
  // The host's start: the end of "COMMANDLINE", then what was handed to the command line.
  std::wstring start() {
    CadCommandLine& line = CadHost::instance().commandLine();
    // Clearing first makes the returned transcript hold only this start's output.
    line.clearTranscript();
    // The end of "COMMANDLINE" is what the editor reactor waits for; run then executes whatever it
    // handed to the command line.
    CadHost::instance().commands().reportCommandLine();
    CadHost::instance().commands().run();
    return line.transcript();
  }
  static std::wstring pathOf(const std::wstring& name) {
    CadModule* m = acrxDynamicLinker->find(name);
    // Empty when no module of that name is loaded.
    return m ? m->path : L"";
  }
  static int loadsOfStartFile() {
    int n = 0;
    // Counts LISP log entries naming autoload.lsp, which is the number of loads of the start file.
    for (const auto& e : CadHost::instance().lisp().log())
      if (e.find(L"autoload.lsp") != std::wstring::npos) ++n;
    return n;
  }
  std::unique_ptr<cadtest::CadHostRun> scratch;
  std::string install;
  std::wstring userPath;
};

TEST_F(KickoffTest, TheFirstEndOfTheCommandLineLoadsTheSuiteByFullPathOnce) {
  ASSERT_TRUE(loadKickoff());
  const std::wstring out = start();
  const std::wstring f = CodePage::FromUtf8(install);
  // The expected path has sys17, SysDll and sys in front, in that order, followed by the user's
  // path unchanged.
  const std::wstring expectedPath = f + L"sys17;" + f + L"SysDll;" + f + L"sys;" + userPath;
  EXPECT_EQ(CadHostRegistry::SupportPathText(), expectedPath) << "the user's entries follow, unchanged";
  EXPECT_EQ(CadHost::instance().supportPath().preference(), expectedPath);
  EXPECT_EQ(loadsOfStartFile(), 1);
  EXPECT_TRUE(contains(out, L"菜单已初始化")) << CodePage::ToUtf8(out);
  EXPECT_TRUE(contains(out, L"工具条已显示")) << CodePage::ToUtf8(out);
  EXPECT_LT(out.find(L"菜单已初始化"), out.find(L"工具条已显示"));
  EXPECT_EQ(pathOf(L"Dwgkit.arx"), f + L"sys17\\Dwgkit.arx");
  EXPECT_EQ(pathOf(L"Takeoff.arx"), L"") << "the one planted on the user's path is not loaded";
  // Takeoff.arx is looked for by full path in the install's sys17, where it does not exist. Its
  // failure is therefore reported instead of the planted copy being loaded.
  EXPECT_TRUE(contains(out, L"加载模块 Takeoff.arx 失败")) << CodePage::ToUtf8(out);
  // Each application missing from sys17 gets its own failure line.
  for (const wchar_t* missing : {L"Sharedkit.arx", L"Menuhost.arx", L"Sitework.arx", L"Drafting.arx", L"Strata.arx"})
    EXPECT_TRUE(contains(out, std::wstring(L"加载模块 ") + missing + L" 失败")) << CodePage::ToUtf8(missing);
  EXPECT_FALSE(contains(out, L"*取消*")) << "nothing is cancelled on the way";

  // A second end of "COMMANDLINE" while the module stays loaded does nothing.
  const std::wstring again = start();
  // RanAtStart is already set, so the second end of "COMMANDLINE" returns before running anything.
  EXPECT_FALSE(contains(again, L"工具条已显示")) << CodePage::ToUtf8(again);
  EXPECT_EQ(loadsOfStartFile(), 1);
}

TEST_F(KickoffTest, KTN_AutoloadRunsTheSequenceAgainWithoutTouchingAPathThatHoldsTheFolders) {
  ASSERT_TRUE(loadKickoff());
  start();
  const std::wstring path = CadHostRegistry::SupportPathText();
  // KTN_Autoload calls DoAutoload directly, ignoring RanAtStart, so the sequence runs again.
  const std::wstring out = script(L"KTN_Autoload\n");
  EXPECT_EQ(CadHostRegistry::SupportPathText(), path);
  EXPECT_EQ(loadsOfStartFile(), 1) << "the start file ran in this session already and the path did not change";
  EXPECT_TRUE(contains(out, L"工具条已显示")) << CodePage::ToUtf8(out);
  EXPECT_FALSE(contains(out, L"加载模块 Dwgkit.arx")) << "a loaded application is skipped silently";

  // KTN_Autoload never starts inside another command, so it cannot cancel one.
  const std::wstring inside = script(L"LINE 0,0 'KTN_Autoload 10,0\n\n");
  // The command is registered kMODAL, so the apostrophe's transparent call is refused and LINE
  // completes without a cancel.
  EXPECT_TRUE(contains(inside, L"该命令不能透明使用")) << CodePage::ToUtf8(inside);
  EXPECT_FALSE(contains(inside, L"*取消*")) << CodePage::ToUtf8(inside);
}

// A new session (Kickoff loaded again) on a profile that already holds the suite's folders still
// loads the start file and runs ktn_initmenu; the path is not written again.
TEST_F(KickoffTest, EverySessionRunsTheStartFileEvenWhenThePathHoldsTheFolders) {
  ASSERT_TRUE(loadKickoff());
  start();
  const std::wstring path = CadHostRegistry::SupportPathText();
  // Unloading and loading again gives a module whose On_kInitAppMsg resets the sequence. Resetting
  // the LISP interpreter restarts the count of start-file loads.
  acrxDynamicLinker->unloadAll();
  CadHost::instance().lisp().reset();
  ASSERT_TRUE(loadKickoff());
  const std::wstring out = start();
  EXPECT_EQ(CadHostRegistry::SupportPathText(), path);
  EXPECT_EQ(loadsOfStartFile(), 1);
  EXPECT_TRUE(contains(out, L"菜单已初始化")) << CodePage::ToUtf8(out);
}

TEST_F(KickoffTest, WithoutAnInstallFolderNothingIsLoaded) {
  // With an empty DisplayPath, Init still succeeds but the root is empty.
  setInstallFolder(L"");
  ASSERT_TRUE(loadKickoff());
  const std::wstring out = start();
  EXPECT_TRUE(contains(out, L"找不到 Kestran 的安装目录")) << CodePage::ToUtf8(out);
  // The registry path stays the user's own.
  EXPECT_EQ(CadHostRegistry::SupportPathText(), userPath);
  EXPECT_EQ(loadsOfStartFile(), 0);
  EXPECT_EQ(pathOf(L"Dwgkit.arx"), L"");
}

TEST_F(KickoffTest, AStartFileWithoutKtnInitmenuStopsTheSequence) {
  // This start file lacks ktn_initmenu. The sequence checks for the command before sending it and
  // stops before any application is loaded.
  scratch->write(install + "sys/autoload.lsp", "(defun c:something_else () (princ))\n");
  ASSERT_TRUE(loadKickoff());
  const std::wstring out = start();
  EXPECT_TRUE(contains(out, L"运行命令 \"ktn_initmenu\" 失败")) << CodePage::ToUtf8(out);
  EXPECT_FALSE(contains(out, L"未知命令")) << "the command the host does not know is never sent";
  EXPECT_EQ(pathOf(L"Dwgkit.arx"), L"");
}

TEST_F(KickoffTest, WithoutTheMenuApplicationItsCommandIsReportedAsFailed) {
  // Here ktn_initmenu exists but KTNMenu_Show does not. Its failure is reported, while the
  // applications still load.
  scratch->write(install + "sys/autoload.lsp", "(defun c:ktn_initmenu () (princ))\n");
  ASSERT_TRUE(loadKickoff());
  const std::wstring out = start();
  EXPECT_TRUE(contains(out, L"加载Kestran工具条失败")) << CodePage::ToUtf8(out);
  EXPECT_FALSE(contains(out, L"未知命令")) << CodePage::ToUtf8(out);
  EXPECT_NE(pathOf(L"Dwgkit.arx"), L"");
}

TEST_F(KickoffTest, APathTheHostRefusesLeavesEverythingAsItWas) {
  // A read-only user hive makes writing the support path fail.
  ASSERT_EQ(chmod((scratch->dir() + "/registry/HKCU.hive").c_str(), 0444), 0);
  ASSERT_TRUE(loadKickoff());
  const std::wstring out = start();
  EXPECT_TRUE(contains(out, L"设置支持路径出错")) << CodePage::ToUtf8(out);
  EXPECT_EQ(CadHost::instance().supportPath().preference(), userPath);
  // Nothing that follows the path write runs: neither the start file nor any application.
  EXPECT_EQ(loadsOfStartFile(), 0);
  EXPECT_EQ(pathOf(L"Dwgkit.arx"), L"");
}

}  // namespace
