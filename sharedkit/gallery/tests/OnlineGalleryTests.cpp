// The online galleries against the local product web service: the information file's load
// states, a reader unloaded and loaded again, the folder and item lists derived from item names,
// hostile names left out, item downloads that leave no half item behind, a slow server on the
// main thread, and the slide download managers' batches, keys and notifications.
#include <gtest/gtest.h>

#include <win/Clock.h>
#include <win/CodePage.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "AsyncDownloadGalleryManager.h"
#include "GalleryNames.h"
#include "GalleryTestFolder.h"
#include "InternetSysGalleryReader.h"
#include "InternetUserGalleryReader.h"
#include "WebService.h"

namespace {

std::string Item(const std::string& name, const std::string& file) {
  return "<Item Name=\"" + name + "\" DwgFile=\"" + file + ".dwg\" SldFile=\"" + file + ".sld\"/>";
}

class OnlineGalleryTest : public GalleryTestFolder {
 protected:
  void SetUp() override {
    GalleryTestFolder::SetUp();
    web = root + "/web";
    std::filesystem::create_directories(web + "/g");
    service = std::make_unique<ktn::WebService>(web);
    ASSERT_TRUE(service->Start());
    CInternetSysGalleryReader::SetDownloadTimeLimit(15000);
  }
  void TearDown() override {
    service->ReleaseStalls();
    service->Stop();
    GalleryTestFolder::TearDown();
  }
  // The information file with one gallery of the items, and the items' files on the server.
  void publish(const std::string& gallery, const std::vector<std::pair<std::string, std::string>>& items,
               const std::string& fileName = "GallerySys.xml") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GalleryInfo CompactMode=\"1\">\r\n<Class Name=\"" +
                      gallery + "\" WebSite=\"" + service->Url(std::string("/g/")) + "\">\r\n";
    for (const auto& [name, file] : items) {
      xml += Item(name, file) + "\r\n";
      std::ofstream(web + "/g/" + file + ".dwg") << "dwg of " << file;
      std::ofstream(web + "/g/" + file + ".sld") << "sld of " << file;
    }
    xml += "</Class>\r\n</GalleryInfo>\r\n";
    std::ofstream(web + "/" + fileName, std::ios::binary) << xml;
  }
  CString url(const std::string& path) { return CString(service->Url(std::wstring(path.begin(), path.end())).c_str()); }

  std::string web;
  std::unique_ptr<ktn::WebService> service;
};

}  // namespace

