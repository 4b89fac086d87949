// The skin chooser over a main frame: the installed skins in the grid, a
// choice switching the frame and its bars live, a skin that fails to load
// leaving everything as it was, and the chooser closing when it loses
// activation; its own scroll bar by messages.
#include "ClientTestFolder.h"
#include "SkinTestSupport.h"

#include "chooser/DlgSkinSelect.h"
#include "config/ClientSettings.h"
#include "extensions/UIExtensionMgr.h"
#include "frame/DlgMainFrame.h"
#include "messages/DlgMsgBox.h"
#include "messages/MessageKind.h"
#include "messages/MsgMananger.h"
#include "skin/SkinScrollBar.h"

#include <PageMessages.h>
#include <TestPaths.h>

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/TrayIcon.h>
#include <ui/WinApp.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace skintest;

namespace {

class SkinChooser : public ClientTestFolder {
 protected:
  void SetUp() override {
    // The chooser lists the program folder's skins, where a test adds a broken one: tests of the
    // chooser running at once in other processes wait for each other.
    m_skinLock = ::open((SkinFolder().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock blocks until other processes release the lock. It is held until the very end of
    // TearDown, after the broken skin has been removed. If the open fails, the test runs without
    // the lock.
    if (m_skinLock >= 0) ::flock(m_skinLock, LOCK_EX);
    ClientTestFolder::SetUp();
    ASSERT_TRUE(Skin());
    // The default skin is loaded before the frame is created, so the frame starts in it.
    ASSERT_TRUE(Skin()->LoadDefaultSkin());
    AddLibrary("Good", "Panelhost.so");
    WriteUISettings("Panelhost");
    m_mgr.SetFolders(Wide(sysDir), Wide(libDir));
    m_frame.SetPageList(L"A,B");
    m_frame.SetSoftName(L"Kestran 客户端");
    ASSERT_TRUE(m_frame.CreateFrame());
    // Messages are pumped so that creation has finished before any test reads pixels.
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    // The frame is destroyed first, before the skin and the messages it uses are reset.
    if (m_frame.GetSafeHwnd()) m_frame.DestroyWindow();
    ktn::ui::PumpMessages();
    CMsgMananger::GetInstance()->ResetForTest();
    CSystemTray::SetShellForTest(nullptr);
    Skin()->LoadDefaultSkin();
    std::error_code ignored;
    // The error_code overload means that a missing broken folder is not treated as a failure.
    std::filesystem::remove_all(BrokenSkinFolder(), ignored);
    ClientTestFolder::TearDown();
    if (m_skinLock >= 0) ::close(m_skinLock);
  }
  int m_skinLock = -1;
  static std::filesystem::path SkinFolder() { return std::filesystem::path(KTN_BINARY_DIR) / "bin" / "skin"; }
  static std::filesystem::path BrokenSkinFolder() { return SkinFolder() / "broken"; }
  // A skin whose archive is no archive: listed, but it cannot be loaded.
  static void AddBrokenSkin() {
    std::filesystem::create_directories(BrokenSkinFolder());
    // The archive file holds plain text, so loading it fails. The copied thumbnail still lets it
    // appear in the list.
    std::ofstream(BrokenSkinFolder() / "broken.ui") << "no archive";
    std::filesystem::copy_file(SkinFolder() / "lake" / "skin.jpg", BrokenSkinFolder() / "skin.jpg",
                               std::filesystem::copy_options::overwrite_existing);
  }
  COLORREF CaptionPixel() {
    m_frame.Caption().Invalidate();
    m_frame.Caption().UpdateWindow();
    ktn::ui::PumpMessages();
    // The caption is repainted and messages are pumped before sampling, so the pixel matches the
    // skin now loaded.
    return Pixel(m_frame.Caption(), 50, 27);
  }
  POINT CellPoint(CDlgSkinList& grid, int index) {
    CRect cell = grid.CellRect(index);
    // The point is 50 right and 30 down from the cell's top-left, which is inside the thumbnail's
    // hit area (x 6 to 102, y 2 to 63 in cell 0).
    return ktn::ui::ScreenPoint(grid.m_hWnd, cell.left + 50, cell.top + 30);
  }

  CUIExtensionMgr m_mgr;
  CDlgMainFrame m_frame{&m_mgr};
};

TEST_F(SkinChooser, ChoosingASkinSwitchesTheFrameLiveAndStoresTheChoice) {
  CWinApp app(L"deskhub");
  CString current = L"default";
  CDlgSkinSelect* chooser = CDlgSkinSelect::Open(&m_frame, &current);
  ASSERT_NE(chooser, nullptr);
  ktn::ui::PumpMessages();
  EXPECT_EQ(chooser->SkinNames(), (std::vector<CString>{L"default", L"lake"}));
  CDlgSkinList& grid = chooser->Grid();
  EXPECT_EQ(grid.Count(), 2);
  EXPECT_EQ(grid.GetSelected(), 0);
  // Two skins: one row with the add cell, so nothing scrolls.
  EXPECT_EQ(grid.ContentHeight(), 100);
  EXPECT_FALSE(grid.ScrollBar().IsWindowVisible());
  COLORREF before = CaptionPixel();
  ktn::ui::Click(CellPoint(grid, 1));
  ktn::ui::PumpMessages();
  EXPECT_EQ(current, CString(L"lake"));
  EXPECT_EQ(Skin()->GetCurrentSkin(), CString(L"lake"));
  EXPECT_EQ(grid.GetSelected(), 1);
  // The choice is also written to the application's profile.
  EXPECT_EQ(app.GetProfileString(CClientSettings::kSection, CClientSettings::kSkinEntry, L""),
            CString(L"lake"));
  COLORREF after = CaptionPixel();
  EXPECT_NE(after, before);
  // The caption now shows the lake skin's frame with framemod_sim over it.
  EXPECT_TRUE(Near(after, Over(ImagePixel(L"Common\\frame.jpg", 50, 27), L"MainFrame\\framemod_sim.png", 50, 27)));
  // The current skin chosen again changes nothing.
  EXPECT_FALSE(chooser->ChooseSkin(1));
  chooser->DestroyWindow();
}

TEST_F(SkinChooser, ASkinThatFailsToLoadIsNotMarkedAndChangesNothing) {
  CWinApp app(L"deskhub");
  AddBrokenSkin();
  CString current = L"default";
  CDlgSkinSelect* chooser = CDlgSkinSelect::Open(&m_frame, &current);
  ASSERT_NE(chooser, nullptr);
  ktn::ui::PumpMessages();
  ASSERT_EQ(chooser->SkinNames(), (std::vector<CString>{L"broken", L"default", L"lake"}));
  // The stored entry is reset to "default", so any write made by the failed choice would show up.
  app.WriteProfileString(CClientSettings::kSection, CClientSettings::kSkinEntry, L"default");
  COLORREF before = CaptionPixel();
  ktn::ui::Click(CellPoint(chooser->Grid(), 0));
  ktn::ui::PumpMessages();
  EXPECT_EQ(chooser->Grid().GetSelected(), 1);  // still "default"
  EXPECT_EQ(current, CString(L"default"));
  EXPECT_EQ(Skin()->GetCurrentSkin(), CString(L"default"));
  EXPECT_EQ(app.GetProfileString(CClientSettings::kSection, CClientSettings::kSkinEntry, L""),
            CString(L"default"));
  // The caption is unchanged, pixel for pixel.
  EXPECT_EQ(CaptionPixel(), before);
  chooser->DestroyWindow();
}

TEST_F(SkinChooser, TheGridAnswersOnlyOnThumbnailsAndTheChooserClosesWhenItLosesActivation) {
  CString current = L"default";
  CDlgSkinSelect* chooser = CDlgSkinSelect::Open(&m_frame, &current);
  ASSERT_NE(chooser, nullptr);
  HWND hwnd = chooser->GetSafeHwnd();
  CDlgSkinList& grid = chooser->Grid();
  struct Case {
    int x, y, cell;
  } cases[] = {{5, 30, -1}, {6, 30, 0}, {102, 30, 0}, {103, 30, -1}, {115, 30, 1}, {50, 1, -1},
               {50, 2, 0},  {50, 63, 0}, {50, 64, -1}, {230, 30, 2},  {327, 30, -1}, {50, 130, -1}};
  // Cell 0's thumbnail answers from x 6 to 102 and y 2 to 63. x 115 is already cell 1, and x 230
  // is cell 2, the add cell. Points in the gaps, past the last cell, or below the only row give
  // -1.
  for (const Case& c : cases) EXPECT_EQ(grid.HitTest(CPoint(c.x, c.y)), c.cell) << c.x << "," << c.y;
  // The pop-up's title area drags it.
  CPoint title(100, 10);
  chooser->ClientToScreen(&title);
  EXPECT_EQ(chooser->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(title.x, title.y)), HTCAPTION);
  // Activating the frame takes activation from the chooser, which then closes. Its saved handle is
  // checked instead of the chooser object.
  m_frame.SetForegroundWindow();
  m_frame.SetActiveWindow();
  ktn::ui::PumpMessages();
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(SkinChooser, TheAddCellShowsItsBoxWhileTheChooserStaysOpen) {
  CString current = L"default";
  CDlgSkinSelect* chooser = CDlgSkinSelect::Open(&m_frame, &current);
  ASSERT_NE(chooser, nullptr);
  ktn::ui::PumpMessages();
  HWND hwnd = chooser->GetSafeHwnd();
  CDlgSkinList& grid = chooser->Grid();
  int kind = -1;
  CString message, title;
  bool chooserOpen = false;
  ktn::ui::SetModalResponder([&](HWND box) {
    auto* msgBox = dynamic_cast<CDlgMsgBox*>(CWnd::FromHandlePermanent(box));
    // Only the first CDlgMsgBox is answered; any other modal is left to the default handling.
    if (!msgBox || kind >= 0) return false;
    kind = msgBox->GetKind();
    message = msgBox->GetMessageText();
    title = msgBox->GetTitle();
    // This records whether the chooser still exists while the box is up.
    chooserOpen = ::IsWindow(hwnd) != FALSE;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
  });
  // The add cell is the one after the last skin, at index Count().
  ktn::ui::Click(CellPoint(grid, grid.Count()));
  ktn::ui::PumpMessages();
  ktn::ui::SetModalResponder(nullptr);
  EXPECT_EQ(kind, MessageKind::kInformation);
  EXPECT_EQ(message, CString(L"Add Skin"));
  EXPECT_EQ(title, CString(L"信息提示"));
  EXPECT_TRUE(chooserOpen);
  ASSERT_TRUE(::IsWindow(hwnd));
  // Nothing was chosen.
  EXPECT_EQ(current, CString(L"default"));
  EXPECT_EQ(grid.GetSelected(), 0);
  chooser->DestroyWindow();
}

TEST_F(SkinChooser, TheWheelScrollsTheGridWithinItsContent) {
  CString current = L"default";
  CDlgSkinSelect* chooser = CDlgSkinSelect::Open(&m_frame, &current);
  ASSERT_NE(chooser, nullptr);
  ktn::ui::PumpMessages();
  CDlgSkinList& grid = chooser->Grid();
  // Nine skins: three rows and the add cell's row in a grid 200 pixels high.
  CString thumbnail = grid.Entry(1).thumbnailPath;
  // Seven more entries make nine skins. With the add cell, that is four rows of 100 pixels, or
  // 400.
  for (int i = 0; i < 7; ++i) grid.AddEntry(L"more", thumbnail, 5000 + i);
  CRect client;
  grid.GetClientRect(&client);
  ASSERT_EQ(grid.ContentHeight(), 400);
  // The range is the content height less the visible height: 400 - 200 = 200.
  EXPECT_EQ(grid.ScrollBar().m_nRange, 400 - client.Height());
  EXPECT_TRUE(grid.ScrollBar().IsWindowVisible());
  POINT over = ktn::ui::ScreenPoint(grid.m_hWnd, 150, 100);
  struct Step {
    int delta, pos;
  } steps[] = {{-WHEEL_DELTA, WHEEL_DELTA},
               {-WHEEL_DELTA, 400 - client.Height()},
               {WHEEL_DELTA, 400 - client.Height() - WHEEL_DELTA},
               {3 * WHEEL_DELTA, 0},
               {WHEEL_DELTA, 0}};
  for (const Step& step : steps) {
    ktn::ui::Wheel(over, step.delta);
    ktn::ui::PumpMessages();
    EXPECT_EQ(grid.ScrollBar().m_nPos, step.pos) << step.delta;
    // The cells move up by the scroll position.
    EXPECT_EQ(grid.CellRect(0).top, -step.pos);
  }
  // Scrolled down, the hit test follows the content.
  ktn::ui::Wheel(over, -WHEEL_DELTA);
  ktn::ui::PumpMessages();
  EXPECT_EQ(grid.HitTest(CPoint(50, 30)), 3);  // the second row's first cell at the top, 20 pixels in
  chooser->DestroyWindow();
}

TEST(SkinChooserPlace, ThePopUpOpensBesideTheFrameAndStaysOnTheWorkArea) {
  struct Case {
    CRect parent;
    CPoint at;
  } cases[] = {{CRect(100, 100, 980, 750), CPoint(430, 120)},
               {CRect(-300, -50, 500, 600), CPoint(0, 0)},
               {CRect(900, 700, 1780, 1350), CPoint(880, 448)}};
  // The three cases cover a frame inside the work area, one hanging off its top-left, and one off
  // its bottom-right. In the last two the pop-up is pulled back onto the work area.
  for (const Case& c : cases) EXPECT_EQ(CDlgSkinSelect::Placement(c.parent, CRect(0, 0, 1280, 768)), c.at);
}

// A window that records what its scroll bar tells it.
class ScrollTarget : public CWnd {
 public:
  // Each WM_VSCROLL is recorded as its low word (the code) and high word (the position) before
  // default handling.
  std::vector<std::pair<WPARAM, int>> scrolls;  // code, position

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VSCROLL) scrolls.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class SkinScrollBars : public SkinnedTest {
 protected:
  void SetUp() override {
    SkinnedTest::SetUp();
    ASSERT_TRUE(target.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    // The bar is 13 pixels wide along the target's right edge, 200 high, and reports to the
    // target.
    ASSERT_TRUE(bar.CreateBar(&target, CRect(187, 0, 200, 200), &target));
  }
  void TearDown() override {
    target.DestroyWindow();
    SkinnedTest::TearDown();
  }
  // The range and position are written directly, then PlaceThumb recomputes the thumb from them.
  void Set(int range, int pos) {
    bar.m_nRange = range;
    bar.m_nPos = pos;
    bar.PlaceThumb();
  }
  void Key(UINT key) {
    // The key goes through PreTranslateMessage as it would from a message loop, and the bar must
    // claim it.
    MSG msg{bar.m_hWnd, WM_KEYDOWN, key, 0};
    EXPECT_TRUE(bar.PreTranslateMessage(&msg));
  }
  ScrollTarget target;
  CSkinScrollBar bar;
};

TEST_F(SkinScrollBars, TheThumbIsHalfTheBarAndFollowsThePosition) {
  Set(100, 50);
  // On a 200-pixel bar the thumb is 100 high and its top travels from 0 to 100. Position 50 of 100
  // therefore puts it at 50.
  EXPECT_EQ(bar.GetThumbHeight(), 100);
  EXPECT_EQ(bar.GetThumbTop(), 50);
  Set(100, 100);
  EXPECT_EQ(bar.GetThumbTop(), 100);
  // Nothing to scroll: the thumb stays at the top and keys only report.
  Set(0, 0);
  EXPECT_EQ(bar.GetThumbTop(), 0);
  Key(VK_DOWN);
  Key(VK_END);
  EXPECT_EQ(bar.m_nPos, 0);
  EXPECT_EQ(target.scrolls, (std::vector<std::pair<WPARAM, int>>{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}}));
}

TEST_F(SkinScrollBars, KeysStepByOnePixelAndJumpToTheEnds) {
  Set(100, 50);
  struct Case {
    UINT key;
    int pos;
    WPARAM code;
  } cases[] = {{VK_DOWN, 51, SB_LINEDOWN}, {VK_UP, 50, SB_LINEUP}, {VK_END, 100, SB_LINEDOWN},
               {VK_DOWN, 100, SB_LINEDOWN}, {VK_HOME, 0, SB_LINEUP}, {VK_UP, 0, SB_LINEUP}};
  for (const Case& c : cases) {
    target.scrolls.clear();
    Key(c.key);
    EXPECT_EQ(bar.m_nPos, c.pos) << c.key;
    ASSERT_EQ(target.scrolls.size(), 1u);
    EXPECT_EQ(target.scrolls[0].first, c.code);
  }
}

TEST_F(SkinScrollBars, TheThumbsHoverEndsByItsTimerOnceTheMouseIsElsewhere) {
  Set(100, 50);
  bar.Invalidate();
  bar.UpdateWindow();  // the thumb's place is kept while painting
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(bar.m_hWnd, 6, 100));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(bar.IsHover());
  // Onto the track: the move itself clears it.
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(bar.m_hWnd, 6, 20));
  ktn::ui::PumpMessages();
  EXPECT_FALSE(bar.IsHover());
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(bar.m_hWnd, 6, 100));
  ktn::ui::PumpMessages();
  ASSERT_TRUE(bar.IsHover());
  // Away from the bar altogether, where no move reaches it: the timer notices.
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(target.m_hWnd, 50, 50));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(bar.IsHover());
  // The bar's timer runs on real time, so this loop waits up to two seconds, pumping as it goes.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (bar.IsHover() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ktn::ui::PumpMessages();
  }
  EXPECT_FALSE(bar.IsHover());
}

