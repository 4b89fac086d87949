// Menus as a user works them: a tracked pop-up menu drawn over its owner,
// chosen or dismissed with the keys and the mouse, sub-menus, owner-drawn
// items, and a frame's menu bar opened by a click, by Alt or F10 and by its
// mnemonics; the owner hears of each step in the platform's order.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include "MessageRecorder.h"
#include "PictureFile.h"

#include <functional>

using namespace ktn::testing;

namespace {

// Command ids; kDrawn belongs to the owner-drawn item that a single test appends.
enum : UINT { kOpen = 100, kSave = 101, kLayerOn = 200, kLayerOff = 201, kDrawn = 300 };

// The owner of the menus: answers for its owner-drawn item and keeps the commands it is sent.
struct Owner : CWnd {
  std::vector<UINT> commands;
  // The itemState of each WM_DRAWITEM, in order, so a test can check that the last draw was made
  // while the item was selected.
  std::vector<UINT> drawnStates;
  ULONG_PTR measuredData = 0;
  // Counts WM_ENTERMENULOOP; the keyboard bar test expects exactly one loop per case.
  int menuLoops = 0;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_ENTERMENULOOP) ++menuLoops;
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      measuredData = mis->itemData;
      // A fixed 120 by 30 size; the owner-draw test aims at the item using this 30-pixel height.
      mis->itemWidth = 120;
      mis->itemHeight = 30;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      drawnStates.push_back(dis->itemState);
      // Red when lit and green otherwise, so pixels read off the screen tell the two states apart.
      HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 160, 0));
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      return TRUE;
    }
    if (msg == WM_COMMAND) commands.push_back(LOWORD(w));
    // Commands are recorded and then still passed on to the default handling.
    return CWnd::WindowProc(msg, w, l);
  }
};

// 打开 / — / 保存 (grey) / 图层 ▸ {打开图层 ✓, 关闭图层}
HMENU MakeContextMenu() {
  // The sub-menu is built first so it can be attached as the outer menu's fourth item, index 3,
  // which the tests reach with GetSubMenu(menu, 3).
  HMENU layers = CreatePopupMenu();
  AppendMenuW(layers, MF_STRING | MF_CHECKED, kLayerOn, L"打开图层(&N)");
  AppendMenuW(layers, MF_STRING, kLayerOff, L"关闭图层(&F)");
  HMENU m = CreatePopupMenu();
  // The text after the tab shows in the shortcut column; the &O mnemonic is what typing o selects.
  AppendMenuW(m, MF_STRING, kOpen, L"打开(&O)\tCtrl+O");
  AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(m, MF_STRING | MF_GRAYED, kSave, L"保存(&S)");
  AppendMenuW(m, MF_POPUP, reinterpret_cast<UINT_PTR>(layers), L"图层(&L)");
  return m;
}

int TextRowHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  DeleteDC(dc);
  // Font height plus 6 is taken as the height of one text row in an open menu, and the tests aim
  // their points using it.
  return tm.tmHeight + 6;
}

// A screen point half-way down a row of an open menu, rows of the given heights above it.
POINT RowPoint(HWND menuWindow, std::initializer_list<int> heightsAbove, int height) {
  // Sums the heights of the rows above; with row 19, {row, kSeparatorRow} gives y = 26 and a point
  // at 26 + 19/2 = 35.
  int y = 0;
  for (int h : heightsAbove) y += h;
  return ktn::ui::ScreenPoint(menuWindow, 5, y + height / 2);  // left of the text, where no check mark is
}

class MenuTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The owner covers screen (100,100)-(600,500), so menus tracked at (150,150) open over it.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"图纸", WS_POPUP | WS_VISIBLE, CRect(100, 100, 600, 500), nullptr, 0));
    owner.SetFocus();
    menu = MakeContextMenu();
    row = TextRowHeight();
  }
  void TearDown() override {
    // Cleared so that a driver set by one test is not left in place for the next.
    ktn::ui::SetMenuDriver(nullptr);
    DestroyMenu(menu);
    if (IsWindow(owner)) owner.DestroyWindow();
  }
  UINT Track(UINT flags = TPM_RETURNCMD) {
    // Opens at screen (150,150); with TPM_RETURNCMD the result is the chosen id or 0, otherwise it
    // only reports success.
    return static_cast<UINT>(TrackPopupMenu(menu, flags, 150, 150, 0, owner, nullptr));
  }
  Owner owner;
  HMENU menu = nullptr;
  int row = 0;
  // Height used for the separator row when computing points on the rows below it.
  static constexpr int kSeparatorRow = 7;
};

TEST_F(MenuTrackingTest, KeysWalkTheItemsIntoASubMenuAndTheOwnerHearsEachStep) {
  MessageRecorder rec({owner});
  // Keyboard, capture and paint traffic is skipped so that only the menu messages are compared.
  for (UINT ignored : {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_CAPTURECHANGED, WM_PAINT, WM_ERASEBKGND, WM_NCPAINT})
    rec.Ignore(ignored);
  // down onto 打开, past the separator onto the grey 保存, onto 图层, into its menu, down, Enter
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) ktn::ui::PressKey(vk);
  // The keys were pressed before Track, and its menu loop consumes them.
  EXPECT_EQ(Track(), kLayerOff);
  HMENU layers = GetSubMenu(menu, 3);
  // Commands are reported by id but the popup item by position 3, and the grey item carries
  // MF_GRAYED; the closing select has flags 0xFFFF and a null menu.
  const ExpectedMessage expected[] = {
      {WM_ENTERMENULOOP, Sent | CheckWParam, TRUE},
      {WM_INITMENUPOPUP, Sent | CheckWParam | CheckLParam, reinterpret_cast<WPARAM>(menu), 0},
      {WM_MENUSELECT, Sent | CheckWParam | CheckLParam, MAKEWPARAM(kOpen, MF_HILITE), reinterpret_cast<LPARAM>(menu)},
      {WM_MENUSELECT, Sent | CheckWParam, MAKEWPARAM(kSave, MF_HILITE | MF_GRAYED)},
      {WM_MENUSELECT, Sent | CheckWParam, MAKEWPARAM(3, MF_HILITE | MF_POPUP)},
      {WM_INITMENUPOPUP, Sent | CheckWParam | CheckLParam, reinterpret_cast<WPARAM>(layers), 3},
      {WM_MENUSELECT, Sent | CheckWParam | CheckLParam, MAKEWPARAM(kLayerOn, MF_HILITE | MF_CHECKED),
       reinterpret_cast<LPARAM>(layers)},
      {WM_MENUSELECT, Sent | CheckWParam, MAKEWPARAM(kLayerOff, MF_HILITE)},
      {WM_UNINITMENUPOPUP, Sent | CheckWParam, reinterpret_cast<WPARAM>(layers)},
      {WM_UNINITMENUPOPUP, Sent | CheckWParam, reinterpret_cast<WPARAM>(menu)},
      {WM_MENUSELECT, Sent | CheckWParam | CheckLParam, MAKEWPARAM(0, 0xFFFF), 0},
      {WM_EXITMENULOOP, Sent | CheckWParam, TRUE},
  };
  EXPECT_TRUE(rec.Matches(expected));
  EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr);  // no menu window is left behind
}

