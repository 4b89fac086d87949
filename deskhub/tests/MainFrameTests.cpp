/*
 * Drives the client's main frame through its window messages and commands, checking the results on
 * screen, in the tray and in the stored profile. Each test builds the frame over a page-hosting
 * extension library and then reads the order of page callbacks from the recorded test-page event
 * list. Behaviours() makes chosen pages refuse a switch or an exit. The modal responder steps into
 * message boxes and the configuration dialog, which would otherwise block. The second fixture adds
 * a fresh in-memory profile, so saving the page list can be checked without touching real
 * settings.
 */
#include "ClientTestFolder.h"
#include "SkinTestSupport.h"

#include "DeskhubResource.h"
#include "config/ClientSettings.h"
#include "config/DlgConfig.h"
#include "extensions/UIExtensionMgr.h"
#include "frame/DlgMainFrame.h"
#include "messages/DlgMsgBox.h"
#include "messages/DlgNotifyBox.h"
#include "messages/MessageKind.h"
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
#include <functional>
#include <optional>
#include <atomic>
#include <thread>

namespace {

using testpages::Behaviours;
using testpages::EventsWith;

// The width and height a PNG file's header gives.
CSize PngSize(const std::filesystem::path& file) {
  // PNG stores its 8-byte signature first and then the IHDR chunk's 4-byte length and 4-byte type,
  // so the width sits at offset 16 and the height at offset 20, both big-endian; a file shorter
  // than 24 bytes gives 0x0.
  std::string bytes = ktntest::ReadAll(file);
  if (bytes.size() < 24) return CSize(0, 0);
  auto at = [&](size_t i) {
    // Joins four bytes most-significant first; for example, bytes 00 00 03 70 give 0x370, which is
    // 880.
    return (static_cast<unsigned char>(bytes[i]) << 24) | (static_cast<unsigned char>(bytes[i + 1]) << 16) |
           (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
  };
  return CSize(static_cast<int>(at(16)), static_cast<int>(at(20)));
}

// Every test here gets a frame whose pages come from the single registered library, and it is torn
// down with the frame destroyed before the shared singletons are reset.
class MainFrameTest : public ClientTestFolder {
 protected:
  void SetUp() override {
    ClientTestFolder::SetUp();
    // Registers the page-hosting library and points the UI settings at it, so that page names such
    // as A, B and C resolve to windows made by that library.
    AddLibrary("Good", "Panelhost.so");
    WriteUISettings("Panelhost");
    m_mgr.SetFolders(Wide(sysDir), Wide(libDir));
  }
  void TearDown() override {
    // The window must go before the pump, so that the messages its destruction queues are
    // dispatched while the singletons below still hold this test's state.
    if (m_frame.GetSafeHwnd()) m_frame.DestroyWindow();
    ktn::ui::PumpMessages();
    // The message manager is a process-wide singleton; without this reset, an open box or queued
    // notice would carry over into the next test.
    CMsgMananger::GetInstance()->ResetForTest();
    // Drops any shell hook a test installed, since such hooks capture that test's locals.
    CSystemTray::SetShellForTest(nullptr);
    ClientTestFolder::TearDown();
  }
  // The page list is a comma-separated set of names, optionally written as name|library; it must
  // be set before CreateFrame, and the pump lets the first page finish creating.
  void Create(const wchar_t* pages = L"A,B,C") {
    m_frame.SetPageList(pages);
    m_frame.SetSoftName(L"Kestran 客户端");
    ASSERT_TRUE(m_frame.CreateFrame());
    ktn::ui::PumpMessages();
  }
  // Looks a page up by its exact name; its HWND stays null until the frame first shows that page.
  IUIExtensionWindow* Page(const wchar_t* name) { return m_mgr.FindWindow(name, L""); }
  LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) { return m_frame.SendMessage(message, w, l); }

  CUIExtensionMgr m_mgr;
  // Declared after m_mgr, so it is built after the manager and destroyed before it; the frame
  // keeps the manager's address.
  CDlgMainFrame m_frame{&m_mgr};
};

TEST_F(MainFrameTest, TheFirstPageBecomesCurrentAndFillsThePageArea) {
  Create();
  CRect client;
  m_frame.GetClientRect(&client);
  // The 880-pixel client width is what the bar rectangles and the page size below are derived
  // from.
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
  // Clears the events from Create, so only the switch's callbacks are compared.
  testpages::Events().clear();
  EXPECT_TRUE(m_frame.SelectPage(1));
  // The new page is asked to activate before the old one is deactivated and hidden, and the new
  // page's window is created only after both agree.
  EXPECT_EQ(testpages::Events(),
            (std::vector<std::wstring>{L"Panelhost:B:activate", L"Panelhost:A:deactivate", L"Panelhost:A:left",
                                       L"Panelhost:B:create 878x511", L"Panelhost:B:shown"}));
  EXPECT_FALSE(::IsWindowVisible(Page(L"A")->GetHwnd()));

  // Each case must leave page B current and marked, and must never create C's window.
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
    // The index travels in WPARAM; out-of-range values such as 3 and -1 must be rejected by the
    // frame itself.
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
  // found starts as a non-null value, so the test can see the handler write nullptr for a page
  // that exists but has no window yet; the result is 0 when the name matched.
  EXPECT_EQ(Send(WM_GET_PAGEWND, reinterpret_cast<WPARAM>(L"C"), reinterpret_cast<LPARAM>(&found)), 0);
  EXPECT_EQ(found, nullptr);  // displayed but never shown
  // Names are matched case-sensitively: "c" is unknown and gives 1.
  EXPECT_EQ(Send(WM_GET_PAGEWND, reinterpret_cast<WPARAM>(L"c"), reinterpret_cast<LPARAM>(&found)), 1);
  EXPECT_EQ(Send(WM_GET_PAGEWND, reinterpret_cast<WPARAM>(L"A"), reinterpret_cast<LPARAM>(&found)), 0);
  EXPECT_EQ(found, Page(L"A")->GetHwnd());

  m_frame.ShowWindow(SW_HIDE);
  // An unknown name neither switches the page nor brings a hidden frame back.
  Send(WM_OPEN_PAGE, reinterpret_cast<WPARAM>(L"c"));
  EXPECT_EQ(m_frame.GetCurrentPage(), 0);
  EXPECT_FALSE(m_frame.IsWindowVisible());
  testpages::Events().clear();
  // The LPARAM 42 is handed to the opened page, which records it as "value 42"; opening also shows
  // the frame and marks it as shown by the user.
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
  // Neither the page switch nor the notice box may happen when the text pointer arrives by a
  // posted message.
  EXPECT_EQ(CMsgMananger::GetInstance()->GetOpenBox(), nullptr);
  // Sent from another thread.
  std::atomic<LRESULT> answer{0};
  HWND frame = m_frame.GetSafeHwnd();
  // A cross-thread SendMessage blocks until the frame's thread retrieves messages, so the loop
  // below keeps pumping until the other thread has its answer.
  std::thread other([&] { answer = ::SendMessageW(frame, WM_OPEN_PAGE, reinterpret_cast<WPARAM>(L"C"), 0); });
  while (answer.load() == 0) {
    ktn::ui::PumpMessages();
    std::this_thread::yield();
  }
  other.join();
  // 1 is the same refusal answer that an unknown name gets.
  EXPECT_EQ(answer.load(), 1);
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
    // Index of the current page when the frame survives the exit; -1 is unused when it closes.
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
    // Each case starts from a fresh frame and cleared test-page state, with page B current.
    if (m_frame.GetSafeHwnd()) m_frame.DestroyWindow();
    testpages::Reset();
    Create();
    m_frame.SelectPage(1);
    testpages::Events().clear();
    Behaviours() = c.behaviours;
    Send(WM_COMMAND, CDlgMainFrame::ID_MENU_EXIT);
    std::vector<std::wstring> asked;
    // Events read "Panelhost:X:query"; the prefix "Panelhost:" is 10 characters, so substr(10, 1)
    // is the page letter.
    for (const std::wstring& e : EventsWith(L":query")) asked.push_back(e.substr(10, 1));
    EXPECT_EQ(asked, c.asked);
    // A closed frame is detected by its window handle being gone.
    EXPECT_EQ(m_frame.GetSafeHwnd() == nullptr, c.closes);
    if (!c.closes) EXPECT_EQ(m_frame.GetCurrentPage(), c.current);
    // Closing must also release the extension, which the library records as an event.
    if (c.closes) EXPECT_FALSE(EventsWith(L"extension release").empty());
  }
}

