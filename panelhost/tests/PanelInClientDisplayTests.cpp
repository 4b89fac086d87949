// The panel inside the real client on a display of its own (Xvfb, openbox,
// xdotool): `deskhub` starts with the panel as its page library and the
// product's web service of the test, and the person at the screen switches to
// a specialty's page, clicks a tag in the tree and a pack in the installed list,
// or installs a pack with the download button of the tag's online page (shown
// by the client's own browser engine, served by the test's service on
// loopback). What the client did is read back from what it leaves behind: the
// installer it ran, the installed-pack list it saved and what the screen
// shows. Where to click is taken from the same page made headless in the
// test's own process (its layout does not depend on a display). Screenshots
// of each step are kept in the build folder (build/test-output/panelhost/).
// Skipped without Xvfb, openbox or xdotool; the case on the online page also
// without chromium.
#include <web/ChromiumBrowser.h>

#include "DlgChildPage.h"
#include "DlgGridView.h"
#include "OnlinePageFixture.h"
#include "PanelhostResource.h"
#include "TagPage.h"
#include "XDisplayServer.h"

#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

using namespace paneltest;

namespace {

using Clock = std::chrono::steady_clock;

// The client's frame: its page area below the caption and the header, the
// header's page buttons (see the client's frame and header).
constexpr int kPageAreaLeft = 1, kPageAreaTop = 28 + 83;
constexpr int kPageAreaWidth = 880 - 2, kPageAreaHeight = 650 - 28 - 83 - 28;
POINT HeaderButtonCentre(int index) { return POINT{3 + 74 * index + 37, 28 + 41}; }

class PanelInClientTest : public OnlinePageTest {
 protected:
  void SetUp() override {
    if (!m_x.Start()) GTEST_SKIP() << m_x.Why();
    OnlinePageTest::SetUp();
    m_shots = fs::path(KTN_BINARY_DIR) / "test-output" / "panelhost";
    fs::create_directories(m_shots);
    // The client's runtime folder: short enough for its socket's address, and
    // its owner's alone (the client refuses one others may enter).
    char run[] = "/tmp/ktn-panel-run-XXXXXX";
    ASSERT_NE(::mkdtemp(run), nullptr);
    m_runDir = run;
    // The client shows the panel's pages, one per specialty.
    WriteBytes(root / "sys" / "UISettings.ini", "[UIExtensions]\nExportChildDlls=Panelhost\n");
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (m_client > 0) {
      ::kill(m_client, SIGKILL);
      ::waitpid(m_client, nullptr, 0);
    }
    m_x.Stop();
    if (!m_runDir.empty()) fs::remove_all(m_runDir);
    OnlinePageTest::TearDown();
  }

  // The client on the test's display, with the test's registry store and
  // service; its own browser engine left out unless asked for.
  void StartClient(bool withBrowser) {
    std::string program = std::string(KTN_BINARY_DIR) + "/bin/deskhub";
    std::vector<std::string> args{program, "--no-update"};
    std::vector<std::string> extra{"DISPLAY=" + m_x.Name(), "KTN_RUNTIME_DIR=" + m_runDir};
    if (!withBrowser) extra.push_back("KTN_CHROMIUM=" + (dir / "no-browser").string());
    std::vector<char*> argv, env;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "KTN_RUNTIME_DIR=", 16) != 0 &&
          std::strncmp(*e, "KTN_CHROMIUM=", 13) != 0)
        env.push_back(*e);
    for (std::string& e : extra) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_EQ(posix_spawn(&m_client, program.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    unsigned long frame = FindWindow("^Kestran Benchset$", 30);
    ASSERT_NE(frame, 0u) << ReadBytes(dir / "stderr.txt");
    m_frame = m_x.WindowArea(frame);
  }

  // The visible X windows whose names match.
  std::set<unsigned long> Windows(const std::string& pattern) {
    std::set<unsigned long> found;
    std::string out;
    if (m_x.Xdotool("search --onlyvisible --name '" + pattern + "'", out) != 0) return found;
    std::istringstream lines(out);
    for (unsigned long id = 0; lines >> id;) found.insert(id);
    return found;
  }

  // The first visible X window whose name matches and that is not among
  // `known`; 0 when none in time.
  unsigned long FindWindow(const std::string& pattern, int seconds, const std::set<unsigned long>& known = {}) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    do {
      for (unsigned long id : Windows(pattern))
        if (!known.count(id)) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < end);
    return 0;
  }

