/*
 * Tests the download and install path of kit packs against a local web service. A catalogue XML
 * loaded into CSpecKitPackData yields packs whose AsyncDownloadKitPack starts a worker. The tests
 * poll IsDownloading until it ends, then check the task status, progress, the status against the
 * installed list, and the files placed in the install tree. Injected faults check resume after a
 * drop, refusal while running, and stopping on reload. KitPackContentsTest zips packages by hand
 * to check how InitExternalDatas reads PackageContents.xml, checks every listed digest before
 * copying, and refuses paths that leave their folder.
 */
#include <gtest/gtest.h>
#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include <chrono>
#include <thread>

#include "KitPackCfgData.h"
#include "KitPackTestSupport.h"
#include "KitPackUtils.h"
#include "LocalKitPackNode.h"
#include "MD5.h"
#include "MoxSpecKitPackNode.h"
#include "SpecKitPackData.h"
#include "SpecKitPackNodeFactory.h"
#include "WebService.h"
#include "XLEngine.h"
#include "ZipUtils.h"

using namespace KitPackTest;

namespace {

// The digest as text, used both as a pack's MD5 and in PackageContents entries.
std::string Md5Of(const std::string& bytes) {
  CMD5 md5(bytes.data(), bytes.size());
  return md5.ToString();
}

// Waits for the pack's worker to end (the download itself has no deadline
// here; the bound only keeps a broken build from hanging).
bool WaitForWorker(const CSpecKitPackNode* pNode) {
  // Polls every 50 ms, at most 1200 times (60 s), and reports whether the worker ended.
  for (int i = 0; i < 1200 && pNode->IsDownloading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !pNode->IsDownloading();
}

class KitPackDownloadTest : public InstallTest {
 protected:
  // The download engine is started once for the whole suite, before any SetUp runs.
  static void SetUpTestSuite() { ASSERT_TRUE(XLEngine::InitDownloadEngine()); }

  // Each test gets a running service and the installed list loaded into cfg, whose image path the
  // downloads use.
  void SetUp() override {
    InstallTest::SetUp();
    ASSERT_TRUE(web.Start());
    ASSERT_TRUE(cfg.LoadFromFile(WinPath(root / "sys/platform/KitPackCfg.xml"), error)) << error;
  }
  // Lets stalled responses go on, so no request is left hanging when the test ends.
  void TearDown() override { web.ReleaseStalls(); }

  // The sample catalogue of a specialty, pointed at this test's service.
  void LoadCatalogue(CSpecKitPackData& data, const std::string& name, const std::string& from = "",
                     const std::string& to = "") {
    // The sample catalogue points at a fixed local address, which is rewritten to this test's
    // service. The optional from/to pair swaps in one more replacement, used below to plant a
    // digest that does not match.
    std::string text = ReadBytes(SampleWebDir() / "kitpack" / name);
    text = ReplaceAll(text, "http://127.0.0.1:18765", web.Url(std::string()));
    if (!from.empty()) text = ReplaceAll(text, from, to);
    folder.Write("install/sys/platform/" + name, text);
    ASSERT_TRUE(data.LoadFromFile(WinPath(root / "sys/platform" / name), error)) << error;
  }

  // Returns the pack inside data. The stall test fetches it again after reloading the catalogue.
  CSpecKitPackNode* Pack(CSpecKitPackData& data, const wchar_t* name) {
    CSpecKitPackNode* pNode = nullptr;
    EXPECT_TRUE(data.GetKitPackNodePtr(name, pNode));
    return pNode;
  }

  // Unpacks a sample package once per test folder; the folder's existence marks it done. Returns
  // one entry's bytes to compare with what the install step placed.
  std::string Unzipped(const std::string& package, const std::string& entry) {
    fs::path dir = folder / ("unzipped-" + package);
    if (!fs::exists(dir)) {
      CStringArray names;
      EXPECT_EQ(ZipUtils::ExtractZipToDir(WinPath(SampleWebDir() / "packs" / package), names, WinPath(dir, true)), 0u);
    }
    return ReadBytes(dir / entry);
  }

  // Serves the sample web folder and records each request, which the tests count and inspect.
  ktn::WebService web{SampleWebDir().string()};
  CKitPackCfgData cfg;
};

TEST_F(KitPackDownloadTest, PluginPackDownloadsAndPutsItsFilesInPlace) {
  CSpecKitPackData data;
  LoadCatalogue(data, "SpecArch.xml");
  CSpecKitPackNode* pPack = Pack(data, L"建筑工具包");
  ASSERT_NE(pPack, nullptr);
  // Before any download the pack offers Download. After a successful worker it offers Load,
  // progress is 100 and the return code is 0.
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Download);

  ASSERT_TRUE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  ASSERT_TRUE(WaitForWorker(pPack));
  EXPECT_EQ(pPack->GetTaskStatus(), enumTaskStatus_Success);
  EXPECT_EQ(pPack->GetDownloadPos(), 100.0);
  EXPECT_EQ(pPack->GetDownloadRet(), 0u);
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Load);
  // Exactly one request fetched the package. The icon was fetched into the image folder given to
  // the start call.
  EXPECT_EQ(web.CountRequests("/packs/ArchTools.zip"), 1);
  EXPECT_EQ(ReadBytes(root / "sys/platform/Images/kp_arch.png"), ReadBytes(SampleWebDir() / "icons/kp_arch.png"));