TEST_F(OnlineGalleryTest, LoadStatesFollowWhatTheServerGives) {
  publish("园林", {{"乔木\\\\银杏", "a"}});
  std::ofstream(web + "/broken.xml") << "<GalleryInfo><Class";
  std::ofstream(web + "/other.xml") << "<?xml version=\"1.0\"?><Other/>";
  struct Case {
    const char* what;
    std::string path;  // empty: no address at all
    int state;
    const wchar_t* error;
  } cases[] = {
      {"no address", "", CInternetSysGalleryReader::kDownloadFailed, L"获取图库信息Xml文件的URL出错！"},
      {"not on the server", "/none.xml", CInternetSysGalleryReader::kDownloadFailed, nullptr},
      {"not XML", "/broken.xml", CInternetSysGalleryReader::kXmlFailed, L"加载图库信息Xml文件出错！"},
      {"another root", "/other.xml", CInternetSysGalleryReader::kXmlFailed, L"OnBeforeExchange false."},
      {"loaded", "/GallerySys.xml", CInternetSysGalleryReader::kLoaded, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInternetSysGalleryReader reader;
    EXPECT_EQ(reader.GetLoadState(), CInternetSysGalleryReader::kNeverLoaded);
    reader.SetSource(c.path.empty() ? CString() : url(c.path), L"GallerySys.xml");
    TCHAR error[260] = L"";
    EXPECT_EQ(reader.LoadGalleryInfo(error, true), c.state == CInternetSysGalleryReader::kLoaded);
    EXPECT_EQ(reader.GetLoadState(), c.state);
    if (c.error) EXPECT_EQ(CString(error), CString(c.error));
    if (c.state != CInternetSysGalleryReader::kLoaded) EXPECT_NE(error[0], 0);
  }
  // A loaded reader is not loaded again, forced or not.
  CInternetSysGalleryReader reader;
  reader.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  ASSERT_TRUE(reader.LoadGalleryInfo(nullptr, false));
  int asked = service->CountRequests("/GallerySys.xml");
  EXPECT_TRUE(reader.LoadGalleryInfo(nullptr, true));
  EXPECT_TRUE(reader.LoadGalleryInfo(nullptr, false));
  EXPECT_EQ(service->CountRequests("/GallerySys.xml"), asked);
  // A failed server: the next load starts again and succeeds once the server answers.
  CInternetSysGalleryReader again;
  again.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  service->SetFault("/GallerySys.xml", {ktn::Fault::ServerError, 0, 3});
  EXPECT_FALSE(again.LoadGalleryInfo(nullptr, true));
  EXPECT_EQ(again.GetLoadState(), CInternetSysGalleryReader::kDownloadFailed);
  EXPECT_TRUE(again.LoadGalleryInfo(nullptr, true));
}

// An unloaded reader reads the information file again, a new one if the server has it; an unload
// while another thread loads waits for that load and then forgets it.
TEST_F(OnlineGalleryTest, AnUnloadedReaderLoadsAgain) {
  publish("园林", {{"乔木\\\\银杏", "a"}});
  CInternetSysGalleryReader reader;
  reader.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  ASSERT_TRUE(reader.LoadGalleryInfo(nullptr, false));
  const int asked = service->CountRequests("/GallerySys.xml");
  reader.Unload();
  EXPECT_EQ(reader.GetLoadState(), CInternetSysGalleryReader::kNeverLoaded);
  CStringArray galleries;
  EXPECT_EQ(reader.GetGalleryNames(galleries), 0);
  publish("市政", {{"井\\\\井盖", "b"}});
  ASSERT_TRUE(reader.LoadGalleryInfo(nullptr, false));
  EXPECT_EQ(service->CountRequests("/GallerySys.xml"), asked + 1);
  reader.GetGalleryNames(galleries);
  EXPECT_EQ(texts(galleries), (std::vector<std::wstring>{L"市政"}));

  // Unloaded while another thread's load waits for the server.
  reader.Unload();
  service->SetFault("/GallerySys.xml", {ktn::Fault::StallAt, 10, 1});
  std::atomic<bool> loaded{false};
  std::thread loader([&] { loaded = reader.LoadGalleryInfo(nullptr, true); });
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       reader.GetLoadState() != CInternetSysGalleryReader::kLoading && std::chrono::steady_clock::now() < end;)
    std::this_thread::yield();
  EXPECT_EQ(reader.GetLoadState(), CInternetSysGalleryReader::kLoading);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    service->ReleaseStalls();
  });
  reader.Unload();
  EXPECT_EQ(reader.GetLoadState(), CInternetSysGalleryReader::kNeverLoaded) << "the load ended before it was forgotten";
  EXPECT_EQ(reader.GetGalleryNames(galleries), 0);
  loader.join();
  releaser.join();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(reader.GetLoadState(), CInternetSysGalleryReader::kNeverLoaded) << "nothing of that load is left";
  EXPECT_EQ(reader.GetGalleryNames(galleries), 0);
}

// The user gallery's reader takes its address from the ini when it loads, not when it is made:
// a loaded reader keeps what it read until it is unloaded, and then reads the address the ini
// gives now; an ini without the user keys fails the load with the reason and leaves nothing.
TEST_F(OnlineGalleryTest, TheUserReaderTakesTheIniAddressAgainAfterAnUnload) {
  publish("园林", {{"乔木\\\\银杏", "a"}}, "GalleryUser.xml");
  publish("市政", {{"井\\\\井盖", "b"}}, "GalleryUser2.xml");
  const std::string site = service->Url(std::string("/"));
  CInternetUserGalleryReader reader;  // made before the ini has the user keys
  galleryIni(site, "GallerySys.xml", "GalleryUser.xml");
  TCHAR error[260] = L"";
  ASSERT_TRUE(reader.LoadGalleryInfo(error, false)) << CodePage::ToUtf8(error);
  CStringArray galleries;
  reader.GetGalleryNames(galleries);
  EXPECT_EQ(texts(galleries), (std::vector<std::wstring>{L"园林"}));

  galleryIni(site, "GallerySys.xml", "GalleryUser2.xml");
  EXPECT_TRUE(reader.LoadGalleryInfo(nullptr, true));
  reader.GetGalleryNames(galleries);
  EXPECT_EQ(texts(galleries), (std::vector<std::wstring>{L"园林"})) << "loaded: kept until the unload";
  EXPECT_EQ(service->CountRequests("/GalleryUser2.xml"), 0);

  reader.Unload();
  EXPECT_EQ(reader.Engine().GetLoadState(), CInternetSysGalleryReader::kNeverLoaded);
  ASSERT_TRUE(reader.LoadGalleryInfo(nullptr, false));
  reader.GetGalleryNames(galleries);
  EXPECT_EQ(texts(galleries), (std::vector<std::wstring>{L"市政"}));
  EXPECT_EQ(service->CountRequests("/GalleryUser2.xml"), 1);

  reader.Unload();
  galleryIni(site, "GallerySys.xml");
  error[0] = 0;
  EXPECT_FALSE(reader.LoadGalleryInfo(error, false));
  EXPECT_EQ(CString(error), CString(L"获取图库信息Xml文件的URL出错！"));
  EXPECT_EQ(reader.GetGalleryNames(galleries), 0);
}