TEST_F(MainFrameTest, ASkinChangeReachesTheExtensionsAndEveryPageWindow) {
  // The skin name must be set before creation for the extension to receive it.
  m_frame.SetSkinName(L"蓝色");
  Create();
  m_frame.SelectPage(2);
  testpages::Events().clear();
  Send(WM_SKIN_CHANGED);
  // The extension is told first, with "-" standing for no page; then only A and C repaint, because
  // B was never shown and has no window.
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
  // The frame publishes its background DC as a window property, which skinned children read to
  // draw their backgrounds.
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
    // The pattern repeats every 64 pixels in this computation, so frame point (875,647) samples
    // tile point (43,7); 647 is status row 25 plus the band's top at 622.
    COLORREF tileLow = skintest::ImagePixel(L"Common\\frame.jpg", 875 % 64, 647 % 64);
    // x=875 is 5 pixels from the 880-pixel right edge and y=647 is 3 from the 650-pixel bottom,
    // hence the piece's pixel (w-5, h-3).
    EXPECT_TRUE(skintest::Near(skintest::Pixel(m_frame.Status(), 875, 25),
                               skintest::Over(tileLow, L"MainFrame\\framemod_sim.png", w - 5, h - 3)))
        << skin;
    // At 1x and at 2x pixel density: the picture doubles, the window does not.
    for (int ratio : {1, 2}) {
      ASSERT_TRUE(ktn::ui::SetPixelRatio(ratio));
      std::filesystem::path file =
          out / (std::string("deskhub-frame-") + skin + "-" + std::to_string(ratio) + "x.png");
      ASSERT_TRUE(ktn::ui::snapshot(m_frame.m_hWnd, file.c_str()));
      // At ratio 2 the snapshot must be 1760x1300, while the window's own size stays unchanged.
      EXPECT_EQ(PngSize(file), CSize(880 * ratio, 650 * ratio)) << file;
    }
    // Restores 1x before the next skin, so the caption and status pixel checks are always made at
    // 1x.
    ktn::ui::SetPixelRatio(1);
  }
  // Puts the shared skin back for the tests that follow.
  skintest::Skin()->LoadDefaultSkin();
}

