#include "ClientTestFolder.h"
#include "SkinTestSupport.h"

#include "DeskhubResource.h"
#include "config/ClientSettings.h"
#include "config/DlgConfig.h"
#include "extensions/UIExtensionMgr.h"
#include "frame/DlgMainFrame.h"
#include "messages/DlgNotifyBox.h"
#include "messages/MsgMananger.h"

#include <ClientMessages.h>
#include <PageMessages.h>

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/PixelRatio.h>
#include <ui/Profile.h>
#include <ui/Resources.h>
#include <ui/TrayIcon.h>
#include <ui/WinApp.h>

#include <TestFiles.h>
#include <win/Module.h>
#include <TestPaths.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <optional>
#include <thread>

namespace {

using testpages::Behaviours;
using testpages::EventsWith;

// The width and height a PNG file's header gives.
CSize PngSize(const std::filesystem::path& file) {
  std::string bytes = ktntest::ReadAll(file);
  if (bytes.size() < 24) return CSize(0, 0);
  auto at = [&](size_t i) {
    return (static_cast<unsigned char>(bytes[i]) << 24) | (static_cast<unsigned char>(bytes[i + 1]) << 16) |
           (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
  };
  return CSize(static_cast<int>(at(16)), static_cast<int>(at(20)));
}

class MainFrameTest : public ClientTestFolder {
 protected:
  void SetUp() override {
    ClientTestFolder::SetUp();
    AddLibrary("Good", "Panelhost.so");
    WriteUISettings("Panelhost");
    m_mgr.SetFolders(Wide(sysDir), Wide(libDir));
  }
  void TearDown() override {
    if (m_frame.GetSafeHwnd()) m_frame.DestroyWindow();
    ktn::ui::PumpMessages();
    CMsgMananger::GetInstance()->ResetForTest();
    CSystemTray::SetShellForTest(nullptr);
    ClientTestFolder::TearDown();
  }
  void Create(const wchar_t* pages = L"A,B,C") {
    m_frame.SetPageList(pages);
    m_frame.SetSoftName(L"Kestran 客户端");
    ASSERT_TRUE(m_frame.CreateFrame());
    ktn::ui::PumpMessages();
  }
  IUIExtensionWindow* Page(const wchar_t* name) { return m_mgr.FindWindow(name, L""); }
  LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) { return m_frame.SendMessage(message, w, l); }

  CUIExtensionMgr m_mgr;
  CDlgMainFrame m_frame{&m_mgr};
};

TEST_F(MainFrameTest, TheFirstPageBecomesCurrentAndFillsThePageArea) {
  Create();
  CRect client;
  m_frame.GetClientRect(&client);
  EXPECT_EQ(client.Width(), CDlgMainFrame::kWidth);
  EXPECT_EQ(m_frame.GetCurrentPage(), 0);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 3);
  EXPECT_EQ(m_frame.Header().GetSelected(), 0);
  HWND a = Page(L"A")->GetHwnd();
  ASSERT_TRUE(::IsWindow(a));
  EXPECT_TRUE(::IsWindowVisible(a));
  EXPECT_EQ(::GetParent(a), m_frame.PageArea().GetSafeHwnd());
  // The page area: below the caption and header, above the status band.
  EXPECT_EQ(EventsWith(L":A:create"), (std::vector<std::wstring>{L"Panelhost:A:create 878x511"}));
  EXPECT_EQ(Page(L"B")->GetHwnd(), nullptr);  // made when first shown
}