  // The package's files land where its contents list says: the lsp under External/sys, the arx
  // from bin under External/sys17 and the menu under sys/platform. The contents step also puts two
  // file items into the pack's InitApp.
  EXPECT_EQ(ReadBytes(root / "External/sys/ArchTools.lsp"), Unzipped("ArchTools.zip", "ArchTools.lsp"));
  EXPECT_EQ(ReadBytes(root / "External/sys17/ArchTools.arx"), Unzipped("ArchTools.zip", "bin/ArchTools.arx"));
  EXPECT_EQ(ReadBytes(root / "sys/platform/Menu_ArchTools.xml"), Unzipped("ArchTools.zip", "Menu_ArchTools.xml"));
  EXPECT_TRUE(pPack->IsReadyForSave());
  EXPECT_EQ(pPack->GetInitAppInfo().GetAppExternalFilesNode().GetNodeCount(), 2);

  // The installed list records the pack with its load and unload descriptions.
  CLocalKitPackNode record;
  record.InitDatas(pPack);
  // Replace fails when the list has no record of that name, and the Add then stores it.
  ASSERT_TRUE(cfg.ReplaceKitPackNode(L"建筑", record) || cfg.AddKitPackNode(L"建筑", record));
  ASSERT_TRUE(cfg.Save(error)) << error;
  CKitPackCfgData again;
  ASSERT_TRUE(again.LoadFromFile(WinPath(root / "sys/platform/KitPackCfg.xml"), error));
  ASSERT_TRUE(again.GetKitPackNode(101, record));
  EXPECT_EQ(record.GetMD5(), pPack->GetMD5());
  EXPECT_EQ(record.GetInitAppInfo().GetButtonNode().m_strName, L"建筑工具");
  // Status text for a loaded plug-in record read back from the saved list.
  EXPECT_EQ(KitPackUtils::GetDownloadStatusStr(record, &again), L"加载");

  // Loading the catalogue again puts a lost file back from the package.
  fs::remove(root / "External/sys/ArchTools.lsp");
  CSpecKitPackData reloaded;
  LoadCatalogue(reloaded, "SpecArch.xml");
  EXPECT_EQ(ReadBytes(root / "External/sys/ArchTools.lsp"), Unzipped("ArchTools.zip", "ArchTools.lsp"));
  // Already downloaded: no request, the post-download step at once.
  const int before = web.CountRequests("/packs/ArchTools.zip");
  // The package is already on disk, so the start returns true without a worker and without a new
  // request.
  ASSERT_TRUE(Pack(reloaded, L"建筑工具包")->AsyncDownloadKitPack(cfg.GetImagePath(), error));
  EXPECT_FALSE(Pack(reloaded, L"建筑工具包")->IsDownloading());
  EXPECT_EQ(web.CountRequests("/packs/ArchTools.zip"), before);
}

