// The skinned tray menu and its sub-menu: where they open, which entries the
// mouse hits, that a pick closes the menu before its command runs (a command
// with a modal loop of its own finds the menu gone), and that a click
// elsewhere closes it without a command.
#include "SkinTestSupport.h"

#include "tray/DlgTrayMenu.h"

#include <ui/WinApp.h>

#include <vector>

using namespace skintest;

namespace {

// The menu's owner: records commands and whether the menu still existed when
// each arrived; a command may run a nested loop that activates another window.
class MenuOwner : public CWnd {
 public:
  HWND menu = nullptr;
  bool nestedLoop = false;
  std::vector<std::pair<UINT, bool>> commands;  // command, menu window still there

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.emplace_back(LOWORD(wParam), ::IsWindow(menu) != FALSE);
    if (nestedLoop) {
      // What a modal dialog does: another window comes to the front and
      // messages run until it ends.
      CWnd dialog;
      dialog.CreateEx(0, nullptr, L"对话框", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0);
      dialog.SetForegroundWindow();
      dialog.SetActiveWindow();
      ktn::ui::PumpMessages();
      dialog.DestroyWindow();
    }
    return TRUE;
  }
};

class TrayMenu : public SkinnedTest {
 protected:
  void SetUp() override {
    SkinnedTest::SetUp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"主窗口", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override {
    if (::IsWindow(owner.menu)) ::DestroyWindow(owner.menu);
    owner.DestroyWindow();
    SkinnedTest::TearDown();
  }
  CDlgTrayMenu* Open(std::vector<SkinMenuItem> extra = {}) {
    CDlgTrayMenu* menu = CDlgTrayMenu::Open(&owner, POINT{600, 500}, std::move(extra));
    owner.menu = menu ? menu->GetSafeHwnd() : nullptr;
    ktn::ui::PumpMessages();
    return menu;
  }
  POINT At(HWND hwnd, int x, int y) { return ktn::ui::ScreenPoint(hwnd, x, y); }
  static SkinMenuItem Entry(const wchar_t* text, int command, std::vector<SkinMenuItem> sub = {}) {
    SkinMenuItem item;
    item.text = text;
    item.icon = L"TrayMenu\\360TrayMenu_301.png";
    item.hotIcon = L"TrayMenu\\360TrayMenu_302.png";
    item.commandId = command;
    item.subItems = std::move(sub);
    return item;
  }

  MenuOwner owner;
};

TEST(TrayMenuPlace, TheMenuOpensAboveTheCursorAndLeftOfItNearTheRightEdge) {
  struct Case {
    POINT cursor;
    CPoint at;
  } cases[] = {{{1270, 760}, CPoint(1120, 685)}, {{10, 300}, CPoint(10, 225)}, {{1130, 300}, CPoint(980, 225)},
               {{1129, 300}, CPoint(1129, 225)}};
  for (const Case& c : cases) EXPECT_EQ(CDlgTrayMenu::Placement(c.cursor, 1280), c.at) << c.cursor.x;
  // A sub-menu flips by its own width, its right edge on the menu's left edge.
  EXPECT_EQ(CDlgChildMenu::PlaceX(1000, 146, 1280, 850), 1000);
  EXPECT_EQ(CDlgChildMenu::PlaceX(1134, 146, 1280, 984), 984 - 146);
}

TEST_F(TrayMenu, PickingExitClosesTheMenuBeforeTheCommandRuns) {
  owner.nestedLoop = true;
  CDlgTrayMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 1u);
  EXPECT_EQ(menu->Items()[0].text, CString(L"退出"));
  HWND hwnd = menu->GetSafeHwnd();
  CRect r;
  ::GetWindowRect(hwnd, &r);
  EXPECT_EQ(r, CRect(CDlgTrayMenu::Placement(POINT{600, 500}, ::GetSystemMetrics(SM_CXSCREEN)), CSize(150, 75)));
  ktn::ui::MouseMove(At(hwnd, 60, 50));
  ktn::ui::PumpMessages();
  EXPECT_EQ(menu->GetHot(), 0);
  ktn::ui::Click(At(hwnd, 60, 50));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.commands, (std::vector<std::pair<UINT, bool>>{{CDlgTrayMenu::kExitCommand, false}}));
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(TrayMenu, AClickElsewhereClosesTheMenuWithoutACommand) {
  CDlgTrayMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  HWND hwnd = menu->GetSafeHwnd();
  CPoint title(70, 10);
  ::ClientToScreen(hwnd, &title);
  EXPECT_EQ(::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(title.x, title.y)), HTCAPTION);
  owner.SetForegroundWindow();
  owner.SetActiveWindow();
  ktn::ui::PumpMessages();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(owner.commands.empty());
}