TEST_F(MainFrameTest, SwitchingAsksTheNewPageFirstAndARefusalChangesNothing) {
  Create();
  testpages::Events().clear();
  EXPECT_TRUE(m_frame.SelectPage(1));
  EXPECT_EQ(testpages::Events(),
            (std::vector<std::wstring>{L"Panelhost:B:activate", L"Panelhost:A:deactivate", L"Panelhost:A:left",
                                       L"Panelhost:B:create 878x511", L"Panelhost:B:shown"}));
  EXPECT_FALSE(::IsWindowVisible(Page(L"A")->GetHwnd()));

  struct Case {
    const wchar_t* page;
    int behaviour;
    int index;
    const char* what;
  };
  const Case cases[] = {
      {L"Panelhost:C", testpages::kRefuseActivate, 2, "the new page refuses"},
      {L"Panelhost:B", testpages::kRefuseActivate, 2, "the current page refuses to leave"},
      {L"Panelhost:C", 0, 1, "the current index again"},
      {L"Panelhost:C", 0, 3, "past the end"},
      {L"Panelhost:C", 0, -1, "before the start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Behaviours().clear();
    Behaviours()[c.page] = c.behaviour;
    // A click on the button marks it at once; the refusal puts the mark back.
    m_frame.Header().SelectPage(c.index);
    Send(WM_SELECT_PAGE, static_cast<WPARAM>(c.index));
    EXPECT_EQ(m_frame.GetCurrentPage(), 1);
    EXPECT_EQ(m_frame.Header().GetSelected(), 1);
    EXPECT_TRUE(::IsWindowVisible(Page(L"B")->GetHwnd()));
    EXPECT_EQ(Page(L"C")->GetHwnd(), nullptr);
  }
}

TEST_F(MainFrameTest, PrivateMessagesFindAndOpenPagesByTheirExactName) {
  Create();
  HWND found = reinterpret_cast<HWND>(1);
  EXPECT_EQ(Send(WM_GET_PAGEWND, reinterpret_cast<WPARAM>(L"C"), reinterpret_cast<LPARAM>(&found)), 0);
  EXPECT_EQ(found, nullptr);  // displayed but never shown
  EXPECT_EQ(Send(WM_GET_PAGEWND, reinterpret_cast<WPARAM>(L"c"), reinterpret_cast<LPARAM>(&found)), 1);
  EXPECT_EQ(Send(WM_GET_PAGEWND, reinterpret_cast<WPARAM>(L"A"), reinterpret_cast<LPARAM>(&found)), 0);
  EXPECT_EQ(found, Page(L"A")->GetHwnd());

  m_frame.ShowWindow(SW_HIDE);
  Send(WM_OPEN_PAGE, reinterpret_cast<WPARAM>(L"c"));
  EXPECT_EQ(m_frame.GetCurrentPage(), 0);
  EXPECT_FALSE(m_frame.IsWindowVisible());
  testpages::Events().clear();
  Send(WM_OPEN_PAGE, reinterpret_cast<WPARAM>(L"C"), 42);
  EXPECT_EQ(m_frame.GetCurrentPage(), 2);
  EXPECT_TRUE(m_frame.IsWindowVisible());
  EXPECT_TRUE(m_frame.IsShownByUser());
  EXPECT_EQ(EventsWith(L"value"), (std::vector<std::wstring>{L"Panelhost:C:value 42"}));
}

TEST_F(MainFrameTest, PointerMessagesFromElsewhereAreNotHonoured) {
  Create();
  // Posted: the text may be gone when it arrives.
  m_frame.PostMessage(WM_OPEN_PAGE, reinterpret_cast<WPARAM>(L"C"));
  m_frame.PostMessage(WM_SHOW_NOTIFY, reinterpret_cast<WPARAM>(L"posted"));
  ktn::ui::PumpMessages();
  EXPECT_EQ(m_frame.GetCurrentPage(), 0);
  EXPECT_EQ(CMsgMananger::GetInstance()->GetOpenBox(), nullptr);
  // Sent from another thread.
  LRESULT answer = 0;
  HWND frame = m_frame.GetSafeHwnd();
  std::thread other([&] { answer = ::SendMessageW(frame, WM_OPEN_PAGE, reinterpret_cast<WPARAM>(L"C"), 0); });
  while (answer == 0) {
    ktn::ui::PumpMessages();
    std::this_thread::yield();
  }
  other.join();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(m_frame.GetCurrentPage(), 0);
  // Another process asks by name only, and only for what it may ask.
  EXPECT_TRUE(m_frame.PostRemoteRequest("open B"));
  EXPECT_FALSE(m_frame.PostRemoteRequest("close"));
  EXPECT_FALSE(m_frame.PostRemoteRequest("open "));
  ktn::ui::PumpMessages();
  EXPECT_EQ(m_frame.GetCurrentPage(), 1);
}

TEST_F(MainFrameTest, ExitAsksThePagesFirst) {
  struct Case {
    const char* what;
    std::map<std::wstring, int> behaviours;
    bool closes;
    int current;                     // afterwards, when it stays
    std::vector<std::wstring> asked; // pages asked, in order
  };
  const Case cases[] = {
      {"everyone agrees", {}, true, -1, {L"B", L"A", L"B"}},
      {"the current page refuses", {{L"Panelhost:B", testpages::kRefuseClose}}, false, 1, {L"B"}},
      {"another page refuses and becomes current", {{L"Panelhost:A", testpages::kRefuseClose}}, false, 0,
       {L"B", L"A"}},
      {"the current page lets it close at once", {{L"Panelhost:B", testpages::kCloseAtOnce}}, true, -1, {L"B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (m_frame.GetSafeHwnd()) m_frame.DestroyWindow();
    testpages::Reset();
    Create();
    m_frame.SelectPage(1);
    testpages::Events().clear();
    Behaviours() = c.behaviours;
    Send(WM_COMMAND, CDlgMainFrame::ID_MENU_EXIT);
    std::vector<std::wstring> asked;
    for (const std::wstring& e : EventsWith(L":query")) asked.push_back(e.substr(10, 1));
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(m_frame.GetSafeHwnd() == nullptr, c.closes);
    if (!c.closes) EXPECT_EQ(m_frame.GetCurrentPage(), c.current);
    if (c.closes) EXPECT_FALSE(EventsWith(L"extension release").empty());
  }
}

TEST_F(MainFrameTest, ASkinChangeReachesTheExtensionsAndEveryPageWindow) {
  m_frame.SetSkinName(L"蓝色");
  Create();
  m_frame.SelectPage(2);
  testpages::Events().clear();
  Send(WM_SKIN_CHANGED);
  EXPECT_EQ(testpages::Events(), (std::vector<std::wstring>{L"Panelhost:-:skin 蓝色", L"Panelhost:A:repaint for the skin",
                                                            L"Panelhost:C:repaint for the skin"}));
}

TEST_F(MainFrameTest, TheFrameAndItsBarsAreDrawnFromTheSkinAndRedrawnInANewOne) {
  Create();
  struct Bar {
    int id;
    CRect rect;
  } bars[] = {{CDlgMainFrame::kCaptionId, CRect(0, 0, 880, 28)},
              {CDlgMainFrame::kHeaderId, CRect(0, 28, 880, 111)},
              {CDlgMainFrame::kStatusId, CRect(0, 622, 880, 650)}};
  for (const Bar& bar : bars) {
    CWnd* child = m_frame.GetDlgItem(bar.id);
    ASSERT_NE(child, nullptr) << bar.id;
    CRect r;
    child->GetWindowRect(&r);
    m_frame.ScreenToClient(&r);
    EXPECT_EQ(r, bar.rect) << bar.id;
  }
  EXPECT_EQ(::GetPropW(m_frame.m_hWnd, CBackDC::kPropertyName), reinterpret_cast<HANDLE>(m_frame.GetBackgroundDC()));
  const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(out);
  for (const char* skin : {"default", "lake"}) {
    ASSERT_TRUE(skintest::Skin()->LoadSkin(CString(skin)));
    Send(WM_SKIN_CHANGED);
    m_frame.UpdateWindow();
    ktn::ui::PumpMessages();
    // The caption shows the frame's top-left piece unscaled over the tiled
    // pattern, below the title.
    COLORREF tile = skintest::ImagePixel(L"Common\\frame.jpg", 50, 27);
    EXPECT_TRUE(skintest::Near(skintest::Pixel(m_frame.Caption(), 50, 27),
                               skintest::Over(tile, L"MainFrame\\framemod_sim.png", 50, 27)))
        << skin;
    // The status bar's right end: the bottom-right piece.
    SkinImagePtr frame = skintest::Skin()->GetImage(L"MainFrame\\framemod_sim.png");
    int w = static_cast<int>(frame->GetWidth()), h = static_cast<int>(frame->GetHeight());
    COLORREF tileLow = skintest::ImagePixel(L"Common\\frame.jpg", 875 % 64, 647 % 64);
    EXPECT_TRUE(skintest::Near(skintest::Pixel(m_frame.Status(), 875, 25),
                               skintest::Over(tileLow, L"MainFrame\\framemod_sim.png", w - 5, h - 3)))
        << skin;
    // At 1x and at 2x pixel density: the picture doubles, the window does not.
    for (int ratio : {1, 2}) {
      ASSERT_TRUE(ktn::ui::SetPixelRatio(ratio));
      std::filesystem::path file =
          out / (std::string("deskhub-frame-") + skin + "-" + std::to_string(ratio) + "x.png");
      ASSERT_TRUE(ktn::ui::snapshot(m_frame.m_hWnd, file.c_str()));
      EXPECT_EQ(PngSize(file), CSize(880 * ratio, 650 * ratio)) << file;
    }
    ktn::ui::SetPixelRatio(1);
  }
  skintest::Skin()->LoadDefaultSkin();
}

TEST_F(MainFrameTest, TheMaximiseButtonFollowsTheWindowStateAndTheUpdateLinkIsGreyedAfterItsClick) {
  Create();
  SkinItem& maximize = m_frame.Caption().Items().items[CDlgCaption::kMaximizeItem];
  Send(WM_COMMAND, CDlgMainFrame::ID_CAPTION_MAXIMIZE);
  EXPECT_TRUE(m_frame.IsZoomed());
  EXPECT_TRUE(maximize.checked);
  // Restored by other means: the maximise image comes back.
  m_frame.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(m_frame.IsZoomed());
  EXPECT_FALSE(maximize.checked);
  ktn::ui::Click(ktn::ui::ScreenPoint(m_frame.Status().m_hWnd, 360, 14));
  ktn::ui::PumpMessages();
  SkinItem* link = m_frame.Status().Items().FindByCommand(CDlgStatus::kUpdateCommand);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->disabled);
  EXPECT_EQ(link->Label(), CString(L"正在检查"));
  EXPECT_EQ(link->LabelColour(), 0xFF808080u);
}

TEST_F(MainFrameTest, CloseHidesAndTheTrayShowsTheSameFrameAgain) {
  Create();
  m_frame.SelectPage(2);
  Send(WM_COMMAND, CDlgMainFrame::ID_CAPTION_CLOSE);
  EXPECT_FALSE(m_frame.IsWindowVisible());
  EXPECT_FALSE(m_frame.IsShownByUser());
  ASSERT_TRUE(ktn::ui::ClickTrayIcon(m_frame.GetSafeHwnd(), CSystemTray::kIconId, WM_LBUTTONDBLCLK));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(m_frame.IsWindowVisible());
  EXPECT_EQ(m_frame.GetCurrentPage(), 2);
  // The same menu command hides it again.
  Send(WM_COMMAND, CDlgMainFrame::ID_MENU_SHOWHIDE);
  EXPECT_FALSE(m_frame.IsWindowVisible());
}

TEST_F(MainFrameTest, RefreshingPagesKeepsTheCurrentOneWhenItStays) {
  Create();
  m_frame.SelectPage(1);
  HWND b = Page(L"B")->GetHwnd();
  m_frame.RefreshPages(L"B,C");
  ktn::ui::PumpMessages();
  EXPECT_EQ(m_frame.GetCurrentPage(), 0);
  EXPECT_EQ(Page(L"B")->GetHwnd(), b);
  EXPECT_TRUE(::IsWindowVisible(b));
  EXPECT_FALSE(::IsWindow(Page(L"A")->GetHwnd()));
  EXPECT_EQ(m_frame.Header().GetPageName(0), CString(L"B"));
  m_frame.RefreshPages(L"A");
  ktn::ui::PumpMessages();
  EXPECT_EQ(m_frame.GetCurrentPage(), 0);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 1);
  m_frame.RefreshPages(L"");
  ktn::ui::PumpMessages();
  EXPECT_EQ(m_frame.GetCurrentPage(), -1);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 0);
}