  // A click at a point of the client's page area.
  void ClickInPage(POINT at) {
    ClickInFrame(POINT{kPageAreaLeft + at.x, kPageAreaTop + at.y});
  }
  void ClickInFrame(POINT at) {
    // The pointer comes to rest before the press, as a hand's would.
    ASSERT_EQ(m_x.Xdotool("mousemove --sync " + std::to_string(m_frame.left + at.x) + " " +
                          std::to_string(m_frame.top + at.y)),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(m_x.Xdotool("mousedown 1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(m_x.Xdotool("mouseup 1"), 0);
  }

  void Shoot(const std::string& name) {
    cairo_surface_t* shown = m_x.Screenshot(m_frame);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(cairo_surface_write_to_png(shown, (m_shots / (name + ".png")).c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(shown);
  }

  // Polls the condition for up to `seconds`.
  static bool Within(int seconds, const std::function<bool()>& done) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  // The colour the display shows at a point of the client's page area.
  COLORREF ShownInPage(POINT at) {
    RECT one{m_frame.left + kPageAreaLeft + at.x, m_frame.top + kPageAreaTop + at.y, 0, 0};
    one.right = one.left + 1;
    one.bottom = one.top + 1;
    cairo_surface_t* shot = m_x.Screenshot(one);
    if (!shot) return CLR_INVALID;
    cairo_surface_flush(shot);
    const unsigned char* p = cairo_image_surface_get_data(shot);
    COLORREF c = RGB(p[2], p[1], p[0]);  // ARGB32: blue, green, red in memory
    cairo_surface_destroy(shot);
    return c;
  }

  // The installed-pack list as the client saved it.
  std::string SavedList() { return ReadBytes(platform() / "KitPackCfg.xml"); }

  // The specialty's page made here as the client makes it, in the page area's
  // size, with the client's own skin: where its rows and parts lie.
  std::unique_ptr<CDlgChildPage> HeadlessPage(const CString& specName) {
    CSkinInfoHolder::GetInstance()->SetSource({});
    CSkinInfoHolder::GetInstance()->SetSkinInfo(nullptr);
    CSkinInfoHolder::GetInstance()->LoadSkin(L"default");
    auto page = std::make_unique<CDlgChildPage>(specName, nullptr);
    EXPECT_TRUE(page->Create(IDD_PANEL_PAGE, &parent));
    page->MoveWindow(0, 0, kPageAreaWidth, kPageAreaHeight);
    page->ShowWindow(SW_SHOW);
    page->WaitForCatalogue(10000);
    return page;
  }

  // The centre of a tree row in the page.
  static POINT TreeRowCentre(CDlgChildPage& page, int group, int item) {
    return page.GetTreeList().GetItemRect(group, item).CenterPoint();
  }

  // The centre of a part of a grid row in the page, the grid shown.
  static POINT GridPartCentre(CDlgChildPage& page, CDlgGridView& grid, int row, int part) {
    CPoint at = grid.GetList().GetPartRect(row, part).CenterPoint();
    grid.GetList().MapWindowPoints(&page, &at, 1);
    return at;
  }

  ktn::testing::XDisplayServer m_x;
  fs::path m_shots;
  std::string m_runDir;
  pid_t m_client = -1;
  RECT m_frame{};
};

TEST_F(PanelInClientTest, ATagAndAPackClickedInTheClientRunTheInstallerAndDeleteTheRecord) {
  // Two specialties: the client opens on the first; the installer pack is the second's.
  AddSpecialty("给排水", "");
  PackSpec setup{.id = 7, .installType = 1, .name = "安装器", .file = "setup.sh", .tags = {{"常用", 1}}};
  const fs::path ran = dir / "installer-ran.txt";
  setup.bytes = "#!/bin/sh\necho ran >> '" + ran.string() + "'\n";
  Publish({setup});
  RecordPack(spec, setup);
  TCHAR error[260] = {0};
  ASSERT_TRUE(CKitPackCfgData::GetSingletonPtr()->Save(error)) << Utf8(error);
  CLocalKitPackNode record;
  ASSERT_TRUE(CKitPackCfgData::GetSingletonPtr()->GetKitPackNode(7, record));
  const fs::path package = LocalPath(record.GetLocalDownloadFileName());
  fs::permissions(package, fs::perms::owner_exec, fs::perm_options::add);
  ASSERT_NE(SavedList().find("setup.sh"), std::string::npos);

  // Where the client will show the tree's row and the grid's parts.
  auto headless = HeadlessPage(spec);
  ASSERT_EQ(headless->GetTreeList().GetGroupCount(), 2);
  const POINT installedRow = TreeRowCentre(*headless, CDlgChildPage::GroupInstalled, 0);
  headless->GetTreeList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                                      MAKELPARAM(installedRow.x, installedRow.y));
  auto* grid = dynamic_cast<CDlgGridView*>(headless->GetTab(headless->GetCurrentTab()).pView);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetList().GetItemCount(), 1);
  const POINT runButton = GridPartCentre(*headless, *grid, 0, CKitPackListCtrl::PartButton1);
  const POINT checkBox = GridPartCentre(*headless, *grid, 0, CKitPackListCtrl::PartCheck);
  CRect deleteButton;
  grid->GetDeleteButton().GetWindowRect(&deleteButton);
  headless->ScreenToClient(&deleteButton);
  headless.reset();

  ASSERT_NO_FATAL_FAILURE(StartClient(false));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Shoot("1-first-page");
  ClickInFrame(HeaderButtonCentre(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  Shoot("2-panel-page");

  // The tag under "已安装应用", then the pack's button: the client runs the
  // recorded installer (the page may still be loading its catalogue: the
  // clicks are made again until it answers).
  bool installerRan = false;
  for (int attempt = 0; attempt < 10 && !installerRan; ++attempt) {
    ClickInPage(installedRow);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ClickInPage(runButton);
    installerRan = Within(5, [&] { return fs::exists(ran); });
  }
  Shoot("3-installed-grid");
  ASSERT_TRUE(installerRan) << ReadBytes(dir / "stderr.txt");
  EXPECT_EQ(ReadBytes(ran), "ran\n");

  // The pack's check box and "删除所选", confirmed: the record and the package go.
  ClickInPage(checkBox);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // (the client's welcome toast has the message box's title too)
  std::set<unsigned long> toasts = Windows("^提示信息$");
  ClickInPage(deleteButton.CenterPoint());
  unsigned long question = FindWindow("^提示信息$", 15, toasts);
  ASSERT_NE(question, 0u) << ReadBytes(dir / "stderr.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Shoot("4-delete-asked");
  EXPECT_TRUE(fs::exists(package));  // nothing removed before the answer
  // "是" is the box's first and default button.
  ASSERT_EQ(m_x.Xdotool("windowfocus --sync " + std::to_string(question) + " key Return"), 0);
  EXPECT_TRUE(Within(15, [&] { return SavedList().find("setup.sh") == std::string::npos; })) << SavedList();
  EXPECT_TRUE(Within(5, [&] { return !fs::exists(package); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shoot("5-deleted");
  // The installer ran once: the clicks that came before the catalogue did nothing.
  EXPECT_EQ(ReadBytes(ran), "ran\n");
}

bool NoChromium() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ktn::web::ChromiumAvailable();
}

TEST_F(PanelInClientTest, APackInstalledWithTheMouseOnTheOnlinePageIsSavedAndListed) {
  if (NoChromium()) GTEST_SKIP() << "chromium is not available";
  // The tag's online page, served by the product's web service of the test;
  // its download button lies 40 pixels in, 120 by 40.
  WriteBytes(dir / "web" / "pages" / "tag.html", kTagPage);
  AddSpecialty("给排水", "");
  Publish({{.id = 12, .installType = 2, .name = "图集", .file = "atlas.pdf", .bytes = "atlas pages"}});
  ASSERT_EQ(SavedList().find("atlas.pdf"), std::string::npos);

  // Where the client will show the online page's button and the tree's row.
  auto headless = HeadlessPage(spec);
  auto* online = dynamic_cast<CDlgHtmlView*>(headless->GetTab(CDlgChildPage::GroupOnline).pView);
  ASSERT_NE(online, nullptr);
  ASSERT_NE(online->GetWebView(), nullptr);
  CRect web;
  online->GetWebView()->GetWindowRect(&web);
  headless->ScreenToClient(&web);
  const CRect browser = online->GetWebView()->GetBrowserRect();
  const POINT button{web.left + browser.left + 100, web.top + browser.top + 60};
  const POINT buttonFace{web.left + browser.left + 48, web.top + browser.top + 46};
  const POINT pageMargin{web.left + browser.left + 20, web.top + browser.top + 20};
  const POINT installedRow = TreeRowCentre(*headless, CDlgChildPage::GroupInstalled, 0);
  headless.reset();

  ASSERT_NO_FATAL_FAILURE(StartClient(true));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ClickInFrame(HeaderButtonCentre(1));
  // The engine's page on the screen: its white margin (not the grey of the
  // page area before the view is there) around the button's face (not the
  // white of a view that shows no picture).
  bool pageShown = Within(40, [&] {
    COLORREF face = ShownInPage(buttonFace);
    return ShownInPage(pageMargin) == RGB(255, 255, 255) && face != CLR_INVALID && face != RGB(255, 255, 255);
  });
  Shoot("online-1-page");
  ASSERT_TRUE(pageShown) << ReadBytes(dir / "stderr.txt");

  // The button, clicked: the client downloads the pack and saves it in its list.
  ClickInPage(button);
  EXPECT_TRUE(Within(30, [&] { return SavedList().find("atlas.pdf") != std::string::npos; }))
      << SavedList() << ReadBytes(dir / "stderr.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Shoot("online-2-downloaded");
  CString saved = CodePage::FromUtf8(SavedList()).c_str();
  EXPECT_NE(saved.Find(L"图集"), -1);

  // Where the grid shows the pack's button, the saved list read here as the
  // client reads it.
  TCHAR error[260] = {0};
  ASSERT_TRUE(CKitPackCfgData::GetSingletonPtr()->LoadFromFile(WinPath(platform() / "KitPackCfg.xml"), error))
      << Utf8(error);
  headless = HeadlessPage(spec);
  headless->GetTreeList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(installedRow.x, installedRow.y));
  auto* grid = dynamic_cast<CDlgGridView*>(headless->GetTab(headless->GetCurrentTab()).pView);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetList().GetItemCount(), 1);
  const POINT openButton = GridPartCentre(*headless, *grid, 0, CKitPackListCtrl::PartButton1);
  headless.reset();

  // The tag under "已安装应用": the client's grid lists the pack (its button
  // where the online page was white).
  ASSERT_EQ(ShownInPage(openButton), RGB(255, 255, 255));
  ClickInPage(installedRow);
  EXPECT_TRUE(Within(10, [&] {
    COLORREF c = ShownInPage(openButton);
    return c != CLR_INVALID && c != RGB(255, 255, 255);
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shoot("online-3-installed-grid");
}

}  // namespace