TEST_F(KitPackDownloadTest, InstallerAndDataPacksLandInTheirFolders) {
  CSpecKitPackData structure, decor;
  LoadCatalogue(structure, "SpecStruct.xml");
  LoadCatalogue(decor, "SpecDecor.xml");
  CSpecKitPackNode* pInstaller = Pack(structure, L"钢筋计算器");
  CSpecKitPackNode* pData = Pack(decor, L"装饰做法说明");
  ASSERT_TRUE(pInstaller->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  ASSERT_TRUE(pData->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  ASSERT_TRUE(WaitForWorker(pInstaller));
  ASSERT_TRUE(WaitForWorker(pData));
  EXPECT_EQ(ReadBytes(root / "Download/Install/RebarCalcSetup.exe"),
            ReadBytes(SampleWebDir() / "packs/RebarCalcSetup.exe"));
  // An installer pack lands in Download/Install and a data pack in Download/Data. They offer
  // Install and Open, and the installer's key name comes from the catalogue.
  EXPECT_EQ(ReadBytes(root / "Download/Data/DecorNotes.txt"), ReadBytes(SampleWebDir() / "packs/DecorNotes.txt"));
  EXPECT_EQ(pData->GetDownloadStatus(&cfg), OV::DownloadStatus_Open);
  EXPECT_EQ(pInstaller->GetDownloadStatus(&cfg), OV::DownloadStatus_Install);
  EXPECT_EQ(pInstaller->GetKeyName(), L"KtnRebarCalc");

  // Once run, the installer's program is in the uninstall entries.
  CLocalKitPackNode record;
  record.InitDatas(pInstaller);
  ASSERT_TRUE(cfg.AddKitPackNode(L"结构", record));
  // With an uninstall entry under the pack's key name, the installer's status becomes Reinstall.
  WriteUninstallEntry(L"KtnRebarCalc", L"钢筋计算器", L"1.2.0");
  EXPECT_EQ(pInstaller->GetDownloadStatus(&cfg), OV::DownloadStatus_Reinstall);
  EXPECT_FALSE(fs::exists(root / "Temp/RebarCalcSetup")) << "only plug-in packages are unpacked";
}

TEST_F(KitPackDownloadTest, DownloadResumesAfterADroppedConnection) {
  // The service is set to drop this package's response part way, once.
  web.SetFault("/packs/StructTools.zip", {ktn::Fault::DropAt, 700, 1});
  CSpecKitPackData data;
  LoadCatalogue(data, "SpecStruct.xml");
  CSpecKitPackNode* pPack = Pack(data, L"结构工具包");
  ASSERT_TRUE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  ASSERT_TRUE(WaitForWorker(pPack));
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Load);
  EXPECT_EQ(ReadBytes(root / "Download/ACADPlugin/StructTools.zip"),
            ReadBytes(SampleWebDir() / "packs/StructTools.zip"));
  bool resumed = false;
  for (const ktn::WebRequest& request : web.Requests())
    if (request.path == "/packs/StructTools.zip" && request.range.find("bytes=") == 0) resumed = true;
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(fs::exists(root / "External/sys17/StructTools.arx"));
}

TEST_F(KitPackDownloadTest, PackageThatDoesNotMatchItsMD5IsAFailure) {
  const std::string good = Md5Of(ReadBytes(SampleWebDir() / "packs/ArchTools.zip"));
  CSpecKitPackData data;
  // The catalogue's digest for the package is replaced with one that cannot match the served
  // bytes.
  LoadCatalogue(data, "SpecArch.xml", good, "00000000000000000000000000000000");
  CSpecKitPackNode* pPack = Pack(data, L"建筑工具包");
  ASSERT_TRUE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  ASSERT_TRUE(WaitForWorker(pPack));
  // The digest check fails the task. The status falls back to Download, which can be started
  // again, and no file from the package is installed.
  EXPECT_EQ(pPack->GetTaskStatus(), enumTaskStatus_Fail);
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Download);
  EXPECT_EQ(KitPackUtils::GetDownloadStatusEnableFlag(pPack->GetDownloadStatus(&cfg)), 1) << "may start again";
  EXPECT_FALSE(pPack->IsReadyForSave());
  EXPECT_FALSE(fs::exists(root / "External/sys/ArchTools.lsp"));
  EXPECT_FALSE(fs::exists(root / "sys/platform/Menu_ArchTools.xml"));

  // A package present with the wrong content is thrown away by the next start.
  pPack->SetMD5(CString(good.c_str()));
  EXPECT_TRUE(pPack->IsKitPackDownloaded()) << "the bytes on disk are the right ones";
  // Status polls digest the package again only when its size or time changed.
  const fs::path zip = root / "Download/ACADPlugin/ArchTools.zip";
  const auto stamp = fs::last_write_time(zip);
  std::string bytes = ReadBytes(zip);
  // One bit changes in the middle and the old time is put back. Size and time are unchanged, so
  // the digest taken earlier is reused.
  bytes[bytes.size() / 2] ^= 1;
  WriteBytes(zip, bytes);
  fs::last_write_time(zip, stamp);
  EXPECT_TRUE(pPack->IsKitPackDownloaded()) << "same size and time: the earlier digest stands";
  // The new content changes the size, so the package is digested again and no longer counts as
  // downloaded. The next start fetches it again and ends in Load.
  folder.Write("install/Download/ACADPlugin/ArchTools.zip", "broken");
  EXPECT_FALSE(pPack->IsKitPackDownloaded()) << "a changed file is digested again";
  ASSERT_TRUE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  ASSERT_TRUE(WaitForWorker(pPack));
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Load);
}

