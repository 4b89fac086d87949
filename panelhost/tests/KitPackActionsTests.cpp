// The kit-pack actions against the product's web service: download with its
// progress, verification, records, install, open and load, a tampered pack,
// removal, the client asked before it exits during a download, and the host's
// menu application changing the installed list at the same time.
#include <thread>

#include "DlgChildPage.h"
#include "DlgGridView.h"
#include "ExtensionWnd.h"
#include "OnlinePageFixture.h"
#include "PackSubjectBase.h"

using namespace paneltest;

namespace {

// Fixture for actions driven through the page's external methods against the served web catalogue.
class KitPackActionsTest : public OnlinePageTest {
 protected:
  // Waits for the pack's download worker (the bound only keeps a broken build from hanging).
  static bool WaitForDownload(const CSpecKitPackNode* pack) {
    // Polls every 50 ms, up to 1200 times, which is about 60 seconds.
    for (int i = 0; i < 1200 && pack->IsDownloading(); ++i) ::Sleep(50);
    return !pack->IsDownloading();
  }

  // Downloads a pack through the page's button and lets its progress timer tick once.
  void Download(CDlgHtmlView& view, int id) {
    PageValue result;
    ASSERT_EQ(External(view, L"DownloadBtnClicked", id, &result), ktn::web::WebStatus::Ok);
    ASSERT_TRUE(result.boolean);
    int index = view.IndexOfKitPack(id);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(WaitForDownload(view.GetKitPack(index)));
    // The view's timer ids are kTimerBase plus the pack's index. One tick reports progress and
    // handles the finished download.
    view.SendMessage(WM_TIMER, CDlgHtmlView::kTimerBase + index);
  }

  // Reads the file with a fresh reader, so the check sees what is on disk rather than the
  // singleton's memory.
  static bool Recorded(const fs::path& file, int id) {
    CKitPackCfgData again;
    TCHAR error[260] = {0};
    return again.LoadFromFile(WinPath(file), error) && again.IsKitPackExist(id);
  }

  std::unique_ptr<CDlgGridView> MakeGrid() {
    auto grid = std::make_unique<CDlgGridView>(spec, nullptr);
    grid->m_tagItem = CTagItem(L"常用", 1);
    EXPECT_TRUE(grid->Create(160, &parent));
    return grid;
  }

