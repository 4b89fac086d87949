// The panel on a real display: a frame of the client's kind shows the panel's
// page, loaded as the client's extension manager loads it; the user installs
// a pack with the mouse on the tag's web page (the real browser engine) and
// finds it in the installed-applications grid. Screenshots of each step are
// kept in the build folder (test-screenshots/panelhost/). Skipped without
// Xvfb or chromium.
#include <IUIExtension.h>
#include <web/ChromiumBrowser.h>
#include <win/Module.h>

#include <ui/Presenter.h>

#include "DlgChildPage.h"
#include "DlgGridView.h"
#include "ExtensionWnd.h"
#include "OnlinePageFixture.h"
#include "TagPage.h"
#include "XDisplayServer.h"

using namespace paneltest;

namespace {

bool NoChromium() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ktn::web::ChromiumAvailable();
}

class PanelDisplayTest : public OnlinePageTest {
 protected:
  void SetUp() override {
    if (NoChromium()) GTEST_SKIP() << "chromium is not available";
    if (!server.Start(1280, 900)) GTEST_SKIP() << server.Why();
    OnlinePageTest::SetUp();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
    ktn::web::SetBrowserMaker(nullptr);  // the real engine
    shots = fs::path(KTN_BINARY_DIR) / "test-screenshots" / "panelhost";
    fs::create_directories(shots);
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (m_window) m_window->Release();
    if (m_ext) m_ext->Release();
    frame.DestroyWindow();
    ktn::ui::StopDisplayPresenter();
    server.Stop();
    if (m_module) ::FreeLibrary(m_module);
    OnlinePageTest::TearDown();
  }

  // What the display shows of the frame, kept as a file.
  void Shoot(const std::string& name) {
    ktn::ui::SyncDisplay();
    RECT area = ktn::ui::DisplayedArea(frame.GetSafeHwnd());
    cairo_surface_t* shown = server.Screenshot(area);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(cairo_surface_write_to_png(shown, (shots / (name + ".png")).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(shown);
  }

  // Lets the view show the page's latest picture (it takes one when it
  // paints after the page changed).
  static void Settle() { ktn::testing::RunDisplayUntil([] { return false; }, 700); }

  void ClickAt(int x, int y) {
    ASSERT_EQ(server.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
  }

  ktn::testing::XDisplayServer server;
  fs::path shots;
  CWnd frame;
  HMODULE m_module = nullptr;
  IUIExtension* m_ext = nullptr;
  IUIExtensionWindow* m_window = nullptr;
};

TEST_F(PanelDisplayTest, APackInstalledWithTheMouseAppearsInTheInstalledGrid) {
  WriteBytes(dir / "web" / "pages" / "tag.html", kTagPage);
  Publish({{.id = 12, .installType = 2, .name = "图集", .file = "atlas.pdf", .bytes = "atlas pages"}});
  ASSERT_TRUE(frame.CreateEx(0, nullptr, L"KTN 工具箱", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                             CRect(100, 100, 1000, 740), nullptr, 0));
  // As the client loads and shows it.
  m_module = ::LoadLibraryW(L"Panelhost.dll");
  ASSERT_NE(m_module, nullptr);
  auto factory = reinterpret_cast<PFN_CreateUIExtensionInterface>(::GetProcAddress(m_module, UI_EXTENSION_FACTORY_NAME));
  ASSERT_NE(factory, nullptr);
  m_ext = factory();
  ASSERT_EQ(m_ext->GetWindowCount(), 1);
  m_window = m_ext->CreateWindow(0);
  CRect client;
  frame.GetClientRect(&client);
  SIZE size{client.Width(), client.Height()};
  ASSERT_TRUE(m_window->Create(frame.GetSafeHwnd(), &size));
  ASSERT_TRUE(m_window->Activate(TRUE));
  m_window->Show(TRUE);
  m_window->Notify(TRUE);
  auto* page = dynamic_cast<CDlgChildPage*>(static_cast<CExtensionWnd*>(m_window)->GetPage());
  ASSERT_NE(page, nullptr);
  page->WaitForCatalogue(10000);
  auto* online = dynamic_cast<CDlgHtmlView*>(page->GetTab(0).pView);
  ASSERT_NE(online, nullptr);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return online->GetKitPackCount() == 1; }, 30000));
  Settle();
  Shoot("1-online-page");

  // The page's download button, on the screen.
  _variant_t centre;
  ASSERT_TRUE(online->GetWebView()->CallJScript(L"buttonCentre", &centre));
  CString text = static_cast<CString>(centre);
  int comma = text.Find(L',');
  ASSERT_GT(comma, 0);
  CRect browser = online->GetWebView()->GetBrowserRect();
  POINT at{browser.left + _wtoi(text.Left(comma)), browser.top + _wtoi(text.Mid(comma + 1))};
  online->GetWebView()->ClientToScreen(&at);
  ClickAt(at.x, at.y);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([] { return CKitPackCfgData::GetSingletonPtr()->IsKitPackExist(12); },
                                            30000));
  Settle();
  Shoot("2-downloaded");

  // The tag's row under "已安装应用": the grid lists the pack.
  CRect tree;
  page->GetTreeList().GetWindowRect(&tree);
  CRect row = page->GetTreeList().GetItemRect(1, 0);
  ClickAt(tree.left + row.CenterPoint().x, tree.top + row.CenterPoint().y);
  auto* grid = dynamic_cast<CDlgGridView*>(page->GetTab(1).pView);
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return page->GetCurrentTab() == 1 && grid->GetSafeHwnd(); }));
  ASSERT_EQ(grid->GetList().GetItemCount(), 1);
  EXPECT_EQ(grid->GetList().GetRow(0).strName, L"图集");
  EXPECT_EQ(grid->GetTitle(), L"已安装应用 1 款");
  ktn::testing::RunDisplayUntil([] { return false; }, 500);
  Shoot("3-installed-grid");
  EXPECT_TRUE(fs::exists(shots / "3-installed-grid.png"));
}

}  // namespace