TEST_F(KitPackDownloadTest, RunningDownloadRefusesASecondStartAndEndsWithItsPack) {
  // The service stalls this package's body part way until ReleaseStalls in TearDown.
  web.SetFault("/packs/GardenTools.zip", {ktn::Fault::StallAt, 300, -1});
  auto data = std::make_unique<CSpecKitPackData>();
  LoadCatalogue(*data, "SpecGarden.xml");
  CSpecKitPackNode* pPack = Pack(*data, L"园林工具包");
  ASSERT_TRUE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Downloading);
  // A second start while the worker runs is refused with the "downloading, please wait" message
  // naming the pack.
  EXPECT_FALSE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error));
  EXPECT_STREQ(error, L"工具 园林工具包 正在下载，请等待下载完成。");
  // The engine's progress shows while the body stalls part way.
  for (int i = 0; i < 1200 && pPack->GetDownloadPos() == 0.0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GT(pPack->GetDownloadPos(), 0.0);
  EXPECT_LT(pPack->GetDownloadPos(), 100.0);
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Downloading);

  // Loading the catalogue again while the pack downloads stops that download.
  LoadCatalogue(*data, "SpecGarden.xml");
  pPack = Pack(*data, L"园林工具包");
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Download);
  ASSERT_TRUE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  data.reset();  // and so does destroying the catalogue
  EXPECT_FALSE(fs::exists(root / "External/sys/GardenTools.lsp"));
}

TEST_F(KitPackDownloadTest, PluginPackWhoseFilesFailAfterTheDownloadCanBeStartedAgain) {
  // The package is built so its own digest matches, but its contents list expects a.lsp to hash as
  // "expected" while the file holds other bytes.
  folder.Write("src/PackageContents.xml",
               Xml("<KitPack><ExternalFiles><FileItem URL=\"a.lsp\" MD5=\"" + Md5Of("expected") +
                   "\" FileType=\"0\" LocalFile=\"sys\\\\a.lsp\"/></ExternalFiles></KitPack>"));
  folder.Write("src/a.lsp", "something else");
  fs::create_directories(folder / "web/packs");
  ASSERT_EQ(ZipUtils::CompressFilesToZip(folder.Path("src"), L"Bad.zip", WinPath(folder / "web/packs", true)), 0u);
  ktn::WebService badWeb((folder / "web").string());
  ASSERT_TRUE(badWeb.Start());

  std::unique_ptr<CSpecKitPackNode> pPack(CSpecKitPackNodeFactory::Creator(OV::InstallType_ACADPlugin));
  pPack->SetName(L"坏包");
  pPack->SetDownloadName(L"Bad.zip");
  pPack->SetDownloadUrls(CString(badWeb.Url(std::wstring(L"/packs/Bad.zip")).c_str()));
  pPack->SetMD5(CString(Md5Of(folder.Read("web/packs/Bad.zip")).c_str()));
  ASSERT_TRUE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error)) << error;
  ASSERT_TRUE(WaitForWorker(pPack.get()));
  // The download counts as done, but the contents step fails. The task fails, the pack offers
  // Download, and a.lsp is not copied.
  EXPECT_TRUE(pPack->IsKitPackDownloaded());
  EXPECT_EQ(pPack->GetTaskStatus(), enumTaskStatus_Fail);
  EXPECT_EQ(pPack->GetDownloadStatus(&cfg), OV::DownloadStatus_Download);
  EXPECT_FALSE(pPack->IsReadyForSave());
  EXPECT_FALSE(fs::exists(root / "External/sys/a.lsp"));
  // Starting again runs the post-download step on the package at hand.
  EXPECT_FALSE(pPack->AsyncDownloadKitPack(cfg.GetImagePath(), error));
  EXPECT_FALSE(pPack->IsDownloading());
  EXPECT_EQ(badWeb.CountRequests("/packs/Bad.zip"), 1);
}

