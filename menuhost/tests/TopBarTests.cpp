// The top bar and its menus in the host's frame, driven by the messages a person's mouse sends:
// one layout for measuring, painting and hit testing; glyphs of the current button; menus whose
// ids start again on every build, stay below the framework's range and run each item's own
// command; a pick that never cancels the command the user is running.
#include "MenuhostTestSupport.h"

#include <ui/FrameWnd.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include "MenuhostCommands.h"
#include "TopDialogBarEx.h"
#include "TopToolbarData.h"
#include "cad/CadCommandLine.h"

using namespace MenuhostTest;

namespace {

CTopBarDlgEx* g_inner = nullptr;
UINT g_pickId = 0;
// A command of the user's during which the bar is clicked.
void PickDuringACommand() {
  if (g_inner) g_inner->SendMessage(WM_COMMAND, g_pickId, 0);
}

class TopBarTest : public MenuhostFixture {
 protected:
  void SetUp() override {
    MenuhostFixture::SetUp();
    Button arch, tools, plain;
    arch.name = "建筑";
    arch.showSideToolbar = true;
    arch.menuItems =
        "<MenuItem Text=\"墙体\" Command=\"KTN_OUTER\" ToolTips=\"外墙\"/>"
        "<MenuItem Text=\"分割线\"/>"
        "<MenuItem Text=\"门窗\"><MenuItem Text=\"墙体\" Command=\"KTN_INNER\" ToolTips=\"内墙\"/>"
        "<MenuItem Text=\"门\" Command=\"KTN_DOOR\"/></MenuItem>"
        "<MenuItem Text=\"空\" Command=\"\"/>";
    tools.name = "工具";
    tools.enableClose = false;
    tools.menuItems = "<MenuItem Text=\"块库\" Command=\"KTN_TK\"/>";
    plain.name = "无菜单的按钮";
    WriteTopBar({arch, tools, plain});
    WriteSpecialties({});
    LoadMenuhost();
    script(L"KTNMenu_Show\n");
    ASSERT_NE(CTopDialogBarEx::Peek(), nullptr);
    inner = &CTopDialogBarEx::Peek()->GetInner();
  }
  std::vector<CRect> Rects() {
    CRect client;
    inner->GetClientRect(&client);
    return inner->GetButtonRects(client.Width(), client.Height());
  }
  CTopBarDlgEx* inner = nullptr;
};

TEST_F(TopBarTest, PaintingAndHitTestingShareOneLayoutAndTheCurrentButtonCarriesItsGlyphs) {
  const std::vector<CRect> rects = Rects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(inner->GetBarHeight(), CTopBarDlgEx::kMinBarHeight);
  CRect client;
  inner->GetClientRect(&client);
  EXPECT_EQ(client.Height(), inner->GetBarHeight());
  EXPECT_EQ(client.Width(), inner->GetBarWidth()) << "the window is as wide as its buttons";
  for (size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rects[i].left, i == 0 ? 0 : rects[i - 1].right);
    // Each button is as wide as its name measured in the bar's font, with room around it.
    EXPECT_GT(rects[i].Width(), 21);
    EXPECT_EQ(inner->HitTest(rects[i].CenterPoint()), static_cast<int>(i));
  }
  EXPECT_EQ(inner->HitTest(CPoint(rects.back().right + 2, 5)), -1) << "past the last button";

  // The mouse over the first button lights it in the painted picture, where the hit test found it.
  const CPoint centre = rects[0].CenterPoint();
  inner->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
  EXPECT_EQ(inner->GetCurrentButton(), 0);
  EXPECT_EQ(inner->GetStatusText(), L"建筑工具");
  inner->UpdateWindow();
  EXPECT_EQ(ktn::ui::PixelOf(*inner, rects[0].left + 2, centre.y), RGB(193, 224, 255));
  EXPECT_EQ(ktn::ui::PixelOf(*inner, rects[1].left + 2, centre.y), RGB(249, 249, 249));
  // Its glyphs: the close glyph at the top right, the pin at the top left (both allowed).
  inner->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rects[0].right - 4, rects[0].top + 4));
  EXPECT_TRUE(inner->IsCloseGlyphHot());
  EXPECT_FALSE(inner->IsSideGlyphHot());
  inner->UpdateWindow();
  EXPECT_NE(ktn::ui::PixelOf(*inner, rects[0].right - 6, rects[0].top + 6), RGB(193, 224, 255)) << "close glyph";

  // The tools button may not be closed: a click on its corner opens its menu.
  bool opened = false;
  ktn::ui::SetMenuDriver([&](HWND) {
    opened = true;
    ktn::ui::PressKey(VK_ESCAPE);
    return true;
  });
  inner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rects[1].right - 4, rects[1].top + 4));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(CTopToolbarData::GetSingleton().GetButtonNodeCount() == 3) << "nothing was removed";
  // A button without menu items opens nothing.
  opened = false;
  inner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rects[2].CenterPoint().x, rects[2].CenterPoint().y));
  EXPECT_FALSE(opened);
  ktn::ui::SetMenuDriver(nullptr);

  // Escape and Enter never close or hide the bar.
  for (UINT key : {VK_ESCAPE, VK_RETURN}) {
    MSG msg{*inner, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_FALSE(inner->PreTranslateMessage(&msg));
  }
  EXPECT_TRUE(inner->IsWindowVisible());
  ktn::ui::snapshot(*CTopDialogBarEx::Peek(), (dir / "bar.png").string().c_str());
}

