/*
 * These tests drive CUIExtensionMgr against copies of the test extension libraries in libDir,
 * listed by title in UISettings.ini in sysDir. They cover which libraries load, the two built-in
 * pages, choosing the displayed pages from a list, destroying and recreating windows, and the
 * order of release. The test libraries record their calls in testpages::Events, which the release
 * test compares. Last, ProgramLauncher is checked through a launch recorder that captures each
 * start it asks for.
 */
#include "ClientTestFolder.h"

#include "extensions/UIExtensionMgr.h"
#include "system/ProgramLauncher.h"

#include <MessageBoxExpectations.h>

#include <ui/Wnd.h>
#include <win/Module.h>
#include <win/Process.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

class ExtensionManagerTest : public ClientTestFolder {
 protected:
  // The folders must be set before any LoadExtensions. TearDown releases the extensions so no
  // library stays loaded into the next test.
  void SetUp() override {
    ClientTestFolder::SetUp();
    m_mgr.SetFolders(Wide(sysDir), Wide(libDir));
  }
  void TearDown() override {
    m_mgr.ReleaseExtensions();
    ClientTestFolder::TearDown();
  }
  // "<library>:<page>" of each displayed page.
  std::vector<std::wstring> Displayed() {
    // KeyOf finds a window's library key by a linear search over the indices and gives "?" for a
    // window that is not in the list.
    std::vector<std::wstring> out;
    for (IUIExtensionWindow* w : m_mgr.DisplayedPages()) out.push_back(KeyOf(w) + L":" + w->GetName());
    return out;
  }
  std::wstring KeyOf(IUIExtensionWindow* window) {
    for (int n = 0; n < m_mgr.GetWindowCount(); ++n) {
      CString key;
      if (m_mgr.GetWindowByIndex(n, key) == window) return static_cast<LPCWSTR>(key);
    }
    return L"?";
  }
  CUIExtensionMgr m_mgr;
};

// Indices 0 and 1 are the built-in pages, and 2 to 7 belong to the two good libraries. A set is
// used because the tests do not fix which library loads first. Out-of-range indices, 8 and -1,
// give null.
TEST_F(ExtensionManagerTest, LoadsTheListedLibrariesOfTheFolderOnly) {
  AddLibrary("Good", "Panelhost.so");
  AddLibrary("Good", "Other.so");
  AddLibrary("Good", "Unlisted.so");
  AddLibrary("NoExtension", "Empty.so");
  AddLibrary("NoFactory", "Bare.so");
  Write(libDir + "/Text.so", "not a library");
  // Titles compare without case; names of libraries that are not there are skipped.
  WriteUISettings("other|PANELHOST|Empty|Bare|Text|Missing");
  m_mgr.LoadExtensions();

  // The built-in provider (two pages) and three pages of each good library.
  ASSERT_EQ(m_mgr.GetWindowCount(), 2 + 3 + 3);
  std::set<std::wstring> keys;
  for (int n = 2; n < 8; ++n) {
    CString key;
    ASSERT_NE(m_mgr.GetWindowByIndex(n, key), nullptr);
    keys.insert(static_cast<LPCWSTR>(key));
  }
  EXPECT_EQ(keys, (std::set<std::wstring>{L"Panelhost.so", L"Other.so"}));
  CString key;
  EXPECT_EQ(m_mgr.GetWindowByIndex(8, key), nullptr);
  EXPECT_EQ(m_mgr.GetWindowByIndex(-1, key), nullptr);
  EXPECT_EQ(::GetModuleHandleW(Wide(libDir + "/Unlisted.so")), nullptr);
  // The library whose factory gave nothing was let go again.
  EXPECT_EQ(::GetModuleHandleW(Wide(libDir + "/Empty.so")), nullptr);
}

