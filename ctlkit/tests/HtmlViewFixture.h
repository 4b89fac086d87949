// What the tests of the HTML view share: an application, a parent window, and
// browsers made by the fake engine, the last of which the test can drive.
#pragma once
#include <gtest/gtest.h>

#include "MoxHtmlView.h"

#include <FakeBrowser.h>
#include <ui/Afxwin.h>
#include <web/Browser.h>
#include <web/TrustSettings.h>

#include <memory>

namespace htmlviewtest {

using ktn::web::PageValue;
using ktn::web::testing::FakeBrowser;
using ktn::web::testing::FakeDocument;

struct App : CWinApp {
  App() : CWinApp(L"CtlkitHtmlViewTests") {}
};

// A view that exposes what the tests look at.
class TestView : public CMoxHtmlView {
 public:
  using CMoxHtmlView::CMoxHtmlView;
  using CMoxHtmlView::GetNextToken;
  using CMoxHtmlView::GetSystemErrorMessage;
  using CMoxHtmlView::ScanJScript;
  using CMoxHtmlView::SetScriptDocument;
  IHTMLDocument2* ScriptDocument() const { return scriptDocument; }
  COleControlSite* Site() const { return GetControlSite(); }
  CMoxOleDropTarget& DropTarget() { return dropTarget; }
  int frameMode() const { return frameView; }
};

class HtmlViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { static App app; }

  void SetUp() override {
    ktn::web::TrustSettings trust;
    trust.allowedHosts = {L"suite.test"};
    ktn::web::SetTrustSettings(trust);
    ktn::web::SetBrowserMaker([this] {
      auto browser = std::make_unique<FakeBrowser>();
      m_browser = browser.get();
      return std::unique_ptr<ktn::web::Browser>(std::move(browser));
    });
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"宿主", WS_POPUP | WS_VISIBLE, CRect(100, 100, 600, 500), nullptr, 0));
  }

  void TearDown() override {
    if (m_view && m_view->GetSafeHwnd()) m_view->DestroyWindow();
    m_view.reset();
    m_parent.DestroyWindow();
    ktn::web::SetBrowserMaker(nullptr);
    ktn::web::SetTrustSettings(ktn::web::TrustSettings{});
  }

  // A child view of the parent; its browser is the fake the test drives.
  template <class View = TestView>
  View* MakeView() {
    auto view = std::make_unique<View>();
    View* raw = view.get();
    m_view = std::move(view);
    EXPECT_TRUE(raw->Create(CRect(10, 10, 410, 310), &m_parent, 1000));
    return raw;
  }

  // Serves the page and shows it in the view.
  void Show(CMoxHtmlView* view, const wchar_t* url, std::function<void(FakeDocument&)> build) {
    m_browser->ServePage(url, std::move(build));
    view->Navigate2(url);
    view->PumpBrowserEvents();
  }

  CWnd m_parent;
  std::unique_ptr<CMoxHtmlView> m_view;
  FakeBrowser* m_browser = nullptr;
};

}  // namespace htmlviewtest