TEST_F(MainFrameTest, TheMaximiseButtonFollowsTheWindowStateAndTheUpdateLinkIsGreyedAfterItsClick) {
  Create();
  // A reference into the caption's items, so the checked flag can be watched live as the window
  // state changes.
  SkinItem& maximize = m_frame.Caption().Items().items[CDlgCaption::kMaximizeItem];
  Send(WM_COMMAND, CDlgMainFrame::ID_CAPTION_MAXIMIZE);
  EXPECT_TRUE(m_frame.IsZoomed());
  EXPECT_TRUE(maximize.checked);
  // Restored by other means: the maximise image comes back.
  m_frame.ShowWindow(SW_RESTORE);
  // Restoring without the caption button must still clear the checked mark.
  EXPECT_FALSE(m_frame.IsZoomed());
  EXPECT_FALSE(maximize.checked);
  // The test relies on status-band point (360,14) landing on the update link.
  ktn::ui::Click(ktn::ui::ScreenPoint(m_frame.Status().m_hWnd, 360, 14));
  ktn::ui::PumpMessages();
  SkinItem* link = m_frame.Status().Items().FindByCommand(CDlgStatus::kUpdateCommand);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->disabled);
  EXPECT_EQ(link->Label(), CString(L"正在检查"));
  // ARGB grey, which marks the link as greyed after its click.
  EXPECT_EQ(link->LabelColour(), 0xFF808080u);
}

