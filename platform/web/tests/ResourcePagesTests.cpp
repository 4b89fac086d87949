/*
 * Registers two HTML pages for this test program's module, then checks that URLs built from the
 * module's name and a numeric id find them while every other form finds nothing.
 */
#include <web/ResourcePages.h>

#include <win/Module.h>

#include <gtest/gtest.h>

using namespace ktn::web;

namespace {

// An address inside this test program, so the module found from it is the test executable, whose
// file name becomes the URL's host.
void Probe() {}

class ResourcePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
    RegisterHtmlResources(module, pages, 2);
  }
  void TearDown() override { UnregisterHtmlResources(module); }
  HINSTANCE module = nullptr;
  const HtmlResource pages[2] = {{109, "<p>图层</p>"}, {110, "<p>other</p>"}};
};

TEST_F(ResourcePagesTest, AModulePageIsFoundByItsAddress) {
  std::wstring url = ResourceUrl(module, 109);
  EXPECT_EQ(L"res://PlatformWebTests/109", url);
  EXPECT_EQ("<p>图层</p>", ResourcePage(url).value_or(""));
  // The module by its file name in any case, with or without its folder.
  EXPECT_EQ("<p>other</p>", ResourcePage(L"RES://platformwebtests/110").value_or(""));
  // A folder before the module name, a query and a fragment are all ignored.
  EXPECT_EQ("<p>other</p>", ResourcePage(L"res://C:\\Program Files/bin/PlatformWebTests/110?x#y").value_or(""));
}

TEST_F(ResourcePagesTest, OtherAddressesGiveNothing) {
  for (const wchar_t* url :
       {L"res://PlatformWebTests/111", L"res://Other.arx/109", L"res://PlatformWebTests/", L"res://PlatformWebTests/0",
        L"res://PlatformWebTests/70000", L"res:///109", L"res://PlatformWebTests/1a", L"http://PlatformWebTests/109",
        L"res:PlatformWebTests/109"}) {
    EXPECT_FALSE(ResourcePage(url)) << CString(url).ToUtf8();
  }
  EXPECT_FALSE(IsResourceUrl(L"res://PlatformWebTests/x"));
  // Only the URL's form is checked, not whether a page is registered there.
  EXPECT_TRUE(IsResourceUrl(L"res://Strata.arx/109"));
  // Unregistering here and again in TearDown must be harmless.
  UnregisterHtmlResources(module);
  EXPECT_FALSE(ResourcePage(ResourceUrl(module, 109)));
}

}  // namespace