class KitPackContentsTest : public InstallTest {
 protected:
  // A package in the plug-in download folder made of the given files, and a
  // pack for it.
  std::unique_ptr<CMoxSpecKitPackNode> MakePackage(const std::map<std::string, std::string>& files) {
    fs::remove_all(folder / "src");
    for (const auto& [name, bytes] : files) folder.Write("src/" + name, bytes);
    CString downloadDir = KitPackUtils::GetDownloadDir(OV::InstallType_ACADPlugin);
    EXPECT_EQ(ZipUtils::CompressFilesToZip(folder.Path("src"), L"Pack.zip", downloadDir), 0u);
    auto pack = std::make_unique<CMoxSpecKitPackNode>();
    pack->SetName(L"测试包");
    pack->SetDownloadName(L"Pack.zip");
    pack->SetMD5(CString(Md5Of(ReadBytes(root / "Download/ACADPlugin/Pack.zip")).c_str()));
    return pack;
  }

  static std::string Contents(const std::string& items) {
    return Xml("<KitPack><ExternalFiles>" + items + "</ExternalFiles></KitPack>");
  }
  // Callers pass C++ text with two backslashes in LocalFile. The XML then holds a doubled
  // backslash, which the reader turns into one (see the sys\a.lsp check below).
  static std::string Item(const std::string& url, const std::string& md5, const std::string& local) {
    return "<FileItem URL=\"" + url + "\" MD5=\"" + md5 + "\" FileType=\"0\" LocalFile=\"" + local + "\"/>";
  }
};

TEST_F(KitPackContentsTest, NothingIsCopiedWhenAFileDoesNotMatchItsListedMD5) {
  // a.lsp matches its listed digest but b.arx does not. Neither file is copied, so every digest is
  // checked before any copy.
  auto pack = MakePackage({{"PackageContents.xml", Contents(Item("a.lsp", Md5Of("good"), "sys\\\\a.lsp") +
                                                            Item("b.arx", Md5Of("other"), "sys17\\\\b.arx"))},
                           {"a.lsp", "good"},
                           {"b.arx", "tampered"}});
  EXPECT_FALSE(pack->InitExternalDatas());
  EXPECT_FALSE(fs::exists(root / "External/sys/a.lsp"));
  EXPECT_FALSE(fs::exists(root / "External/sys17/b.arx"));
  EXPECT_FALSE(pack->IsInitedExternalDatas());
}

