// Icons in the notification area: added, changed, clicked and lost when the
// taskbar restarts.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Resources.h>
#include <ui/Snapshot.h>
#include <ui/TrayIcon.h>
#include <win/Clock.h>

#include "SolidIcon.h"

namespace {

// Callback message number that every icon in this file is registered with. TrayOwner picks its
// notices out by this number, and WM_APP + 1000 keeps it inside the range applications may use for
// private messages.
constexpr UINT kTrayNotify = WM_APP + 1000;

using Notices = std::vector<std::pair<WPARAM, LPARAM>>;

// Records each tray callback as its (wParam, lParam) pair, which is the icon's id and the event,
// and counts TaskbarCreated broadcasts. Every message, recorded or not, still goes on to
// CWnd::WindowProc.
struct TrayOwner : CWnd {
  std::vector<std::pair<WPARAM, LPARAM>> notices;
  int restarts = 0;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == kTrayNotify) notices.emplace_back(w, l);
    // TaskbarCreated is a registered message, so its number is only known at run time;
    // RegisterWindowMessageW returns the same number for the same string on every call, so
    // comparing here each time works.
    if (m == RegisterWindowMessageW(L"TaskbarCreated")) ++restarts;
    return CWnd::WindowProc(m, w, l);
  }
};

TEST(TrayIcon, AddedChangedClickedAndLostWithTheTaskbar) {
  TrayOwner w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"托盘", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = w.m_hWnd;
  nid.uID = 1;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = kTrayNotify;
  nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wcscpy(nid.szTip, L"工具箱");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid));  // one icon per window and id
  // With NIF_INFO alone the modify touches only the balloon texts, so the tip set by the add is
  // kept, which the tip check below relies on.
  nid.uFlags = NIF_INFO;
  wcscpy(nid.szInfoTitle, L"更新");
  wcscpy(nid.szInfo, L"有新版本可以下载");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &nid));
  auto icons = ktn::ui::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, L"工具箱");
  EXPECT_EQ(icons[0].balloonText, L"有新版本可以下载");

  // Only id 1 was added, so only the first call succeeds. Its notice is posted, so nothing is
  // recorded until PumpMessages runs.
  EXPECT_TRUE(ktn::ui::ClickTrayIcon(w.m_hWnd, 1, WM_RBUTTONUP));
  EXPECT_FALSE(ktn::ui::ClickTrayIcon(w.m_hWnd, 2, WM_RBUTTONUP));
  ktn::ui::PumpMessages();
  ASSERT_EQ(w.notices.size(), 1u);
  EXPECT_EQ(w.notices[0], std::make_pair(WPARAM(1), LPARAM(WM_RBUTTONUP)));

  // The restart broadcasts TaskbarCreated and drops every icon added before it; a program must add
  // its icons again after that message.
  ktn::ui::RestartTaskbar();
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.restarts, 1);
  EXPECT_TRUE(ktn::ui::TrayIcons().empty());
  w.DestroyWindow();
  // NIM_DELETE needs only hWnd and uID. It fails here because the restart has already removed the
  // icon.
  nid.uFlags = 0;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &nid));
}

// Each text field is filled to its last element with no terminating null; the texts read back must
// stop at the field's size, 128, 256 and 64 characters.
TEST(TrayIcon, TextsFillingTheirWholeFieldStopAtItsEnd) {
  TrayOwner w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"托盘", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = w.m_hWnd;
  nid.uID = 3;
  nid.uFlags = NIF_TIP | NIF_INFO;
  std::fill(std::begin(nid.szTip), std::end(nid.szTip), L'提');
  nid.dwState = L'X';  // what follows the field in memory is not part of the text
  std::fill(std::begin(nid.szInfo), std::end(nid.szInfo), L'息');
  // uVersion lies right after szInfo, so a read that ran past the field would pick up 'Y' as an
  // extra character.
  nid.uVersion = L'Y';
  std::fill(std::begin(nid.szInfoTitle), std::end(nid.szInfoTitle), L'题');
  // dwInfoFlags follows szInfoTitle in the same way.
  nid.dwInfoFlags = L'Z';
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
  auto icons = ktn::ui::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, std::wstring(128, L'提'));
  EXPECT_EQ(icons[0].balloonText, std::wstring(256, L'息'));
  EXPECT_EQ(icons[0].balloonTitle, std::wstring(64, L'题'));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
  w.DestroyWindow();
}

