// The online resources page on the real browser engine, with a tag page of the
// product's web service that speaks the panel's script contract: the page's
// button downloads a pack through window.external and the page shows the
// state the panel tells it; the same page from another server reaches
// nothing. Skipped when chromium is not there (or KTN_SKIP_CHROMIUM is set).
#include <web/ChromiumBrowser.h>

#include <chrono>
#include <thread>

#include "OnlinePageFixture.h"
#include "TagPage.h"

using namespace paneltest;

namespace {

bool Skipped() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ktn::web::ChromiumAvailable();
}

// Runs the thread's messages (the browser's events come as one) until done.
bool PumpUntil(const std::function<bool()>& done, int ms = 20000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    ktn::ui::PumpMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}


class OnlinePageEngineTest : public OnlinePageTest {
 protected:
  void SetUp() override {
    if (Skipped()) GTEST_SKIP() << "chromium is not available";
    OnlinePageTest::SetUp();
    ktn::web::SetBrowserMaker(nullptr);  // the real engine
    WriteBytes(dir / "web" / "pages" / "tag.html", kTagPage);
    Publish({{.id = 12, .installType = 2, .name = "图集", .file = "atlas.pdf", .bytes = "atlas pages"}});
  }

  CString Call(CDlgHtmlView& view, const wchar_t* function, const wchar_t* arg) {
    _variant_t result;
    return view.GetWebView()->CallJScript(function, CString(arg), &result) ? static_cast<CString>(result)
                                                                             : CString(L"<failed>");
  }

  std::unique_ptr<CDlgHtmlView> OpenAndWait(const std::wstring& url) {
    auto view = std::make_unique<CDlgHtmlView>(spec, url.c_str(), nullptr, FALSE, FALSE);
    view->m_tagItem = CTagItem(L"常用", 1);
    view->SetCatalogue(catalogue);
    EXPECT_TRUE(view->Create(133, &parent));
    view->MoveWindow(0, 0, 600, 400);
    view->ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] {
      ktn::web::Browser* b = view->GetWebView()->GetBrowser();
      return b && b->HasDocument() && !b->Busy() && b->LocationUrl() == url && view->GetWebView()->JScriptOK();
    })) << view->GetWebView()->GetEngineFailure().ToUtf8();
    return view;
  }
};

TEST_F(OnlinePageEngineTest, ThePagesButtonDownloadsThePackAndThePageShowsItsState) {
  auto view = OpenAndWait(pageUrl);
  ASSERT_TRUE(PumpUntil([&] { return view->GetKitPackCount() == 1; }));
  EXPECT_EQ(Call(*view, L"stateOf", L"12"), L"");
  // The page's own button, through window.external.
  EXPECT_EQ(Call(*view, L"clickDownload", L"12"), L"true");
  ASSERT_TRUE(PumpUntil([&] { return !view->GetKitPack(0)->IsDownloading(); }));
  view->SendMessage(WM_TIMER, CDlgHtmlView::kTimerBase);
  EXPECT_EQ(Call(*view, L"positionOf", L"12"), L"100.0");
  EXPECT_EQ(Call(*view, L"stateOf", L"12"), L"6");
  EXPECT_TRUE(CKitPackCfgData::GetSingletonPtr()->IsKitPackExist(12));
  EXPECT_EQ(ReadBytes(root / "Download" / "Data" / "atlas.pdf"), "atlas pages");
}

TEST_F(OnlinePageEngineTest, TheSamePageFromAnotherServerReachesNothing) {
  ktn::WebService foreign((dir / "web").string());
  ASSERT_TRUE(foreign.Start());
  // Even where the engine would let every loopback port reach window.external, the panel does not.
  ktn::web::SetTrustSettings({.installFolder = L"", .allowedHosts = {L"127.0.0.1"}});
  auto view = OpenAndWait(foreign.Url(std::wstring(L"/pages/tag.html")));
  EXPECT_FALSE(view->IsBridgeOpen());
  EXPECT_EQ(Call(*view, L"clickDownload", L"12"), L"refused");
  EXPECT_EQ(view->GetKitPackCount(), 0);
  EXPECT_EQ(web->CountRequests("/packs/atlas.pdf") + foreign.CountRequests("/packs/atlas.pdf"), 0);
  EXPECT_FALSE(CKitPackCfgData::GetSingletonPtr()->IsKitPackExist(12));
  foreign.Stop();
}

}  // namespace
