/*
 * Tests CTopToolbarData::AsyncDownloadIconFiles against a local web server serving files from the
 * temporary folder. A toolbar catalogue and its menu file point at icons, and the call must fetch
 * only the icons missing from the image folder, each once. It must not write icons whose names
 * lead out of that folder, and it must report failures through the trace. A capture hook collects
 * trace messages while the download runs.
 */
#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "WebService.h"
#include "TopToolbarData.h"

#include <win/CodePage.h>
#include <win/Trace.h>

#include <algorithm>
#include <mutex>
#include <vector>

using namespace CatalogTest;

namespace {

class IconDownloadTest : public ::testing::Test {
 protected:
  void TearDown() override { CTopToolbarData::GetSingleton().Release(); }
  TempFolder folder;
  TCHAR error[260] = {0};
};

TEST_F(IconDownloadTest, FetchesEachMissingIconOnce) {
  // Served icons: i0.png .. i13.png.
  for (int i = 0; i < 14; ++i) folder.Write("web/icons/i" + std::to_string(i) + ".png", "icon " + std::to_string(i));
  // Serves the temporary folder's web subfolder; Url gives addresses on that server.
  ktn::WebService web((folder / "web").string());
  ASSERT_TRUE(web.Start());
  const std::string url = web.Url("/icons/");

  std::string items;
  for (int i = 1; i <= 12; ++i)
    items += "<MenuItem Text=\"m" + std::to_string(i) + "\" IconURL=\"" + url + "i" + std::to_string(i) +
             ".png\" Icon=\"i" + std::to_string(i) + ".png\"/>";
  folder.Write("bar/TopToolbar.xml",
               Xml("<SettingInfo ImagePath=\"Img\"><MenuClass Name=\"A\" XmlFile=\"A.xml\" IconURL=\"" + url +
                   "i0.png\" Icon=\"i0.png\"/></SettingInfo>"));
  // The menu file mixes items that must not be fetched with one address the server lacks and
  // twelve sub items. The items not fetched are an icon already present, an item without IconURL,
  // and an icon name leading out with "..\".
  folder.Write("bar/A.xml", Xml("<SettingInfo SpecName=\"S\"><MenuInfo>"
                                "<MenuItem Text=\"same file as the button\" IconURL=\"" +
                                url +
                                "i0.png\" Icon=\"i0.png\"/>"
                                "<MenuItem Text=\"present\" IconURL=\"" +
                                url +
                                "i13.png\" Icon=\"here.png\"/>"
                                "<MenuItem Text=\"no address\" Icon=\"none.png\"/>"
                                "<MenuItem Text=\"outside\" IconURL=\"" +
                                url +
                                "i1.png\" Icon=\"..\\evil.png\"/>"
                                "<MenuItem Text=\"missing on the server\" IconURL=\"" +
                                url +
                                "gone.png\" Icon=\"gone.png\"/>"
                                "<MenuItem Text=\"sub\">" +
                                items +
                                "</MenuItem>"
                                "</MenuInfo></SettingInfo>"));
  folder.Write("bar/Img/here.png", "already here");

  CTopToolbarData& bar = CTopToolbarData::GetSingleton();
  ASSERT_TRUE(bar.LoadFromFile(folder.Path("bar/TopToolbar.xml"), error)) << error;
  std::mutex traceLock;
  std::vector<std::wstring> trace;
  // The hook may be called from the download workers, so trace is guarded by a mutex; the previous
  // hook is kept so it can be put back.
  ktn::trace::CaptureHook before = ktn::trace::SetCaptureHook([&](DWORD, const std::string& payload) {
    std::lock_guard<std::mutex> guard(traceLock);
    trace.push_back(CodePage::FromAnsi(payload.c_str()));
  });
  // Looked up by the name "a", which finds class "A" ignoring case; the checks right after rely on
  // the call having finished its downloads.
  ASSERT_TRUE(bar.AsyncDownloadIconFiles(L"a", error)) << error;
  ktn::trace::SetCaptureHook(before);
  // the workers' failures reach the trace, and the summary counts them
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), L"下载索引 0 对应节点的图标资源时有 1 个文件下载失败.\n");
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const std::wstring& t) { return t.find(L"gone.png") != std::wstring::npos; }),
            1);

  // i0 once (button and item share it), gone.png, i1..i12.
  EXPECT_EQ(CTopToolbarData::s_vecDownloadInfo.size(), 14u);
  for (int i = 0; i <= 12; ++i)
    EXPECT_EQ(folder.Read("bar/Img/i" + std::to_string(i) + ".png"), "icon " + std::to_string(i)) << i;
  EXPECT_EQ(folder.Read("bar/Img/here.png"), "already here");
  EXPECT_FALSE(fs::exists(folder / "bar/Img/gone.png"));
  EXPECT_FALSE(fs::exists(folder / "bar/evil.png"));
  EXPECT_FALSE(fs::exists(folder / "bar/Img/none.png"));

  // Nothing missing any more but the one the server lacks.
  ASSERT_TRUE(bar.AsyncDownloadIconFiles(0, error));
  EXPECT_EQ(CTopToolbarData::s_vecDownloadInfo.size(), 1u);

  // Index 3 and the unknown name "Nope" both fail; the message is checked for the index.
  EXPECT_FALSE(bar.AsyncDownloadIconFiles(3, error));
  EXPECT_STREQ(error, L"没有找到索引 3 对应的节点信息,下载图标资源失败.");
  EXPECT_FALSE(bar.AsyncDownloadIconFiles(L"Nope", error));
}

}  // namespace