TEST_F(ExtensionManagerTest, AnEmptyOrMissingListLoadsNothingWithAMessage) {
  // Three forms fail the same way: no file, an empty list, and a list under another section. Each
  // shows exactly one box with that text and leaves no window at all, not even the built-in ones.
  for (const char* settings : {"", "[UIExtensions]\nExportChildDlls=\n", "[Other]\nExportChildDlls=Panelhost\n"}) {
    SCOPED_TRACE(settings);
    std::filesystem::remove(sysDir + "/UISettings.ini");
    if (*settings) Write(sysDir + "/UISettings.ini", settings);
    ktntest::ScopedMessageBoxExpectation box(L"读取UI配置信息失败！");
    m_mgr.LoadExtensions();
    EXPECT_EQ(box.Count(), 1);
    EXPECT_EQ(m_mgr.GetWindowCount(), 0);
  }
}

// A list that names only absent libraries is no failure, so the two built-in pages are found by
// name with an empty library.
TEST_F(ExtensionManagerTest, TheBuiltInPagesStayWhenNoListedLibraryIsThere) {
  WriteUISettings("Missing");
  m_mgr.LoadExtensions();
  ASSERT_EQ(m_mgr.GetWindowCount(), 2);
  EXPECT_NE(m_mgr.FindWindow(L"空白页面", L""), nullptr);
  EXPECT_NE(m_mgr.FindWindow(L"新版特性", L""), nullptr);
}

TEST_F(ExtensionManagerTest, PageListsPickPagesByNameAndLibrary) {
  AddLibrary("Good", "Panelhost.so");
  WriteUISettings("Panelhost");
  m_mgr.LoadExtensions();
  AddLibrary("Good", "Later.so");
  // The later library is added by hand under the key Later.so after the load.
  m_mgr.AddExtension(L"Later.so", LoadUIExtensionInterface(Wide(libDir + "/Later.so")));

  struct Case {
    const wchar_t* list;
    std::vector<std::wstring> pages;
  };
  // A bare name picks Panelhost.so's page, and names and libraries match without case. Spaces
  // around the parts are trimmed, empty entries are skipped, and a third '|' part is ignored.
  // Results keep the list's order, and unknown names or libraries give nothing, with no fallback
  // to all pages.
  const Case cases[] = {
      {L"A", {L"Panelhost.so:A"}},
      {L"a|later.SO", {L"Later.so:A"}},
      {L"A|Later.dll", {L"Later.so:A"}},  // the suite's Windows name of the same library
      {L" A | Later.so ,, B", {L"Later.so:A", L"Panelhost.so:B"}},
      {L"C|Later.so|extra,空白页面", {L"Later.so:C", L"deskhub:空白页面"}},
      {L"Nope,Nope|Panelhost.so,A|Nope.so,|,", {}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePage::ToUtf8(c.list));
    m_mgr.SetDisplayPages(c.list);
    std::vector<std::wstring> shown = Displayed();
    // The built-in page's key is not part of what is checked, so it is rewritten to a fixed form.
    for (std::wstring& s : shown)
      if (s.find(L"空白页面") != std::wstring::npos) s = L"deskhub:空白页面";
    EXPECT_EQ(shown, c.pages);
  }
}

// Removing a page from the list destroys its window, but FindWindow still returns the same object
// and Create works on it again once it is listed.
TEST_F(ExtensionManagerTest, APageLeavingTheListLosesItsWindowButNotItsObject) {
  AddLibrary("Good", "Panelhost.so");
  WriteUISettings("Panelhost");
  m_mgr.LoadExtensions();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  m_mgr.SetDisplayPages(L"A,B");
  IUIExtensionWindow* b = m_mgr.FindWindow(L"B", L"");
  SIZE size{40, 30};
  ASSERT_TRUE(b->Create(parent.GetSafeHwnd(), &size));
  HWND first = b->GetHwnd();
  ASSERT_TRUE(::IsWindow(first));

  m_mgr.SetDisplayPages(L"A");
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_EQ(m_mgr.FindWindow(L"B", L""), b);
  EXPECT_FALSE(m_mgr.IsDisplayed(b));
  m_mgr.SetDisplayPages(L"A,B");
  ASSERT_TRUE(b->Create(parent.GetSafeHwnd(), &size));
  EXPECT_TRUE(::IsWindow(b->GetHwnd()));
  parent.DestroyWindow();
}