TEST_F(TopBarTest, MenuIdsStartAgainOnEveryBuildAndEachItemKeepsItsOwnCommand) {
  CTopMenuExManager& menus = inner->GetMenuManager();
  const std::vector<UINT> first = menus.GetCommandIds();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), CTopMenuExManager::kFirstCommandId);
  for (UINT id : first) EXPECT_LT(id, 0xE000u) << "clear of the framework's commands";
  // Items of "建筑" in order: 墙体 1001, separator 1002 (no record), 墙体 1003 and 门 1004 inside
  // 门窗 1005, 空 1006; then 块库 of "工具".
  struct Row {
    UINT id;
    const wchar_t* text;
    const wchar_t* parent;
    const wchar_t* command;
  } rows[] = {{1001, L"墙体", L"建筑", L"KTN_OUTER"}, {1003, L"墙体", L"门窗", L"KTN_INNER"},
              {1004, L"门", L"门窗", L"KTN_DOOR"},    {1005, L"门窗", L"建筑", L""},
              {1006, L"空", L"建筑", L""},            {1007, L"块库", L"工具", L"KTN_TK"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const CTopButtonRecord* record = menus.GetRecord(r.id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->strText, r.text);
    EXPECT_EQ(record->strParentText, r.parent);
    EXPECT_EQ(menus.GetCommand(r.id), r.command);
  }
  EXPECT_EQ(menus.GetRecord(1002), nullptr) << "a separator runs nothing";
  EXPECT_EQ(menus.GetPrompt(1003), L"内墙");

  // A rebuild (the bar shown again) hands out the same ids for the same items.
  script(L"KTNMenu_Show\n");
  EXPECT_EQ(menus.GetCommandIds(), first);
  EXPECT_EQ(menus.GetCommand(1003), L"KTN_INNER");
}

TEST_F(TopBarTest, AnItemPickedWithTheMouseRunsItsCommandButNeverCancelsTheUsersCommand) {
  const std::vector<CRect> rects = Rects();
  int step = 0;
  ktn::ui::SetMenuDriver([&](HWND menuWindow) {
    // The menu's rows are 22 pixels high (10 for the separator): open 门窗, then pick its 墙体.
    if (step++ == 0) {
      ktn::ui::Click(ktn::ui::ScreenPoint(menuWindow, 40, 22 + 10 + 11));
    } else {
      ktn::ui::Click(ktn::ui::ScreenPoint(menuWindow, 40, 11));
    }
    return true;
  });
  CadCommandLine& line = CadHost::instance().commandLine();
  inner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rects[0].CenterPoint().x, rects[0].CenterPoint().y));
  ktn::ui::SetMenuDriver(nullptr);
  ktn::ui::PumpMessages();
  EXPECT_EQ(step, 2);
  EXPECT_EQ(line.typedQueue(), L"KTN_INNER ") << "the item under 门窗 runs its own command";

  // While a command of the user's runs, a pick is refused with a word, and nothing is sent.
  script(L"");
  g_inner = inner;
  g_pickId = 1001;
  acedRegCmds()->addCommand(L"MENUHOSTTEST", L"USERCMD", L"USERCMD", ACRX_CMD::kMODAL, PickDuringACommand);
  const std::wstring out = script(L"USERCMD\n");
  acedRegCmds()->removeGroup(L"MENUHOSTTEST");
  g_inner = nullptr;
  EXPECT_TRUE(contains(out, L"命令 KTN_OUTER 未执行")) << CString(out.c_str()).ToUtf8();
  EXPECT_EQ(line.typedQueue().find(L"\x1b"), std::wstring::npos);
  EXPECT_EQ(line.typedQueue().find(L"KTN_OUTER"), std::wstring::npos);
}

}  // namespace

namespace {

// The host's status bar: the tip of the button under the mouse, the prompt of the menu item under
// it, and the host's own texts again when the mouse leaves the bar or an item has no prompt.
TEST_F(TopBarTest, TheStatusBarShowsTheButtonsTipAndTheLitItemsPromptThenTheHostsOwnTexts) {
  CFrameWnd* frame = acedGetAcadFrame();
  ASSERT_NE(frame, nullptr);
  const std::vector<CRect> rects = Rects();
  const auto over = [&](int button) {
    const CPoint at = rects[button].CenterPoint();
    inner->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  };
  over(0);
  EXPECT_EQ(frame->GetMessageText(), L"建筑工具");
  over(2);
  EXPECT_EQ(frame->GetMessageText(), L"无菜单的按钮工具");
  inner->SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(frame->GetMessageText(), L"") << "the host's own texts";

  // In the open menu of "建筑": 墙体 (prompt 外墙), then 空 (no prompt), 22 pixels a row and 10
  // the separator.
  std::vector<CString> shown;
  int step = 0;
  ktn::ui::SetMenuDriver([&](HWND menuWindow) {
    switch (step++) {
      case 0:
        ktn::ui::MouseMove(ktn::ui::ScreenPoint(menuWindow, 40, 11));
        break;
      case 1:
        shown.push_back(frame->GetMessageText());
        ktn::ui::MouseMove(ktn::ui::ScreenPoint(menuWindow, 40, 22 + 10 + 22 + 11));
        break;
      default:
        shown.push_back(frame->GetMessageText());
        ktn::ui::PressKey(VK_ESCAPE);
        break;
    }
    return true;
  });
  over(0);
  const CPoint at = rects[0].CenterPoint();
  inner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ktn::ui::SetMenuDriver(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], L"外墙");
  EXPECT_EQ(shown[1], L"") << "an item without a prompt gives the host's texts back";
}

}  // namespace