  // Attaches on construction and detaches on destruction, counting notices of both kinds.
  struct NoticeCounter : CPackObserverBase {
    NoticeCounter() { CPackSubjectBase::GetSingletonPtr()->Attach(this); }
    ~NoticeCounter() override { CPackSubjectBase::GetSingletonPtr()->Detach(this); }
    void OnUpdateKitPackStatus(const wchar_t*, const wchar_t*, int) override { ++count; }
    void OnUpdateRefreshAll(const wchar_t*, const wchar_t*) override { ++count; }
    int count = 0;
  };
};

// A data pack with id 12 and install type 2, and an installer with id 7 and install type 1.
PackSpec DataPack() { return {.id = 12, .installType = 2, .name = "图集", .file = "atlas.pdf", .bytes = "atlas pages"}; }
PackSpec Installer() { return {.id = 7, .installType = 1, .name = "算量", .file = "setup.exe", .bytes = "MZ installer"}; }

// The pack is published on the web service and listed on the served tag page, and the grid is
// created before the download.
TEST_F(KitPackActionsTest, ADataPackIsDownloadedVerifiedRecordedAndOpened) {
  Publish({DataPack()});
  ServeTagPage(pageUrl, {{DataPack()}});
  auto view = MakeView(pageUrl);
  auto grid = MakeGrid();
  ASSERT_EQ(view->GetKitPackCount(), 1);
  Download(*view, 12);
  // The download makes one request, writes the exact bytes to Download/Data, and reports full
  // progress and status 6 to the page once.
  EXPECT_EQ(web->CountRequests("/packs/atlas.pdf"), 1);
  EXPECT_EQ(ReadBytes(root / "Download" / "Data" / "atlas.pdf"), "atlas pages");
  EXPECT_EQ(CallsOf(*view, L"setDownloadPos"), (std::vector<std::wstring>{L"12,100.0"}));
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus"), (std::vector<std::wstring>{L"12,6"}));
  EXPECT_TRUE(Recorded(platform() / "KitPackCfg.xml", 12));
  // The grid made before the download now lists the pack, so recording it sent a notice.
  ASSERT_EQ(grid->GetList().GetItemCount(), 1);
  EXPECT_EQ(grid->GetList().GetRow(0).strButton1, L"打开");

  // Opening runs the shell on the package; the record stands, so nothing is written or told again.
  Launches launches(0);
  NoticeCounter notices;
  // The file's write time is taken before opening, to prove that opening saves nothing.
  auto written = fs::last_write_time(platform() / "KitPackCfg.xml");
  PageValue result;
  ASSERT_EQ(External(*view, L"OpenProgramBtnClicked", 12, &result), ktn::web::WebStatus::Ok);
  EXPECT_TRUE(result.boolean);
  ASSERT_EQ(launches.seen.size(), 1u);
  EXPECT_EQ(launches.seen[0].verb, L"open");
  EXPECT_EQ(notices.count, 0);
  EXPECT_EQ(fs::last_write_time(platform() / "KitPackCfg.xml"), written);
  // A second click of download: already there, recorded at once, no request.
  ASSERT_EQ(External(*view, L"DownloadBtnClicked", 12, &result), ktn::web::WebStatus::Ok);
  EXPECT_TRUE(result.boolean);
  EXPECT_EQ(web->CountRequests("/packs/atlas.pdf"), 1);
  EXPECT_FALSE(view->GetKitPack(0)->IsDownloading());
}

// After download, an installer's page status is 2.
TEST_F(KitPackActionsTest, AnInstallerRunsAndIsRecordedOnlyWhenItEndsWell) {
  Publish({Installer()});
  ServeTagPage(pageUrl, {{Installer()}});
  auto view = MakeView(pageUrl);
  Download(*view, 7);
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus"), (std::vector<std::wstring>{L"7,2"}));
  NoticeCounter notices;
  // Exit code 1 means the user cancelled: the handler returns false and sends no notice.
  Launches launches(1);  // the user cancels
  PageValue result;
  ASSERT_EQ(External(*view, L"InstallBtnClicked", 7, &result), ktn::web::WebStatus::Ok);
  EXPECT_FALSE(result.boolean);
  EXPECT_EQ(notices.count, 0);
  ASSERT_EQ(launches.seen.size(), 1u);
  EXPECT_TRUE(launches.seen[0].verb.empty());
  EXPECT_NE(launches.seen[0].program.find(L"setup.exe"), std::wstring::npos);
  launches.code = 0;
  // With exit code 0, each of the three install-style methods runs the installer and sends one
  // notice. That makes 3 notices and 4 launches counting the cancelled one.
  for (const wchar_t* method : {L"InstallBtnClicked", L"ReInstallBtnClicked", L"UpgradeBtnClicked"}) {
    ASSERT_EQ(External(*view, method, 7, &result), ktn::web::WebStatus::Ok) << method;
    EXPECT_TRUE(result.boolean) << method;
  }
  EXPECT_EQ(notices.count, 3);
  EXPECT_EQ(launches.seen.size(), 4u);
  EXPECT_TRUE(Recorded(platform() / "KitPackCfg.xml", 7));
  // The other buttons do nothing for an installer.
  ASSERT_EQ(External(*view, L"LoadPluginBtnClicked", 7, &result), ktn::web::WebStatus::Ok);
  EXPECT_TRUE(result.boolean);
  EXPECT_EQ(launches.seen.size(), 4u);
}

// A real zip from the samples is served. After download its contents are unpacked under
// External/sys, the page gets status 8, and the pack is recorded.
TEST_F(KitPackActionsTest, APluginIsUnpackedAndMarkedForTheHost) {
  std::string zip = ReadBytes(fs::path(KTN_SOURCE_DIR) / "samples" / "web" / "packs" / "ArchTools.zip");
  PackSpec plugin{.id = 101, .installType = 0, .name = "建筑工具包", .file = "ArchTools.zip", .bytes = zip};
  Publish({plugin});
  ServeTagPage(pageUrl, {{plugin}});
  auto view = MakeView(pageUrl);
  Download(*view, 101);
  EXPECT_TRUE(fs::exists(root / "External" / "sys" / "ArchTools.lsp"));
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus"), (std::vector<std::wstring>{L"101,8"}));
  EXPECT_TRUE(Recorded(platform() / "KitPackCfg.xml", 101));
  PageValue result;
  ASSERT_EQ(External(*view, L"LoadPluginBtnClicked", 101, &result), ktn::web::WebStatus::Ok);
  EXPECT_TRUE(result.boolean);
}

// One pack's bytes differ from the catalogue's MD5; the other matches the MD5 but has a different
// size. Either must leave the pack unrecorded, unverified and not runnable.
TEST_F(KitPackActionsTest, ATamperedPackIsNeverRecordedOrRun) {
  struct Case {
    const char* what;
    PackSpec pack;
  } cases[] = {
      {"other bytes than the catalogue's MD5",
       {.id = 7, .installType = 1, .name = "算量", .file = "setup.exe", .bytes = "MZ evil", .md5 = Md5Of("MZ good")}},
      {"the MD5 but another size",
       {.id = 8, .installType = 1, .name = "算量", .file = "setup2.exe", .bytes = "MZ good", .size = "4096"}},
  };
  std::vector<std::unique_ptr<CDlgHtmlView>> views;  // their browsers live to the end
  for (Case& c : cases) {
    Publish({c.pack});
    ServeTagPage(pageUrl, {{c.pack}});
    views.push_back(MakeView(pageUrl));
    CDlgHtmlView* view = views.back().get();
    // Launches is scoped per case, so each case checks only its own launches.
    Launches launches(0);
    PageValue result;
    ASSERT_EQ(External(*view, L"DownloadBtnClicked", c.pack.id, &result), ktn::web::WebStatus::Ok) << c.what;
    ASSERT_TRUE(WaitForDownload(view->GetKitPack(0)));
    // The pack is at index 0 of its own view, so the timer id is kTimerBase.
    view->SendMessage(WM_TIMER, CDlgHtmlView::kTimerBase);
    EXPECT_FALSE(Recorded(platform() / "KitPackCfg.xml", c.pack.id)) << c.what;
    EXPECT_FALSE(CDlgHtmlView::IsPackVerified(view->GetKitPack(0))) << c.what;
    ktntest::ScopedMessageBoxExpectation refused(L"获取软件包信息出错", IDOK);
    ASSERT_EQ(External(*view, L"InstallBtnClicked", c.pack.id, &result), ktn::web::WebStatus::Ok) << c.what;
    EXPECT_FALSE(result.boolean) << c.what;
    EXPECT_EQ(refused.Count(), 1) << c.what;
    EXPECT_TRUE(launches.seen.empty()) << c.what;
  }
}

// Id 999 is not on the page, so each of the four methods is refused with its own box and returns
// false.
TEST_F(KitPackActionsTest, ButtonsOfPacksTheViewDoesNotHaveAreRefused) {
  Publish({DataPack()});
  ServeTagPage(pageUrl, {{DataPack()}});
  auto view = MakeView(pageUrl);
  ktntest::ScopedMessageBoxExpectation refused(L"获取软件包信息出错", IDOK);
  for (const wchar_t* method : {L"DownloadBtnClicked", L"InstallBtnClicked", L"OpenProgramBtnClicked",
                                L"LoadPluginBtnClicked"}) {
    PageValue result;
    ASSERT_EQ(External(*view, method, 999, &result), ktn::web::WebStatus::Ok) << method;
    EXPECT_FALSE(result.boolean) << method;
  }
  EXPECT_EQ(refused.Count(), 4);
  // A timer outside the packs' range only goes to the default handling.
  view->SendMessage(WM_TIMER, 99);
  // The view holds only index 0, so kTimerBase plus 1 is out of range, just like 99, and produces
  // no progress call.
  view->SendMessage(WM_TIMER, CDlgHtmlView::kTimerBase + 1);
  EXPECT_TRUE(CallsOf(*view, L"setDownloadPos").empty());
}

// Deleting a downloaded pack from the grid also removes its record and file, and resets the page's
// button to status 0.
TEST_F(KitPackActionsTest, RemovedFromTheGridThePackIsToBeDownloadedAgain) {
  Publish({DataPack()});
  ServeTagPage(pageUrl, {{DataPack()}});
  auto view = MakeView(pageUrl);
  auto grid = MakeGrid();
  Download(*view, 12);
  ASSERT_EQ(grid->GetList().GetItemCount(), 1);
  grid->GetList().SetCheck(0, 1);
  ktntest::ScopedMessageBoxExpectation yes(L"确认删除吗", IDYES);
  grid->SendMessage(WM_COMMAND, IDC_GRID_DELETE, 0);
  EXPECT_EQ(grid->GetList().GetItemCount(), 0);
  EXPECT_FALSE(Recorded(platform() / "KitPackCfg.xml", 12));
  EXPECT_FALSE(fs::exists(root / "Download" / "Data" / "atlas.pdf"));
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus").back(), L"12,0");
}

// The download is made to stall on the server, so it is still running when the client asks to
// close.
TEST_F(KitPackActionsTest, TheClientIsAskedBeforeItExitsDuringADownload) {
  Publish({DataPack()});
  ServeTagPage(pageUrl, {{DataPack()}});
  web->SetFault("/packs/atlas.pdf", {ktn::Fault::StallAt, 3, 1});
  auto* ext = new CExtensionWnd(spec, L"", new CDlgChildPage(spec, nullptr), 133);
  // The window is built directly and owned with a Release deleter, so it is released even when an
  // ASSERT leaves the test early.
  std::unique_ptr<IUIExtensionWindow, void (*)(IUIExtensionWindow*)> owner(ext, [](IUIExtensionWindow* w) { w->Release(); });
  CExtensionWnd& wnd = *ext;
  SIZE size{800, 600};
  ASSERT_TRUE(wnd.Create(parent.GetSafeHwnd(), &size));
  auto* page = static_cast<CDlgChildPage*>(wnd.GetPage());
  page->WaitForCatalogue(10000);
  auto* view = dynamic_cast<CDlgHtmlView*>(page->GetTab(0).pView);
  ASSERT_NE(view, nullptr);
  Pump(*view);
  // With no download running, closing is allowed without asking.
  EXPECT_TRUE(wnd.QueryClose(0));
  PageValue result;
  ASSERT_EQ(External(*view, L"DownloadBtnClicked", 12, &result), ktn::web::WebStatus::Ok);
  ASSERT_TRUE(view->IsBusy());
  {
    ktntest::ScopedMessageBoxExpectation stay(L"正在下载", IDNO);
    // While the download runs, a box asks first: answering no keeps the client open, and answering
    // yes lets it close.
    EXPECT_FALSE(wnd.QueryClose(0));
    EXPECT_EQ(stay.Count(), 1);
  }
  {
    ktntest::ScopedMessageBoxExpectation leave(L"正在下载", IDYES);
    EXPECT_TRUE(wnd.QueryClose(0));
  }
  // Leaving stops the download: the page's packs go with it.
}

// A second thread acts as the host's menu application. It keeps its own list of the same file and
// saves after each of its 20 records, while the panel downloads and installs.
TEST_F(KitPackActionsTest, TheHostsMenuApplicationAndThePanelChangeTheListAtOnceWithNothingLost) {
  Publish({DataPack(), Installer()});
  ServeTagPage(pageUrl, {{DataPack()}, {Installer()}});
  auto view = MakeView(pageUrl);
  // The host's menu application: its own list of the same file, recording its buttons' packs.
  std::thread host([this] {
    CKitPackCfgData hostList;
    TCHAR error[260] = {0};
    ASSERT_TRUE(hostList.LoadFromFile(WinPath(platform() / "KitPackCfg.xml"), error));
    for (int i = 0; i < 20; ++i) {
      // Each record is filled from a pack node that the unique_ptr owns.
      std::unique_ptr<CSpecKitPackNode> pack(CSpecKitPackNodeFactory::Creator(OV::InstallType_ACADPlugin));
      pack->SetId(500 + i);
      pack->SetName(CString(L"按钮包") + CString(std::to_wstring(i).c_str()));
      pack->SetVersion(L"1.0");
      pack->SetFreeFlag(static_cast<OV::FreeFlag>(1));
      pack->AddTagItem(CTagItem(L"菜单", 1));
      CLocalKitPackNode record;
      record.InitDatas(pack.get());
      ASSERT_TRUE(hostList.AddKitPackNode(L"菜单", record));
      ASSERT_TRUE(hostList.Save(error)) << Utf8(error);
    }
  });
  Launches launches(0);
  Download(*view, 12);
  Download(*view, 7);
  PageValue result;
  External(*view, L"InstallBtnClicked", 7, &result);
  // After joining, the panel's singleton saves last. A fresh reader must find both panel packs and
  // all 20 host records, ids 500 to 519.
  host.join();
  CKitPackCfgData::GetSingletonPtr()->Save(nullptr);
  CKitPackCfgData merged;
  TCHAR error[260] = {0};
  ASSERT_TRUE(merged.LoadFromFile(WinPath(platform() / "KitPackCfg.xml"), error));
  EXPECT_TRUE(merged.IsKitPackExist(12));
  EXPECT_TRUE(merged.IsKitPackExist(7));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(merged.IsKitPackExist(500 + i)) << i;
}

}  // namespace