TEST_F(MenuTrackingTest, KeysAndClicksChooseOrDismiss) {
  CWnd beneath;  // a window under the menu that must not get the click that dismisses it
  ASSERT_TRUE(beneath.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 5));
  struct Case {
    const char* what;
    UINT flags;
    // Receives the row height, which only the right-button case uses to aim at the first row.
    std::function<void(int row)> input;
    UINT chosen;
  };
  // Each case queues its input before Track; typing o chooses 打开 at once, while l opens 图层 and f
  // then chooses 关闭图层 inside it.
  const Case cases[] = {
      {"Escape", TPM_RETURNCMD, [](int) { ktn::ui::PressKey(VK_ESCAPE); }, 0},
      {"a mnemonic", TPM_RETURNCMD, [](int) { ktn::ui::TypeText(L"o"); }, kOpen},
      {"a mnemonic into a sub-menu and another there", TPM_RETURNCMD, [](int) { ktn::ui::TypeText(L"lf"); }, kLayerOff},
      {"Enter on a grey item does nothing", TPM_RETURNCMD,
       [](int) {
         // s only lights the grey item, Enter on it chooses nothing, so Escape has to close the
         // menu and 0 comes back.
         ktn::ui::TypeText(L"s");
         ktn::ui::PressKey(VK_RETURN);
         ktn::ui::PressKey(VK_ESCAPE);
       },
       0},
      {"Escape in a sub-menu goes back a level", TPM_RETURNCMD,
       [](int) {
         // Up lights the last item 图层, Right opens it, Escape returns to the outer menu, and two
         // Ups pass 保存 and the separator to reach 打开.
         for (UINT vk : {VK_UP, VK_RIGHT, VK_ESCAPE, VK_UP, VK_UP, VK_RETURN}) ktn::ui::PressKey(vk);
       },
       kOpen},
      {"a click outside", TPM_RETURNCMD,
       [](int) {
         // (120,120) lies inside the owner but above and left of the menu, which opens at
         // (150,150).
         ktn::ui::Click(POINT{120, 120});
       },
       0},
      {"the right button lets go over an item", TPM_RETURNCMD | TPM_RIGHTBUTTON,
       [](int height) {
         // 40 pixels right of the menu's left edge and about half a row below its top, which is on
         // 打开.
         POINT p{150 + 40, 150 + 1 + height / 2};
         ktn::ui::MouseMove(p);
         // TPM_RIGHTBUTTON lets the right button choose, so releasing it over 打开 selects that
         // item.
         ktn::ui::MouseDown(p, VK_RBUTTON);
         ktn::ui::MouseUp(p, VK_RBUTTON);
       },
       kOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.input(row);
    // Recording starts after the input is queued and covers the window beneath, to catch any click
    // that falls through.
    MessageRecorder rec({beneath});
    EXPECT_EQ(Track(c.flags), c.chosen);
    ktn::ui::PumpMessages();
    // The click that dismisses the menu must be consumed by the menu and must not reach the window
    // beneath.
    for (const auto& m : rec.Messages()) EXPECT_NE(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
  }
  beneath.DestroyWindow();
}

TEST_F(MenuTrackingTest, TheMouseLightsTheItemUnderItInTheSnapshotAndOwnerDrawnItemsAreTheOwners) {
  // With MF_OWNERDRAW the string argument carries item data; 0x1234 must come back in
  // WM_MEASUREITEM.
  AppendMenuW(menu, MF_OWNERDRAW, kDrawn, reinterpret_cast<LPCWSTR>(0x1234));
  std::vector<HWND> windows;
  int step = 0;
  COLORREF litRow = 0, otherRow = 0, drawnBefore = 0, drawnLit = 0, inSnapshot = 0;
  POINT drawnPoint{};
  // Called with the open menu's window; steps 0 to 2 read pixels and then move or click, each
  // returning true, and any later call returns false.
  ktn::ui::SetMenuDriver([&](HWND menuWindow) {
    windows.push_back(menuWindow);
    wchar_t cls[32] = L"";
    GetClassNameW(menuWindow, cls, 32);
    EXPECT_STREQ(cls, L"#32768");
    POINT open = RowPoint(menuWindow, {}, row);
    // The drawn item sits below 打开, the separator, 保存 and 图层, and it is 30 high as the owner
    // measured it.
    POINT drawn = RowPoint(menuWindow, {row, kSeparatorRow, row, row}, 30);
    drawnPoint = drawn;
    switch (step++) {
      case 0:
        // Read before the mouse is over the item, so it should show the owner's unlit green.
        drawnBefore = ktn::ui::ScreenPixel(drawn);
        ktn::ui::MouseMove(open);
        return true;
      case 1: {
        litRow = ktn::ui::ScreenPixel(POINT{open.x, open.y});
        // 保存, the row below the separator, is read while 打开 is lit and should keep the plain menu
        // colour.
        otherRow = ktn::ui::ScreenPixel(RowPoint(menuWindow, {row, kSeparatorRow}, row));
        // the owner's snapshot shows the menu over it, the item lit
        std::string file = ktntest::SnapshotFile("menu-over-owner.png");
        EXPECT_TRUE(ktn::ui::snapshot(owner, file.c_str()));
        ktntest::PictureFile pic(file);
        CRect wr;
        owner.GetWindowRect(&wr);
        // The screen point is moved into window coordinates because the snapshot starts at the
        // owner's window rectangle.
        inSnapshot = pic.At(open.x - wr.left, open.y - wr.top);
        ktn::ui::MouseMove(drawn);
        return true;
      }
      case 2:
        drawnLit = ktn::ui::ScreenPixel(drawn);
        // Clicking the owner-drawn item makes kDrawn the result of Track.
        ktn::ui::Click(drawn);
        return true;
    }
    return false;
  });
  EXPECT_EQ(Track(), kDrawn);
  // At least three driver calls are needed, one for each step.
  ASSERT_GE(windows.size(), 3u);
  EXPECT_EQ(litRow, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(otherRow, GetSysColor(COLOR_MENU));
  EXPECT_EQ(inSnapshot, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(owner.measuredData, 0x1234u);
  EXPECT_EQ(drawnBefore, RGB(0, 160, 0));
  EXPECT_EQ(drawnLit, RGB(255, 0, 0));
  ASSERT_FALSE(owner.drawnStates.empty());
  // The most recent draw happened while the item was lit.
  EXPECT_TRUE(owner.drawnStates.back() & ODS_SELECTED);
}

TEST_F(MenuTrackingTest, WithoutTheReturnCommandFlagTheChoiceIsPostedToTheOwner) {
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PressKey(VK_RETURN);
  // Down lights 打开 and Enter chooses it; without TPM_RETURNCMD, Track itself returns only nonzero.
  EXPECT_TRUE(Track(TPM_LEFTALIGN));
  EXPECT_TRUE(owner.commands.empty());
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.commands, std::vector<UINT>{kOpen});
}

}  // namespace

namespace {

// A frame with a menu bar: 文件 {打开, 保存}, 图层 {打开图层, 关闭图层}.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, L"图纸", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 450), nullptr, 0));
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kOpen, L"打开(&O)");
    AppendMenuW(file, MF_STRING, kSave, L"保存(&S)");
    HMENU layers = CreatePopupMenu();
    AppendMenuW(layers, MF_STRING, kLayerOn, L"打开图层(&N)");
    AppendMenuW(layers, MF_STRING, kLayerOff, L"关闭图层(&F)");
    bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"文件(&F)");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(layers), L"图层(&L)");
    // Attaching the bar takes a band from above the client area, and BarOrigin and OnBar depend on
    // this.
    ASSERT_TRUE(SetMenu(frame, bar));
    frame.SetFocus();
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    ktn::ui::SetMenuDriver(nullptr);
    frame.DestroyWindow();
    DestroyMenu(bar);
  }
  // The window rectangle's top-left corner and the bar's top, on the screen.
  POINT BarOrigin() const {
    CRect wr;
    frame.GetWindowRect(&wr);
    POINT client{0, 0};
    ::ClientToScreen(frame, &client);
    // The bar is the SM_CYMENU band just above the client area; a client top of 120 with a
    // 20-pixel bar puts the bar's top at 100.
    return POINT{wr.left, client.y - GetSystemMetrics(SM_CYMENU)};
  }
  // A point on the bar, x pixels from the frame's client edge.
  POINT OnBar(int x) const {
    POINT client{0, 0};
    ::ClientToScreen(frame, &client);
    // Half-way down the bar.
    return POINT{client.x + x, BarOrigin().y + GetSystemMetrics(SM_CYMENU) / 2};
  }
  Owner frame;
  HMENU bar = nullptr;
};