TEST_F(OnlineGalleryTest, FoldersAndItemsComeFromTheItemNames) {
  publish("园林", {{"门窗\\\\平开门\\\\双扇", "a"}, {"门窗\\\\推拉门", "b"}, {"乔木\\\\银杏", "c"}, {"独立", "d"},
                 {"门窗\\\\推拉门", "e"}});
  CInternetSysGalleryReader reader;
  reader.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  ASSERT_TRUE(reader.LoadGalleryInfo(nullptr, true));
  CStringArray out, none, exclude;
  reader.GetGalleryNames(out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"园林"}));
  reader.GetTopFolderNames(L"园林", none, out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"门窗", L"乔木"}));
  exclude.Add(L"乔木");
  reader.GetTopFolderNames(L"园林", exclude, out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"门窗"}));
  reader.GetSubFolderNames(L"园林", L"门窗", none, out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"平开门"}));
  reader.GetSubFolderItemNames(L"园林", L"门窗", none, out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"双扇"}));
  reader.GetItemNamesUnder(L"园林", L"门窗", none, out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"平开门\\双扇", L"推拉门"})) << "duplicates once";
  // Below "门" the rest is cut from the text, not by path pieces.
  reader.GetItemNamesUnder(L"园林", L"门", none, out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"窗\\平开门\\双扇", L"窗\\推拉门"}));
  EXPECT_TRUE(reader.HasItem(L"园林", L"门窗\\", L"推拉门"));
  EXPECT_TRUE(reader.HasItem(L"园林", L"", L"独立"));
  EXPECT_FALSE(reader.HasItem(L"园林", L"门窗", L"独立"));
  EXPECT_FALSE(reader.HasItem(L"市政", L"", L"独立"));
}

TEST_F(OnlineGalleryTest, HostileNamesNeverBecomePaths) {
  publish("园林", {{"..\\\\..\\\\..\\\\sys\\\\ProductReg", "a"}, {"\\\\abs", "b"}, {"C:\\\\Windows\\\\x", "c"},
                 {"ok\\\\..\\\\..\\\\x", "d"}, {"bad&#9;name", "e"}, {"好\\\\银杏", "f"}});
  // A class named to climb out of the cache is left out with its items.
  std::string xml = ktntest::ReadAll(web + "/GallerySys.xml");
  xml.insert(xml.find("</GalleryInfo>"), "<Class Name=\"..\" WebSite=\"x\"><Item Name=\"y\" DwgFile=\"a.dwg\" SldFile=\"a.sld\"/></Class>\r\n");
  std::ofstream(web + "/GallerySys.xml", std::ios::binary) << xml;
  CInternetSysGalleryReader reader;
  reader.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  ASSERT_TRUE(reader.LoadGalleryInfo(nullptr, true));
  CStringArray out, none;
  reader.GetItemNames(L"园林", out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"好\\银杏"}));
  reader.GetGalleryNames(out);
  EXPECT_EQ(texts(out), (std::vector<std::wstring>{L"园林"}));
  // The local name of the information file is a bare name in the system folder.
  CInternetSysGalleryReader climbing;
  climbing.SetSource(url("/GallerySys.xml"), L"..\\..\\evil.xml");
  TCHAR error[260] = L"";
  EXPECT_FALSE(climbing.LoadGalleryInfo(error, true));
  EXPECT_EQ(CString(error), CString(L"获取图库信息Xml文件的本地存储位置出错！"));
}

