// The online resources page: reading the page's packs, the states it is told,
// and to which pages the script bridge is open.
#include "OnlinePageFixture.h"
#include "PackSubjectBase.h"
#include "PanelTrust.h"
#include "PanelWebView.h"
#include "PanelhostModule.h"

using namespace paneltest;

namespace {

// Builds a catalogue pack of install type 2 named "资料" plus the id, so Data(7, ...) is named
// "资料7". The same call feeds both Publish and ServeTagPage, so the catalogue and the page agree
// unless a PagePack overrides a field.
PackSpec Data(int id, const std::string& file, const std::string& bytes) {
  return {.id = id, .installType = 2, .name = "资料" + std::to_string(id), .file = file, .bytes = bytes};
}

TEST_F(OnlinePageTest, ReadsThePagesPacksAndTellsItTheStatesItShouldShow) {
  Publish({Data(12, "atlas.pdf", "atlas"), Data(7, "notes.txt", "notes")});
  // Pack 12 already lies verified in its download folder.
  WriteBytes(root / "Download" / "Data" / "atlas.pdf", "atlas");
  // The explicit ids "12|7|" fix the order in which the view asks for packs, which is why pack 12
  // is expected at index 0 and pack 7 at index 1.
  ServeTagPage(pageUrl, {{Data(12, "atlas.pdf", "atlas")}, {Data(7, "notes.txt", "notes")}}, L"12|7|");
  auto view = MakeView(pageUrl);
  ASSERT_TRUE(view->IsBridgeOpen());
  ASSERT_EQ(view->GetKitPackCount(), 2);
  EXPECT_EQ(view->GetKitPack(0)->GetId(), 12);
  EXPECT_EQ(view->GetKitPack(1)->GetId(), 7);
  EXPECT_EQ(view->GetKitPack(0)->GetName(), L"资料12");
  EXPECT_EQ(view->GetKitPack(0)->GetMD5(), CString(Md5Of("atlas").c_str()));  // the catalogue's, not the page's "0"
  // "5" is the byte length of "atlas", not the page's "1", so the size also comes from the
  // catalogue.
  EXPECT_EQ(view->GetKitPack(0)->GetSize(), L"5");
  EXPECT_EQ(view->GetKitPack(0)->GetDownloadUrls(), CString(web->Url(L"/packs/atlas.pdf").c_str()));
  std::vector<CTagItem> tags;
  view->GetKitPack(0)->GetTagItems(tags);
  ASSERT_FALSE(tags.empty());
  EXPECT_EQ(tags[0].m_strName, L"常用");
  // Only the pack that is not in the download state is told.
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus"), (std::vector<std::wstring>{L"12,6"}));
  // Read again: no pack twice, the states again.
  PageValue result;
  ASSERT_EQ(External(*view, L"InitPageDatas", 0, &result), ktn::web::WebStatus::ScriptError);  // no argument taken
  // The argument-less call returns true and keeps the count at 2, yet pack 12's state 6 is sent
  // again, so each read repeats the states.
  ASSERT_EQ(BrowserOf(*view)->PageCallsExternal(L"InitPageDatas", {}, &result), ktn::web::WebStatus::Ok);
  EXPECT_TRUE(result.boolean);
  EXPECT_EQ(view->GetKitPackCount(), 2);
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus"), (std::vector<std::wstring>{L"12,6", L"12,6"}));
}

TEST_F(OnlinePageTest, AnEmptyPieceAsksForPackZero) {
  Publish({Data(12, "atlas.pdf", "atlas"), Data(7, "notes.txt", "notes")});
  // "12||7" splits into three pieces, and the empty middle one reaches the page as id 0. The
  // fixture's getters answer an unknown id with empty text, and no pack is added for it, so the
  // count stays 2.
  ServeTagPage(pageUrl, {{Data(12, "atlas.pdf", "atlas")}, {Data(7, "notes.txt", "notes")}}, L"12||7");
  auto view = MakeView(pageUrl);
  EXPECT_EQ(CallsOf(*view, L"getDownloadInstallType"), (std::vector<std::wstring>{L"12", L"0", L"7"}));
  EXPECT_EQ(view->GetKitPackCount(), 2);
}

TEST_F(OnlinePageTest, PacksThePanelCannotTrustAreLeftOut) {
  Publish({Data(1, "a.pdf", "a"), Data(2, "b.pdf", "b"), Data(3, "c.pdf", "c"), Data(4, "d.pdf", "d"),
           Data(5, "e.pdf", "e"), Data(6, "f.pdf", "f")});
  // Each pack differs from the accepted one (id 6) in one way: a page install type of 5 or 1
  // instead of the catalogue's 2, a file name with backslashes or a slash, a brief getter that
  // throws, or an id the catalogue lacks.
  PagePack kindFive{Data(1, "a.pdf", "a"), L"5"};
  PagePack otherKind{Data(2, "b.pdf", "b"), L"1"};
  // The brace order is spec, type, file name; an empty type keeps the catalogue's, so only the
  // file name differs.
  PagePack separator{Data(3, "c.pdf", "c"), L"", L"..\\..\\sys\\evil.exe"};
  PagePack slash{Data(4, "d.pdf", "d"), L"", L"sub/d.pdf"};
  PagePack broken{Data(5, "e.pdf", "e")};
  broken.failGetter = true;
  PagePack unknown{Data(99, "x.pdf", "x")};
  PagePack good{Data(6, "f.pdf", "f")};
  ServeTagPage(pageUrl, {kindFive, otherKind, separator, slash, broken, unknown, good});
  auto view = MakeView(pageUrl);
  ASSERT_EQ(view->GetKitPackCount(), 1);
  EXPECT_EQ(view->GetKitPack(0)->GetId(), 6);
  EXPECT_TRUE(CallsOf(*view, L"setDownloadStatus").empty());
}

TEST_F(OnlinePageTest, ANewVersionOnThePageRefreshesThePack) {
  Publish({Data(12, "atlas.pdf", "atlas")});
  ServeTagPage(pageUrl, {{Data(12, "atlas.pdf", "atlas")}});
  auto view = MakeView(pageUrl);
  ASSERT_EQ(view->GetKitPackCount(), 1);
  EXPECT_EQ(view->GetKitPack(0)->GetVersion(), L"1.0");
  // The served getters read pagePacks at call time, so the next InitPageDatas sees version 2.0 and
  // updates the existing pack instead of adding another.
  pagePacks[0].version = L"2.0";
  EXPECT_TRUE(view->InitPageDatas());
  ASSERT_EQ(view->GetKitPackCount(), 1);
  EXPECT_EQ(view->GetKitPack(0)->GetVersion(), L"2.0");
}

TEST_F(OnlinePageTest, PagesFromElsewhereGetNoBridge) {
  Publish({Data(12, "atlas.pdf", "atlas")});
  // Another loopback address stands for a host that is not the product's service.
  std::wstring foreign = L"http://127.0.0.2:" + std::to_wstring(web->Port()) + L"/pages/tag.html";
  // Both addresses use the service's port, so only the host tells them apart.
  ServeTagPage(foreign, {{Data(12, "atlas.pdf", "atlas")}});
  ServeTagPage(pageUrl, {{Data(12, "atlas.pdf", "atlas")}});
  ktn::web::SetTrustSettings({.installFolder = L"", .allowedHosts = {L"127.0.0.2"}});  // even if the engine let it
  auto hostile = MakeView(foreign);
  EXPECT_FALSE(hostile->IsBridgeOpen());
  EXPECT_NE(External(*hostile, L"DownloadBtnClicked", 12), ktn::web::WebStatus::Ok);
  TCHAR error[260] = {0};
  // With the bridge closed, LoadPageDatas fails with the document-read error before it asks the
  // page for any ids.
  EXPECT_FALSE(hostile->LoadPageDatas(error));
  EXPECT_STREQ(error, L"读取Html文档出错！");
  EXPECT_TRUE(CallsOf(*hostile, L"getDownloadIds").empty());
  EXPECT_EQ(hostile->GetKitPackCount(), 0);

  // The service's page has it until a link or a script takes the view elsewhere.
  auto view = MakeView(pageUrl);
  ASSERT_TRUE(view->IsBridgeOpen());
  PageValue result;
  {
    // The call arrives: the pack is not downloaded yet.
    ktntest::ScopedMessageBoxExpectation notYet(L"获取软件包信息出错", IDOK);
    // Pack 12 is not downloaded, so the call still returns Ok but raises one message box, which
    // the scoped expectation answers with IDOK and counts.
    EXPECT_EQ(External(*view, L"LoadPluginBtnClicked", 12, &result), ktn::web::WebStatus::Ok);
    EXPECT_EQ(notYet.Count(), 1);
  }
  // The bridge closes only after Pump runs the fake browser's navigation event and the thread's
  // messages.
  BrowserOf(*view)->PageNavigates(foreign);
  Pump(*view);
  EXPECT_FALSE(view->IsBridgeOpen());
  EXPECT_NE(External(*view, L"DownloadBtnClicked", 12), ktn::web::WebStatus::Ok);
  // Another page of the service itself that the view was not given: no bridge either.
  std::wstring other = web->Url(std::wstring(L"/pages/other.html"));
  ServeTagPage(other, {{Data(12, "atlas.pdf", "atlas")}});
  // This address is on the service's own host and port but is not the one the view was created
  // with, and it still gets no bridge.
  BrowserOf(*view)->PageNavigates(other);
  Pump(*view);
  EXPECT_FALSE(view->IsBridgeOpen());
}

TEST_F(OnlinePageTest, ATagWithoutAPageShowsThePanelsOwnBlankPage) {
  Publish({Data(12, "atlas.pdf", "atlas")});
  // The blank page is served with no script functions, yet the view opens the bridge because
  // PanelTrust treats it as the panel's own page.
  ServePage(PanelhostModule::BlankPageUrl().GetString(), [](FakeDocument&) {});
  auto view = MakeView(PanelhostModule::BlankPageUrl().GetString());
  EXPECT_TRUE(view->IsBridgeOpen());
  EXPECT_TRUE(PanelTrust::IsOwnPage(view->GetWebView()->GetLocationURL()));
}

TEST_F(OnlinePageTest, TheTrustRulesOfAddresses) {
  Publish({});
  const int port = web->Port();
  auto url = [port](const wchar_t* scheme, const wchar_t* host) {
    return std::wstring(scheme) + L"://" + host + L":" + std::to_wstring(port) + L"/p.html";
  };
  EXPECT_TRUE(PanelTrust::IsServicePage(url(L"http", L"127.0.0.1").c_str()));
  EXPECT_TRUE(PanelTrust::IsServicePage(url(L"https", L"127.0.0.1").c_str()));
  EXPECT_FALSE(PanelTrust::IsServicePage(url(L"http", L"127.0.0.2").c_str()));
  EXPECT_FALSE(PanelTrust::IsServicePage((L"http://127.0.0.1:" + std::to_wstring(port + 1) + L"/p.html").c_str()));
  EXPECT_FALSE(PanelTrust::IsServicePage(url(L"ftp", L"127.0.0.1").c_str()));
  EXPECT_FALSE(PanelTrust::IsServicePage(L"file:///tmp/p.html"));
  EXPECT_FALSE(PanelTrust::IsServicePage(L"http://127.0.0.1.evil.test/p.html"));
  EXPECT_FALSE(PanelTrust::IsServicePage(L"http://evil.test@127.0.0.2/p.html"));
  EXPECT_EQ(PanelTrust::HostOf(L"http://user@127.0.0.1:8080/x"), L"127.0.0.1");
  EXPECT_TRUE(PanelTrust::IsSamePage(L"HTTP://127.0.0.1:80", L"http://127.0.0.1:80/"));
  EXPECT_FALSE(PanelTrust::IsLoopbackHost(L"127.0.0.1x"));
}

TEST_F(OnlinePageTest, NoticesOfItsTagSendTheStates) {
  Publish({Data(12, "atlas.pdf", "atlas"), Data(7, "notes.txt", "notes")});
  ServeTagPage(pageUrl, {{Data(12, "atlas.pdf", "atlas")}, {Data(7, "notes.txt", "notes")}});
  auto view = MakeView(pageUrl);
  auto* subject = CPackSubjectBase::GetSingletonPtr();
  // Notices for another specialty or another tag send nothing. Pack 12 on this tag sends state 0
  // once, and pack 55, absent from the page, sends nothing.
  subject->UpdateKitPackStatus(L"别的", L"常用", 12);
  subject->UpdateKitPackStatus(spec, L"其他", 12);
  EXPECT_TRUE(CallsOf(*view, L"setDownloadStatus").empty());
  subject->UpdateKitPackStatus(spec, L"常用", 12);
  subject->UpdateKitPackStatus(spec, L"常用", 55);  // not on this page
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus"), (std::vector<std::wstring>{L"12,0"}));
  // A refresh-all for the tag resends the state of each pack in page order, 12 then 7, after the
  // earlier call.
  subject->UpdateRefreshAll(spec, L"常用");
  EXPECT_EQ(CallsOf(*view, L"setDownloadStatus"), (std::vector<std::wstring>{L"12,0", L"12,0", L"7,0"}));
}

TEST(PanelWebViewKeysTest, ReloadAndTheBrowsersCtrlKeysAreSwallowed) {
  struct Case {
    UINT message;
    WPARAM key;
    bool ctrl;
    bool swallowed;
  } cases[] = {
      {WM_KEYDOWN, 0x74, false, true},       {WM_KEYDOWN, VK_CONTROL, false, true}, {WM_KEYDOWN, 'P', true, true},
      {WM_KEYDOWN, 'N', true, true},         {WM_CHAR, 'O', true, true},           {WM_KEYDOWN, 'P', false, false},
      {WM_KEYDOWN, 'C', true, false},        {WM_KEYUP, 0x74, false, false},
  };
  // Cases: the key is swallowed on key-down but not on key-up, 'P' and 'N' are swallowed with
  // Ctrl, and 'P' alone and Ctrl+'C' pass.
  for (const Case& c : cases) {
    // Ctrl is pressed and messages pumped before the check so IsSwallowedKey sees it held; it is
    // released afterwards so the next case starts without it.
    if (c.ctrl) ktn::ui::KeyDown(VK_CONTROL), ktn::ui::PumpMessages();
    MSG msg{};
    msg.message = c.message;
    msg.wParam = c.key;
    EXPECT_EQ(CPanelWebView::IsSwallowedKey(msg), c.swallowed) << c.message << " " << c.key;
    if (c.ctrl) ktn::ui::KeyUp(VK_CONTROL), ktn::ui::PumpMessages();
  }
}

}  // namespace
