// The question-and-answer window on the real browser engine, with the sample
// question page served by the local web service: the page is not loaded
// twice, its functions reach the window (notifier on the stand-in clock,
// shaking refused while it runs), the context menu and a dropped file, "ok"
// hides the window; the same page from another host reaches nothing.
// Skipped when chromium is not there (or KTN_SKIP_CHROMIUM is set).
#include "AskBarDlg.h"
#include "AskBarHtmlView.h"
#include "SharedkitUtils.h"

#include "ProductData.h"
#include "RegistryManager.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "WebService.h"

#include <MessageBoxExpectations.h>
#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/WinMenu.h>
#include <web/ChromiumBrowser.h>
#include <web/UrlPolicy.h>
#include <webview/DragDrop.h>
#include <win/Clock.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

bool Skipped() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ktn::web::ChromiumAvailable();
}

struct App : CWinApp {
  App() : CWinApp(L"SharedkitAskBarEngineTests") {}
};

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

class AskBarEngineTest : public TestFolder {
 protected:
  void SetUp() override {
    if (Skipped()) GTEST_SKIP() << "chromium is not available";
    TestFolder::SetUp();
    static App app;
    setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    const std::string pages = std::string(KTN_SOURCE_DIR) + "/samples/web";
    m_web = std::make_unique<ktn::WebService>(pages);
    m_foreign = std::make_unique<ktn::WebService>(pages);
    ASSERT_TRUE(m_web->Start());
    ASSERT_TRUE(m_foreign->Start());
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
    MakeDir(OnC("Kestran"));
    MakeDir(OnC("Kestran/sys"));
    Write(OnC("Kestran/sys/ProductReg.ini"), "[AskBar]\r\nWebSite=" + m_web->Url("/") + "\r\n");
    // The process would let every loopback port in; the window keeps to its host.
    ktn::web::TrustSettings trust;
    trust.allowedHosts = {L"127.0.0.1"};
    ktn::web::SetTrustSettings(trust);
    ktn::clock::SetManual(true);
  }

  void TearDown() override {
    if (Skipped()) return;
    CAskBarDlg::DestroyAskBarDlg();
    ktn::ui::SetMenuResponder(nullptr);
    ktn::clock::SetManual(false);
    ktn::web::SetTrustSettings(ktn::web::TrustSettings{});
    m_web->Stop();
    m_foreign->Stop();
    TestFolder::TearDown();
  }

  CAskBarHtmlView& View() const { return CAskBarDlg::GetAskBarDlg()->GetHtmlView(); }

  // Opens the window on the address and waits for the page.
  void OpenAndWait(const std::wstring& url) {
    SharedkitUtils::ShowAskBarDlgAndGotoURL(url.c_str());
    ASSERT_TRUE(PumpUntil([&] {
      ktn::web::Browser* b = View().GetBrowser();
      return b && b->HasDocument() && !b->Busy() && b->LocationUrl() == url && View().JScriptOK();
    })) << View().GetEngineFailure().ToUtf8();
  }

  CString Call(const wchar_t* function, const wchar_t* a = nullptr, const wchar_t* b = nullptr) {
    _variant_t result;
    bool ok = a ? View().CallJScript(function, a, b ? b : L"", &result) : View().CallJScript(function, &result);
    return ok ? static_cast<CString>(result) : CString(L"<failed>");
  }

  // Right-clicks the page at the view's client point, picking the menu's item.
  std::vector<CString> RightClick(int x, int y) {
    std::vector<CString> items;
    ktn::ui::SetMenuResponder([&](HMENU menu, POINT) -> UINT {
      wchar_t text[128] = {};
      ::GetMenuStringW(menu, 0, text, 128, MF_BYPOSITION);
      items.push_back(text);
      return ::GetMenuItemID(menu, 0);
    });
    View().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    View().SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    return items;
  }

  std::unique_ptr<ktn::WebService> m_web;
  std::unique_ptr<ktn::WebService> m_foreign;
};