TEST_F(MenuBarTest, TheBarTakesItsRoomIsDrawnAndAnswersAsTheMenu) {
  CRect wr;
  frame.GetWindowRect(&wr);
  POINT client{0, 0};
  ::ClientToScreen(frame, &client);
  // Caption, sizing frame and one bar row together make up the distance from the window's top to
  // the client's top.
  EXPECT_EQ(client.y - wr.top,
            GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CYMENU));
  POINT onFile = OnBar(6);
  // Hit-testing a point on the bar reports HTMENU.
  EXPECT_EQ(frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onFile.x, onFile.y)), HTMENU);
  std::string file = ktntest::SnapshotFile("menu-bar.png");
  ASSERT_TRUE(ktn::ui::snapshot(frame, file.c_str()));
  ktntest::PictureFile pic(file);
  ASSERT_TRUE(pic.Loaded());
  // Maps a screen point into the snapshot, whose origin is the window's top-left corner.
  auto at = [&](POINT screen) { return pic.At(screen.x - wr.left, screen.y - wr.top); };
  // the bar's background past its items, and dark text where 文件 is written
  EXPECT_EQ(at(OnBar(500)), GetSysColor(COLOR_MENU));
  int dark = 0;
  for (int x = 0; x < 40; ++x)
    for (int dy = -5; dy <= 5; ++dy) {
      POINT p = OnBar(x);
      p.y += dy;
      COLORREF c = at(p);
      // A channel sum under 200 counts as dark, and more than ten dark pixels in the 40 by 11 area
      // around 文件 show that text was drawn.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
    }
  EXPECT_GT(dark, 10);
}

