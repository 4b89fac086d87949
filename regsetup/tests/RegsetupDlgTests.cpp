// The registration program's dialog and the program itself: the check list of products, its
// buttons, OK writing what the checks say, failures shown; "all" and "clean" from the command
// line with the exit status telling what happened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include <ui/Modal.h>
#include <ui/Resources.h>
#include <ui/WinMenu.h>

#include "CadHostRun.h"
#include "HostRegistration.h"
#include "MessageBoxExpectations.h"
#include "RegistryStore.h"
#include "RegsetupDlg.h"
#include "RegsetupResource.h"

namespace {
namespace fs = std::filesystem;

const std::wstring kRoot = L"SOFTWARE\\Autodesk\\AutoCAD\\";
const std::wstring kSuite = L"\\Applications\\330AFCD2-EEAF-4D84-88D6-72678C237B56";
const std::wstring k2009 = kRoot + L"R17.2\\ACAD-7001:804";
const std::wstring k2010 = kRoot + L"R18.0\\ACAD-8001:804";

class RegsetupDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = std::make_unique<cadtest::CadHostRun>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), "regsetup");
    regtest::AddProduct(L"R17.2", L"ACAD-7001:804", L"AutoCAD 2009", L"<<未命名配置>>", L"C:\\a;");
    regtest::AddProduct(L"R18.0", L"ACAD-8001:804", L"AutoCAD 2010", L"<<未命名配置>>", L"C:\\b;");
    regtest::SetText(HKEY_LOCAL_MACHINE, k2009 + kSuite, L"LOADER", L"D:\\Kestran\\sys17\\Kickoff.arx");
  }
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    chmod((scratch->dir() + "/registry/HKLM.hive").c_str(), 0644);
  }
  // Runs the dialog; the responder clicks the buttons given, then OK.
  bool runDialog(CHostRegistration& reg, const std::vector<UINT>& clicks, std::vector<int>* checksSeen = nullptr) {
    CRegsetupDlg dialog(reg);
    ktn::ui::SetModalResponder([&](HWND h) {
      if (checksSeen)
        for (int i = 0; i < dialog.List().GetCount(); ++i) checksSeen->push_back(dialog.List().GetCheck(i));
      for (UINT id : clicks) {
        if (id >= 0x10000) {
          dialog.List().SetCurSel((int)(id - 0x10000));
          continue;
        }
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      }
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ktn::ui::SetModalResponder(nullptr);
    return dialog.Succeeded();
  }
  std::unique_ptr<cadtest::CadHostRun> scratch;
};

TEST_F(RegsetupDlgTest, TheChecksShowWhatIsRegisteredAndOkWritesWhatTheySay) {
  CHostRegistration reg(L"D:\\Kestran\\");
  std::vector<int> seen;
  // The first item (2009, registered) inverted, the second (2010) checked.
  ASSERT_TRUE(runDialog(reg, {IDC_INVERT_ONE, 0x10001, IDC_CHECK_ONE}, &seen));
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE, k2009 + kSuite));
  EXPECT_EQ(regtest::GetText(HKEY_LOCAL_MACHINE, k2010 + kSuite, L"LOADER"), L"D:\\Kestran\\sys18\\Kickoff.arx");

  // All unchecked: both go.
  ASSERT_TRUE(runDialog(reg, {IDC_CHECK_ALL, IDC_UNCHECK_ALL}));
  EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE, k2010 + kSuite));
}

TEST_F(RegsetupDlgTest, AWriteThatFailsIsShownAndReported) {
  ASSERT_EQ(chmod((scratch->dir() + "/registry/HKLM.hive").c_str(), 0444), 0);
  CHostRegistration reg(L"D:\\Kestran\\");
  ktntest::ScopedMessageBoxExpectation box(L"没有写入注册表");
  EXPECT_FALSE(runDialog(reg, {IDC_CHECK_ALL}));
  EXPECT_EQ(box.Count(), 1);
}