TEST_F(MainFrameTest, NewFeaturesWithoutThePreviewProgramSaysSoInTheSkinnedErrorBox) {
  // The test needs the preview program to be absent from the build's bin folder, so that the error
  // path runs.
  ASSERT_FALSE(std::filesystem::exists(std::string(KTN_BINARY_DIR) + "/bin/Glance.exe"));
  Create();
  struct Seen {
    int kind = -1;
    CString title, message, first;
    bool second = true;
    CWnd* owner = nullptr;
  } seen;
  bool asked = false;
  // Handles only the first modal window: it records what the box shows, then ends it with IDOK,
  // which is posted so the box's own loop receives it.
  ktn::ui::SetModalResponder([&](HWND hwnd) {
    if (asked) return false;
    asked = true;
    // Any other modal window gets false, and the box fields then stay at their defaults.
    auto* box = dynamic_cast<CDlgMsgBox*>(CWnd::FromHandlePermanent(hwnd));
    if (!box) return false;
    seen.kind = box->GetKind();
    seen.title = box->GetTitle();
    seen.message = box->GetMessageText();
    box->FirstButton().GetWindowText(seen.first);
    seen.second = box->SecondButton().GetSafeHwnd() != nullptr;
    seen.owner = box->GetParent();
    ::PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return true;
  });
  Send(WM_COMMAND, CDlgMainFrame::ID_MENU_NEWFEATURES);
  ktn::ui::PumpMessages();
  ktn::ui::SetModalResponder(nullptr);
  ASSERT_TRUE(asked);
  EXPECT_EQ(seen.kind, MessageKind::kError);
  EXPECT_EQ(seen.title, CString(L"错误提示"));
  EXPECT_EQ(seen.message, CString(L"在当前程序目录下未找到Glance.exe程序。"));
  EXPECT_EQ(seen.first, CString(L"确定"));
  // The error box has only one button; seen.second starts true so that a missing second button is
  // noticed.
  EXPECT_FALSE(seen.second);
  EXPECT_EQ(seen.owner, &m_frame);
  // After the modal box closes, its owner frame must be enabled again.
  EXPECT_TRUE(m_frame.IsWindowEnabled());
}

TEST_F(MainFrameTest, CloseHidesAndTheTrayShowsTheSameFrameAgain) {
  Create();
  m_frame.SelectPage(2);
  // Close only hides the frame and clears the shown-by-user mark; the window and the current page
  // survive.
  Send(WM_COMMAND, CDlgMainFrame::ID_CAPTION_CLOSE);
  EXPECT_FALSE(m_frame.IsWindowVisible());
  EXPECT_FALSE(m_frame.IsShownByUser());
  // A double-click on the tray icon brings back the same window, with page 2 still selected.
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
  // B survives the refresh, so it keeps its HWND and becomes index 0; A's window is destroyed.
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
  // An empty list leaves no page at all, and the current index becomes -1.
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
  // The taskbar restart removes every icon; the frame is expected to re-add its own on the next
  // pump, with the same HICON and tip.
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
  // Sent straight to the tray window; the icon already present must be modified exactly once and
  // never re-added.
  m_frame.Tray().SendMessage(0x001A, 0x002F, 0);
  EXPECT_EQ(adds, 0);
  EXPECT_EQ(modifies, 1);
  EXPECT_TRUE(ours());
  m_frame.DestroyWindow();
  EXPECT_FALSE(ours());

  // No tray at start: the frame still comes, and the icon with the next tray.
  bool refuse = true;
  // While refuse is true every shell call fails, as when no taskbar is running yet.
  CSystemTray::SetShellForTest([&](DWORD m, NOTIFYICONDATAW* d) { return refuse ? FALSE : ::Shell_NotifyIconW(m, d); });
  Create();
  // The frame window must exist even though the tray add failed.
  EXPECT_TRUE(m_frame.IsWindowVisible() || m_frame.GetSafeHwnd());
  EXPECT_FALSE(m_frame.Tray().IsShown());
  EXPECT_FALSE(ours());
  refuse = false;
  // The next taskbar restart is the frame's cue to add the icon it could not add before.
  ktn::ui::RestartTaskbar();
  ktn::ui::PumpMessages();
  EXPECT_TRUE(m_frame.Tray().IsShown());
  EXPECT_TRUE(ours());
  // The stand-in shell sees this test's locals: it goes before they do.
  m_frame.DestroyWindow();
  // Cleared only after the frame is gone, so no shell call reaches the lambda once its captured
  // locals are out of scope.
  CSystemTray::SetShellForTest(nullptr);
}

