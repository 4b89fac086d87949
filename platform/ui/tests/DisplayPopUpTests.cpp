// Open menus and drop-down lists on a real display close on a click outside
// every window of the process (on the desktop, or on another program's window).
#include <gtest/gtest.h>

#include <ui/CommCtrl.h>
#include <ui/Input.h>
#include <ui/Presenter.h>
#include <ui/Resources.h>
#include <ui/WinMenu.h>

#include "XDisplayServer.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using ktn::testing::XDisplayServer;
using Clock = std::chrono::steady_clock;

constexpr int kKind = 100;

class DisplayPopUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
  }
  void TearDown() override {
    ktn::ui::SetMenuDriver(nullptr);
    if (window) DestroyWindow(window);
    ktn::ui::StopDisplayPresenter();
    server.Stop();
  }

  bool Viewable(HWND top) const { return server.Viewable(ktn::ui::DisplayWindowOf(top)); }

  static std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

  XDisplayServer server;
  HWND window = nullptr;
};

INT_PTR CALLBACK KindProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    HWND combo = GetDlgItem(dlg, kKind);
    for (const wchar_t* s : {L"梁", L"板", L"柱", L"墙"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DisplayPopUpTest, OpenDropDownListClosesOnAClickOnTheDesktop) {
  ktn::ui::DialogTemplate tpl{
      0,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
      0,
      40,
      40,
      160,
      90,
      L"构件类型",
      nullptr,
      9,
      {{L"ComboBox", L"", kKind, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 10, 10, 100, 70}}};
  window = CreateDialogIndirectParamW(nullptr, &tpl, nullptr, KindProc, 0);
  ASSERT_TRUE(window);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(window); }));
  HWND combo = GetDlgItem(window, kKind);
  RECT cr;
  GetWindowRect(combo, &cr);
  // the person opens it on the display
  ASSERT_EQ(0, server.Xdotool("mousemove " + At(cr.left + 10, cr.top + 6) + " click 1"));
  HWND list = nullptr;
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] {
    if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return false;
    list = GetAncestor(WindowFromPoint(POINT{cr.left + 5, cr.bottom + 5}), GA_ROOT);
    return list && list != window && Viewable(list);
  }));
  ktn::ui::SyncDisplay();
  // a click far from every window of the process
  ASSERT_EQ(0, server.Xdotool("mousemove 1500 900 click 1"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0); }, 4000)) << "the list stayed open";
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !IsWindow(list) || !Viewable(list); }, 4000));
  EXPECT_EQ(0, SendMessageW(combo, CB_GETCURSEL, 0, 0)) << "the click outside chose nothing";
  // the dialog goes on taking clicks (the pointer is given back)
  ASSERT_EQ(0, server.Xdotool("mousemove " + At(cr.left + 10, cr.top + 6) + " click 1"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(DisplayPopUpTest, TrackedMenuIsDismissedByAClickOutsideTheProcess) {
  window = CreateWindowExW(0, L"Static", L"图纸", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(window);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(window); }));
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 41, L"删除构件");
  AppendMenuW(menu, MF_STRING, 42, L"构件属性");
  // a tick now and then, so that the driver looks again while the menu waits for the person
  SetTimer(window, 1, 100, nullptr);
  int step = 0;
  auto start = Clock::now();
  bool gaveUp = false;
  ktn::ui::SetMenuDriver([&](HWND level) {
    if (Clock::now() - start > std::chrono::seconds(6)) {
      gaveUp = true;
      ktn::ui::PressKey(VK_ESCAPE);
      return true;
    }
    ktn::ui::SyncDisplay();
    if (step == 0 && Viewable(level)) {
      ktn::ui::SyncDisplay();
      EXPECT_EQ(0, server.Xdotool("mousemove 1500 900 click 1"));
      step = 1;
    }
    return true;
  });
  UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, 150, 150, 0, window, nullptr);
  KillTimer(window, 1);
  DestroyMenu(menu);
  EXPECT_EQ(1, step) << "the menu never showed";
  EXPECT_FALSE(gaveUp) << "the click outside did not close the menu";
  EXPECT_EQ(0u, chosen);
}

}  // namespace

namespace {

// The window's own system menu on the display: asked for by the program (the window manager
// keeps Alt+Space and the frame's icon for its own window menu), shown there as the other
// menus are, and its added item chosen by the person with its mnemonic.
TEST_F(DisplayPopUpTest, TheSystemMenuShowsOnTheDisplayAndItsAddedItemIsChosenByKey) {
  static std::vector<WPARAM> commands;
  commands.clear();
  WNDCLASSW wc{};
  wc.lpszClassName = L"KtnSystemMenuTest";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_SYSCOMMAND) commands.push_back(w);
    return DefWindowProcW(h, m, w, l);
  };
  RegisterClassW(&wc);
  window = CreateWindowExW(0, L"KtnSystemMenuTest", L"图纸", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(window); }));
  SetFocus(window);
  HMENU system = GetSystemMenu(window, FALSE);
  AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(system, MF_STRING, 16, L"关于(&A)...");
  SetTimer(window, 1, 100, nullptr);
  int step = 0;
  auto start = Clock::now();
  bool gaveUp = false;
  ktn::ui::SetMenuDriver([&](HWND level) {
    if (Clock::now() - start > std::chrono::seconds(6)) {
      gaveUp = true;
      ktn::ui::PressKey(VK_ESCAPE);
      return true;
    }
    ktn::ui::SyncDisplay();
    if (step == 0 && Viewable(level)) {
      EXPECT_EQ(0, server.Xdotool("key a"));
      step = 1;
    }
    return true;
  });
  SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !commands.empty() && commands.back() == 16; }));
  KillTimer(window, 1);
  EXPECT_EQ(1, step) << "the menu never showed";
  EXPECT_FALSE(gaveUp) << "the key did not reach the menu";
}

}  // namespace
