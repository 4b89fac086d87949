#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "TestPaths.h"
#include "WebService.h"
#include "UpdateXMLReader.h"

using namespace CatalogTest;

namespace {

class UpdateCheckTest : public RegistryTest {
 protected:
  // The sample install folder registered, with its ini pointing at the
  // local web service (or at the given address).
  fs::path Install(const std::string& updateUrl, bool withLocalName = true,
                   const std::string& localName = "UpdateInfo.xml") {
    fs::path root = InstallSample();
    std::string ini = "[Update]\r\nUpdateURL=" + updateUrl + "\r\n";
    if (withLocalName) ini += "LocalFileName=" + localName + "\r\n";
    WriteBytes(root / "sys/ProductReg.ini", ini);
    return root;
  }
  TCHAR error[260] = {0};
};

TEST_F(UpdateCheckTest, FetchesTheDescriptionFromTheWebService) {
  ktn::WebService web((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ASSERT_TRUE(web.Start());
  fs::path root = Install(web.Url("/update/UpdateInfo.xml"));
  CUpdateXMLReader reader;
  ASSERT_TRUE(reader.Init(error)) << error;
  EXPECT_EQ(reader.GetUpdateName(), L"Kestran Benchset 2.2");
  EXPECT_EQ(reader.GetUpdateVersion(), L"2.2.0");
  EXPECT_EQ(reader.GetFileMD5(), L"d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_TRUE(fs::exists(root / "sys/UpdateInfo.xml"));
  EXPECT_EQ(reader.GetDescriptionURL(), CString(web.Url("/update/UpdateInfo.xml").c_str()));
  CUpdateXMLReader fromFile(reader);
  ASSERT_TRUE(fromFile.ReadFile(WinPath(root / "sys/UpdateInfo.xml"), error));
  EXPECT_EQ(fromFile.GetDescriptionURL(), L"") << "a description read from a file has no address";
  EXPECT_TRUE(reader.IsNeedUpdate()) << "2.2.0 against the installed 2.1.0";
}

TEST_F(UpdateCheckTest, RefusesBeforeDownloading) {
  ktn::WebService web((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ASSERT_TRUE(web.Start());
  const wchar_t* const kNoPlace = L"获取升级版本信息Xml文件的本地存储位置出错！";
  struct {
    std::string url;
    bool localName;
    const wchar_t* message;
    std::string localFile = "UpdateInfo.xml";
  } cases[] = {
      {web.Url("/update/UpdateInfo.xml"), false, kNoPlace},
      {web.Url("/update/UpdateInfo.xml"), true, kNoPlace, "..\\UpdateInfo.xml"},
      {web.Url("/update/UpdateInfo.xml"), true, kNoPlace, "sub/../../UpdateInfo.xml"},
      {web.Url("/update/UpdateInfo.xml"), true, kNoPlace, "/tmp/UpdateInfo.xml"},
      {web.Url("/update/UpdateInfo.xml"), true, kNoPlace, "C:\\UpdateInfo.xml"},
      {"", true, L"获取升级版本信息Xml文件的URL出错！"},
      {"file:///etc/passwd", true, L"获取升级版本信息Xml文件的URL出错！"},
      {"ftp://127.0.0.1/UpdateInfo.xml", true, L"获取升级版本信息Xml文件的URL出错！"},
  };
  for (auto& c : cases) {
    Install(c.url, c.localName, c.localFile);
    CUpdateXMLReader reader;
    EXPECT_FALSE(reader.Init(error)) << c.url << " " << c.localFile;
    EXPECT_STREQ(error, c.message) << c.url << " " << c.localFile;
    fs::remove_all(folder / "install");
  }
  EXPECT_EQ(static_cast<int>(web.Requests().size()), 0);
}

TEST_F(UpdateCheckTest, AMissingDescriptionFailsWithTheDownloadsText) {
  ktn::WebService web((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ASSERT_TRUE(web.Start());
  Install(web.Url("/update/Missing.xml"));
  CUpdateXMLReader reader;
  EXPECT_FALSE(reader.Init(error));
  EXPECT_NE(error[0], 0);
  EXPECT_EQ(static_cast<int>(web.Requests().size()), 3) << "three tries";
  EXPECT_EQ(reader.GetUpdateVersion(), L"");
}

TEST_F(UpdateCheckTest, ComparesThreeNumbersWithTheInstalledVersion) {
  struct {
    const char* entry;
    const wchar_t* display;
    const wchar_t* build;
    bool needed;
  } cases[] = {{"2.1.0", L"2.0", L"9", true},   {"2.1.0", L"2.1", L"0", false},   {"1.9.9", L"2.0", L"0", false},
               {"2.0.10", L"2.0", L"9", true},  {"2.1.0.1", L"2.0", L"9", false}, {"3.0.0", L"3.0", L"", false},
               {"3.0.0", L"2.0.1", L"5", false}};
  for (auto& c : cases) {
    WriteProductEntry(
        {{L"ProductName", L"Kestran Benchset"}, {L"DisplayVersion", c.display}, {L"BuildVersion", c.build}});
    folder.Write("u.xml", Xml(std::string("<UpdateInfo><Product Code=\"Benchset\" Version=\"") + c.entry +
                              "\" URL=\"http://127.0.0.1/setup.exe\"/></UpdateInfo>"));
    CUpdateXMLReader reader;
    ASSERT_TRUE(reader.ReadFile(folder.Path("u.xml"), error));
    EXPECT_EQ(reader.IsNeedUpdate(), c.needed) << c.entry << " against " << CString(c.display).ToUtf8();
  }
}

}  // namespace