// A picture of an icon: its size and a few of its pixels, drawn on black.
std::vector<COLORREF> IconPixels(HICON icon) {
  SIZE size{};
  // An icon whose size cannot be read gives an empty vector.
  if (!::GetIconSize(icon, &size)) return {};
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp = ::CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  // The first two entries are the width and height, so icons of different sizes never compare
  // equal.
  std::vector<COLORREF> out{static_cast<COLORREF>(size.cx), static_cast<COLORREF>(size.cy)};
  // Samples every third pixel in both directions; a 32x32 icon gives 11 x 11 = 121 samples, 123
  // entries in all.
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
  // The icons are loaded from the module that contains the frame's code, found through the address
  // of one of its members.
  const HINSTANCE client = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&CDlgMainFrame::BroadcastSkinChanged));
  auto resource = [&](UINT id, int size) {
    HICON h = static_cast<HICON>(::LoadImageW(client, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    std::vector<COLORREF> p = IconPixels(h);
    ::DestroyIcon(h);
    return p;
  };
  // ICON_BIG must match IDR_MAINFRAME at 32 pixels and ICON_SMALL the same resource at 16 pixels.
  EXPECT_EQ(IconPixels(icon(ICON_BIG)), resource(IDR_MAINFRAME, 32));
  EXPECT_EQ(IconPixels(icon(ICON_SMALL)), resource(IDR_MAINFRAME, 16));
  std::optional<ktn::ui::TrayIcon> ours;
  for (const ktn::ui::TrayIcon& i : ktn::ui::TrayIcons())
    if (i.hwnd == m_frame.GetSafeHwnd()) ours = i;
  ASSERT_TRUE(ours);
  // The tray uses its own 16-pixel resource, and the next check proves it differs from the window
  // icon.
  EXPECT_EQ(IconPixels(ours->icon), resource(IDI_TRAY, 16));
  EXPECT_NE(resource(IDI_TRAY, 16), resource(IDR_MAINFRAME, 16)) << "two pictures";
  // An ID that is not among the client's resources must be refused.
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
  // 300 and 80 characters exceed the balloon text and title fields, so the cut can be seen.
  const std::wstring text(300, L'新'), title(80, L'包');
  ASSERT_TRUE(m_frame.Tray().ShowBalloon(text.c_str(), title.c_str(), NIIF_WARNING));
  ASSERT_TRUE(ours());
  // NOTIFYICONDATA holds 256 characters of balloon text and 64 of title, each including the
  // terminator, which leaves 255 and 63.
  EXPECT_EQ(ours()->balloonText, text.substr(0, 255));
  EXPECT_EQ(ours()->balloonTitle, title.substr(0, 63));
  EXPECT_EQ(ours()->balloonFlags, static_cast<DWORD>(NIIF_WARNING));
  EXPECT_NE(ktn::ui::TrayBalloonWindow(), nullptr);
  EXPECT_EQ(ours()->tip, L"Kestran 客户端") << "the tip stays";
  // Both an empty text and a null text are refused.
  EXPECT_FALSE(m_frame.Tray().ShowBalloon(L"", L"空"));
  EXPECT_FALSE(m_frame.Tray().ShowBalloon(nullptr, L"空"));

  // The balloon goes with the icon; a hidden icon shows none.
  m_frame.Tray().RemoveIcon();
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);
  // With no icon in the tray, a balloon is refused and no balloon window appears.
  EXPECT_FALSE(m_frame.Tray().ShowBalloon(L"有新的工具包", L"提示"));
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);
}

