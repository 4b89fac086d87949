// The question-and-answer window over the fake browser: one window made on
// first use, navigation only to new addresses, hiding instead of closing,
// "ok", the two script functions, the pages it trusts, the context menu and
// dropped files.
#include "AskBarDlg.h"
#include "AskBarHtmlView.h"
#include "SharedkitUtils.h"

#include "ProductData.h"
#include "RegistryManager.h"
#include "TestFolder.h"

#include <FakeBrowser.h>
#include <MessageBoxExpectations.h>
#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/WinMenu.h>
#include <web/Browser.h>
#include <web/ResourcePages.h>
#include <web/UrlPolicy.h>
#include <webview/DragDrop.h>
#include <win/Clock.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using ktn::web::PageValue;
using ktn::web::WebStatus;
using ktn::web::testing::FakeBrowser;
using ktn::web::testing::FakeDocument;

// The home page of the question host that SetUp's settings name; kQuestion is another page on the
// same host.
const wchar_t* const kHome = L"http://ask.suite.test/ask.html";
const wchar_t* const kQuestion = L"http://ask.suite.test/question.html?id=7";

// Window code needs an application object; SetUp creates one static instance shared by all tests.
struct App : CWinApp {
  App() : CWinApp(L"SharedkitAskBarTests") {}
};

// Each test gets a fresh folder holding a registry entry for the product folder on C:, settings
// that name the question host, and a browser maker. The maker records each new fake browser in
// m_browser and serves the three pages the tests load.
class AskBarTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    static App app;
    setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
    MakeDir(OnC("Kestran"));
    MakeDir(OnC("Kestran/sys"));
    // The [AskBar] WebSite value decides the host the window opens on and trusts.
    WriteSettings("[AskBar]\r\nWebSite=http://ask.suite.test/\r\n");
    // The process trusts more than the question window does.
    ktn::web::TrustSettings trust;
    trust.allowedHosts = {L"ask.suite.test", L"elsewhere.test"};
    ktn::web::SetTrustSettings(trust);
    // The window makes its browser through this maker, so m_browser changes whenever a new window
    // is made.
    ktn::web::SetBrowserMaker([this] {
      auto browser = std::make_unique<FakeBrowser>();
      m_browser = browser.get();
      for (const wchar_t* url : {kHome, kQuestion, L"http://elsewhere.test/ask.html"})
        browser->ServePage(url, [](FakeDocument& d) { d.Title(L"问吧"); });
      return std::unique_ptr<ktn::web::Browser>(std::move(browser));
    });
  }

  // The window is destroyed before the maker and trust settings are reset, so nothing it made
  // outlives this test's settings.
  void TearDown() override {
    CAskBarDlg::DestroyAskBarDlg();
    ktn::ui::SetMenuResponder(nullptr);
    ktn::web::SetBrowserMaker(nullptr);
    ktn::web::SetTrustSettings(ktn::web::TrustSettings{});
    ktn::clock::SetManual(false);
    TestFolder::TearDown();
  }

  void WriteSettings(const std::string& text) { Write(OnC("Kestran/sys/ProductReg.ini"), text); }

  // Opens the window on the address and lets the page arrive.
  bool Open(const wchar_t* url) {
    // Returns whether the window was visible before the call. Pumping messages lets the navigation
    // and the page load finish.
    bool wasVisible = SharedkitUtils::ShowAskBarDlgAndGotoURL(url);
    ktn::ui::PumpMessages();
    return wasVisible;
  }
  CAskBarDlg* Dlg() const { return CAskBarDlg::GetAskBarDlg(); }
  CAskBarHtmlView& View() const { return Dlg()->GetHtmlView(); }
  CRect WindowRect() const {
    CRect r;
    Dlg()->GetWindowRect(&r);
    return r;
  }

  FakeBrowser* m_browser = nullptr;
};