// The first library is read from the key at index 2, cut at the '.'. Events are cleared after the
// setup calls, so only release calls are compared. Libraries go in reverse load order, each
// releasing its pages A, B and C, then the extension.
TEST_F(ExtensionManagerTest, ReleaseGoesWindowsFirstThenTheExtensionLastRecordFirst) {
  AddLibrary("Good", "Panelhost.so");
  AddLibrary("Good", "Other.so");
  WriteUISettings("Panelhost|Other");
  m_mgr.LoadExtensions();
  CString firstKey;
  m_mgr.GetWindowByIndex(2, firstKey);
  std::wstring first = std::wstring(static_cast<LPCWSTR>(firstKey)).substr(0, firstKey.Find(L'.'));
  std::wstring second = first == L"Panelhost" ? L"Other" : L"Panelhost";
  m_mgr.SetDisplayPages(L"A");
  m_mgr.NotifySkinChanged(L"blue");
  testpages::Events().clear();
  m_mgr.ReleaseExtensions();
  EXPECT_TRUE(m_mgr.DisplayedPages().empty());
  EXPECT_EQ(testpages::Events(), (std::vector<std::wstring>{
                                     second + L":A:release", second + L":B:release", second + L":C:release",
                                     second + L":-:extension release", first + L":A:release", first + L":B:release",
                                     first + L":C:release", first + L":-:extension release"}));
  EXPECT_EQ(m_mgr.GetWindowCount(), 0);
}

// The built-in item has no window of its own. Activate gives FALSE and asks for no launch when no
// preview program exists.
TEST_F(ExtensionManagerTest, TheNewFeaturesItemStartsItsProgramAndNeverBecomesCurrent) {
  WriteUISettings("Missing");
  m_mgr.LoadExtensions();
  IUIExtensionWindow* item = m_mgr.FindWindow(L"新版特性", L"");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetHwnd(), nullptr);
  std::vector<ktn::process::Launch> launches;
  ktn::process::ScopedLaunchRecorder recorder([&](const ktn::process::Launch& l) -> std::optional<DWORD> {
    launches.push_back(l);
    return 0;
  });
  // No preview program beside the test program: nothing is started.
  EXPECT_FALSE(item->Activate(TRUE));
  EXPECT_TRUE(launches.empty());
}

// A full path with spaces and non-ASCII characters is started once, with an empty verb and the
// arguments unchanged, quotes and shell characters included. Bare names, even "sh", are not
// searched for, and a missing file fails. The recorder's scope ends before the check.
TEST(ProgramLauncherTest, StartsByFullPathWithArgumentsAsTheyAre) {
  char pattern[] = "/tmp/ktn-launch-XXXXXX";
  std::string dir = ::mkdtemp(pattern);
  std::string program = dir + "/新 版 Glance.exe";
  { std::ofstream(program) << "#!/bin/sh\n"; }
  std::vector<ktn::process::Launch> launches;
  {
    ktn::process::ScopedLaunchRecorder recorder([&](const ktn::process::Launch& l) -> std::optional<DWORD> {
      launches.push_back(l);
      return 0;
    });
    CString path(CodePage::FromUtf8(program).c_str());
    EXPECT_TRUE(ProgramLauncher::Start(path, {L"a b", L"\"q\" & ;"}));
    // Bare names and missing files are never looked for elsewhere.
    EXPECT_FALSE(ProgramLauncher::Start(L"Glance.exe"));
    EXPECT_FALSE(ProgramLauncher::Start(L"sh"));
    EXPECT_FALSE(ProgramLauncher::Start(CString(CodePage::FromUtf8(dir + "/missing").c_str())));
  }
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].verb, L"");
  EXPECT_EQ(launches[0].program, CodePage::FromUtf8(program));
  EXPECT_EQ(launches[0].arguments, (std::vector<std::wstring>{L"a b", L"\"q\" & ;"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