TEST_F(MainFrameTest, ATipIsCutTo127Characters) {
  std::wstring longName(200, L'名');
  m_frame.SetPageList(L"A");
  m_frame.SetSoftName(longName.c_str());
  // Creates the frame directly here, so the soft name is the long one.
  ASSERT_TRUE(m_frame.CreateFrame());
  for (const ktn::ui::TrayIcon& i : ktn::ui::TrayIcons())
    if (i.hwnd == m_frame.GetSafeHwnd()) EXPECT_EQ(i.tip, longName.substr(0, 127));
}

}  // namespace

namespace {

// Adds a fresh in-memory profile for each test, and clears the modal responder before the base
// teardown.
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
    // Only the first modal window is handled, so any box opened later is left to the normal flow.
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
      // The list button is pressed before the dialog ends, so its effect is what OK saves or
      // Cancel discards.
      if (button) config->Page().SendMessage(WM_COMMAND, button, 0);
      ::PostMessageW(dlg, WM_COMMAND, end, 0);
      return true;
    });
    Send(WM_COMMAND, CDlgMainFrame::ID_MENU_OPTIONS);
    ktn::ui::PumpMessages();
  }
  // Opens the configuration with a command and hands the open dialog to act,
  // which must end it; the answer of DoModal does not reach the test, the
  // profile and the pages do.
  void Open(UINT command, const std::function<void(CDlgConfig&)>& act) {
    bool done = false;
    ktn::ui::SetModalResponder([&](HWND dlg) {
      if (done) return false;
      done = true;
      auto* config = dynamic_cast<CDlgConfig*>(CWnd::FromHandlePermanent(dlg));
      if (!config) return false;
      act(*config);
      return true;
    });
    Send(WM_COMMAND, command);
    ktn::ui::PumpMessages();
    // Fails when no configuration dialog appeared for the command.
    EXPECT_TRUE(done);
  }
  std::vector<std::wstring> m_rows;
};

TEST_F(ConfigDialogTest, ThePageListIsChosenSavedAndShown) {
  // A CWinApp is needed for GetProfileString and WriteProfileString, which use the memory profile
  // that SetUp reset.
  CWinApp app(L"deskhub");
  Create(L"B|Panelhost.so");
  Configure(IDC_SELECT_NONE, IDCANCEL);
  // Only the panel's pages are listed; the built-in ones never are.
  EXPECT_EQ(m_rows, (std::vector<std::wstring>{L"A|Panelhost.so", L"B|Panelhost.so checked", L"C|Panelhost.so"}));
  EXPECT_EQ(m_frame.Header().GetPageCount(), 1);  // cancelled: nothing changed

  Configure(IDC_INVERT, IDOK);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 2);
  EXPECT_EQ(m_frame.Header().GetPageName(0), CString(L"A"));
  // The saved value is the checked rows in list order, joined with commas.
  EXPECT_EQ(app.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry),
            CString(L"A|Panelhost.so,C|Panelhost.so"));

  // No page at all is kept as such, not read back as every page.
  Configure(IDC_SELECT_NONE, IDOK);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 0);
  EXPECT_EQ(m_frame.GetCurrentPage(), -1);
  CString saved = app.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry);
  // An empty choice is stored as the kNoPages marker rather than an empty string, which would be
  // read as every page.
  EXPECT_EQ(saved, CString(CClientSettings::kNoPages));
  CStringArray specialties;
  specialties.Add(L"A");
  // Filtering the marker gives an empty list, even though a specialty name is given.
  EXPECT_EQ(CClientSettings::FilterPageList(saved, specialties), CString(L""));

  Configure(IDC_SELECT_ALL, IDOK);
  EXPECT_EQ(m_frame.Header().GetPageCount(), 3);
}

