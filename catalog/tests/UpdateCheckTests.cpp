/*
 * Tests CUpdateXMLReader's update check against the registered sample install and a local web
 * service. Init reads the Update section of the install's ProductReg.ini and checks the URL and
 * local file name before any request. It then downloads the description into the sys folder and
 * parses it, while ReadFile parses a file already on disk. Further tests cover the source address
 * kept after redirects, the installer size limit, and the version comparison against the registry
 * entry. Each case rewrites the ini or the registry entry before it builds a fresh reader.
 */
#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "TestPaths.h"
#include "WebService.h"
#include "UpdateXMLReader.h"

using namespace CatalogTest;

namespace {

// Fixture for every test here: Install writes the ini that Init and ReadFile read, and error is
// the buffer each reader call fills with its message.
class UpdateCheckTest : public RegistryTest {
 protected:
  // The sample install folder registered, with its ini pointing at the
  // local web service (or at the given address).
  fs::path Install(const std::string& updateUrl, bool withLocalName = true,
                   const std::string& localName = "UpdateInfo.xml") {
    fs::path root = InstallSample();
    // Lines end in CRLF. UpdateURL is always written, even when empty, so the empty-URL case tests
    // the value and not a missing key.
    std::string ini = "[Update]\r\nUpdateURL=" + updateUrl + "\r\n";
    // Leaving LocalFileName out lets a case check the refusal when the download has nowhere to go.
    if (withLocalName) ini += "LocalFileName=" + localName + "\r\n";
    // Overwrites any ini that InstallSample put in the sys folder.
    WriteBytes(root / "sys/ProductReg.ini", ini);
    return root;
  }
  // 260 TCHARs, shared by the calls in one test; a test reads it right after the call whose
  // failure it checks.
  TCHAR error[260] = {0};
};

TEST_F(UpdateCheckTest, FetchesTheDescriptionFromTheWebService) {
  ktn::WebService web((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ASSERT_TRUE(web.Start());
  // The ini points at the sample description on the local service, and the default LocalFileName
  // saves it as sys/UpdateInfo.xml.
  fs::path root = Install(web.Url("/update/UpdateInfo.xml"));
  CUpdateXMLReader reader;
  ASSERT_TRUE(reader.Init(error)) << error;
  EXPECT_EQ(reader.GetUpdateName(), L"Kestran Benchset 2.2");
  EXPECT_EQ(reader.GetUpdateVersion(), L"2.2.0");
  EXPECT_EQ(reader.GetFileMD5(), L"d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_TRUE(fs::exists(root / "sys/UpdateInfo.xml"));
  // With no redirect, the kept address is the one the ini asked for.
  EXPECT_EQ(reader.GetDescriptionURL(), CString(web.Url("/update/UpdateInfo.xml").c_str()));
  // Copies the reader that came from the web and rereads the saved file. The empty address
  // afterwards shows that ReadFile resets the source that the copy brought along.
  CUpdateXMLReader fromFile(reader);
  ASSERT_TRUE(fromFile.ReadFile(WinPath(root / "sys/UpdateInfo.xml"), error));
  EXPECT_EQ(fromFile.GetDescriptionURL(), L"") << "a description read from a file has no address";
  EXPECT_TRUE(reader.IsNeedUpdate()) << "2.2.0 against the installed 2.1.0";
}

TEST_F(UpdateCheckTest, RefusesBeforeDownloading) {
  ktn::WebService web((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ASSERT_TRUE(web.Start());
  // Shared message for every case whose local file name is missing or leaves the sys folder.
  const wchar_t* const kNoPlace = L"获取升级版本信息Xml文件的本地存储位置出错！";
  struct {
    std::string url;
    bool localName;
    const wchar_t* message;
    // The default lets the cases that don't test the file name leave out the fourth field.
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
  // Cases cover a missing name, climbing out with backslashes or through "sub/..", and absolute
  // paths. They also cover an empty URL and the file and ftp schemes, each refused with the
  // matching message.
  for (auto& c : cases) {
    Install(c.url, c.localName, c.localFile);
    CUpdateXMLReader reader;
    EXPECT_FALSE(reader.Init(error)) << c.url << " " << c.localFile;
    EXPECT_STREQ(error, c.message) << c.url << " " << c.localFile;
    // Removes the install folder under the test folder, so the next case's Install starts over.
    fs::remove_all(folder / "install");
  }
  // Checked once after all cases: zero requests proves that every refusal came before a download.
  EXPECT_EQ(static_cast<int>(web.Requests().size()), 0);
}

TEST_F(UpdateCheckTest, AMissingDescriptionFailsWithTheDownloadsText) {
  ktn::WebService web((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ASSERT_TRUE(web.Start());
  Install(web.Url("/update/Missing.xml"));
  CUpdateXMLReader reader;
  EXPECT_FALSE(reader.Init(error));
  EXPECT_NE(error[0], 0);
  // A missing file is asked for three times before Init gives up, and the version stays empty.
  EXPECT_EQ(static_cast<int>(web.Requests().size()), 3) << "three tries";
  EXPECT_EQ(reader.GetUpdateVersion(), L"");
}

// The description's source is where its bytes came from: a redirect on
// loopback is followed and the last address kept; one to a host that is not
// trusted over plain HTTP ("127.1" stands for one: no loopback host by its
// name) is refused before that host is asked anything.
TEST_F(UpdateCheckTest, TheSourceIsTheAddressTheBytesCameFrom) {
  ktn::WebService web((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ktn::WebService other((fs::path(KTN_SOURCE_DIR) / "samples" / "web").string());
  ASSERT_TRUE(web.Start());
  ASSERT_TRUE(other.Start());
  Install(web.Url("/update/Moved.xml"));
  // Moved.xml now redirects to the second service's copy of the sample description.
  web.SetFault("/update/Moved.xml", {ktn::Fault::Redirect, 0, -1, other.Url("/update/UpdateInfo.xml")});
  CUpdateXMLReader reader;
  ASSERT_TRUE(reader.Init(error)) << error;
  // The kept address is the redirect's target, not the address in the ini.
  EXPECT_EQ(reader.GetDescriptionURL(), CString(other.Url("/update/UpdateInfo.xml").c_str()));

  const std::string foreign = "http://127.1:" + std::to_string(other.Port()) + "/update/UpdateInfo.xml";
  web.SetFault("/update/Moved.xml", {ktn::Fault::Redirect, 0, -1, foreign});
  // The same reader is reused, so the failure must clear the fields left by the earlier successful
  // Init.
  EXPECT_FALSE(reader.Init(error));
  // The message must contain the refused address itself, appended after the text.
  EXPECT_NE(std::wstring(error).find(L"转向了不可信的地址 " + std::wstring(CString(foreign.c_str()))),
            std::wstring::npos)
      << CString(error).ToUtf8();
  EXPECT_EQ(reader.GetDescriptionURL(), L"");
  EXPECT_EQ(reader.GetUpdateURL(), L"");
  // One request, from the first Init; the second stopped at the redirect.
  EXPECT_EQ(other.CountRequests("/update/UpdateInfo.xml"), 1) << "only the loopback redirect reached it";
}

// The entry may give the installer's size; without it the limit is the
// ceiling of the Update section, or the default one. A size that is not a
// whole number of bytes refuses the description.
TEST_F(UpdateCheckTest, TheInstallersLimitComesFromTheEntryOrTheCeiling) {
  // ReadFile parses a local file, so the URL here is never fetched; only the ini's
  // MaxInstallerSize matters.
  fs::path root = Install("http://127.0.0.1/none.xml");
  // The element is left open so that a case can append a Size attribute before closing it.
  const std::string entry = "<UpdateInfo><Product Code=\"Benchset\" Version=\"2.2.0\" URL=\"http://127.0.0.1/s.exe\"";
  struct {
    const char* size;     // the Size attribute, null: none
    const char* ceiling;  // MaxInstallerSize, null: none
    bool read;
    ULONGLONG limit;
  } cases[] = {
      {"123456", nullptr, true, 123456},
      {"123456", "1000", true, 123456},
      {nullptr, "5000000", true, 5000000},
      {nullptr, "junk", true, CUpdateXMLReader::kDefaultMaxInstallerBytes},
      {nullptr, nullptr, true, CUpdateXMLReader::kDefaultMaxInstallerBytes},
      {"0", nullptr, false, 0},
      {"-5", nullptr, false, 0},
      {"1e9", nullptr, false, 0},
      {"99999999999999999999", nullptr, false, 0},
  };
  // A Size wins even over a smaller ceiling (123456 against 1000). A ceiling that does not parse
  // falls back to the default. 0, a negative number, exponent notation and a 20-digit number
  // beyond ULONGLONG's range all refuse the file.
  for (auto& c : cases) {
    std::string ini = "[Update]\r\nUpdateURL=http://127.0.0.1/none.xml\r\n";
    if (c.ceiling) ini += std::string("MaxInstallerSize=") + c.ceiling + "\r\n";
    WriteBytes(root / "sys/ProductReg.ini", ini);
    folder.Write("u.xml", Xml(entry + (c.size ? std::string(" Size=\"") + c.size + "\"" : "") + "/></UpdateInfo>"));
    CUpdateXMLReader reader;
    const std::string what = std::string(c.size ? c.size : "-") + " " + (c.ceiling ? c.ceiling : "-");
    ASSERT_EQ(reader.ReadFile(folder.Path("u.xml"), error), c.read) << what;
    if (!c.read) {
      EXPECT_STREQ(error, L"读取安装包大小信息出错！") << what;
      // A refused size leaves no version behind.
      EXPECT_EQ(reader.GetUpdateVersion(), L"") << what;
      continue;
    }
    EXPECT_EQ(reader.GetInstallerLimit(), c.limit) << what;
  }
}

// The installed version is DisplayVersion plus BuildVersion as a third number: "2.0" and "9" give
// 2.0.9, so 2.1.0 and 2.0.10 are newer, by number and not by text. An entry with four parts, an
// empty build and a three-part display version all give false.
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
    // Rewrites the registry entry for each case, so no case sees another's versions.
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