TEST_F(KitPackContentsTest, ContentsListIsFoundAtTheTopInAnyCaseAndCopiesOnlyWhatDiffers) {
  // The contents file is named in another case and is still found at the top of the package.
  auto pack =
      MakePackage({{"packagecontents.XML", Contents(Item("a.lsp", Md5Of("good"), "sys\\\\a.lsp"))}, {"a.lsp", "good"}});
  ASSERT_TRUE(pack->InitExternalDatas());
  EXPECT_EQ(ReadBytes(root / "External/sys/a.lsp"), "good");
  // The file's time is set to the epoch. It staying there after the second run shows a matching
  // file is not copied again.
  fs::last_write_time(root / "External/sys/a.lsp", fs::file_time_type());
  ASSERT_TRUE(pack->InitExternalDatas()) << "a second run finds everything in place";
  EXPECT_EQ(fs::last_write_time(root / "External/sys/a.lsp"), fs::file_time_type()) << "nothing copied again";

  // A file changed by hand differs from its digest and is copied back from the package.
  folder.Write("install/External/sys/a.lsp", "changed by hand");
  ASSERT_TRUE(pack->InitExternalDatas());
  EXPECT_EQ(ReadBytes(root / "External/sys/a.lsp"), "good");

  // Fails for a contents list only in a sub folder, for a list whose root is not KitPack, and for
  // a LocalFile that climbs out of the install tree.
  pack = MakePackage({{"sub/PackageContents.xml", Contents("")}});
  EXPECT_FALSE(pack->InitExternalDatas()) << "only a contents list at the top counts";
  pack = MakePackage({{"PackageContents.xml", Xml("<SettingInfo/>")}});
  EXPECT_FALSE(pack->InitExternalDatas());
  pack = MakePackage(
      {{"PackageContents.xml", Contents(Item("a.lsp", Md5Of("x"), "..\\\\..\\\\evil.lsp"))}, {"a.lsp", "x"}});
  EXPECT_FALSE(pack->InitExternalDatas());
  EXPECT_FALSE(fs::exists(root.parent_path() / "evil.lsp"));
}

TEST_F(KitPackContentsTest, ContentsListReadsWhatItGivesAndWritesOnlyCompleteItems) {
  auto pack =
      MakePackage({{"PackageContents.xml",
                    Xml("<KitPack><ExternalFiles><FileItem URL=\"a.lsp\" MD5=\"" + Md5Of("a") +
                        "\" LocalFile=\"sys\\\\a.lsp\"/></ExternalFiles><MenuFile URL=\"m.xml\" MD5=\"" + Md5Of("m") +
                        "\" XmlFile=\"..\\\\m.xml\"/><UnloadApp><MenuClass Name=\"b\"/></UnloadApp></KitPack>")},
                   {"a.lsp", "a"},
                   {"m.xml", "m"}});
  // The MenuFile's XmlFile climbs out of the platform folder, so the step fails and m.xml is not
  // written. The items are still read: a FileItem without FileType gives -1, and UnloadApp gives
  // button b.
  EXPECT_FALSE(pack->InitExternalDatas()) << "the menu file would leave the platform folder";
  EXPECT_FALSE(fs::exists(root / "sys/m.xml"));
  std::vector<CExternalFileItem> items;
  ASSERT_EQ(pack->GetExternalFilesNode().GetNodes(items), 1);
  EXPECT_EQ(items[0].m_nFileType, -1);
  EXPECT_EQ(items[0].m_strLocalFile, L"sys\\a.lsp");
  EXPECT_EQ(pack->GetUnloadAppInfo().GetButtonName(), L"b");

  // Writes the ExternalFiles node back through the XML exchange. The item whose FileType is -1
  // comes out as an empty FileItem, without its path.
  CXTPPropExchangeXMLNode px(FALSE, nullptr, L"KitPack");
  ASSERT_TRUE(px.OnBeforeExchange());
  {
    CXTPPropExchangeSection sec(px.GetSection(L"ExternalFiles"));
    pack->GetExternalFilesNode().ExchangeMembers(sec, FALSE);
  }
  std::string xml = CString(px.GetXML()).ToUtf8();
  EXPECT_NE(xml.find("<FileItem/>"), std::string::npos) << "an item without FileType is left empty: " << xml;
  EXPECT_EQ(xml.find("a.lsp"), std::string::npos) << xml;
}

TEST_F(KitPackContentsTest, TwoThreadsRunningTheContentsStepOfOnePackageBothSucceed) {
  // A 1 MiB file makes the copy long enough for the two threads to overlap. Both must succeed and
  // leave the whole file in place.
  std::string big(1 << 20, 'x');
  auto first = MakePackage(
      {{"PackageContents.xml", Contents(Item("big.arx", Md5Of(big), "sys17\\\\big.arx"))}, {"big.arx", big}});
  CMoxSpecKitPackNode second(*first);
  bool ok1 = false, ok2 = false;
  std::thread t1([&] { ok1 = first->InitExternalDatas(); });
  std::thread t2([&] { ok2 = second.InitExternalDatas(); });
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
  EXPECT_EQ(ReadBytes(root / "External/sys17/big.arx"), big);
}

}  // namespace
