// The gallery manager with an online gallery on the local product web service: an online block
// downloaded by a double click and then placed by another, the download threads' notifications
// reaching the thumbnails only on the dialog's thread, none reaching a closed dialog, and a
// dialog closed while notifications keep coming.
//
// The online readers and the download managers are the process's own: each test unloads the
// system reader before it loads it from its own service, and again when it ends, so that what
// another test of the process read never stands in for its gallery.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "AsyncDownloadGalleryManager.h"
#include "GalleryDialogFixture.h"
#include "GalleryNames.h"
#include "InternetGalleryReader.h"
#include "InternetSysGalleryReader.h"
#include "MessageBoxExpectations.h"
#include "WebService.h"

namespace {

// The specialty of these tests: no other test of the program asks the managers for it.
const wchar_t* const kSpecialty = L"安装";

class OnlineManagerDialogTest : public GalleryDialogTest {
 protected:
  void SetUp() override {
    GalleryDialogTest::SetUp();
    web = root + "/web";
    std::filesystem::create_directories(web + "/g");
    service = std::make_unique<ktn::WebService>(web);
    ASSERT_TRUE(service->Start());
    // Two online items; only the first has its files on the server.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GalleryInfo CompactMode=\"1\">\r\n<Class Name=\"安装\" WebSite=\"" +
                      service->Url(std::string("/g/")) + "\">\r\n" +
                      "<Item Name=\"管道\\\\阀门\" DwgFile=\"v.dwg\" SldFile=\"v.sld\"/>\r\n"
                      "<Item Name=\"管道\\\\阀门2\" DwgFile=\"w.dwg\" SldFile=\"w.sld\"/>\r\n</Class>\r\n</GalleryInfo>\r\n";
    std::ofstream(web + "/GallerySys.xml", std::ios::binary) << xml;
    AcDbDatabase d;
    cadtest::add(d, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 3));
    ASSERT_EQ(d.saveAs(CodePage::FromUtf8(web + "/g/v.dwg").c_str()), Acad::eOk);
    std::ofstream(web + "/g/v.sld") << "slide";
    std::ofstream(root + "/c/Kestran/sys/ProductReg.ini")
        << "[GalleryDownLoad]\r\nWebSite=" << service->Url(std::string("/")) << "\r\nRemoteSysFileName=GallerySys.xml\r\n"
        << "LocalSysFileName=GallerySys.xml\r\n";
    CInternetSysGalleryReader::GetSingleton().Unload();
    TCHAR error[260] = L"";
    ASSERT_TRUE(GetInternetGalleryReader(true)->LoadGalleryInfo(error, true)) << CodePage::ToUtf8(error);
    CStringArray galleries;
    GetInternetGalleryReader(true)->GetGalleryNames(galleries);
    ASSERT_EQ(galleries.GetSize(), 1);
    ASSERT_TRUE(galleries[0] == kSpecialty);
  }
  void TearDown() override {
    // Slide downloads the dialog started finish before the service goes.
    GetAsyncDownloadGalleryManager(true)->WaitForThreads(30000);
    CInternetSysGalleryReader::GetSingleton().Unload();
    service->Stop();
    GalleryDialogTest::TearDown();
  }
  static void DoubleClick(CGalleryManageDlg& d, int row) {
    CGridCtrlEx* grid = d.GetGrid().GetGridCtrl();
    CRect cell;
    grid->GetCellRect(d.GetGrid().GetRowFromIndex(row), d.GetGrid().GetColFromIndex(row), &cell);
    grid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
    ktn::ui::PumpMessages();
  }
  std::string web;
  std::unique_ptr<ktn::WebService> service;
};

}  // namespace

