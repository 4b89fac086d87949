/*
 * Tests CUpdateXMLReader::ReadFile on description files written to a temporary folder. The tests
 * check which Product entry is chosen, that each kind of bad file fails with its own message and
 * leaves no field from an earlier read, and which addresses IsWebAddress accepts.
 */
#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "UpdateXMLReader.h"

using namespace CatalogTest;

namespace {

// Name and MD5 are derived from the version, so every field read back shows which entry was taken.
std::string Product(const std::string& code, const std::string& version, const std::string& url) {
  return "<Product Code=\"" + code + "\" Name=\"N" + version + "\" Version=\"" + version + "\" URL=\"" + url +
         "\" MD5=\"m" + version + "\"/>";
}

// Studio is skipped and "benchset" matches despite its case. The first match wins over the later
// Benchset 3.0.0.
TEST(UpdateDescription, PicksTheFirstEntryOfTheProductFamily) {
  TempFolder folder;
  folder.Write("u.xml", Xml("<UpdateInfo>" + Product("Studio", "9.9.9", "http://h/s.exe") +
                            Product("benchset", "2.1.0", "https://h/b.exe") +
                            Product("Benchset", "3.0.0", "http://h/c.exe") + "</UpdateInfo>"));
  CUpdateXMLReader reader;
  TCHAR error[260] = {0};
  ASSERT_TRUE(reader.ReadFile(folder.Path("u.xml"), error)) << error;
  EXPECT_EQ(reader.GetUpdateName(), L"N2.1.0");
  EXPECT_EQ(reader.GetUpdateVersion(), L"2.1.0");
  EXPECT_EQ(reader.GetUpdateURL(), L"https://h/b.exe");
  EXPECT_EQ(reader.GetFileMD5(), L"m2.1.0");
}

TEST(UpdateDescription, FailuresClearEveryField) {
  TempFolder folder;
  struct {
    std::string content;
    const wchar_t* message;
  } cases[] = {
      {"", L"加载升级版本信息Xml文件出错！"},
      {Xml("<SettingInfo/>"), L"OnBeforeExchange false."},
      {Xml("<UpdateInfo>" + Product("Other", "2.0.0", "http://h/x") + "</UpdateInfo>"),
       L"读取升级版本信息Xml文件的信息出错！"},
      {Xml("<UpdateInfo>" + Product("Benchset", "", "http://h/x") + "</UpdateInfo>"),
       L"读取升级版本信息Xml文件的信息出错！"},
      {Xml("<UpdateInfo>" + Product("Benchset", "2.0.0", "h/setup.exe") + "</UpdateInfo>"), L"读取URL地址信息出错！"},
      {Xml("<UpdateInfo>" + Product("Benchset", "2.0.0", "file:///etc/passwd") + "</UpdateInfo>"),
       L"读取URL地址信息出错！"},
      {Xml("<UpdateInfo>" + Product("Benchset", "2.0.0", "ftp://h/setup.exe") + "</UpdateInfo>"),
       L"读取URL地址信息出错！"},
  };
  // Each case first reads a good file so that every field holds a value; the bad read must then
  // empty all of them.
  for (auto& c : cases) {
    CUpdateXMLReader reader;
    folder.Write("good.xml", Xml("<UpdateInfo>" + Product("Benchset", "1.0.0", "http://h/ok") + "</UpdateInfo>"));
    TCHAR error[260] = {0};
    ASSERT_TRUE(reader.ReadFile(folder.Path("good.xml"), error));
    folder.Write("u.xml", c.content);
    EXPECT_FALSE(reader.ReadFile(folder.Path("u.xml"), error));
    EXPECT_STREQ(error, c.message) << c.content;
    // The concatenation is empty only when all four getters return empty strings.
    EXPECT_EQ(reader.GetUpdateName() + reader.GetUpdateVersion() + reader.GetUpdateURL() + reader.GetFileMD5(), L"")
        << c.content;
  }
}

TEST(UpdateDescription, WebAddresses) {
  struct {
    const wchar_t* url;
    bool ok;
  } cases[] = {{L"http://127.0.0.1:8080/a.exe", true},
               {L"HTTPS://example/a", true},
               {L"http://", false},
               {L"http:///a", false},
               {L"https://a b/c", false},
               {L"javascript:alert(1)", false},
               {L"\\\\server\\share\\a.exe", false},
               {L"", false}};
  // Accepted addresses use http or https in any case with a non-empty host. An empty host, a
  // space, another scheme, a UNC path and an empty string are refused.
  for (auto& c : cases) EXPECT_EQ(CUpdateXMLReader::IsWebAddress(c.url), c.ok) << c.url;
}

}  // namespace