// A program's window with icons in the tray.
struct TrayFixture : ::testing::Test {
  TrayOwner owner;
  // Two icons of clearly different colours, so the pixel checks can tell which icon is drawn
  // where. They are destroyed in TearDown only after the restart has removed every icon.
  HICON red = SolidIcon(RGB(220, 0, 0)), blue = SolidIcon(RGB(0, 0, 220));
  void SetUp() override {
    // The owner is shown and made active so a test can check that clicks on the tray leave
    // activation with it.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"程序", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    owner.SetActiveWindow();
  }
  void TearDown() override {
    owner.DestroyWindow();
    ktn::ui::RestartTaskbar();  // no icon is left for the next test
    ktn::ui::PumpMessages();
    DestroyIcon(red);
    DestroyIcon(blue);
  }
  // Sets only the fields that identify an icon; callers add uFlags, so each call changes just the
  // fields they name.
  NOTIFYICONDATAW Data(UINT id) const {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner.m_hWnd;
    nid.uID = id;
    return nid;
  }
  // A version of 0 leaves the icon on the first behaviour. NIM_SETVERSION needs a call of its own
  // after the add, because the add does not apply uVersion.
  void Add(UINT id, HICON icon, const wchar_t* tip, UINT version = 0) {
    NOTIFYICONDATAW nid = Data(id);
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = kTrayNotify;
    nid.hIcon = icon;
    wcscpy(nid.szTip, tip);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
    nid.uVersion = version;
    if (version) ASSERT_TRUE(Shell_NotifyIconW(NIM_SETVERSION, &nid));
  }
  // kind is the NIIF_ value that picks the sign drawn in the balloon.
  void Balloon(UINT id, const wchar_t* title, const wchar_t* text, DWORD kind) {
    NOTIFYICONDATAW nid = Data(id);
    nid.uFlags = NIF_INFO;
    wcscpy(nid.szInfoTitle, title);
    wcscpy(nid.szInfo, text);
    nid.dwInfoFlags = kind;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &nid));
  }
  // Pumps first so posted notices reach the owner, then empties the list, so each check sees only
  // the notices that arrived since the previous call.
  Notices Taken() {
    ktn::ui::PumpMessages();
    return std::exchange(owner.notices, {});
  }
};

// Makes the clock manual for the scope of one test and restores it on exit, even when an assertion
// returns early.
struct ManualClock {
  ManualClock() { ktn::clock::SetManual(true); }
  ~ManualClock() { ktn::clock::SetManual(false); }
};

// How many pixels of a window's client differ from a colour.
int CountOther(HWND hwnd, COLORREF background) {
  CRect r;
  ::GetClientRect(hwnd, &r);
  int n = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) n += ktn::ui::PixelOf(hwnd, x, y) != background;
  return n;
}

TEST_F(TrayFixture, TheAreaDrawsTheIconsAndPassesTheMouseOnAsTheShellDoes) {
  Add(1, red, L"红色");
  Add(2, blue, L"蓝色");
  HWND area = ktn::ui::TrayAreaWindow();
  ASSERT_TRUE(area);
  CRect r;
  ::GetWindowRect(area, &r);
  EXPECT_EQ(r.right, 1920);  // at the right end of the taskbar
  EXPECT_EQ(r.top, 1040);
  // Painting the area brings the pixels that PixelOf reads up to date; the image itself is
  // discarded.
  ktn::ui::snapshot(area, "/dev/null");
  POINT one = ktn::ui::TrayIconPoint(owner.m_hWnd, 1), two = ktn::ui::TrayIconPoint(owner.m_hWnd, 2);
  // An id that was never added gives an x of -1.
  EXPECT_EQ(ktn::ui::TrayIconPoint(owner.m_hWnd, 9).x, -1);
  auto pixel = [&](POINT screen) {
    ::ScreenToClient(area, &screen);
    return ktn::ui::PixelOf(area, screen.x, screen.y);
  };
  EXPECT_EQ(pixel(one), RGB(220, 0, 0));
  EXPECT_EQ(pixel(two), RGB(0, 0, 220));

  ktn::ui::Click(one);
  EXPECT_EQ(Taken(), (Notices{{1, WM_MOUSEMOVE}, {1, WM_LBUTTONDOWN}, {1, WM_LBUTTONUP}}));
  ktn::ui::Click(two, VK_RBUTTON);
  EXPECT_EQ(Taken(), (Notices{{2, WM_MOUSEMOVE}, {2, WM_RBUTTONDOWN}, {2, WM_RBUTTONUP}}));
  // The second press comes soon enough to be reported as WM_LBUTTONDBLCLK, and each press is
  // preceded by its own WM_MOUSEMOVE.
  ktn::ui::Click(two);
  ktn::ui::Click(two);
  EXPECT_EQ(Taken(), (Notices{{2, WM_MOUSEMOVE},
                              {2, WM_LBUTTONDOWN},
                              {2, WM_LBUTTONUP},
                              {2, WM_MOUSEMOVE},
                              {2, WM_LBUTTONDBLCLK},
                              {2, WM_LBUTTONUP}}));
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);  // the tray takes no activation

  // Removing an icon closes the gap: the area shrinks towards the screen's edge.
  NOTIFYICONDATAW nid = Data(1);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
  ktn::ui::snapshot(area, "/dev/null");
  EXPECT_EQ(ktn::ui::TrayIconPoint(owner.m_hWnd, 1).x, -1);
  POINT moved = ktn::ui::TrayIconPoint(owner.m_hWnd, 2);
  // Icon 2 keeps its x because the area's right edge stays fixed and only its left edge moves in.
  EXPECT_EQ(moved.x, two.x);
  EXPECT_EQ(pixel(moved), RGB(0, 0, 220));
  ::GetWindowRect(area, &r);
  EXPECT_GT(r.left, one.x);
  // The taskbar restarting empties it.
  ktn::ui::RestartTaskbar();
  // After the restart the area has no icons and is hidden.
  EXPECT_FALSE(IsWindowVisible(area));
}