TEST_F(MainFrameTest, TheTrayIconComesBackAndAFailedAddLeavesTheWindowReachable) {
  Create();
  auto ours = [&] {
    for (const ktn::ui::TrayIcon& i : ktn::ui::TrayIcons())
      if (i.hwnd == m_frame.GetSafeHwnd()) return std::optional<ktn::ui::TrayIcon>(i);
    return std::optional<ktn::ui::TrayIcon>();
  };
  ASSERT_TRUE(ours());
  HICON icon = ours()->icon;
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(ours()->tip, L"Kestran 客户端");
  ktn::ui::RestartTaskbar();
  EXPECT_FALSE(ours());
  ktn::ui::PumpMessages();
  ASSERT_TRUE(ours());
  EXPECT_EQ(ours()->icon, icon);
  SIZE size{};
  EXPECT_TRUE(::GetIconSize(ours()->icon, &size));  // still a live icon
  EXPECT_EQ(ours()->tip, L"Kestran 客户端");
  // A work-area change refreshes the icon that is there.
  int adds = 0, modifies = 0;
  CSystemTray::SetShellForTest([&](DWORD m, NOTIFYICONDATAW* d) {
    (m == NIM_ADD ? adds : modifies) += m == NIM_ADD || m == NIM_MODIFY;
    return ::Shell_NotifyIconW(m, d);
  });
  m_frame.Tray().SendMessage(0x001A, 0x002F, 0);
  EXPECT_EQ(adds, 0);
  EXPECT_EQ(modifies, 1);
  EXPECT_TRUE(ours());
  m_frame.DestroyWindow();
  EXPECT_FALSE(ours());

  // No tray at start: the frame still comes, and the icon with the next tray.
  bool refuse = true;
  CSystemTray::SetShellForTest([&](DWORD m, NOTIFYICONDATAW* d) { return refuse ? FALSE : ::Shell_NotifyIconW(m, d); });
  Create();
  EXPECT_TRUE(m_frame.IsWindowVisible() || m_frame.GetSafeHwnd());
  EXPECT_FALSE(m_frame.Tray().IsShown());
  EXPECT_FALSE(ours());
  refuse = false;
  ktn::ui::RestartTaskbar();
  ktn::ui::PumpMessages();
  EXPECT_TRUE(m_frame.Tray().IsShown());
  EXPECT_TRUE(ours());
  // The stand-in shell sees this test's locals: it goes before they do.
  m_frame.DestroyWindow();
  CSystemTray::SetShellForTest(nullptr);
}

