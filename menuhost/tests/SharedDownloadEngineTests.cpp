// The download engine is one per process and the host's applications share it: Drafting's
// TestXL starts and stops it around its own download, and Menuhost, which keeps it from its first
// download until it is unloaded, still downloads the packages of its packs afterwards.
#include "MenuhostTestSupport.h"

#include <win/CodePage.h>

#include "CadHostRun.h"
#include "CatalogResult.h"
#include "KitPackManager.h"

using namespace MenuhostTest;

namespace {

class SharedDownloadEngineTest : public MenuhostFixture {
 protected:
  static fs::path DraftingPath() { return fs::path(cadtest::CadHostRun::bin()) / "Drafting.arx"; }
};

TEST_F(SharedDownloadEngineTest, MenuhostStillDownloadsAfterTestXLStoppedItsUseOfTheEngine) {
  Button arch;
  arch.name = "建筑";
  arch.spec = Spec("建筑");
  arch.menuItems = "<MenuItem Text=\"墙体\" Command=\"KTN_PACKPROBE\"/>";
  WriteTopBar({arch});
  WriteSpecialties({Spec("建筑")});
  const std::string md5 = WritePackage("Arch.zip", "ArchProbe.arx", arch);
  WriteCatalogue(1, Spec("建筑"), {{"建筑", "Arch.zip", md5, 101}});
  ServePackage("Arch.zip");
  const std::string good = ReadBytes(dir / "web/packs/Arch.zip");
  std::string bad = good;
  bad[bad.size() / 2] ^= 1;
  WriteBytes(dir / "web/packs/Arch.zip", bad);
  WriteBytes(dir / "web/plan.bin", std::string(200000, 'p'));

  // Menuhost's first download starts the engine for it (the package fails its digest).
  LoadMenuhost();
  {
    ktntest::ScopedMessageBoxExpectation box(L"未通过MD5校验");
    script(L"KTNMenu_Show\n");
    EXPECT_EQ(box.Count(), 1);
  }
  EXPECT_EQ(web->CountRequests("/packs/Arch.zip"), 1);

  // TestXL starts and stops the engine around a download of its own.
  ASSERT_TRUE(acrxLoadModule(CString(DraftingPath().string().c_str()), false));
  const fs::path plan = dir / "xl/plan.bin";
  fs::create_directories(plan.parent_path());
  std::wstring line = script(L"TestXL\n" + web->Url(L"/plan.bin") + L"\n" + CodePage::FromUtf8(plan.string()) + L"\n");
  EXPECT_TRUE(contains(line, L"Download successfully.")) << CString(line.c_str()).ToUtf8();
  EXPECT_EQ(fs::file_size(plan), 200000u);

  // Menuhost's next download (a click on the pack's button) still has the engine.
  WriteBytes(dir / "web/packs/Arch.zip", good);
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  CKitPackManager manager(CString(Spec("建筑").c_str()));
  ASSERT_TRUE(manager.Load(error)) << CString(error).ToUtf8();
  EXPECT_TRUE(manager.InstallKitPack(L"建筑", error)) << CString(error).ToUtf8();
  EXPECT_FALSE(contains(std::wstring(error), L"下载引擎未启动")) << CString(error).ToUtf8();
  EXPECT_EQ(web->CountRequests("/packs/Arch.zip"), 2);
  EXPECT_TRUE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_NE(ReadInstalled().find("<Id>101</Id>"), std::string::npos);
}

}  // namespace