TEST_F(TrayMenu, SeparatorsAreThinAndNeverPickedAndEntriesAreHitInTheirBand) {
  CDlgTrayMenu* menu = Open({Entry(L"Line", 1), Entry(L"line", 2)});
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->EntryRect(1), CRect(4, 67, 146, 75));
  EXPECT_EQ(menu->EntryRect(2), CRect(4, 75, 146, 100));
  struct Case {
    int x, y, entry;
  } cases[] = {{60, 41, -1}, {60, 42, 0}, {60, 66, 0}, {60, 67, -1}, {60, 74, -1}, {60, 75, 2},
               {3, 80, -1},  {4, 80, 2},  {145, 80, 2}, {146, 80, -1}, {60, 100, -1}};
  for (const Case& c : cases) EXPECT_EQ(menu->HitTest(CPoint(c.x, c.y)), c.entry) << c.x << "," << c.y;
  menu->Close();
}

TEST_F(TrayMenu, ASubMenuOpensOnItsEntryAndItsPickClosesBothMenusFirst) {
  owner.nestedLoop = true;
  CDlgTrayMenu* menu = Open({Entry(L"更多", 0, {Entry(L"甲", 501), Entry(L"乙", 502)})});
  ASSERT_NE(menu, nullptr);
  HWND hwnd = menu->GetSafeHwnd();
  ktn::ui::MouseMove(At(hwnd, 60, 70));
  ktn::ui::PumpMessages();
  EXPECT_EQ(menu->GetHot(), 1);
  HWND sub = menu->SubMenu().GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(sub));
  CRect subRect, menuRect;
  ::GetWindowRect(sub, &subRect);
  ::GetWindowRect(hwnd, &menuRect);
  EXPECT_EQ(subRect.Size(), CSize(146, 23 * 2 + 6));
  EXPECT_EQ(subRect.top, menuRect.top + 67 - 3);
  // Clicking an entry with sub-entries does nothing.
  ktn::ui::Click(At(hwnd, 60, 70));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(owner.commands.empty());
  ASSERT_TRUE(::IsWindow(hwnd));
  ktn::ui::MouseMove(At(sub, 60, 3 + 23 + 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(menu->SubMenu().GetHot(), 1);
  ktn::ui::Click(At(sub, 60, 3 + 23 + 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.commands, (std::vector<std::pair<UINT, bool>>{{502, false}}));
  EXPECT_FALSE(::IsWindow(sub));
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(TrayMenu, TheHotEntryIsDrawnOnTheSkinsHotBackgroundInBothSkins) {
  for (const wchar_t* skin : {L"default", L"lake"}) {
    ASSERT_TRUE(Skin()->LoadSkin(skin));
    CDlgTrayMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    HWND hwnd = menu->GetSafeHwnd();
    ktn::ui::MouseMove(At(hwnd, 120, 50));
    ktn::ui::PumpMessages();
    ::UpdateWindow(hwnd);
    EXPECT_EQ(ktn::ui::PixelOf(hwnd, 4 + 18, 42 + 20), ImagePixel(L"TrayMenu\\360TrayMenu_278.png", 18, 20));
    // The title band from the menu's frame image.
    EXPECT_EQ(ktn::ui::PixelOf(hwnd, 5, 30), ImagePixel(L"TrayMenu\\360TrayMenu_218.png", 5, 30));
    menu->Close();
    ktn::ui::PumpMessages();
  }
}

}  // namespace