TEST_F(AskBarTest, OneWindowNavigatesOnlyWhenTheAddressChanges) {
  EXPECT_FALSE(CAskBarDlg::IsAskBarDlgCreated());
  EXPECT_FALSE(Open(kQuestion)) << "a window shown for the first time was not visible before";
  ASSERT_TRUE(CAskBarDlg::IsAskBarDlgCreated());
  CAskBarDlg* dlg = Dlg();
  EXPECT_TRUE(dlg->IsWindowVisible());
  CString caption;
  dlg->GetWindowText(caption);
  EXPECT_STREQ(L"Kestran问吧", caption);
  EXPECT_EQ(nullptr, dlg->GetParent());
  CRect client, view;
  dlg->GetClientRect(&client);
  View().GetWindowRect(&view);
  dlg->ScreenToClient(&view);
  EXPECT_EQ(client, view) << "the view fills the window";
  // A new window loads its home page first and then the asked address, hence two navigations.
  EXPECT_EQ((std::vector<std::wstring>{kHome, kQuestion}), m_browser->Navigations());
  EXPECT_EQ(kQuestion, m_browser->LocationUrl());

  // The user goes elsewhere in the page; the same address (any case) does not bring the page back.
  m_browser->PageNavigates(kHome);
  ktn::ui::PumpMessages();
  CString upper = kQuestion;
  upper.MakeUpper();
  // The page's own move to kHome was the third navigation. Asking again for kQuestion in capitals
  // adds none, because the window compares with the address it was last asked for, not with where
  // the page now is.
  EXPECT_TRUE(Open(upper));
  EXPECT_EQ(dlg, Dlg());
  EXPECT_EQ(3u, m_browser->Navigations().size());
  EXPECT_EQ(kHome, m_browser->LocationUrl());

  // "OK" is an address like any other; only "ok" closes.
  EXPECT_TRUE(Open(L"OK"));
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_EQ(L"OK", m_browser->Navigations().back());
}