TEST_F(AskBarEngineTest, TheQuestionPageWorksTheWindow) {
  const std::wstring home = m_web->Url(L"/ask.html");
  OpenAndWait(home);
  CAskBarDlg* dlg = CAskBarDlg::GetAskBarDlg();
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_EQ(1, m_web->CountRequests("/ask.html")) << "the window opens on the home page: asked once";
  SharedkitUtils::ShowAskBarDlgAndGotoURL(home.c_str());
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(1, m_web->CountRequests("/ask.html")) << "the same address again does not reload";

  // ShowMsg: the notifier rises, stays and sinks on the stand-in clock.
  EXPECT_STREQ(L"true", Call(L"Notify", L"问吧", L"您的问题有了新回答"));
  CTaskbarNotifier& notifier = View().GetNotifier();
  EXPECT_STREQ(L"问吧\n您的问题有了新回答", notifier.GetText());
  struct Step {
    DWORD ms;
    CTaskbarNotifier::State state;
  } steps[] = {{0, CTaskbarNotifier::APPEARING},
               {520, CTaskbarNotifier::WAITING},
               {3020, CTaskbarNotifier::DISAPPEARING},
               {520, CTaskbarNotifier::IDLE}};
  for (const Step& s : steps) {
    for (DWORD done = 0; done < s.ms; done += 10) {
      ktn::clock::Advance(10);
      ktn::ui::PumpMessages();
    }
    EXPECT_EQ(s.state, notifier.GetState()) << "after " << s.ms << " ms more";
  }

  // WobbleWnd: the call comes back at once, a second one meanwhile is refused.
  EXPECT_STREQ(L"true", Call(L"Shake"));
  EXPECT_STREQ(L"false", Call(L"Shake"));
  for (int i = 0; i < CAskBarHtmlView::WOBBLE_STEPS; ++i) {
    ktn::clock::Advance(CAskBarHtmlView::WOBBLE_STEP_MS);
    ktn::ui::PumpMessages();
  }
  EXPECT_FALSE(View().IsWobbling());

  // The context menu over the red swatch (4..84, 50..90 in the page).
  {
    ktntest::ScopedMessageBoxExpectation box(L"红色", IDOK);
    std::vector<CString> items = RightClick(42, 68);
    ASSERT_TRUE(PumpUntil([&] { return box.Count() == 1; }, 10000));
    EXPECT_EQ(std::vector<CString>{L"您点击的是红色"}, items);
  }
  {
    ktntest::ScopedMessageBoxExpectation box(L"haha", IDOK);
    std::vector<CString> items = RightClick(200, 20);  // the title band
    ASSERT_TRUE(PumpUntil([&] { return box.Count() == 1; }, 10000));
    EXPECT_EQ(std::vector<CString>{L"你点了也白点，请在指定的地方点击"}, items);
  }

  // A file dropped on the page is named in a box.
  {
    ktntest::ScopedMessageBoxExpectation box(L"文件：", IDOK);
    ktn::web::DragData files;
    Write(OnC("图纸 一.dwg"), "0\nEOF\n");
    files.files = {CString(OnC("图纸 一.dwg").c_str()).str()};
    CRect view;
    View().GetWindowRect(&view);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE),
              ktn::webview::DropOnWindow(View().GetSafeHwnd(), files, POINT{view.left + 200, view.top + 200}, 0,
                                         DROPEFFECT_COPY | DROPEFFECT_MOVE));
    ASSERT_EQ(1, box.Count());
    EXPECT_EQ(CString(L"文件：\r\n") + files.files[0].c_str(), ktntest::ShownMessageBoxes().back().text);
  }

  // "ok" from the page hides the window; the page stays.
  EXPECT_STREQ(L"closing", Call(L"Close"));
  ASSERT_TRUE(PumpUntil([&] { return !dlg->IsWindowVisible(); }));
  EXPECT_EQ(home, View().GetBrowser()->LocationUrl());
  EXPECT_EQ(0, m_web->CountRequests("/ok"));
}

TEST_F(AskBarEngineTest, APageOfAnotherHostReachesNothing) {
  const std::wstring foreign = m_foreign->Url(L"/ask.html");
  OpenAndWait(foreign);
  EXPECT_STREQ(L"refused", Call(L"Notify", L"问吧", L"冒充"));
  EXPECT_STREQ(L"refused", Call(L"Shake"));
  EXPECT_TRUE(View().GetNotifier().GetText().IsEmpty());
  EXPECT_FALSE(View().IsWobbling());
  const ktn::web::TrustSettings& trust = View().GetBrowser()->Trust();
  EXPECT_FALSE(ktn::web::DecideUrlAction(foreign, 0x1400, 4, trust).writePolicy);
  EXPECT_FALSE(ktn::web::DecideUrlAction(foreign, 0x1200, 4, trust).writePolicy);
  EXPECT_TRUE(ktn::web::DecideUrlAction(m_web->Url(L"/ask.html"), 0x1400, 4, trust).writePolicy);
}

}  // namespace