// A picture of an icon: its size and a few of its pixels, drawn on black.
std::vector<COLORREF> IconPixels(HICON icon) {
  SIZE size{};
  if (!::GetIconSize(icon, &size)) return {};
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp = ::CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  std::vector<COLORREF> out{static_cast<COLORREF>(size.cx), static_cast<COLORREF>(size.cy)};
  for (int y = 0; y < size.cy; y += 3)
    for (int x = 0; x < size.cx; x += 3) out.push_back(::GetPixel(dc, x, y));
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  return out;
}

TEST_F(MainFrameTest, TheWindowCarriesIcon128AndTheTrayIcon135) {
  Create();
  auto icon = [&](WPARAM which) { return reinterpret_cast<HICON>(Send(WM_GETICON, which)); };
  const HINSTANCE client = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&CDlgMainFrame::BroadcastSkinChanged));
  auto resource = [&](UINT id, int size) {
    HICON h = static_cast<HICON>(::LoadImageW(client, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    std::vector<COLORREF> p = IconPixels(h);
    ::DestroyIcon(h);
    return p;
  };
  EXPECT_EQ(IconPixels(icon(ICON_BIG)), resource(IDR_MAINFRAME, 32));
  EXPECT_EQ(IconPixels(icon(ICON_SMALL)), resource(IDR_MAINFRAME, 16));
  std::optional<ktn::ui::TrayIcon> ours;
  for (const ktn::ui::TrayIcon& i : ktn::ui::TrayIcons())
    if (i.hwnd == m_frame.GetSafeHwnd()) ours = i;
  ASSERT_TRUE(ours);
  EXPECT_EQ(IconPixels(ours->icon), resource(IDI_TRAY, 16));
  EXPECT_NE(resource(IDI_TRAY, 16), resource(IDR_MAINFRAME, 16)) << "two pictures";
  EXPECT_FALSE(m_frame.Tray().SetIcon(static_cast<UINT>(999))) << "an icon the client does not have";
}

// A balloon over the tray icon: shown by the tray with its title, text and sign, the texts cut to
// their fields; refused for an empty text and while the icon is not in the tray.
TEST_F(MainFrameTest, TheTrayIconShowsABalloon) {
  Create();
  auto ours = [&] {
    for (const ktn::ui::TrayIcon& i : ktn::ui::TrayIcons())
      if (i.hwnd == m_frame.GetSafeHwnd()) return std::optional<ktn::ui::TrayIcon>(i);
    return std::optional<ktn::ui::TrayIcon>();
  };
  const std::wstring text(300, L'新'), title(80, L'包');
  ASSERT_TRUE(m_frame.Tray().ShowBalloon(text.c_str(), title.c_str(), NIIF_WARNING));
  ASSERT_TRUE(ours());
  EXPECT_EQ(ours()->balloonText, text.substr(0, 255));
  EXPECT_EQ(ours()->balloonTitle, title.substr(0, 63));
  EXPECT_EQ(ours()->balloonFlags, static_cast<DWORD>(NIIF_WARNING));
  EXPECT_NE(ktn::ui::TrayBalloonWindow(), nullptr);
  EXPECT_EQ(ours()->tip, L"Kestran 客户端") << "the tip stays";
  EXPECT_FALSE(m_frame.Tray().ShowBalloon(L"", L"空"));
  EXPECT_FALSE(m_frame.Tray().ShowBalloon(nullptr, L"空"));

  // The balloon goes with the icon; a hidden icon shows none.
  m_frame.Tray().RemoveIcon();
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);
  EXPECT_FALSE(m_frame.Tray().ShowBalloon(L"有新的工具包", L"提示"));
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);
}

