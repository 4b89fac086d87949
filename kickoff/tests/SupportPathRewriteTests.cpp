// The suite's folders put in front of a user's support path: a table of paths and what the loader
// makes of them.
#include <gtest/gtest.h>

#include <set>

#include <win/CodePage.h>

#include "SupportPathRewrite.h"

namespace {

// One row of the table: a user path, the suite folders the exists callback reports as absent, the
// expected result, and the expected changed flag.
struct RewriteCase {
  const char* name;
  std::wstring path;
  std::set<std::wstring> missingOnDisk;  // suite folders that do not exist
  std::wstring expected;
  bool changed;
};

// The suite folders, in the order they are expected at the front of the path.
const std::vector<std::wstring> kSuite = {L"D:\\Kestran\\sys17", L"D:\\Kestran\\SysDll", L"D:\\Kestran\\sys"};

TEST(SupportPathRewriteTest, TheSuiteFoldersGoInFrontAndTheUsersPathStaysAsItWas) {
  const std::vector<RewriteCase> cases = {
      {"all present, in another case and with trailing separators",
       L"d:\\kestran\\SYS17\\;D:/Kestran/SysDll/;C:\\Users\\me\\support;D:\\KESTRAN\\sys;", {},
       L"d:\\kestran\\SYS17\\;D:/Kestran/SysDll/;C:\\Users\\me\\support;D:\\KESTRAN\\sys;", false},
      {"one missing: only it is added; a user folder that does not exist is kept",
       L"D:\\Kestran\\sys;D:\\Kestran\\SysDll;C:\\gone\\folder;", {},
       L"D:\\Kestran\\sys17;D:\\Kestran\\sys;D:\\Kestran\\SysDll;C:\\gone\\folder;", true},
      {"an entry last without \";\" counts as there", L"C:\\a;D:\\Kestran\\sys17;D:\\Kestran\\SysDll;D:\\Kestran\\sys", {},
       L"C:\\a;D:\\Kestran\\sys17;D:\\Kestran\\SysDll;D:\\Kestran\\sys", false},
      {"none there: all three in front, the release folder first", L"C:\\a;;C:\\b", {},
       L"D:\\Kestran\\sys17;D:\\Kestran\\SysDll;D:\\Kestran\\sys;C:\\a;;C:\\b", true},
      {"a suite folder that does not exist is not put on the path", L"C:\\a;", {L"D:\\Kestran\\SysDll"},
       L"D:\\Kestran\\sys17;D:\\Kestran\\sys;C:\\a;", true},
      {"no suite folder exists: nothing to add, nothing written", L"C:\\a;",
       {L"D:\\Kestran\\sys17", L"D:\\Kestran\\SysDll", L"D:\\Kestran\\sys"}, L"C:\\a;", false},
      {"a longer folder that starts like a suite folder is not it", L"D:\\Kestran\\sys170;D:\\Kestran\\SysDllOld;", {},
       L"D:\\Kestran\\sys17;D:\\Kestran\\SysDll;D:\\Kestran\\sys;D:\\Kestran\\sys170;D:\\Kestran\\SysDllOld;", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool changed = false;
    // Any folder not listed in missingOnDisk exists.
    const auto exists = [&](const std::wstring& f) { return c.missingOnDisk.count(f) == 0; };
    // Both sides are compared as UTF-8 strings.
    EXPECT_EQ(CodePage::ToUtf8(SupportPathRewrite::PrependSuiteFolders(c.path, kSuite, exists, changed)),
              CodePage::ToUtf8(c.expected));
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(SupportPathRewriteTest, NonAsciiFoldersCompareExactlyAndAsciiLettersWithoutCase) {
  const std::vector<std::wstring> suite = {L"E:\\软件\\Kestran\\sys17", L"E:\\软件\\Kestran\\SysDll",
                                           L"E:\\软件\\Kestran\\sys"};
  bool changed = false;
  // sys17 differs here only in ASCII case and SysDll only by a trailing separator, so sys is the
  // only folder missing.
  const std::wstring user = L"e:\\软件\\KESTRAN\\SYS17;E:\\软件\\Kestran\\SysDll\\;C:\\用户\\图库;";
  const std::wstring out =
      SupportPathRewrite::PrependSuiteFolders(user, suite, [](const std::wstring&) { return true; }, changed);
  EXPECT_TRUE(changed);
  // The missing folder goes first, and the user's text follows unchanged, case and separators
  // included.
  EXPECT_EQ(CodePage::ToUtf8(out), CodePage::ToUtf8(L"E:\\软件\\Kestran\\sys;" + user));
  // 软体 and 软件 differ in a non-ASCII character, which ComparableEntry leaves as it is, so the
  // entries do not match.
  EXPECT_FALSE(SupportPathRewrite::PathHasEntry(L"E:\\软体\\Kestran\\sys", L"E:\\软件\\Kestran\\sys"));
  // Blanks are trimmed, '/' becomes '\', letters are lowered, and trailing separators are dropped.
  EXPECT_EQ(SupportPathRewrite::ComparableEntry(L" C:/A/B// "), L"c:\\a\\b");
}

}  // namespace