namespace {

// The catalogue gives a file name with parent-directory parts, while the page names a plain file.
// The view must then leave the local file name empty.
TEST_F(KitPackActionsTest, ACatalogueFileNameThatIsNoBareNameIsNeverWritten) {
  PackSpec evil{.id = 9, .installType = 1, .name = "算量", .file = "..\\..\\sys\\evil.exe", .bytes = "MZ"};
  Publish({evil});
  PagePack page{evil, L"", L"evil.exe"};  // the page itself names a plain file
  ServeTagPage(pageUrl, {page});
  auto view = MakeView(pageUrl);
  ASSERT_EQ(view->GetKitPackCount(), 1);
  EXPECT_TRUE(view->GetKitPack(0)->GetLocalDownloadFileName().IsEmpty());
  Launches launches(0);
  ktntest::ScopedMessageBoxExpectation refused(L"错误提示", IDOK);
  PageValue result;
  ASSERT_EQ(External(*view, L"DownloadBtnClicked", 9, &result), ktn::web::WebStatus::Ok);
  // The download may be refused at once. It is waited for only if it started.
  if (result.boolean) WaitForDownload(view->GetKitPack(0));
  view->SendMessage(WM_TIMER, CDlgHtmlView::kTimerBase);
  ASSERT_EQ(External(*view, L"InstallBtnClicked", 9, &result), ktn::web::WebStatus::Ok);
  EXPECT_FALSE(result.boolean);
  EXPECT_TRUE(launches.seen.empty());
  // No file may appear above the root or under Download/sys, nothing may run, and nothing may be
  // recorded.
  EXPECT_FALSE(fs::exists(root / "sys" / "evil.exe"));
  EXPECT_FALSE(fs::exists(root / "Download" / "sys" / "evil.exe"));
  EXPECT_FALSE(Recorded(platform() / "KitPackCfg.xml", 9));
}

}  // namespace
