// The registration program's registry work: products found, the loader registered with fresh
// values, everything taken back by "clean" down to the last value, failures reported.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CadHostRun.h"
#include "HostRegistration.h"
#include "RegistryStore.h"

namespace {
using regtest::AddProduct;
using regtest::GetText;

// The trailing backslash matters: the loader is expected at this folder plus "sys17\Kickoff.arx"
// for release R17.2, where ReleaseNumber turns "R17.2" into "17".
const std::wstring kFolder = L"D:\\Kestran\\";
const std::wstring kProduct = L"SOFTWARE\\Autodesk\\AutoCAD\\R17.2\\ACAD-7001:804";
const std::wstring kAppKey = kProduct + L"\\Applications\\330AFCD2-EEAF-4D84-88D6-72678C237B56";

class HostRegistrationTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh scratch run, then installs three products across two releases;
  // only the 2009 product is expected to survive enumeration.
  void SetUp() override {
    scratch = std::make_unique<cadtest::CadHostRun>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), "regsetup");
    // R17.2: a product whose name has no year comes first and is skipped; R20.0 is too new.
    AddProduct(L"R17.2", L"ACAD-0001:804", L"AutoCAD Architecture 2010", L"Default", L"C:\\arch;");
    AddProduct(L"R17.2", L"ACAD-7001:804", L"AutoCAD 2009", L"<<未命名配置>>", L"C:\\用户\\支持;C:\\fonts");
    AddProduct(L"R20.0", L"ACAD-E001:804", L"AutoCAD 2015", L"<<未命名配置>>", L"C:\\new;");
    store = scratch->dir() + "/registry";
  }
  // Write permission is restored so the scratch store can be removed even after a test made a hive
  // read-only.
  void TearDown() override {
    chmod((store + "/HKLM.hive").c_str(), 0644);
    chmod((store + "/HKCU.hive").c_str(), 0644);
  }
  std::unique_ptr<cadtest::CadHostRun> scratch;
  std::string store;
};

TEST_F(HostRegistrationTest, ProductsWithASupportedYearAreFoundAndOthersSkipped) {
  CHostRegistration reg(kFolder.c_str());
  std::vector<HostProductInfo> products;
  ASSERT_TRUE(reg.EnumHostProducts(products));
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(std::wstring(products[0].productName), L"AutoCAD 2009") << "the unparsable first product is skipped";
  EXPECT_EQ(std::wstring(products[0].productKey), L"ACAD-7001:804");
  EXPECT_EQ(std::wstring(products[0].supportPath), L"C:\\用户\\支持;C:\\fonts");
  // Not enabled, because no application key exists under the product yet.
  EXPECT_FALSE(products[0].enabled);
  // ReleaseNumber keeps only the digits before any dot, and ProductYear answers 0 when the name
  // holds no year.
  EXPECT_EQ(CHostRegistration::ReleaseNumber(L"R17.1"), CString(L"17"));
  EXPECT_EQ(CHostRegistration::ReleaseNumber(L"R18"), CString(L"18"));
  EXPECT_EQ(CHostRegistration::ProductYear(L"AutoCAD 2004"), 2004);
  EXPECT_EQ(CHostRegistration::ProductYear(L"AutoCAD"), 0);
}

