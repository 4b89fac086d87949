// KTNMenu_Show run by the host program on an install folder the test makes, against the local
// product web service: the first run installs and loads the pack, a later run (a new host) does
// it again from what is on disk, an offline run reports and changes nothing, a missing package is
// downloaded and one that fails its digest refused, and a host
// installing while another process changes the installed list loses no record of either.
#include "MenuhostTestSupport.h"

#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "CadHostRun.h"
#include "KitPackCfgData.h"

using namespace MenuhostTest;

namespace {

class MenuhostHostRunTest : public MenuhostFixture {
 protected:
  void SetUp() override {
    MenuhostFixture::SetUp();
    Button arch;
    arch.name = "建筑";
    arch.spec = Spec("建筑");
    arch.menuItems = "<MenuItem Text=\"墙体\" Command=\"KTN_PACKPROBE\"/>";
    WriteTopBar({arch});
    WriteSpecialties({Spec("建筑")});
    const std::string md5 = WritePackage("Arch.zip", "ArchProbe.arx", arch);
    WriteCatalogue(1, Spec("建筑"), {{"建筑", "Arch.zip", md5, 101}});
  }
  // The host over a new drawing: Menuhost loaded by its path, the script, and the pack's command.
  cadtest::CadHostRun::Result Run(cadtest::CadHostRun& host) {
    RegisterInstall();
    return host.runScript("ARX L " + MenuhostPath().string() + "\nKTNMenu_Show\nKTN_PACKPROBE\n");
  }
};

TEST_F(MenuhostHostRunTest, FirstAndLaterRunsInstallAndLoadThePack) {
  cadtest::CadHostRun host("first-run", "menuhost");
  auto r = Run(host);
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.out.find("工具包命令已运行"), std::string::npos) << r.transcript;
  EXPECT_NE(ReadInstalled().find("<Id>101</Id>"), std::string::npos);
  EXPECT_EQ(web->CountRequests("/kitpack/1.xml"), 1);

  // A new host: the catalogue is fetched again, the pack loads again, the record is kept once.
  r = Run(host);
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.out.find("工具包命令已运行"), std::string::npos) << r.transcript;
  EXPECT_EQ(web->CountRequests("/kitpack/1.xml"), 2);
  const std::string installed = ReadInstalled();
  EXPECT_EQ(installed.find("<Id>101</Id>"), installed.rfind("<Id>101</Id>")) << installed;
}

TEST_F(MenuhostHostRunTest, AnOfflineRunTellsWhyAndChangesNothing) {
  cadtest::CadHostRun host("offline", "menuhost");
  const std::string before = ReadInstalled();
  web->Stop();
  auto r = Run(host);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.out.find("工具包命令已运行"), std::string::npos) << r.transcript;
  EXPECT_NE(r.err.find("Spec1.xml"), std::string::npos) << "the box names the catalogue: " << r.transcript;
  EXPECT_EQ(ReadInstalled(), before);
}

// The package is on the web service only: the host downloads it, checks it and loads the pack;
// a package that does not match its catalogue's MD5 is neither unpacked nor loaded nor recorded.
TEST_F(MenuhostHostRunTest, TheHostDownloadsAMissingPackageAndRefusesOneThatFailsItsDigest) {
  cadtest::CadHostRun host("download", "menuhost");
  ServePackage("Arch.zip");
  const std::string good = ReadBytes(dir / "web/packs/Arch.zip");
  std::string bad = good;
  bad[bad.size() / 2] ^= 1;
  WriteBytes(dir / "web/packs/Arch.zip", bad);
  const std::string before = ReadInstalled();
  auto r = Run(host);
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.err.find("未通过MD5校验"), std::string::npos) << "the box: " << r.transcript;
  EXPECT_NE(r.out.find("未通过MD5校验"), std::string::npos) << "the command line: " << r.transcript;
  EXPECT_EQ(r.out.find("工具包命令已运行"), std::string::npos) << r.transcript;
  EXPECT_FALSE(fs::exists(root / "External/sys17/ArchProbe.arx"));
  EXPECT_EQ(ReadInstalled(), before);

  // The service has the right package now: a new host downloads it again and installs it.
  WriteBytes(dir / "web/packs/Arch.zip", good);
  r = Run(host);
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.out.find("工具包命令已运行"), std::string::npos) << r.transcript;
  EXPECT_EQ(web->CountRequests("/packs/Arch.zip"), 2);
  EXPECT_EQ(ReadBytes(root / "Download/ACADPlugin/Arch.zip"), good);
  EXPECT_NE(ReadInstalled().find("<Id>101</Id>"), std::string::npos);
}

TEST_F(MenuhostHostRunTest, AHostInstallingWhileAnotherProcessChangesTheListLosesNothing) {
  cadtest::CadHostRun host("two-writers", "menuhost");
  RegisterInstall();
  const CString list = WinPath(root / "sys/platform/KitPackCfg.xml");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The desktop client's side: records of its own, one save after another, for as long as the
    // host runs. Each save dwells between reading the list back and writing it: a host that did
    // not wait for the lock would write over the client's record or the client over the host's.
    CKitPackCfgData::SetSaveWindowHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
    int failures = 0, i = 0;
    for (; !fs::exists(dir / "stop"); ++i) {
      CKitPackCfgData cfg;
      if (!cfg.LoadFromFile(list, nullptr)) ++failures;
      CLocalKitPackNode node;
      node.SetId(500 + i);
      node.SetName(CString(("client" + std::to_string(i)).c_str()));
      node.SetVersion(L"1.0");
      node.SetInstallType(OV::InstallType_Data);
      node.SetFreeFlag(static_cast<OV::FreeFlag>(0));
      node.SetTagItems({CTagItem(L"资料", 1)});
      if (!cfg.AddKitPackNode(L"资料", node)) ++failures;
      if (!cfg.Save(nullptr)) ++failures;
    }
    WriteBytes(dir / "written", std::to_string(i));
    _exit(failures);
  }
  auto r = Run(host);
  WriteBytes(dir / "stop", "");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.out.find("工具包命令已运行"), std::string::npos) << r.transcript;
  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(list, nullptr));
  EXPECT_TRUE(cfg.IsKitPackExist(101)) << "the host's record";
  const int written = std::stoi(ReadBytes(dir / "written"));
  EXPECT_GT(written, 1);
  for (int i = 0; i < written; ++i) EXPECT_TRUE(cfg.IsKitPackExist(500 + i)) << i;
}

}  // namespace