// Close button, Enter and Escape all only hide the window. WM_SHOW_ASKBAR answers 1 and shows it
// again.
TEST_F(AskBarTest, ClosingHidesAndReopeningKeepsPageAndPlace) {
  Open(kQuestion);
  CAskBarDlg* dlg = Dlg();
  dlg->SetWindowPos(nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const CRect placed = WindowRect();
  struct Close {
    const char* how;
    std::function<void(CAskBarDlg&)> act;
  } closes[] = {
      {"close button", [](CAskBarDlg& d) { d.SendMessage(WM_CLOSE); }},
      {"Enter", [](CAskBarDlg& d) { d.SendMessage(WM_COMMAND, IDOK); }},
      {"Escape", [](CAskBarDlg& d) { d.SendMessage(WM_COMMAND, IDCANCEL); }},
  };
  for (const Close& c : closes) {
    c.act(*dlg);
    ktn::ui::PumpMessages();
    EXPECT_TRUE(::IsWindow(dlg->GetSafeHwnd())) << c.how;
    EXPECT_FALSE(dlg->IsWindowVisible()) << c.how;
    EXPECT_EQ(1, dlg->SendMessage(CAskBarDlg::WM_SHOW_ASKBAR)) << c.how;
    EXPECT_TRUE(dlg->IsWindowVisible()) << c.how;
  }
  dlg->ShowWindow(SW_HIDE);
  // Open reports false because the window was hidden. The same address brings no new navigation,
  // and the window keeps the place it was moved to.
  EXPECT_FALSE(Open(kQuestion));
  EXPECT_EQ(dlg, Dlg());
  EXPECT_EQ(placed, WindowRect());
  EXPECT_EQ(2u, m_browser->Navigations().size()) << "the page is kept";
  EXPECT_EQ(1, dlg->SendMessage(0x7101)) << "the host's keep-focus message";
}

// Destroying with no window must not create one. A window destroyed and made again returns to the
// place it had when it went, and loads the asked page anew.
TEST_F(AskBarTest, DestroyedAtUnloadItRemembersWhereItStood) {
  CAskBarDlg::DestroyAskBarDlg();
  EXPECT_FALSE(CAskBarDlg::IsAskBarDlgCreated()) << "unloading never makes the window";

  Open(kQuestion);
  Dlg()->SetWindowPos(nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const CRect placed = WindowRect();
  const HWND first = Dlg()->GetSafeHwnd();
  CAskBarDlg::DestroyAskBarDlg();
  EXPECT_FALSE(CAskBarDlg::IsAskBarDlgCreated());
  EXPECT_FALSE(::IsWindow(first));

  Open(kQuestion);
  EXPECT_EQ(placed, WindowRect());
  EXPECT_EQ(kQuestion, m_browser->LocationUrl());
}

// Only a lowercase "ok", alone or at the question host's root, hides the window. Its navigation is
// cancelled, so the count and the location stay the same.
TEST_F(AskBarTest, OnlyTheAddressOkHidesTheWindow) {
  struct Case {
    const wchar_t* url;
    bool hides;
  } cases[] = {
      {L"ok", true},
      {L"http://ask.suite.test/ok", true},  // "ok" beside the page
      {L"OK", false},
      {L"http://ask.suite.test/OK", false},
      {L"http://ask.suite.test/sub/ok", false},
      {L"http://other.test/ok", false},
  };
  Open(kQuestion);
  for (const Case& c : cases) {
    Dlg()->ShowWindow(SW_SHOW);
    const size_t before = m_browser->Navigations().size();
    m_browser->PageNavigates(c.url);
    ktn::ui::PumpMessages();
    const CString url(c.url);
    EXPECT_EQ(c.hides, !Dlg()->IsWindowVisible()) << url.ToUtf8();
    if (c.hides) {
      EXPECT_EQ(before, m_browser->Navigations().size()) << url.ToUtf8() << ": the navigation is cancelled";
      EXPECT_EQ(kQuestion, m_browser->LocationUrl()) << url.ToUtf8();
    }
  }
  // A completed navigation to "ok" hides the window as well.
  Dlg()->ShowWindow(SW_SHOW);
  // A completed document at "ok" is the second path that hides the window.
  View().OnDocumentComplete(L"ok");
  EXPECT_FALSE(Dlg()->IsWindowVisible());
}

TEST_F(AskBarTest, ShowMsgPopsTheNotifierForItsTimes) {
  // With the manual clock, time moves only through Advance.
  ktn::clock::SetManual(true);
  Open(kHome);
  PageValue result;
  ASSERT_EQ(WebStatus::Ok,
            m_browser->PageCallsExternal(L"ShowMsg", {PageValue::Text(L"问吧"), PageValue::Text(L"您的问题有了新回答")},
                                         &result));
  EXPECT_EQ(PageValue::Boolean(true), result);
  CTaskbarNotifier& notifier = View().GetNotifier();
  EXPECT_STREQ(L"问吧\n您的问题有了新回答", notifier.GetText());
  EXPECT_EQ(CSize(220, 110), notifier.GetSkinSize());
  struct Step {
    DWORD ms;
    CTaskbarNotifier::State state;
  } steps[] = {{0, CTaskbarNotifier::APPEARING},  {490, CTaskbarNotifier::APPEARING},   {20, CTaskbarNotifier::WAITING},
               {2960, CTaskbarNotifier::WAITING}, {60, CTaskbarNotifier::DISAPPEARING}, {540, CTaskbarNotifier::IDLE}};
  // Time moves in slices of at most 10 ms with messages pumped after each, so the notifier's
  // timers fire as they would in real time. The totals reach 0, 490, 510, 3470, 3530 and 4070 ms,
  // expecting appearing, appearing, waiting, waiting, disappearing, idle.
  DWORD at = 0;
  for (const Step& s : steps) {
    for (DWORD left = s.ms; left > 0;) {
      const DWORD step = left < 10 ? left : 10;
      ktn::clock::Advance(step);
      ktn::ui::PumpMessages();
      left -= step;
    }
    at += s.ms;
    EXPECT_EQ(s.state, notifier.GetState()) << "at " << at << " ms";
  }
}

TEST_F(AskBarTest, WobbleShakesWithoutHoldingTheHostAndRefusesCallsMeanwhile) {
  ktn::clock::SetManual(true);
  Open(kHome);
  const CRect start = WindowRect();
  const DWORD before = GetTickCount();
  PageValue result;
  // The call returns at once, since the unmoved clock shows it did not block. A second call while
  // shaking answers false.
  ASSERT_EQ(WebStatus::Ok,
            m_browser->PageCallsExternal(L"WobbleWnd", {PageValue::Text(L""), PageValue::Text(L"")}, &result));
  EXPECT_EQ(PageValue::Boolean(true), result);
  EXPECT_EQ(before, GetTickCount()) << "the call returns at once";
  EXPECT_TRUE(View().IsWobbling());
  ASSERT_EQ(WebStatus::Ok,
            m_browser->PageCallsExternal(L"WobbleWnd", {PageValue::Text(L""), PageValue::Text(L"")}, &result));
  EXPECT_EQ(PageValue::Boolean(false), result) << "a second shaking while one runs is refused";

  int moves = 0;
  CRect last = WindowRect();
  // 60 steps of WOBBLE_STEP_MS are enough for the shaking to end. Every position keeps the
  // window's size and stays within 20 pixels of the start. The number of moves lies between 40 and
  // WOBBLE_STEPS - 1.
  for (int i = 0; i < 60; ++i) {
    ktn::clock::Advance(CAskBarHtmlView::WOBBLE_STEP_MS);
    ktn::ui::PumpMessages();
    const CRect now = WindowRect();
    if (now != last) ++moves;
    last = now;
    EXPECT_EQ(start.Size(), now.Size());
    EXPECT_LE(std::abs(now.left - start.left), 20);
    EXPECT_LE(std::abs(now.top - start.top), 20);
  }
  EXPECT_FALSE(View().IsWobbling());
  EXPECT_GE(moves, 40) << "49 more steps, a few of which may land where the last one did";
  EXPECT_LE(moves, CAskBarHtmlView::WOBBLE_STEPS - 1);
  ASSERT_EQ(WebStatus::Ok,
            m_browser->PageCallsExternal(L"WobbleWnd", {PageValue::Text(L""), PageValue::Text(L"")}, &result));
  EXPECT_EQ(PageValue::Boolean(true), result) << "once it has stopped, the page may shake it again";
}

// Trust is by host and port from the settings. Host case is ignored and an explicit :80 matches,
// but https counts as port 443 and another port fails. The suite's resource page is trusted. The
// URL-action decision named script must agree with MayUseExternal.
TEST_F(AskBarTest, OnlyTheQuestionHostAndTheSuitesResourcesAreTrusted) {
  Open(kHome);
  const ktn::web::TrustSettings& trust = View().GetBrowser()->Trust();
  const std::wstring resource = ktn::web::ResourceUrl(AfxGetResourceHandle(), 109);
  struct Case {
    std::wstring url;
    bool trusted;
  } cases[] = {
      {L"http://ask.suite.test/ask.html", true},
      {L"http://ASK.suite.test:80/other/page.html", true},
      {L"https://ask.suite.test/ask.html", false},  // another port
      {L"http://ask.suite.test:8080/ask.html", false},
      {L"http://elsewhere.test/ask.html", false},  // trusted by the process, not by this window
      {L"file:///C:/Kestran/ask.html", false},
      {resource, true},
  };
  for (const Case& c : cases) {
    const CString url(c.url.c_str());
    EXPECT_EQ(c.trusted, ktn::web::MayUseExternal(c.url, trust)) << url.ToUtf8();
    const ktn::web::UrlActionDecision script = ktn::web::DecideUrlAction(c.url, 0x1400, 4, trust);
    EXPECT_EQ(c.trusted, script.writePolicy) << url.ToUtf8();
  }

  // A page of another host cannot call the window's functions.
  Open(L"http://elsewhere.test/ask.html");
  PageValue result;
  EXPECT_EQ(WebStatus::Refused,
            m_browser->PageCallsExternal(L"ShowMsg", {PageValue::Text(L"a"), PageValue::Text(L"b")}, &result));
  EXPECT_EQ(WebStatus::Refused,
            m_browser->PageCallsExternal(L"WobbleWnd", {PageValue::Text(L""), PageValue::Text(L"")}, &result));
  EXPECT_TRUE(View().GetNotifier().GetText().IsEmpty());
  EXPECT_FALSE(View().IsWobbling());
}

// ParseAskWebSite keeps the scheme, the lowercased host and any port, followed by "/". hostPort
// fills in 80 or 443 when no port is given, and the path and query are dropped. Other schemes,
// user info, an out-of-range or empty port, an unclosed bracket, a space, an empty host and an
// empty value are all refused.
TEST_F(AskBarTest, TheQuestionHostComesFromTheSettings) {
  struct Case {
    const wchar_t* value;
    const wchar_t* site;  // "": refused
    const wchar_t* hostPort;
  } cases[] = {
      {L"http://127.0.0.1:18765/", L"http://127.0.0.1:18765/", L"127.0.0.1:18765"},
      {L"HTTPS://Ask.Kestran.CN/q/index.html", L"https://ask.kestran.cn/", L"ask.kestran.cn:443"},
      {L"http://ask.kestran.cn?q=1", L"http://ask.kestran.cn/", L"ask.kestran.cn:80"},
      {L"http://[::1]:8080", L"http://[::1]:8080/", L"[::1]:8080"},
      {L"ftp://ask.kestran.cn/", L"", L""},
      {L"http://user@ask.kestran.cn/", L"", L""},
      {L"http://ask.kestran.cn:99999/", L"", L""},
      {L"http://ask.kestran.cn:/", L"", L""},
      {L"http://[::1/", L"", L""},
      {L"http://ask kestran.cn/", L"", L""},
      {L"http:///ask.html", L"", L""},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    CString site, hostPort;
    const bool ok = CAskBarHtmlView::ParseAskWebSite(c.value, site, hostPort);
    // An empty expected site marks a value that must be refused.
    EXPECT_EQ(*c.site != 0, ok) << CString(c.value).ToUtf8();
    if (!ok) continue;
    EXPECT_STREQ(c.site, site) << CString(c.value).ToUtf8();
    EXPECT_STREQ(c.hostPort, hostPort) << CString(c.value).ToUtf8();
  }
  WriteSettings("[AskBar]\r\nWebSite=HTTPS://Ask.Kestran.CN/q/index.html\r\n");
  // The home page is the parsed site followed by ask.html, and trust holds exactly its hostPort.
  EXPECT_STREQ(L"https://ask.kestran.cn/ask.html", CAskBarHtmlView::GetAskHomeURL());
  EXPECT_EQ(std::vector<std::wstring>{L"ask.kestran.cn:443"}, CAskBarHtmlView::GetAskTrustSettings().allowedHosts);

  // Without a question host the window opens on no page and trusts only the suite's resources.
  WriteSettings("[Update]\r\nUpdateURL=http://ask.suite.test/u.xml\r\n");
  EXPECT_STREQ(L"", CAskBarHtmlView::GetAskHomeURL());
  EXPECT_TRUE(CAskBarHtmlView::GetAskTrustSettings().allowedHosts.empty());
  Open(kQuestion);
  EXPECT_EQ((std::vector<std::wstring>{kQuestion}), m_browser->Navigations());
  PageValue result;
  EXPECT_EQ(WebStatus::Refused,
            m_browser->PageCallsExternal(L"ShowMsg", {PageValue::Text(L"a"), PageValue::Text(L"b")}, &result));
}

// Each right click at y 50 hits one element. The menu follows the nearest id up the element chain,
// so the nested b takes "blue". Ids match case-sensitively, so "Red" counts as an unknown id and
// gets the fallback item. An element chain with no id gives no menu.
TEST_F(AskBarTest, TheContextMenuIsChosenByTheNearestId) {
  // Elements are laid out left to right, 100 pixels each.
  auto build = [](FakeDocument& d) {
    auto& body = d.Body();
    body.Add(L"span").Id(L"red").At({0, 0, 100, 100});
    body.Add(L"span").Id(L"green").At({100, 0, 200, 100});
    body.Add(L"span").Id(L"blue").At({200, 0, 300, 100});
    body.Add(L"span").Id(L"yellow").At({300, 0, 400, 100});
    body.Add(L"div").Id(L"blue").Add(L"p").Add(L"b").At({400, 0, 500, 100});  // inside blue, no id of its own
    body.Add(L"span").Id(L"Red").At({500, 0, 600, 100});
    body.Add(L"p").At({600, 0, 700, 100});
  };
  struct Case {
    int x;
    const wchar_t* item;  // null: no menu
    const wchar_t* box;
  } cases[] = {
      {50, L"您点击的是红色", L"红色"},  {150, L"您点击的是绿色", L"红色"},
      {250, L"您点击的是蓝色", L"红色"}, {350, L"你点了也白点，请在指定的地方点击", L"haha"},
      {450, L"您点击的是蓝色", L"红色"}, {550, L"你点了也白点，请在指定的地方点击", L"haha"},
      {650, nullptr, nullptr},
  };
  Open(kHome);
  // A width of 760 puts all seven 100-pixel elements inside the view.
  Dlg()->SetWindowPos(nullptr, 0, 0, 760, 300, SWP_NOZORDER | SWP_NOMOVE);
  m_browser->ServePage(L"http://ask.suite.test/colours.html", build);
  Open(L"http://ask.suite.test/colours.html");
  for (const Case& c : cases) {
    std::vector<CString> items;
    // The responder records every item and picks the first, which must raise exactly one message
    // box owned by the view.
    ktn::ui::SetMenuResponder([&](HMENU menu, POINT) -> UINT {
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        items.push_back(text);
      }
      return ::GetMenuItemID(menu, 0);
    });
    const size_t shown = ktntest::ShownMessageBoxes().size();
    {
      std::optional<ktntest::ScopedMessageBoxExpectation> box;
      if (c.box) box.emplace(c.box, IDOK);
      const LPARAM at = MAKELPARAM(c.x, 50);
      View().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
      View().SendMessage(WM_RBUTTONUP, 0, at);
      ktn::ui::PumpMessages();
      if (box) {
        EXPECT_EQ(1, box->Count()) << c.x;
      }
    }
    if (c.item) {
      EXPECT_EQ(std::vector<CString>{c.item}, items) << c.x;
      ASSERT_EQ(shown + 1, ktntest::ShownMessageBoxes().size());
      EXPECT_EQ(View().GetSafeHwnd(), ktntest::ShownMessageBoxes().back().owner) << c.x;
    } else {
      EXPECT_TRUE(items.empty()) << c.x;
    }
  }
  // Leaving the menu without a pick shows nothing.
  ktn::ui::SetMenuResponder([](HMENU, POINT) -> UINT { return 0; });
  const size_t shown = ktntest::ShownMessageBoxes().size();
  View().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
  View().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(50, 50));
  EXPECT_EQ(shown, ktntest::ShownMessageBoxes().size());
}

