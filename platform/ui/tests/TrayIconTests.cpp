// Icons in the notification area: added, changed, clicked and lost when the
// taskbar restarts.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/TrayIcon.h>

namespace {

constexpr UINT kTrayNotify = WM_APP + 1000;

struct TrayOwner : CWnd {
  std::vector<std::pair<WPARAM, LPARAM>> notices;
  int restarts = 0;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == kTrayNotify) notices.emplace_back(w, l);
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
  nid.uFlags = NIF_INFO;
  wcscpy(nid.szInfoTitle, L"更新");
  wcscpy(nid.szInfo, L"有新版本可以下载");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &nid));
  auto icons = ktn::ui::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, L"工具箱");
  EXPECT_EQ(icons[0].balloonText, L"有新版本可以下载");

  EXPECT_TRUE(ktn::ui::ClickTrayIcon(w.m_hWnd, 1, WM_RBUTTONUP));
  EXPECT_FALSE(ktn::ui::ClickTrayIcon(w.m_hWnd, 2, WM_RBUTTONUP));
  ktn::ui::PumpMessages();
  ASSERT_EQ(w.notices.size(), 1u);
  EXPECT_EQ(w.notices[0], std::make_pair(WPARAM(1), LPARAM(WM_RBUTTONUP)));

  ktn::ui::RestartTaskbar();
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.restarts, 1);
  EXPECT_TRUE(ktn::ui::TrayIcons().empty());
  w.DestroyWindow();
  nid.uFlags = 0;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &nid));
}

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
  nid.uVersion = L'Y';
  std::fill(std::begin(nid.szInfoTitle), std::end(nid.szInfoTitle), L'题');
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

}  // namespace