TEST_F(HostRegistrationTest, AllWritesTheLoaderEveryTimeAndCleanLeavesTheStoreAsItWas) {
  // Snapshot taken after SetUp's products and before the stale loader below, so the final
  // comparison requires "clean" to remove that stale key as well.
  const auto before = regtest::Values(store);
  // A key left by another install folder is brought up to date.
  regtest::SetText(HKEY_LOCAL_MACHINE, kAppKey, L"LOADER", L"E:\\old\\sys16\\Kickoff.arx");
  {
    CHostRegistration reg(kFolder.c_str());
    // ApplyAll(true) registers every product found; ApplyAll(false) is the "clean" run.
    ASSERT_TRUE(reg.ApplyAll(true));
    EXPECT_TRUE(reg.Errors().empty());
  }
  EXPECT_EQ(GetText(HKEY_LOCAL_MACHINE, kAppKey, L"LOADER"), L"D:\\Kestran\\sys17\\Kickoff.arx");
  EXPECT_EQ(GetText(HKEY_LOCAL_MACHINE, kAppKey + L"\\Commands", L"KTN_Autoload"), L"KTN_Autoload");
  HKEY app = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppKey.c_str(), 0, KEY_READ, &app), ERROR_SUCCESS);
  DWORD ctrls = 0, type = 0, bytes = sizeof ctrls;
  // LOADCTRLS is read raw to check that it is stored as a REG_DWORD holding 2, not as text.
  RegQueryValueExW(app, L"LOADCTRLS", nullptr, &type, reinterpret_cast<BYTE*>(&ctrls), &bytes);
  RegCloseKey(app);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(ctrls, 2u);
  // The R20.0 product is outside the supported range, so no Applications key may be created under
  // it.
  EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE,
                                  L"SOFTWARE\\Autodesk\\AutoCAD\\R20.0\\ACAD-E001:804\\Applications"));

  // The loader put the suite's folders in front, in its own letter case and separators.
  const std::wstring general = kProduct + L"\\Profiles\\<<未命名配置>>\\General";
  // The suite's folders are prefixed in mixed case and with both separators; clean must still
  // strip all three and leave the user's pieces exactly as SetUp wrote them.
  regtest::SetText(HKEY_CURRENT_USER, general, L"ACAD",
                   L"d:/kestran/SYS17/;D:\\Kestran\\SysDll;D:\\KESTRAN\\sys\\;C:\\用户\\支持;C:\\fonts");
  {
    CHostRegistration reg(kFolder.c_str());
    ASSERT_TRUE(reg.ApplyAll(false));
  }
  EXPECT_FALSE(regtest::KeyExists(HKEY_LOCAL_MACHINE, kAppKey));
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, general, L"ACAD"), L"C:\\用户\\支持;C:\\fonts");
  EXPECT_EQ(regtest::Values(store), before) << "every value as it was before the registration";
}

TEST_F(HostRegistrationTest, RemovalKeepsTheUsersPiecesInTheirOrder) {
  // Case by case: matching ignores letter case and a trailing backslash, empty pieces and a
  // trailing semicolon stay, and a longer name that merely begins with a suite folder, such as
  // sys170, is kept.
  const std::vector<CString> suite = {L"D:\\Kestran\\sys", L"D:\\Kestran\\SysDll", L"D:\\Kestran\\sys17"};
  struct Case {
    const wchar_t* path;
    const wchar_t* expected;
  };
  for (const Case& c : std::vector<Case>{
           {L"D:\\Kestran\\sys17;D:\\Kestran\\SysDll;D:\\Kestran\\sys;A;B;", L"A;B;"},
           {L"A;d:\\KESTRAN\\sysdll\\;B", L"A;B"},
           {L"A;;B;D:\\Kestran\\sys", L"A;;B"},
           {L"D:\\Kestran\\sys170;D:\\Kestran\\system;A", L"D:\\Kestran\\sys170;D:\\Kestran\\system;A"},
           {L"A;B;", L"A;B;"},
       }) {
    // On failure the input path is printed in UTF-8 so the failing case can be identified.
    EXPECT_EQ(std::wstring(CHostRegistration::WithoutFolders(c.path, suite)), c.expected) << CString(c.path).ToUtf8();
  }
}

TEST_F(HostRegistrationTest, AStoreThatCannotBeWrittenIsReported) {
  // A read-only HKLM hive makes every machine-wide write fail; exactly one error is expected,
  // naming that hive.
  ASSERT_EQ(chmod((store + "/HKLM.hive").c_str(), 0444), 0);
  CHostRegistration reg(kFolder.c_str());
  EXPECT_FALSE(reg.ApplyAll(true));
  ASSERT_EQ(reg.Errors().size(), 1u);
  EXPECT_NE(std::wstring(reg.Errors()[0]).find(L"无法写入 HKEY_LOCAL_MACHINE"), std::wstring::npos);
}

}  // namespace