TEST_F(MainFrameTest, ATipIsCutTo127Characters) {
  std::wstring longName(200, L'名');
  m_frame.SetPageList(L"A");
  m_frame.SetSoftName(longName.c_str());
  ASSERT_TRUE(m_frame.CreateFrame());
  for (const ktn::ui::TrayIcon& i : ktn::ui::TrayIcons())
    if (i.hwnd == m_frame.GetSafeHwnd()) EXPECT_EQ(i.tip, longName.substr(0, 127));
}

}  // namespace

namespace {

class ConfigDialogTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ktn::ui::ResetMemoryProfile();
  }
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    MainFrameTest::TearDown();
  }
  // Opens the configuration from the menu; the responder presses a list
  // button (0 for none), notes the rows and ends the dialog with `end`.
  void Configure(UINT button, UINT end) {
    bool done = false;
    ktn::ui::SetModalResponder([&](HWND dlg) {
      if (done) return false;
      done = true;
      auto* config = dynamic_cast<CDlgConfig*>(CWnd::FromHandlePermanent(dlg));
      if (!config) return false;
      CListCtrl& list = config->Page().List();
      m_rows.clear();
      for (int row = 0; row < list.GetItemCount(); ++row)
        m_rows.push_back(std::wstring(list.GetItemText(row, 0)) + L"|" + std::wstring(list.GetItemText(row, 1)) +
                         (list.GetCheck(row) ? L" checked" : L""));
      if (button) config->Page().SendMessage(WM_COMMAND, button, 0);
      ::PostMessageW(dlg, WM_COMMAND, end, 0);
      return true;
    });
    Send(WM_COMMAND, CDlgMainFrame::ID_MENU_OPTIONS);
    ktn::ui::PumpMessages();
  }
  std::vector<std::wstring> m_rows;
};

