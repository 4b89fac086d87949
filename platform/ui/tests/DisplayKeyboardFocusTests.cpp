// The keyboard's state when the display's focus comes back to the process.
#include <gtest/gtest.h>

#include <ui/Input.h>
#include <ui/Presenter.h>
#include <ui/WinMenu.h>

#include "XDisplayServer.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {


bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// A modifier whose release the window system never saw (the window manager
// kept it for a shortcut of its own) is let go when the focus comes back, so
// that typing is not taken for Alt or Ctrl shortcuts; Alt let go that way is
// not Alt pressed alone, which would open the menu bar.
TEST(DisplayKeyboardFocus, ModifiersLetGoElsewhereAreUpWhenTheFocusComesBack) {
  ktn::testing::XDisplayServer server;
  if (!server.Start()) GTEST_SKIP() << server.Why();
  std::string error;
  ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
  // the person clicks into a window: the display's focus goes there
  auto ClickInto = [&](HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(0, server.Xdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                                std::to_string((r.top + r.bottom) / 2) + " click 1"));
    return ktn::testing::RunDisplayUntil([&] { return server.Focus() == ktn::ui::DisplayWindowOf(h); });
  };
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 1, L"打开");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"文件");
  HWND a = CreateWindowExW(0, L"Static", L"甲", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr, bar,
                           nullptr, nullptr);
  bool menuOpened = false;
  ktn::ui::SetMenuDriver([&](HWND) {
    menuOpened = true;
    ktn::ui::PressKey(VK_ESCAPE);
    return true;
  });
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return server.Focus() == ktn::ui::DisplayWindowOf(a); }));
  ktn::ui::KeyDown(VK_MENU);
  ktn::ui::KeyDown(VK_CONTROL);
  ktn::ui::PumpMessages();
  ASSERT_TRUE(Down(VK_MENU) && Down(VK_CONTROL));
  // the focus goes to another window of the process, and comes back
  HWND b = CreateWindowExW(0, L"Static", L"乙", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 50, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return server.Focus() == ktn::ui::DisplayWindowOf(b); }));
  EXPECT_TRUE(ClickInto(a));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !Down(VK_MENU) && !Down(VK_CONTROL); }, 3000));
  ktn::testing::RunDisplayUntil([] { return false; }, 200);
  EXPECT_FALSE(menuOpened);
  // one the keyboard really holds stays down
  ASSERT_EQ(0, server.Xdotool("keydown shift"));
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Down(VK_SHIFT); }));
  EXPECT_TRUE(ClickInto(b));
  EXPECT_TRUE(Down(VK_SHIFT));
  ASSERT_EQ(0, server.Xdotool("keyup shift"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !Down(VK_SHIFT); }));
  ktn::ui::SetMenuDriver(nullptr);
  DestroyWindow(a);
  DestroyWindow(b);
  ktn::ui::StopDisplayPresenter();
}

}  // namespace