// The system menu's last item opens the about box, by the command and through the menu; the dialog
// and the about box carry the program's icon.
TEST_F(RegsetupDlgTest, TheSystemMenuItemOpensTheAboutBoxWithTheProgramsIcon) {
  CHostRegistration reg(L"D:\\Kestran\\");
  CRegsetupDlg dialog(reg);
  std::vector<std::wstring> seen;  // what each modal window showed: its caption and its texts
  int aboutIcons = 0;
  SIZE big{}, small{};
  int step = 0;
  ktn::ui::SetModalResponder([&](HWND h) {
    wchar_t text[128] = {};
    ::GetWindowTextW(h, text, 128);
    if (h != dialog.GetSafeHwnd()) {  // the about box
      seen.push_back(text);
      for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::GetWindowTextW(c, text, 128);
        if (std::wstring(text).find(L"1.0") != std::wstring::npos) seen.push_back(text);
        if (::SendMessageW(c, STM_GETICON, 0, 0)) ++aboutIcons;
      }
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    }
    if (step++ == 0) {
      HMENU system = ::GetSystemMenu(h, FALSE);
      const int n = ::GetMenuItemCount(system);
      EXPECT_EQ(::GetMenuItemID(system, n - 1), 16u);
      EXPECT_NE(::GetMenuState(system, n - 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
      ::GetMenuStringW(system, 16, text, 128, MF_BYCOMMAND);
      seen.push_back(text);
      ::GetIconSize(reinterpret_cast<HICON>(::SendMessageW(h, WM_GETICON, ICON_BIG, 0)), &big);
      ::GetIconSize(reinterpret_cast<HICON>(::SendMessageW(h, WM_GETICON, ICON_SMALL, 0)), &small);
      ::SendMessageW(h, WM_SYSCOMMAND, 16, 0);
      // Alt+Space and the item chosen from the menu
      ktn::ui::SetMenuResponder([](HMENU, POINT) { return 16u; });
      ::SendMessageW(h, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
      ktn::ui::SetMenuResponder(nullptr);
      return true;  // the posted command comes next
    }
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"关于 Regsetup(&A)...", L"关于 Regsetup", L"Regsetup 1.0 版", L"关于 Regsetup",
                                             L"Regsetup 1.0 版"}));
  EXPECT_EQ(aboutIcons, 2);
  EXPECT_EQ(big.cx, 32);
  EXPECT_EQ(small.cx, 16);
  EXPECT_EQ(::GetSystemMenu(dialog.GetSafeHwnd(), FALSE), nullptr) << "gone with the dialog";
}

// The program in an install folder of its own: the folder it stands in is the install folder.
struct ProgramRun {
  int status;
  std::string out;
};
ProgramRun runProgram(const std::string& program, const std::string& args) {
  std::FILE* p = popen(("'" + program + "' " + args + " 2>&1").c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(RegsetupDlgTest, TheProgramRegistersFromItsOwnFolderAndTellsHowItWent) {
  const std::string install = scratch->dir() + "/安装";
  fs::create_directories(install);
  fs::copy_file(cadtest::CadHostRun::bin() + "/regsetup", install + "/regsetup");
  const auto before = regtest::Values(scratch->dir() + "/registry");

  ProgramRun r = runProgram(install + "/regsetup", "ALL");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(regtest::GetText(HKEY_LOCAL_MACHINE, k2010 + kSuite, L"LOADER"),
            CodePage::FromUtf8(install) + L"\\sys18\\Kickoff.arx");
  EXPECT_NE(r.out.find("AutoCAD 2010"), std::string::npos) << r.out;

  // Anything but all or clean opens the dialog, which nobody answers here: nothing is written.
  r = runProgram(install + "/regsetup", "'clean '");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(regtest::KeyExists(HKEY_LOCAL_MACHINE, k2010 + kSuite));

  r = runProgram(install + "/regsetup", "Clean");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE, k2010 + kSuite));
  EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE, k2009 + kSuite));

  ASSERT_EQ(chmod((scratch->dir() + "/registry/HKLM.hive").c_str(), 0444), 0);
  r = runProgram(install + "/regsetup", "all");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("无法写入"), std::string::npos) << r.out;
  chmod((scratch->dir() + "/registry/HKLM.hive").c_str(), 0644);

  fs::remove_all(scratch->dir() + "/registry");
  fs::create_directories(scratch->dir() + "/registry");
  r = runProgram(install + "/regsetup", "all");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("没有找到"), std::string::npos) << r.out;
}

}  // namespace