TEST_F(OnlineGalleryTest, AnItemDownloadIsBothFilesOrNothing) {
  publish("园林", {{"乔木\\\\银杏", "a"}, {"乔木\\\\松", "b"}});
  CInternetSysGalleryReader reader;
  reader.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  ASSERT_TRUE(reader.LoadGalleryInfo(nullptr, true));
  const std::string base = install() + "/Gallery/园林/乔木";
  std::filesystem::create_directories(base);
  TCHAR error[260] = L"";
  ASSERT_TRUE(reader.DownloadItem(L"园林", L"乔木", L"银杏", L"C:\\Kestran\\Gallery\\园林\\乔木\\银杏", error))
      << CString(error).GetString();
  EXPECT_EQ(Read(base + "/银杏.dwg"), "dwg of a");
  EXPECT_EQ(Read(base + "/银杏.sld"), "sld of a");

  // A good item on disk; its slide fails on the server: the old files stay and no part is left.
  Write(base + "/松.dwg", "old dwg");
  Write(base + "/松.sld", "old sld");
  service->SetFault("/g/b.sld", {ktn::Fault::DropAt, 3, -1});
  EXPECT_FALSE(reader.DownloadItem(L"园林", L"乔木", L"松", L"C:\\Kestran\\Gallery\\园林\\乔木\\松", error));
  EXPECT_NE(error[0], 0);
  EXPECT_EQ(Read(base + "/松.dwg"), "old dwg");
  EXPECT_EQ(Read(base + "/松.sld"), "old sld");
  for (auto& entry : std::filesystem::directory_iterator(base))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();

  EXPECT_FALSE(reader.DownloadItem(L"市政", L"", L"x", L"C:\\Kestran\\x", error));
  EXPECT_EQ(CString(error), CString(L"没有找到类别 市政 对应的数据！"));
  EXPECT_FALSE(reader.DownloadItemSld(L"园林", L"乔木", L"柳", L"C:\\Kestran\\x", error));
  EXPECT_EQ(CString(error), CString(L"获取Sld文件的URL地址出错！"));
}