TEST_F(OnlineManagerDialogTest, AnOnlineBlockIsDownloadedByADoubleClickAndThenPlaced) {
  Run(
      {[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"管道");
         EXPECT_EQ(Rows(d), L"阀门 | 阀门2");
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_ONLINE_COUNT), L"2");
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_LOCAL_COUNT), L"0");
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_PLACE)) << "an online block";
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_RENAME_FOLDER)) << "the folder holds online blocks";
         DoubleClick(d, 0);
         EXPECT_TRUE(exists(gallery("管道/阀门.dwg", "安装")));
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_LOCAL_COUNT), L"1");
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_ONLINE_COUNT), L"1");
         EXPECT_EQ(d.GetGrid().GetItemText(0), CString(L"阀门"));
         EXPECT_TRUE(d.GetGrid().GetItemFileName(0) == L"C:\\Kestran\\Gallery\\安装\\管道\\阀门.sld") << CodePage::ToUtf8(d.GetGrid().GetItemFileName(0).GetString());
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_PLACE));
       },
       [&](CGalleryManageDlg& d) {
         // The second has nothing on the server: it stays online and shows the failed slide.
         ktntest::ScopedMessageBoxExpectation failed(L"", IDOK);
         DoubleClick(d, 1);
         EXPECT_FALSE(exists(gallery("管道/阀门2.dwg", "安装")));
         EXPECT_TRUE(d.GetGrid().GetItemFileName(1) == CGalleryFolderReader::GetDownloadFailedSldFileName());
         EXPECT_EQ(d.GetGrid().GetItemText(1), CString(L"阀门2"));
       },
       [&](CGalleryManageDlg& d) {
         Queue(L"7,7\n\n");
         DoubleClick(d, 0);
       }},
      kSpecialty);
  const std::vector<AcDbObjectId> refs = References();
  ASSERT_EQ(refs.size(), 1u);
  AcDbObjectPointer<AcDbBlockReference> r(refs[0], AcDb::kForRead);
  EXPECT_NEAR(r->position().x, 7, 1e-9);
}

// A download thread's notification changes the thumbnail only once the dialog's thread takes
// it; one for another gallery changes nothing; a closed dialog is no longer told.
TEST_F(OnlineManagerDialogTest, NotificationsReachTheThumbnailsOnlyOnTheDialogsThread) {
  CAsyncDownloadGalleryManager* manager = GetAsyncDownloadGalleryManager(true);
  const CString cached = GalleryNames::GetGalleryCacheFileName(true, kSpecialty, L"管道\\阀门2", true);
  Run(
      {[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"管道");
         const CString before = d.GetGrid().GetItemFileName(1);
         EXPECT_FALSE(before == cached);
         // The slide arrives in the cache and the thread says so.
         std::filesystem::create_directories(root + "/c/Kestran/Temp/Gallery/Sys/安装/管道");
         std::ofstream(root + "/c/Kestran/Temp/Gallery/Sys/安装/管道/阀门2.sld") << "slide";
         auto told = std::async(std::launch::async, [&] {
           manager->Notify(true, L"市政", L"管道", L"阀门2");
           manager->Notify(true, kSpecialty, L"管道\\", L"阀门2");
         });
         // The thread never waits for the dialog's thread, which is busy here.
         EXPECT_EQ(told.wait_for(std::chrono::seconds(10)), std::future_status::ready)
             << "the download thread waited for the dialog's thread";
         EXPECT_TRUE(d.GetGrid().GetItemFileName(1) == before) << "not yet: the dialog's thread has not run";
         ktn::ui::PumpMessages();
         told.wait();
         EXPECT_TRUE(d.GetGrid().GetItemFileName(1) == cached) << CodePage::ToUtf8(d.GetGrid().GetItemFileName(1).GetString());
         EXPECT_EQ(d.GetGrid().GetItemText(1), CString(L"阀门2"));
       }},
      kSpecialty);
  EXPECT_EQ(manager->GetObserverCount(), 0u) << "the closed dialog is no longer told";
  EXPECT_EQ(GetAsyncDownloadGalleryManager(false)->GetObserverCount(), 0u) << "by the user gallery's either";
  manager->Notify(true, kSpecialty, L"管道", L"阀门2");
  ktn::ui::PumpMessages();
}

// Closing while a thread is in the middle of a burst of notifications: no deadlock, no crash,
// nothing left for the window, and the dialog is no longer told.
TEST_F(OnlineManagerDialogTest, ClosingWhileNotificationsKeepComingIsSafe) {
  CAsyncDownloadGalleryManager* manager = GetAsyncDownloadGalleryManager(true);
  for (int round = 0; round < 3; ++round) {
    std::atomic<int> sent{0};
    std::thread notifier;
    Run({[&](CGalleryManageDlg& d) {
          SelectFolder(d, L"管道");
          notifier = std::thread([&] {
            for (int i = 0; i < 400; ++i) {
              manager->Notify(true, kSpecialty, L"管道", L"阀门2");
              ++sent;
            }
          });
          while (sent < 20) std::this_thread::yield();
          Press(d, IDCANCEL);
        }},
        kSpecialty);
    notifier.join();
    EXPECT_EQ(sent, 400);
    EXPECT_EQ(manager->GetObserverCount(), 0u);
  }
}