TEST_F(MenuBarTest, AClickOpensTheItemsMenuUnderItTheMouseMovesAlongTheBarAndAClickChooses) {
  std::vector<RECT> menus;
  COLORREF fileLit = 0;
  int step = 0;
  ktn::ui::SetMenuDriver([&](HWND menuWindow) {
    RECT r;
    GetWindowRect(menuWindow, &r);
    menus.push_back(r);
    switch (step++) {
      case 0:
        // While 文件's menu is open, its bar item should be drawn lit.
        fileLit = ktn::ui::ScreenPixel(OnBar(3));
        ktn::ui::MouseMove(OnBar(70));  // onto 图层
        return true;
      case 1:
        // The second row of the 图层 menu, 关闭图层.
        ktn::ui::Click(RowPoint(menuWindow, {TextRowHeight()}, TextRowHeight()));  // the second row
        return true;
    }
    return false;
  });
  ktn::ui::Click(OnBar(6));
  ktn::ui::PumpMessages();
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(fileLit, GetSysColor(COLOR_HIGHLIGHT));
  POINT origin = BarOrigin();
  // The first menu opens right at the bottom edge of the bar.
  EXPECT_EQ(menus[0].top, origin.y + GetSystemMetrics(SM_CYMENU));
  EXPECT_GT(menus[1].left, menus[0].left);  // under 图层, right of 文件
  EXPECT_EQ(frame.commands, std::vector<UINT>{kLayerOff});
}