TEST_F(OnlineGalleryTest, ASlowServerDoesNotHoldTheMainThreadPastItsLimit) {
  publish("园林", {{"乔木\\\\银杏", "a"}});
  service->SetFault("/GallerySys.xml", {ktn::Fault::StallAt, 10, 1});
  CInternetSysGalleryReader::SetDownloadTimeLimit(300);
  CInternetSysGalleryReader reader;
  reader.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  TCHAR error[260] = L"";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(reader.LoadGalleryInfo(error, true));
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(CString(error), CString(L"下载图库信息Xml文件超时！"));
  EXPECT_EQ(reader.GetLoadState(), CInternetSysGalleryReader::kDownloadFailed);
  // While that fetch still runs, another load does not start a second one.
  EXPECT_FALSE(reader.LoadGalleryInfo(error, true));
  EXPECT_EQ(CString(error), CString(L"上一次下载图库信息Xml文件尚未结束！"));
  service->ReleaseStalls();

  // An item whose drawing stalls: the caller has its answer at the limit, the old item stays.
  CInternetSysGalleryReader::SetDownloadTimeLimit(15000);
  CInternetSysGalleryReader loaded;
  loaded.SetSource(url("/GallerySys.xml"), L"GallerySys.xml");
  ASSERT_TRUE(loaded.LoadGalleryInfo(error, true)) << CString(error).GetString();
  CInternetSysGalleryReader::SetDownloadTimeLimit(300);
  const std::string base = install() + "/Gallery/园林/乔木";
  std::filesystem::create_directories(base);
  Write(base + "/银杏.dwg", "old dwg");
  service->SetFault("/g/a.dwg", {ktn::Fault::StallAt, 2, 1});
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(loaded.DownloadItem(L"园林", L"乔木", L"银杏", L"C:\\Kestran\\Gallery\\园林\\乔木\\银杏", error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(CString(error), CString(L"下载图库文件超时！"));
  EXPECT_EQ(Read(base + "/银杏.dwg"), "old dwg");
  service->ReleaseStalls();
  // The readers wait for their late work when they go.
}

namespace {

// Counts the items it is told of; hands nothing on (the test's own thread reads the counts).
class CountingObserver : public CAsyncDownloadGalleryObserverBase {
 public:
  void OnDownloadItemFinished(bool, CString gallery, CString, CString item) override {
    std::lock_guard<std::mutex> lock(m);
    items.push_back((gallery + L"|" + item).GetString());
  }
  std::vector<std::wstring> seen() {
    std::lock_guard<std::mutex> lock(m);
    return items;
  }
  std::mutex m;
  std::vector<std::wstring> items;
};

}  // namespace

TEST_F(OnlineGalleryTest, SlideDownloadsRunInBatchesOncePerItemAndTellTheObservers) {
  std::vector<std::pair<std::string, std::string>> seven, twentyFive;
  for (int i = 0; i < 7; ++i) seven.push_back({"类" + std::to_string(i % 2) + "\\\\项" + std::to_string(i), "s" + std::to_string(i)});
  for (int i = 0; i < 25; ++i) twentyFive.push_back({"项" + std::to_string(i), "t" + std::to_string(i)});
  // Two items whose keys would meet if the separator were dropped.
  std::vector<std::pair<std::string, std::string>> keys = {{"AB\\\\C", "k1"}, {"A\\\\BC", "k2"}};
  // One information file with three galleries.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GalleryInfo CompactMode=\"1\">\r\n";
  auto addClass = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& items) {
    xml += "<Class Name=\"" + name + "\" WebSite=\"" + service->Url(std::string("/g/")) + "\">\r\n";
    for (const auto& [n, f] : items) {
      xml += Item(n, f) + "\r\n";
      std::ofstream(web + "/g/" + f + ".sld") << "sld of " << f;
    }
    xml += "</Class>\r\n";
  };
  addClass("七", seven);
  addClass("廿五", twentyFive);
  addClass("Keys", keys);
  xml += "</GalleryInfo>\r\n";
  std::ofstream(web + "/GallerySys.xml", std::ios::binary) << xml;
  galleryIni(service->Url(std::string("/")), "GallerySys.xml");

  CAsyncDownloadGalleryManager* manager = GetAsyncDownloadGalleryManager(true);
  CountingObserver observer;
  manager->Attach(&observer);
  manager->Attach(&observer);
  EXPECT_EQ(manager->GetObserverCount(), 1u);

  // Threads other tests of the program started before count too.
  const int before = manager->GetStartedThreadCount();
  // Asked before its reader has anything: nothing starts, and the gallery is not marked handled.
  EXPECT_TRUE(manager->DownloadGallerySlds(L"七", 0));
  EXPECT_EQ(manager->GetStartedThreadCount(), before);

  ASSERT_TRUE(manager->LoadGalleryInfo(0, true));
  EXPECT_TRUE(manager->DownloadGallerySlds(L"七", 0));
  EXPECT_EQ(manager->GetStartedThreadCount(), before + 7) << "7 items: batches of 1";
  EXPECT_TRUE(manager->DownloadGallerySlds(L"廿五", 0));
  EXPECT_EQ(manager->GetStartedThreadCount(), before + 7 + 13) << "25 items: 12 batches of 2 and one of 1";
  EXPECT_TRUE(manager->DownloadGallerySlds(L"Keys", 0));
  int started = manager->GetStartedThreadCount();
  EXPECT_EQ(started, before + 7 + 13 + 2);
  EXPECT_TRUE(manager->DownloadGallerySlds(L"七", 0));
  EXPECT_TRUE(manager->DownloadGallerySlds(L"KEYS", 0)) << "asked again in another letter case";
  EXPECT_EQ(manager->GetStartedThreadCount(), started) << "a gallery is handled once";
  ASSERT_TRUE(manager->WaitForThreads(30000));

  auto seen = observer.seen();
  EXPECT_EQ(seen.size(), 7u + 25u + 2u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), L"Keys|AB\\C"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), L"Keys|A\\BC"), seen.end());
  EXPECT_EQ(Read(install() + "/Temp/Gallery/Sys/七/类1/项3.sld"), "sld of s3");
  EXPECT_EQ(Read(install() + "/Temp/Gallery/Sys/Keys/A/BC.sld"), "sld of k2");
  EXPECT_NE(CAsyncDownloadGalleryManager::ItemKey(L"G", L"AB\\C"), CAsyncDownloadGalleryManager::ItemKey(L"G", L"A\\BC"));

  manager->Detach(&observer);
  EXPECT_EQ(manager->GetObserverCount(), 0u);
  manager->Shutdown();
}
