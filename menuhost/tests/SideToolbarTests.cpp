// Side tool bars through the host's automation interface: made in the host menu group "VEZOV"
// from the button's menu file, buttons and separators in the file's order, macros that run on
// the command line; opened again they are only shown, unless the file changed; a bar that cannot
// be completed does not stay behind.
#include "MenuhostTestSupport.h"

#include <ui/FrameWnd.h>

#include "MenuhostCommands.h"
#include "TopToolbarData.h"
#include "cad/CadCommandLine.h"
#include "cad/IAcadApplication.h"
#include "cad/IAcadMenuGroup.h"
#include "cad/IAcadMenuGroups.h"
#include "cad/IAcadToolbar.h"
#include "cad/IAcadToolbarItem.h"
#include "cad/IAcadToolbars.h"

using namespace MenuhostTest;

namespace {

// Takes ownership of a string the automation interface handed out and frees it with delete[], so
// the pointer must not be used after the call; a null pointer gives an empty string.
std::wstring Take(wchar_t* s) {
  std::wstring out = s ? s : L"";
  delete[] s;
  return out;
}

// Three buttons and three separators ("分割线" with no command). A's command ends in two spaces and
// C's is empty; the second test expects them on the bar as "KTN_A " and a single space.
const char* const kEntries =
    "<Button Text=\"A\" Command=\"KTN_A  \" ToolTips=\"甲\"/><Button Text=\"分割线\"/>"
    "<Button Text=\"B\" Command=\"KTN_B\"/><Button Text=\"分割线\"/><Button Text=\"分割线\"/>"
    "<Button Text=\"C\" Command=\"\"/>";

// Side tool bars come from the one "工具" button written by Show; the automation helpers read the
// bars back from the first menu group.
class SideToolbarTest : public MenuhostFixture {
 protected:
  // The tools button may not be closed and shows a side bar; removed writes it as closed on the
  // top bar, which the last test needs.
  Button Tools(const std::string& entries, bool removed = false) const {
    Button tools;
    tools.name = "工具";
    tools.enableClose = false;
    tools.showSideToolbar = true;
    tools.removed = removed;
    tools.menuItems = "<MenuItem Text=\"块库\" Command=\"KTN_TK\"/>";
    tools.toolbar = entries;
    return tools;
  }
  // Writes a top bar with only the tools button and an empty specialty list, then loads Menuhost
  // and shows the bar. It does not load the menu group, so tests that want a bar call LoadGroup
  // afterwards.
  void Show(const std::string& entries, bool removed = false) {
    WriteTopBar({Tools(entries, removed)});
    WriteSpecialties({});
    LoadMenuhost();
    script(L"KTNMenu_Show\n");
  }
  // Loads the host menu group from a fixed menu path. Without this step ShowButtonSideToolbar
  // returns 0, as the first test shows.
  static void LoadGroup() {
    IAcadApplication* app = acedGetAcadApplication();
    ASSERT_NE(app, nullptr);
    IAcadMenuGroups* groups = nullptr;
    ASSERT_EQ(app->get_MenuGroups(&groups), S_OK);
    ASSERT_EQ(groups->Load(L"C:\\menus\\VEZOV.mnu", nullptr), S_OK);
    groups->Release();
    app->Release();
  }
  // The tool bars of the group, by name, with their items as "name|macro" or "-".
  static std::map<std::wstring, std::vector<std::wstring>> Bars() {
    std::map<std::wstring, std::vector<std::wstring>> out;
    IAcadApplication* app = acedGetAcadApplication();
    IAcadMenuGroups* groups = nullptr;
    IAcadMenuGroup* group = nullptr;
    IAcadToolbars* bars = nullptr;
    long count = 0;
    // Any failed step yields an empty map, so "no bars" and "no group" look the same. Group 0 is
    // read as the host's group.
    if (!app || app->get_MenuGroups(&groups) != S_OK || groups->Item(0, &group) != S_OK ||
        group->get_Toolbars(&bars) != S_OK || bars->get_Count(&count) != S_OK)
      return out;
    for (long i = 0; i < count; ++i) {
      IAcadToolbar* bar = nullptr;
      wchar_t* name = nullptr;
      long items = 0;
      bars->Item(i, &bar);
      bar->get_Name(&name);
      // Bars are keyed by name, so two bars with one name would share a list; size() counts
      // distinct names.
      std::vector<std::wstring>& list = out[Take(name)];
      bar->get_Count(&items);
      for (long k = 0; k < items; ++k) {
        IAcadToolbarItem* item = nullptr;
        long type = 0;
        wchar_t *itemName = nullptr, *macro = nullptr;
        bar->Item(k, &item);
        item->get_Type(&type);
        item->get_Name(&itemName);
        item->get_Macro(&macro);
        const std::wstring text = Take(itemName) + L"|" + Take(macro);
        // A separator's name and macro are still fetched and freed, but it is listed only as "-".
        list.push_back(type == acToolbarSeparator ? L"-" : text);
        item->Release();
      }
      bar->Release();
    }
    bars->Release();
    group->Release();
    groups->Release();
    app->Release();
    return out;
  }
  // The caller owns the returned reference and must Release it; null when the group or its first
  // bar is missing.
  static IAcadToolbar* FirstBar() {
    IAcadApplication* app = acedGetAcadApplication();
    IAcadMenuGroups* groups = nullptr;
    IAcadMenuGroup* group = nullptr;
    IAcadToolbars* bars = nullptr;
    IAcadToolbar* bar = nullptr;
    if (app && app->get_MenuGroups(&groups) == S_OK && groups->Item(0, &group) == S_OK &&
        group->get_Toolbars(&bars) == S_OK)
      bars->Item(0, &bar);
    if (bars) bars->Release();
    if (group) group->Release();
    if (groups) groups->Release();
    if (app) app->Release();
    return bar;
  }
};

// An unknown button also returns 0.
TEST_F(SideToolbarTest, WithoutTheHostMenuGroupNoBarIsMadeAndTheUserIsTold) {
  Show(kEntries);
  ktntest::ScopedMessageBoxExpectation failed(L"创建工具条 工具工具条 失败！");
  EXPECT_EQ(MenuhostCommands::ShowButtonSideToolbar(L"工具"), 0);
  EXPECT_EQ(failed.Count(), 1);
  EXPECT_EQ(MenuhostCommands::ShowButtonSideToolbar(L"没有的按钮"), 0);
}

TEST_F(SideToolbarTest, TheBarHoldsTheFilesButtonsAndSeparatorsInOrderAndItsButtonsRunTheirMacros) {
  Show(kEntries);
  LoadGroup();
  ASSERT_EQ(MenuhostCommands::ShowButtonSideToolbar(L"工具"), 1);
  const auto bars = Bars();
  ASSERT_EQ(bars.size(), 1u);
  // The bar is named after the button plus "工具条". Each macro ends in exactly one space, so "KTN_A
  // " loses a space and the empty command becomes " ".
  const std::vector<std::wstring> expected = {L"A|KTN_A ", L"-", L"B|KTN_B ", L"-", L"-", L"C| "};
  EXPECT_EQ(bars.at(L"工具工具条"), expected);

  // A real bar of the frame, shown, at its left edge; its first button sends its macro.
  HWND window = ::GetDlgItem(acedGetAcadFrameWnd(), 0xE880);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(::IsWindowVisible(window));
  IAcadToolbar* bar = FirstBar();
  ASSERT_NE(bar, nullptr);
  short visible = 0;
  EXPECT_EQ(bar->get_Visible(&visible), S_OK);
  // -1 is the automation interface's true value for a short flag.
  EXPECT_EQ(visible, -1);
  CRect barRect, viewRect;
  ::GetWindowRect(window, &barRect);
  acedGetAcadDwgView()->GetWindowRect(&viewRect);
  EXPECT_LE(barRect.right, viewRect.left) << "the view lies beside the bar";
  ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
  EXPECT_EQ(CadHost::instance().commandLine().typedQueue(), L"KTN_A ");

  // Opened again, the same bar is only shown.
  ASSERT_EQ(bar->put_Visible(0), S_OK);
  EXPECT_FALSE(::IsWindowVisible(window));
  // The bar is only shown again: a second bar would raise the count below to 2.
  ASSERT_EQ(MenuhostCommands::ShowButtonSideToolbar(L"工具"), 1);
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(Bars().size(), 1u);
  bar->Release();

  // A menu file that changed since makes the bar again from it.
  WriteBytes(root / "sys/platform/Menu_工具.xml",
             MenuFile(Tools("<Button Text=\"D\" Command=\"KTN_D\"/><Button Text=\"A\" Command=\"KTN_A\"/>")));
  // The bar's items now follow the new file: D first, then A, and the separators are gone.
  ASSERT_EQ(MenuhostCommands::ShowButtonSideToolbar(L"工具"), 1);
  const std::vector<std::wstring> refilled = {L"D|KTN_D ", L"A|KTN_A "};
  EXPECT_EQ(Bars().at(L"工具工具条"), refilled);
  EXPECT_EQ(Bars().size(), 1u);
}

TEST_F(SideToolbarTest, ABarThatCannotBeCompletedIsRemovedAgain) {
  // The host refuses a button without a name.
  Show("<Button Text=\"A\" Command=\"KTN_A\"/><Button Text=\"\" Command=\"KTN_X\"/>");
  LoadGroup();
  ktntest::ScopedMessageBoxExpectation failed(L"创建工具条 工具工具条 失败！");
  EXPECT_EQ(MenuhostCommands::ShowButtonSideToolbar(L"工具"), 0);
  EXPECT_EQ(failed.Count(), 1);
  EXPECT_TRUE(Bars().empty()) << "no half-made bar stays in the group";
  EXPECT_EQ(::GetDlgItem(acedGetAcadFrameWnd(), 0xE880), nullptr);
}

TEST_F(SideToolbarTest, ToolsBringsTheClosedToolsButtonBackWithItsBarAndOtherwiseDoesNothing) {
  // The tools button starts out closed, so KTNMenu_Tools must put it back on the top bar and make
  // its side bar.
  Show(kEntries, /*removed=*/true);
  LoadGroup();
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  ASSERT_TRUE(data.IsRemoved(L"工具"));
  script(L"KTNMenu_Tools\n");
  EXPECT_FALSE(data.IsRemoved(L"工具"));
  int index = -1;
  EXPECT_TRUE(data.GetButtonIndex(L"工具", index));
  EXPECT_EQ(Bars().size(), 1u);

  // With the button on the bar the command does nothing at all.
  IAcadToolbar* bar = FirstBar();
  ASSERT_NE(bar, nullptr);
  // Deleting the bar shows the second run does nothing at all: with the button present, the bar is
  // not made again.
  ASSERT_EQ(bar->Delete(), S_OK);
  bar->Release();
  script(L"KTNMenu_Tools\n");
  EXPECT_TRUE(Bars().empty());
}

}  // namespace
