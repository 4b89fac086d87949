// A notification-area icon's balloon on a real display: the display's system tray shows the
// icon but no balloons, so the balloon is the window system's own pop-up, a toast at the
// bottom right of the screen above everything; a click on it takes it down and tells the icon.
#include <gtest/gtest.h>

#include <ui/Presenter.h>
#include <ui/Resources.h>
#include <ui/TrayIcon.h>

#include "XDisplayServer.h"

#include <cwchar>
#include <vector>

namespace {

std::vector<LPARAM> g_notices;

LRESULT CALLBACK IconWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 7) g_notices.push_back(l);
  return DefWindowProcW(h, m, w, l);
}

TEST(DisplayTrayBalloonTest, ABalloonIsAToastAtTheBottomRightAndAClickTakesItDown) {
  ktn::testing::XDisplayServer server;
  if (!server.Start()) GTEST_SKIP() << server.Why();
  std::string error;
  ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
  g_notices.clear();
  WNDCLASSW wc{};
  wc.lpszClassName = L"KtnBalloonTest";
  wc.lpfnWndProc = IconWindowProc;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, L"KtnBalloonTest", L"工具箱", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_TRUE(window);
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = window;
  nid.uID = 1;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = WM_APP + 7;
  nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  std::wcscpy(nid.szTip, L"工具箱");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
  nid.uVersion = NOTIFYICON_VERSION;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_SETVERSION, &nid));
  nid.uFlags = NIF_INFO;
  std::wcscpy(nid.szInfoTitle, L"更新");
  std::wcscpy(nid.szInfo, L"有新版本可以下载");
  nid.dwInfoFlags = NIIF_INFO;
  nid.uVersion = 10000;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &nid));

  HWND balloon = ktn::ui::TrayBalloonWindow();
  ASSERT_TRUE(balloon);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return server.Viewable(ktn::ui::DisplayWindowOf(balloon)); }));
  const RECT area = server.WindowArea(ktn::ui::DisplayWindowOf(balloon));
  EXPECT_GT(area.left, 1920 / 2);
  EXPECT_LE(area.right, 1920);
  EXPECT_GT(area.top, 1080 / 2);
  EXPECT_LE(area.bottom, 1080);

  const int x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
  EXPECT_EQ(0, server.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    return !g_notices.empty() && g_notices.back() == NIN_BALLOONUSERCLICK;
  }));
  EXPECT_EQ(ktn::ui::TrayBalloonWindow(), nullptr);

  nid.uFlags = 0;
  Shell_NotifyIconW(NIM_DELETE, &nid);
  DestroyWindow(window);
  ktn::ui::StopDisplayPresenter();
  server.Stop();
}

}  // namespace