TEST_F(TrayFixture, TheTipShowsWhileTheMouseRestsOnTheIcon) {
  ManualClock clock;
  Add(1, red, L"工具箱已连接");
  POINT one = ktn::ui::TrayIconPoint(owner.m_hWnd, 1);
  ktn::ui::MouseMove(one);
  ktn::ui::PumpMessages();
  // After 499 ms there is no tip; one more millisecond makes 500, which shows it.
  ktn::clock::Advance(499);
  ktn::ui::PumpMessages();
  EXPECT_EQ(ktn::ui::TrayTipWindow(), nullptr);
  ktn::clock::Advance(1);
  ktn::ui::PumpMessages();
  HWND tip = ktn::ui::TrayTipWindow();
  ASSERT_TRUE(tip);
  CRect r;
  ::GetWindowRect(tip, &r);
  EXPECT_LE(r.bottom, 1040);  // above the taskbar
  ktn::ui::snapshot(tip, "/dev/null");
  // 2 * (width + height) roughly counts a one-pixel frame, so more differing pixels than that
  // means text was drawn.
  EXPECT_GT(CountOther(tip, GetSysColor(COLOR_INFOBK)), 2 * (r.Width() + r.Height()));  // more than its border
  ktn::ui::MouseMove(POINT{900, 500});                                                  // off the tray
  ktn::ui::PumpMessages();
  EXPECT_EQ(ktn::ui::TrayTipWindow(), nullptr);
}

TEST_F(TrayFixture, ABalloonShowsUntilClickedOrTimedOutAndTellsItsIcon) {
  ManualClock clock;
  // Only icon 1 opts into NOTIFYICON_VERSION, so only it is told about its balloon's life.
  Add(1, red, L"工具箱", NOTIFYICON_VERSION);
  Add(2, blue, L"旧式");  // an icon of the first version hears nothing of balloons
  Balloon(1, L"更新", L"有新版本可以下载", NIIF_WARNING);
  HWND balloon = ktn::ui::TrayBalloonWindow();
  ASSERT_TRUE(balloon);
  EXPECT_EQ(Taken(), (Notices{{1, NIN_BALLOONSHOW}}));
  ktn::ui::snapshot(balloon, "/dev/null");
  EXPECT_EQ(ktn::ui::PixelOf(balloon, 16, 16), RGB(230, 170, 0));  // the warning sign
  CRect r;
  ::GetWindowRect(balloon, &r);
  ktn::ui::Click(r.CenterPoint());
  EXPECT_EQ(Taken(), (Notices{{1, NIN_BALLOONUSERCLICK}}));
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);

  // Another balloon replaces the one showing; one left alone times out.
  Balloon(1, L"", L"第一条", NIIF_INFO);
  Balloon(1, L"", L"第二条", NIIF_INFO);
  // The second balloon hides the first before it shows, so the owner hears show, hide and show in
  // that order.
  EXPECT_EQ(Taken(), (Notices{{1, NIN_BALLOONSHOW}, {1, NIN_BALLOONHIDE}, {1, NIN_BALLOONSHOW}}));
  // Left alone for 10 seconds, the balloon times out and closes.
  ktn::clock::Advance(10000);
  EXPECT_EQ(Taken(), (Notices{{1, NIN_BALLOONTIMEOUT}}));
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);

  Balloon(2, L"", L"旧式图标的气球", NIIF_NONE);
  EXPECT_TRUE(ktn::ui::TrayBalloonWindow());
  NOTIFYICONDATAW nid = Data(2);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));  // the icon's balloon goes with it
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);
  // Icon 2's balloon was shown and then removed, yet its owner heard nothing at any point.
  EXPECT_EQ(Taken(), Notices{});
}

}  // namespace
