// The host's automation object as applications reach it: the application's dispatch interface
// queried for IAcadApplication, its preferences and their "Files" options with the support path,
// read and written as wide text and kept in the current profile of the registry store.
#include <sys/stat.h>

#include "CadHostFixture.h"
#include "CadHostRun.h"
#include "cad/CadAcadApplication.h"
#include "cad/CadHostRegistry.h"
#include "cad/IAcadApplication.h"
#include "cad/IAcadPreferences.h"
#include "cad/IAcadPreferencesFiles.h"

namespace {

class AutomationTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    // The run is named after the current test, so each test gets its own scratch directory, and
    // the registry hive that TearDown and the read-only test reach lives under scratch->dir().
    scratch = std::make_unique<cadtest::CadHostRun>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), "automation");
    ASSERT_TRUE(CadHostRegistry::Register(L"/opt/cad/", {L"/opt/cad/"}));
    // The order matters: setFolders puts "/first" in, setPreference adds the folders of the
    // profile's text after it, and add appends "/last". The first test expects the profile's
    // folders to stay between these two.
    CadHost::instance().supportPath().setFolders({L"/first"});
    CadHost::instance().supportPath().setPreference(CadHostRegistry::SupportPathText());
    CadHost::instance().supportPath().add(L"/last");
  }
  void TearDown() override {
    // The refusal test makes the hive read-only. Writing 0644 back here restores the permission
    // even when that test stops part-way.
    chmod((scratch->dir() + "/registry/HKCU.hive").c_str(), 0644);
    CadHostTest::TearDown();
  }
  // The "Files" options reached as an application reaches them; every step's reference is
  // released on the way, but the last.
  IAcadPreferencesFiles* files() {
    IDispatch* dispatch = acedGetIDispatch(true);
    IAcadApplication* app = nullptr;
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void. A failure here still leaves the later calls to run on a null pointer.
    EXPECT_EQ(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(&app)), S_OK);
    // Each interface is released as soon as the next one is obtained. The reference-count checks
    // in the first test depend on this.
    dispatch->Release();
    IAcadPreferences* preferences = nullptr;
    EXPECT_EQ(app->get_Preferences(&preferences), S_OK);
    app->Release();
    IAcadPreferencesFiles* out = nullptr;
    EXPECT_EQ(preferences->get_Files(&out), S_OK);
    preferences->Release();
    return out;
  }
  std::wstring read(IAcadPreferencesFiles* f) {
    BSTR path = nullptr;
    EXPECT_EQ(f->get_SupportPath(&path), S_OK);
    // The length comes from SysStringLen, so the whole BSTR is copied even if it holds an embedded
    // null. The BSTR is freed at once, so callers own no BSTR.
    std::wstring text(path, SysStringLen(path));
    SysFreeString(path);
    return text;
  }
  std::unique_ptr<cadtest::CadHostRun> scratch;
};

TEST_F(AutomationTest, TheSupportPathIsReadAndWrittenAsWideTextAndKeptInTheProfile) {
  IAcadPreferencesFiles* f = files();
  // Before any write, the path reads back exactly as the profile text registered in SetUp,
  // trailing separator included.
  EXPECT_EQ(read(f), L"/opt/cad/;");
  // Non-ASCII characters and backslashes check that the text stays wide from the BSTR to the
  // profile and back.
  const std::wstring wanted = L"D:\\图库\\sys;D:\\Kestran\\SysDll;/opt/cad/;";
  BSTR text = SysAllocString(wanted.c_str());
  EXPECT_EQ(f->put_SupportPath(text), S_OK);
  SysFreeString(text);
  EXPECT_EQ(read(f), wanted);
  EXPECT_EQ(CadHostRegistry::SupportPathText(), wanted) << "the profile keeps the text as given";
  EXPECT_EQ(CadHost::instance().supportPath().folders(),
            (std::vector<std::wstring>{L"/first", L"D:\\图库\\sys", L"D:\\Kestran\\SysDll", L"/opt/cad/", L"/last"}))
      << "the new folders take the old ones' place, between the host's own";
  f->Release();
  // Only f was held, so once it is released all three objects must count zero. That proves files()
  // released every step on the way.
  EXPECT_EQ(CadAcadApplication::instance().references(), 0u);
  EXPECT_EQ(CadAcadApplication::instance().preferences().references(), 0u);
  EXPECT_EQ(CadAcadApplication::instance().preferences().files().references(), 0u);

  IUnknown* none = nullptr;
  const IID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // An interface id the object does not implement must give E_NOINTERFACE, leave the out pointer
  // null and add no reference.
  EXPECT_EQ(acedGetIDispatch(false)->QueryInterface(other, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(CadAcadApplication::instance().references(), 0u);
}

TEST_F(AutomationTest, APathTheProfileCannotKeepIsRefusedAndTheOldOneStays) {
  IAcadPreferencesFiles* f = files();
  // With the hive read-only, the profile cannot keep the new text, so put_SupportPath must fail.
  ASSERT_EQ(chmod((scratch->dir() + "/registry/HKCU.hive").c_str(), 0444), 0);
  BSTR text = SysAllocString(L"/elsewhere;");
  EXPECT_TRUE(FAILED(f->put_SupportPath(text)));
  SysFreeString(text);
  // A refused write changes neither the text read back nor the host's folders.
  EXPECT_EQ(read(f), L"/opt/cad/;");
  EXPECT_EQ(CadHost::instance().supportPath().folders(), (std::vector<std::wstring>{L"/first", L"/opt/cad/", L"/last"}));
  f->Release();
}

}  // namespace