TEST_F(SkinScrollBars, ATrackClickCentresTheThumbAndDraggingStaysInTheBar) {
  Set(100, 50);
  // A click at y 30 is on the track above the thumb (50 to 150). Centring the thumb there would
  // put its top at -20, so it stops at 0 and the position becomes 0.
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 30));
  EXPECT_EQ(bar.GetThumbTop(), 0);
  EXPECT_EQ(bar.m_nPos, 0);
  ASSERT_FALSE(target.scrolls.empty());
  EXPECT_EQ(target.scrolls.back(), (std::pair<WPARAM, int>{SB_THUMBTRACK, 0}));
  // Dragged far below the end: the thumb stops at the bottom, the position at the range.
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 400));
  EXPECT_EQ(bar.GetThumbTop(), 100);
  EXPECT_EQ(bar.m_nPos, 100);
  EXPECT_EQ(target.scrolls.back(), (std::pair<WPARAM, int>{SB_THUMBTRACK, 100}));
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, -400));
  EXPECT_EQ(bar.m_nPos, 0);
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, -400));
  EXPECT_EQ(bar.GetThumbTop(), 0);
  // Track and thumb from the skin: the thumb's middle at the top, the track's below.
  bar.Invalidate();
  bar.UpdateWindow();
  ktn::ui::PumpMessages();
  // x 190 on the target lies behind the bar, which spans 187 to 200.
  COLORREF back = ktn::ui::PixelOf(target.m_hWnd, 190, 150);
  // The thumb spans 0 to 100, so y 50 is its middle; y 150 is on the track.
  EXPECT_TRUE(Near(Pixel(bar, 6, 50), Over(back, L"MainFrame\\Dragbar_HBar.png", 6, 5))) << "thumb";
  EXPECT_TRUE(Near(Pixel(bar, 6, 150), Over(back, L"MainFrame\\Dragbar_HBack.png", 6, 5))) << "track";
}

}  // namespace