TEST_F(MenuBarTest, AltF10AndMnemonicsOpenTheBarFromTheKeyboard) {
  struct Case {
    const char* what;
    std::function<void()> keys;
    std::vector<UINT> commands;
  };
  // Alt or F10 pressed and released on its own, with no other key in between.
  auto alone = [](UINT vk) {
    ktn::ui::KeyDown(vk);
    ktn::ui::KeyUp(vk);
  };
  const Case cases[] = {
      {"Alt alone lights the bar; right, down into 图层, down, Enter",
       [&] {
         alone(VK_MENU);
         for (UINT vk : {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}) ktn::ui::PressKey(vk);
       },
       {kLayerOff}},
      {"Alt+F opens 文件 with its first item lit",
       [] {
         ktn::ui::KeyDown(VK_MENU);
         ktn::ui::PressKey('F');
         ktn::ui::KeyUp(VK_MENU);
         ktn::ui::PressKey(VK_RETURN);
       },
       {kOpen}},
      {"Alt+L then the item's mnemonic",
       [] {
         ktn::ui::KeyDown(VK_MENU);
         ktn::ui::PressKey('L');
         ktn::ui::KeyUp(VK_MENU);
         ktn::ui::TypeText(L"f");
       },
       {kLayerOff}},
      {"F10 and Enter open, Escape twice leaves",
       [&] {
         alone(VK_F10);
         for (UINT vk : {VK_RETURN, VK_ESCAPE, VK_ESCAPE}) ktn::ui::PressKey(vk);
       },
       {}},
      {"Alt twice leaves", [&] { alone(VK_MENU), alone(VK_MENU); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame.commands.clear();
    frame.menuLoops = 0;
    c.keys();
    ktn::ui::PumpMessages();
    EXPECT_EQ(frame.menuLoops, 1);  // one loop, ended by the keys
    EXPECT_EQ(frame.commands, c.commands);
    EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr);
  }
}

TEST_F(MenuBarTest, TheFrameHearsTheBarsLoopInThePlatformsOrder) {
  MessageRecorder rec({frame});
  // System keys and WM_SYSCOMMAND are skipped as well, because the bar is entered from the
  // keyboard.
  for (UINT ignored : {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_CAPTURECHANGED,
                       WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_SYSCOMMAND})
    rec.Ignore(ignored);
  ktn::ui::KeyDown(VK_MENU);
  ktn::ui::PressKey('F');
  ktn::ui::KeyUp(VK_MENU);
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PressKey(VK_RETURN);
  ktn::ui::PumpMessages();
  HMENU file = GetSubMenu(bar, 0);
  // Compared with the tracked pop-up, the bar's loop reports FALSE on entry and exit, adds
  // WM_INITMENU for the bar, and ends with the chosen command posted after the loop closes.
  const ExpectedMessage expected[] = {
      {WM_ENTERMENULOOP, Sent | CheckWParam, FALSE},
      {WM_INITMENU, Sent | CheckWParam, reinterpret_cast<WPARAM>(bar)},
      {WM_MENUSELECT, Sent | CheckWParam | CheckLParam, MAKEWPARAM(0, MF_HILITE | MF_POPUP),
       reinterpret_cast<LPARAM>(bar)},
      {WM_INITMENUPOPUP, Sent | CheckWParam | CheckLParam, reinterpret_cast<WPARAM>(file), 0},
      {WM_MENUSELECT, Sent | CheckWParam, MAKEWPARAM(kOpen, MF_HILITE)},
      {WM_MENUSELECT, Sent | CheckWParam, MAKEWPARAM(kSave, MF_HILITE)},
      {WM_UNINITMENUPOPUP, Sent | CheckWParam, reinterpret_cast<WPARAM>(file)},
      {WM_MENUSELECT, Sent | CheckWParam | CheckLParam, MAKEWPARAM(0, 0xFFFF), 0},
      {WM_EXITMENULOOP, Sent | CheckWParam, FALSE},
      {WM_COMMAND, Posted | CheckWParam, MAKEWPARAM(kSave, 0)},
  };
  EXPECT_TRUE(rec.Matches(expected));
}

}  // namespace
