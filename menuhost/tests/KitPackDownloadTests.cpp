// The host downloads the package of a button's kit pack that is not in the download folder (or
// does not match its MD5) from the address its specialty's catalogue gives, on the local web
// service; the host's thread waits for it at most the download time limit. What does not verify,
// or comes from an address that cannot be trusted, is neither unpacked, loaded nor recorded, and
// the reason is named on the command line and in the box.
#include "MenuhostTestSupport.h"

#include <chrono>
#include <functional>

#include "KitPackManager.h"
#include "MenuhostCommands.h"

using namespace MenuhostTest;

namespace {

class KitPackDownloadTest : public MenuhostFixture {
 protected:
  Button ArchButton() const {
    Button b;
    b.name = "建筑";
    b.spec = Spec("建筑");
    b.menuItems = "<MenuItem Text=\"墙体\" Command=\"KTN_PACKPROBE\" ToolTips=\"画墙\"/>";
    return b;
  }
  // The button "建筑" whose pack's package is on the web service only; gives its diges
  std::string WriteServedPack(const std::string& url = "") {
    WriteTopBar({ArchButton()});
    WriteSpecialties({Spec("建筑")});
    const std::string md5 = WritePackage("Arch.zip", "ArchProbe.arx", ArchButton());
    ServePackage("Arch.zip");
    Pack pack{"建筑", "Arch.zip", md5, 101};
    pack.url = url;
    WriteCatalogue(1, Spec("建筑"), {pack});
    return md5;
  }
  fs::path Downloaded() const { return root / "Download/ACADPlugin/Arch.zip"; }
};

TEST_F(KitPackDownloadTest, AMissingOrDamagedPackageIsDownloadedVerifiedAndInstalled) {
  WriteServedPack();
  // A damaged copy of the same size from an earlier attempt lies in the download folder, written
  // in the same second as the download that replaces it: the new package is checked afresh.
  std::string damaged = ReadBytes(dir / "web/packs/Arch.zip");
  damaged[damaged.size() / 2] ^= 1;
  WriteBytes(Downloaded(), damaged);
  LoadMenuhost();
  const std::wstring line = script(L"KTNMenu_Show\n");
  EXPECT_TRUE(contains(line, L"正在下载工具 建筑 的安装包")) << CString(line.c_str()).ToUtf8();
  EXPECT_EQ(web->CountRequests("/packs/Arch.zip"), 1);
  EXPECT_EQ(ReadBytes(Downloaded()), ReadBytes(dir / "web/packs/Arch.zip"));
  EXPECT_TRUE(HasCommand(L"KTN_PACKPROBE")) << "the downloaded pack's application is loaded";
  EXPECT_TRUE(fs::exists(root / "External/sys17/ArchProbe.arx"));
  EXPECT_NE(ReadInstalled().find("<Id>101</Id>"), std::string::npos);
  EXPECT_TRUE(MenuhostCommands::IsFirstRunDone());
}

// Each way a download can go wrong: the host says why (in the box and on the command line) and
// nothing of the pack is unpacked, loaded or recorded.
TEST_F(KitPackDownloadTest, APackageThatDoesNotArriveOrVerifyIsNeitherUnpackedLoadedNorRecorded) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const wchar_t* why;
    int requests;  // of the package's address
  } cases[] = {
      {"the served package is not the one the catalogue describes",
       [this] {
         WriteServedPack();
         std::string zip = ReadBytes(dir / "web/packs/Arch.zip");
         zip[zip.size() / 2] ^= 1;
         WriteBytes(dir / "web/packs/Arch.zip", zip);
       },
       L"未通过MD5校验", 1},
      {"the service does not have the package",
       [this] {
         WriteServedPack();
         web->SetFault("/packs/Arch.zip", {ktn::Fault::NotFound, 0, -1});
       },
       L"的安装包 http://127.0.0.1", 1},
      {"the package's address is plain HTTP away from this machine",
       [this] { WriteServedPack("http://downloads.example.invalid/packs/Arch.zip"); },
       L"安装包地址 http://downloads.example.invalid/packs/Arch.zip 不可信", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange();
    const std::string before = ReadInstalled();
    LoadMenuhost();
    std::wstring line;
    {
      ktntest::ScopedMessageBoxExpectation box(c.why);
      line = script(L"KTNMenu_Show\n");
      EXPECT_EQ(box.Count(), 1);
    }
    EXPECT_TRUE(contains(line, c.why)) << CString(line.c_str()).ToUtf8();
    EXPECT_EQ(web->CountRequests("/packs/Arch.zip"), c.requests);
    EXPECT_FALSE(fs::exists(root / "External/sys17/ArchProbe.arx"));
    EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE"));
    EXPECT_EQ(ReadInstalled(), before);
    ASSERT_TRUE(acrxUnloadModule(L"Menuhost.arx"));
  }
}

TEST_F(KitPackDownloadTest, AServerThatStopsSendingHoldsTheHostOnlyForTheTimeLimit) {
  WriteServedPack();
  web->SetFault("/packs/Arch.zip", {ktn::Fault::StallAt, 100, -1});
  const DWORD limit = CKitPackManager::GetDownloadTimeLimit();
  CKitPackManager::SetDownloadTimeLimit(700);
  LoadMenuhost();
  const auto start = std::chrono::steady_clock::now();
  {
    ktntest::ScopedMessageBoxExpectation late(L"超时");
    script(L"KTNMenu_Show\n");
    EXPECT_EQ(late.Count(), 1);
  }
  CKitPackManager::SetDownloadTimeLimit(limit);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_FALSE(fs::exists(root / "External/sys17/ArchProbe.arx"));
  // The module unloads without waiting for the stalled server: the download is stopped.
  const auto unload = std::chrono::steady_clock::now();
  ASSERT_TRUE(acrxUnloadModule(L"Menuhost.arx"));
  EXPECT_LT(std::chrono::steady_clock::now() - unload, std::chrono::seconds(5));
  web->ReleaseStalls();
}

}  // namespace