TEST_F(ConfigDialogTest, TheDialogIsTheSkinnedBaseWithItsOnePageTabFromTheCaptionAndTheMenu) {
  CWinApp app(L"deskhub");
  Create(L"A|Panelhost.so,B|Panelhost.so");
  for (UINT command : {UINT(CDlgMainFrame::ID_CAPTION_SETTINGS), UINT(CDlgMainFrame::ID_MENU_OPTIONS)}) {
    SCOPED_TRACE(command);
    Open(command, [&](CDlgConfig& config) {
      CString title;
      config.GetWindowText(title);
      EXPECT_EQ(title, CString(L"系统设置"));
      CRect client;
      config.GetClientRect(&client);
      // The client area must be exactly the dialog's declared size.
      EXPECT_EQ(client.Size(), CSize(CDlgConfig::kWidth, CDlgConfig::kHeight));
      EXPECT_EQ(config.GetParent(), &m_frame);
      EXPECT_EQ(::GetPropW(config.m_hWnd, CBackDC::kPropertyName), reinterpret_cast<HANDLE>(config.GetBackgroundDC()));
      // The one tab, selected; its page fills the page host.
      EXPECT_EQ(config.TabStrip().GetTabCount(), 1);
      EXPECT_EQ(config.TabStrip().GetSelected(), 0);
      EXPECT_EQ(config.GetCurrentTab(), 0);
      CDlgCfgUIInfo& page = config.Page();
      ASSERT_TRUE(page.GetSafeHwnd());
      EXPECT_EQ(page.GetParent(), &config.PageHost());
      EXPECT_TRUE(page.IsWindowVisible());
      CRect host, placed;
      config.PageHost().GetClientRect(&host);
      page.GetClientRect(&placed);
      // The page must fill the page host's client area exactly.
      EXPECT_EQ(placed.Size(), host.Size());
      // The list and the five skinned buttons inside the page, none over another.
      CRect list;
      page.List().GetWindowRect(&list);
      page.ScreenToClient(&list);
      // The list must lie inside the page and be taller than 100 pixels.
      EXPECT_TRUE(list.left >= 0 && list.top >= 0 && list.right <= placed.right && list.Height() > 100)
          << list.Height();
      const wchar_t* labels[] = {L"全选", L"不选", L"反选", L"上移", L"下移"};
      for (int i = 0; i < CDlgCfgUIInfo::kButtonCount; ++i) {
        CMyButton& button = page.Button(i);
        CString label;
        button.GetWindowText(label);
        EXPECT_EQ(label, CString(labels[i]));
        EXPECT_EQ(button.m_strImage, CString(L"Common\\Button_Normal.png"));
        EXPECT_TRUE(button.m_pImage);
        EXPECT_TRUE(button.GetStyle() & BS_OWNERDRAW);
        CRect r;
        button.GetWindowRect(&r);
        page.ScreenToClient(&r);
        // Every button is 80x24 and lies between the list's bottom and the page's bottom, so no
        // button overlaps the list.
        EXPECT_EQ(r.Size(), CSize(80, 24));
        EXPECT_GE(r.top, list.bottom);
        EXPECT_LE(r.bottom, placed.bottom);
      }
      // The page is drawn on the dialog's background: its corner shows the
      // dialog's background where the page host lies.
      page.Invalidate();
      page.UpdateWindow();
      // A point 3 pixels in from the page's bottom-right corner, mapped from page coordinates to
      // the dialog's client coordinates through the screen.
      CPoint corner(placed.right - 3, placed.bottom - 3);
      page.ClientToScreen(&corner);
      config.ScreenToClient(&corner);
      HDC back = config.GetBackgroundDC();
      // The page's pixel there must equal the dialog background DC's pixel at the same spot.
      EXPECT_EQ(skintest::Pixel(page, placed.right - 3, placed.bottom - 3), ::GetPixel(back, corner.x, corner.y));
      ::PostMessageW(config.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
  }
}

TEST_F(ConfigDialogTest, OnlyOKStoresThePageList) {
  CWinApp app(L"deskhub");
  Create(L"A|Panelhost.so,B|Panelhost.so");
  // Writes the stored list beforehand, so that any save shows up as a changed value.
  app.WriteProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry, L"A|Panelhost.so,B|Panelhost.so");
  // Enter and Esc on the page, the moving buttons, Esc on the dialog, its
  // close button and "取消": nothing is saved and the pages stay.
  struct Way {
    const char* name;
    std::function<void(CDlgConfig&)> end;
  } ways[] = {
      {"Esc",
       [](CDlgConfig& c) {
         c.Page().SendMessage(WM_COMMAND, IDC_SELECT_NONE, 0);
         // IDOK and IDCANCEL sent to the page must not end the dialog; only the real Esc key press
         // below does.
         c.Page().SendMessage(WM_COMMAND, IDOK, 0);
         c.Page().SendMessage(WM_COMMAND, IDCANCEL, 0);
         EXPECT_TRUE(c.IsWindowVisible());
         c.Page().SetFocus();
         ktn::ui::PressKey(VK_ESCAPE);
       }},
      {"close button",
       [](CDlgConfig& c) {
         c.Page().SendMessage(WM_COMMAND, IDC_SELECT_ALL, 0);
         CRect r;
         c.CloseButton().GetWindowRect(&r);
         // A real mouse click on the dialog's close button.
         ktn::ui::Click(r.CenterPoint());
       }},
      {"取消",
       [](CDlgConfig& c) {
         c.Page().SendMessage(WM_COMMAND, IDC_INVERT, 0);
         CRect r;
         c.CancelButton().GetWindowRect(&r);
         ktn::ui::Click(r.CenterPoint());
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // After each way, both the stored profile and the two pages must be unchanged.
    Open(CDlgMainFrame::ID_MENU_OPTIONS, way.end);
    EXPECT_EQ(app.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry),
              CString(L"A|Panelhost.so,B|Panelhost.so"));
    EXPECT_EQ(m_frame.Header().GetPageCount(), 2);
  }
  // The moving buttons move nothing; "确定" by the mouse saves the rows as they are.
  Open(CDlgMainFrame::ID_MENU_OPTIONS, [](CDlgConfig& c) {
    CListCtrl& list = c.Page().List();
    c.Page().SendMessage(WM_COMMAND, IDC_MOVE_DOWN, 0);
    c.Page().SendMessage(WM_COMMAND, IDC_MOVE_UP, 0);
    // Moving down and then up leaves A first again.
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"A"));
    list.SetCheck(0, FALSE);
    // Unchecks A and checks C, so with B still checked the rows to save are B and C.
    list.SetCheck(2, TRUE);
    CRect r;
    c.OkButton().GetWindowRect(&r);
    ktn::ui::Click(r.CenterPoint());
  });
  // Only the mouse click on OK writes the list, in row order.
  EXPECT_EQ(app.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry),
            CString(L"B|Panelhost.so,C|Panelhost.so"));
  ASSERT_EQ(m_frame.Header().GetPageCount(), 2);
  EXPECT_EQ(m_frame.Header().GetPageName(1), CString(L"C"));
}

TEST_F(ConfigDialogTest, APageWhoseNameCannotStandInTheListIsNotOffered) {
  CWinApp app(L"deskhub");
  // The name given for page B contains a comma and a bar, the page list's own separators, so it
  // could not be stored in the list.
  testpages::Names()[L"B"] = L"B,甲|乙";
  Create(L"A|Panelhost.so,C|Panelhost.so");
  Configure(IDC_SELECT_ALL, IDOK);
  // Only A and C are offered, and select-all followed by OK saves just those two.
  EXPECT_EQ(m_rows, (std::vector<std::wstring>{L"A|Panelhost.so checked", L"C|Panelhost.so checked"}));
  EXPECT_EQ(app.GetProfileString(CClientSettings::kSection, CClientSettings::kPageListEntry),
            CString(L"A|Panelhost.so,C|Panelhost.so"));
}

}  // namespace