TEST_F(ConfigDialogTest, ThePageListIsChosenSavedAndShown) {
  CWinApp app(L"deskhub");
  Create(L"B|Panelhost.so");
  Configure(IDC_SELECT_NONE, IDCANCEL);
  // Only the panel's pages are listed; the built-in ones never are.
  EXPECT_EQ(m_rows, (std::vector<std::wstring>{L"A|Panelhost.so", L"B|Panelhost.so checked", L"C|Panelhost.so"}));
  EXPECT_EQ(m_frame.Header().GetPageCount(), 1);  // cancelled: nothing changed

  Configure(IDC_INVERT, IDOK);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 2);
  EXPECT_EQ(m_frame.Header().GetPageName(0), CString(L"A"));
  EXPECT_EQ(app.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry),
            CString(L"A|Panelhost.so,C|Panelhost.so"));

  // No page at all is kept as such, not read back as every page.
  Configure(IDC_SELECT_NONE, IDOK);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 0);
  EXPECT_EQ(m_frame.GetCurrentPage(), -1);
  CString saved = app.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry);
  EXPECT_EQ(saved, CString(CClientSettings::kNoPages));
  CStringArray specialties;
  specialties.Add(L"A");
  EXPECT_EQ(CClientSettings::FilterPageList(saved, specialties), CString(L""));

  Configure(IDC_SELECT_ALL, IDOK);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 3);
}

}  // namespace