TEST_F(AskBarTest, DroppedFilesAreListedAndOtherDataGoesToThePage) {
  Open(kHome);
  CRect view;
  View().GetWindowRect(&view);
  const POINT at{view.left + 40, view.top + 40};
  {
    // Dropped files produce one box with each path on its own line after the heading, owned by the
    // view, and the drop reports a move.
    ktntest::ScopedMessageBoxExpectation box(L"文件：", IDOK);
    ktn::web::DragData files;
    files.files = {L"/home/设计/图纸 一.dwg", L"/tmp/说明.txt"};
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE),
              ktn::webview::DropOnWindow(View().GetSafeHwnd(), files, at, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE));
    ASSERT_EQ(1, box.Count());
    EXPECT_STREQ(L"文件：\r\n/home/设计/图纸 一.dwg\r\n/tmp/说明.txt", ktntest::ShownMessageBoxes().back().text);
    EXPECT_EQ(View().GetSafeHwnd(), ktntest::ShownMessageBoxes().back().owner);
  }
  const size_t shown = ktntest::ShownMessageBoxes().size();
  ktn::web::DragData text;
  text.text = L"一段文字";
  // Dropped text gets no box and no effect, yet the fake browser records a drag entering with that
  // text.
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE),
            ktn::webview::DropOnWindow(View().GetSafeHwnd(), text, at, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE));
  EXPECT_EQ(shown, ktntest::ShownMessageBoxes().size());
  const auto& drags = m_browser->Drags();
  EXPECT_TRUE(std::any_of(drags.begin(), drags.end(), [](const ktn::web::testing::FakeDrag& d) {
    return d.event == L"enter" && d.data.text == L"一段文字";
  })) << "the page saw the text go by";
}

}  // namespace
