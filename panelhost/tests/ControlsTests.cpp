// The panel's drawn controls driven by the messages a user's mouse sends: the
// tag tree, the kit-pack list and the owner-drawn check box and button.
#include <PageMessages.h>

#include "DlgTreeList.h"
#include "KitPackListCtrl.h"
#include "MyButton.h"
#include "MyCheckBox.h"
#include "PanelTestSupport.h"

#include <functional>

using namespace paneltest;

namespace {

// A parent that keeps the commands and list notices it gets.
class RecordingParent : public CWnd {
 public:
  struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Records WM_COMMAND and the kit-list messages from WM_KITLIST_BUTTONCLICK to
  // WM_KITLIST_CHECKCHANGED, then lets default handling run.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND || (message >= WM_KITLIST_BUTTONCLICK && message <= WM_KITLIST_CHECKCHANGED))
      notices.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Notice> notices;
};

class ControlsTest : public ::testing::Test {
 protected:
  // The application object is made once for the whole suite and lives until the process ends.
  static void SetUpTestSuite() { static App app; }
  void SetUp() override {
    // Each test gets a fresh 800x600 popup as the parent for its controls, destroyed again in
    // TearDown.
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"宿主", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }

  static void Click(CWnd& wnd, int x, int y) {
    // The move comes first so that controls tracking the mouse see it over the point. Pumping
    // afterwards delivers the notices posted to the parent.
    wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ktn::ui::PumpMessages();
  }

  TestSkin skin;
  RecordingParent host;
};

TEST_F(ControlsTest, TreeListGeometryAndScrollBar) {
  CDlgTreeList tree;
  ASSERT_TRUE(tree.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 135, 200), &host, 4002));
  EXPECT_EQ(tree.AddGroup(L"在线资源", FALSE), 0);
  EXPECT_EQ(tree.AddGroup(L"已安装应用", FALSE), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.AddItem(0, L"标签", 3000 + i, FALSE), i);
  for (int i = 0; i < 2; ++i) tree.AddItem(1, L"标签", 3003 + i, FALSE);
  // Group 2 does not exist, so the item is refused with -1.
  EXPECT_EQ(tree.AddItem(2, L"无组", 1, TRUE), -1);
  // Seven rows of 32 pixels (two headers plus three and two items) and one extra pixel make 225.
  EXPECT_EQ(tree.GetContentHeight(), 32 * 4 + 32 * 3 + 1);
  tree.UpdateScrollBar();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  tree.GetScrollInfo(SB_VERT, &si, SIF_ALL);
  EXPECT_EQ(si.nMin, 0);
  // nMax equals the content height, and nPage the 200-pixel client height.
  EXPECT_EQ(si.nMax, 225);
  EXPECT_EQ(si.nPage, 200u);
  // Scroll-to-top moves one pixel, like a line up; a line down one pixel.
  tree.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  tree.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(tree.GetScrollPos(SB_VERT), 2);
  tree.SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(tree.GetScrollPos(SB_VERT), 1);
  EXPECT_EQ(tree.GetGroupRect(1).top, 128 - 1);
  // One more line up brings the position back to 0.
  tree.SendMessage(WM_VSCROLL, SB_TOP, 0);
  // A list that is tall enough hides the bar.
  tree.MoveWindow(0, 0, 135, 400);
  tree.GetScrollInfo(SB_VERT, &si, SIF_ALL);
  // 400 pixels exceed the 225 of content, so the range collapses to 0.
  EXPECT_EQ(si.nMax, 0);
}

TEST_F(ControlsTest, TreeListClicksSelectRowsAndSendTheirCommands) {
  CDlgTreeList tree;
  ASSERT_TRUE(tree.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 135, 400), &host, 4002));
  tree.AddGroup(L"在线资源", FALSE);
  for (int i = 0; i < 3; ++i) tree.AddItem(0, L"标签", 3000 + i, FALSE);
  tree.AddGroup(L"已安装应用", FALSE);
  for (int i = 0; i < 2; ++i) tree.AddItem(1, L"标签", 3003 + i, FALSE);
  // A header selects nothing and sends nothing.
  Click(tree, 20, 10);
  // y = 138 falls in the second header, because the first group spans 4 × 32 = 128 pixels.
  Click(tree, 20, 128 + 10);
  EXPECT_TRUE(host.notices.empty());
  EXPECT_EQ(tree.GetSelectedGroup(), -1);
  // The second row of the second group: its command.
  Click(tree, 20, 128 + 32 + 32 + 5);
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(host.notices[0].wParam, 3004u);
  EXPECT_EQ(tree.GetSelectedGroup(), 1);
  EXPECT_EQ(tree.GetSelectedItem(), 1);
  // Below the last group: nothing.
  Click(tree, 20, 390);
  EXPECT_EQ(host.notices.size(), 1u);
  // The row under the mouse is hot until the mouse leaves.
  tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 32 + 5));
  EXPECT_EQ(tree.GetHotGroup(), 0);
  EXPECT_EQ(tree.GetHotItem(), 0);
  tree.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(tree.GetHotItem(), -1);
  // Selecting again by program moves the selection; -1 changes nothing.
  tree.SelectItem(0, 2);
  tree.SelectItem(-1, 0);
  EXPECT_EQ(tree.GetSelectedGroup(), 0);
  EXPECT_EQ(tree.GetSelectedItem(), 2);
}

class KitListTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Created 500 wide, then resized to 600 after the optional columns are hidden, so the layout
    // is recomputed for the shown parts.
    ASSERT_TRUE(list.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 500, 300), &host, 4001));
    list.ShowVersionColumn(FALSE);
    list.ShowSecondButtonColumn(FALSE);
    list.ShowProgressColumn(FALSE);
    list.MoveWindow(0, 0, 600, 300);
  }
  // The centre of a part of a row.
  CPoint Centre(int row, int part) { return list.GetPartRect(row, part).CenterPoint(); }
  CKitPackListCtrl list;
};

TEST_F(KitListTest, ColumnsFollowTheShownParts) {
  // With the version, second-button and progress columns hidden, positions are measured back from
  // the right edge.
  EXPECT_EQ(list.GetColumnPos(2), 600 - 150);  // size column
  EXPECT_EQ(list.GetColumnPos(4), 600 - 80);   // first button
  EXPECT_EQ(list.GetIconX(), 35);
  list.ShowVersionColumn(TRUE);
  list.ShowProgressColumn(TRUE);
  list.ShowSecondButtonColumn(TRUE);
  list.MoveWindow(0, 0, 800, 300);
  // With all columns shown at 800 wide, the gaps from right to left are 80, 170, 70 and 150
  // pixels.
  EXPECT_EQ(list.GetColumnPos(5), 796);
  EXPECT_EQ(list.GetColumnPos(4), 716);
  EXPECT_EQ(list.GetColumnPos(3), 546);
  EXPECT_EQ(list.GetColumnPos(2), 476);
  EXPECT_EQ(list.GetColumnPos(1), 326);
}

TEST_F(KitListTest, TenRowsScrollByRowsAndWheelNotches) {
  for (int i = 0; i < 10; ++i) list.AddItem(L"", L"包", L"简介", L"", L"1 KB");
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  list.GetScrollInfo(SB_VERT, &si, SIF_ALL);
  // 560 for ten rows means 56 pixels per row, the same step a line scroll uses below.
  EXPECT_EQ(si.nMax, 560);
  EXPECT_EQ(si.nPage, 300u);
  list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // One wheel notch down moves 120 pixels.
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 120);
  list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 176);
  list.SendMessage(WM_VSCROLL, SB_TOP, 0);
  // Scroll-to-top moves back one 56-pixel line: 176 − 56 = 120.
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 120);
  // Hit tests count the scrolled rows.
  int row, part;
  list.HitTest(CPoint(300, 5), row, part);
  // Scrolled by 120, y = 5 is content y 125, and 125 / 56 rounds down to row 2.
  EXPECT_EQ(row, 2);
  list.DeleteAllItems();
  list.GetScrollInfo(SB_VERT, &si, SIF_ALL);
  EXPECT_EQ(si.nMax, 0);
  // Deleting every row also resets the range and the position to 0.
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 0);
}

TEST_F(KitListTest, ButtonsAndCheckBoxesPostWhenReleasedOverWhatWasPressed) {
  for (int i = 0; i < 3; ++i) {
    list.AddItem(L"", L"包", L"简介", L"", L"1 KB");
    list.SetItemData(i, 100 + i);
  }
  // Row 1's first button is disabled for the later part of the test.
  list.EnableButton(1, FALSE);
  CPoint button0 = Centre(0, CKitPackListCtrl::PartButton1);
  Click(list, button0.x, button0.y);
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0].message, static_cast<UINT>(WM_KITLIST_BUTTONCLICK));
  // wParam carries the row of the button, here 0.
  EXPECT_EQ(host.notices[0].wParam, 0u);
  // Pressed on one row, released over another: nothing.
  CPoint button2 = Centre(2, CKitPackListCtrl::PartButton1);
  list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button0.x, button0.y));
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button0.x, button0.y));
  list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(button2.x, button2.y));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button2.x, button2.y));
  ktn::ui::PumpMessages();
  EXPECT_EQ(host.notices.size(), 1u);
  // The release clears the pressed row even when no notice is sent.
  EXPECT_EQ(list.GetPressedRow(), -1);
  // A disabled button ignores presses; its row's check box still works.
  CPoint button1 = Centre(1, CKitPackListCtrl::PartButton1);
  Click(list, button1.x, button1.y);
  EXPECT_EQ(host.notices.size(), 1u);
  CPoint check1 = Centre(1, CKitPackListCtrl::PartCheck);
  Click(list, check1.x, check1.y);
  ASSERT_EQ(host.notices.size(), 2u);
  EXPECT_EQ(host.notices[1].message, static_cast<UINT>(WM_KITLIST_CHECKCHANGED));
  EXPECT_EQ(host.notices[1].wParam, 1u);
  // lParam carries the new check state.
  EXPECT_EQ(host.notices[1].lParam, 1);
  EXPECT_EQ(list.GetCheck(1), 1);
  EXPECT_EQ(list.GetSelectedRow(), 1);
  // Out-of-range rows, -1 and 7 of three, read as 0.
  EXPECT_EQ(list.GetCheck(-1), 0);
  EXPECT_EQ(list.GetItemData(7), 0);
}

TEST_F(KitListTest, ProgressFillIsTheShareOfTheBarWidth) {
  list.AddItem(L"", L"包", L"简介", L"", L"");
  list.SetProgress(0, 50);
  // 50 percent of a 150-pixel bar fills 75 pixels; 100 percent fills all 150.
  EXPECT_EQ(list.GetProgressFill(0), 75);
  list.SetProgress(0, 100);
  EXPECT_EQ(list.GetProgressFill(0), 150);
}

TEST_F(ControlsTest, CheckBoxTakesItsStateAtThePressAndFromItsMessages) {
  CMyCheckBox box;
  ASSERT_TRUE(box.Create(L"全选/全不选", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 200, 34), &host, 50003));
  EXPECT_EQ(box.GetImageName(), L"Common\\checkbox.bmp");
  // Creation through PreCreateWindow has already made the control owner-drawn and chosen the
  // check-box image.
  EXPECT_EQ(box.GetStyle() & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
  box.SendMessage(BM_SETCHECK, 2);
  // 2 counts as checked and reads back as 1; the 3 below unchecks.
  EXPECT_EQ(box.SendMessage(BM_GETCHECK), 1);
  box.SendMessage(BM_SETCHECK, 3);
  EXPECT_EQ(box.SendMessage(BM_GETCHECK), 0);
  // The state flips when the button goes down: the owner's click already reads it.
  box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(box.IsChecked());
  box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The release does not toggle again, because the press already did.
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(box.GetStateFrame(ODS_DISABLED), 7);
  // Checked adds 4 to each frame: disabled gives 3 + 4, resting gives 0 + 4.
  EXPECT_EQ(box.GetStateFrame(0), 4);
}

TEST_F(ControlsTest, ButtonKeepsItsImageWhenTheSkinHasNoneOfTheName) {
  CMyButton button;
  EXPECT_EQ(button.GetImageName(), L"Common\\Button_Normal.png");
  // A name the skin lacks is refused, and the previous image and frame count stay.
  EXPECT_FALSE(button.SetImage(L"Common\\missing.png", 3));
  EXPECT_EQ(button.GetImageName(), L"Common\\Button_Normal.png");
  EXPECT_EQ(button.GetFrameCount(), 4u);
  ASSERT_TRUE(button.Create(L"删除所选", WS_VISIBLE, CRect(0, 0, 80, 24), &host, 50002));
  EXPECT_EQ(button.GetStyle() & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
  // Disabled outranks pressed.
  EXPECT_EQ(button.GetStateFrame(ODS_DISABLED | ODS_SELECTED), 3);
  EXPECT_EQ(button.GetStateFrame(ODS_SELECTED), 2);
  EXPECT_EQ(button.GetStateFrame(0), 0);
  // A pressed caption sits two pixels lower than a resting one.
  CRect client(0, 0, 80, 24);
  EXPECT_EQ(CMyButton::GetCaptionRect(client, ODS_SELECTED).top - CMyButton::GetCaptionRect(client, 0).top, 2);
}

TEST_F(ControlsTest, ButtonsLightUpUnderTheMouseAndGoOutWhenItLeaves) {
  CMyButton button;
  CMyCheckBox box;
  ASSERT_TRUE(button.Create(L"删除所选", WS_VISIBLE, CRect(0, 0, 80, 24), &host, 50002));
  ASSERT_TRUE(box.Create(L"全选", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 30, 80, 54), &host, 50003));
  struct Control {
    const char* what;
    CWnd& wnd;
    std::function<int()> frame;  // the frame drawn at rest (no press, enabled)
  } controls[] = {{"button", button, [&] { return button.GetStateFrame(0); }},
                  {"check box", box, [&] { return box.GetStateFrame(0); }}};
  for (Control& c : controls) {
    SCOPED_TRACE(c.what);
    // The resting frame is read first so the test does not depend on each control's numbering.
    int rest = c.frame();
    c.wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(c.frame(), rest);  // a move alone waits for the hover
    c.wnd.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(5, 5));
    // Hover adds one frame in both controls.
    EXPECT_EQ(c.frame(), rest + 1);
    c.wnd.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(c.frame(), rest);
  }
}

}  // namespace

namespace {

// A skin service that hands out one image per name and counts its skins.
class FakeSkinInfo : public ISkinInfo {
 public:
  // Each skin load bumps generation, which widens images handed out later, so a test can tell a
  // refetched image from a cached one.
  BOOL LoadSkin(const wchar_t* name) override {
    current = name;
    ++generation;
    return TRUE;
  }
  BOOL LoadDefaultSkin() override { return LoadSkin(L"default"); }
  void ReleaseImages() override {}
  SkinImagePtr GetImage(const wchar_t* name) override {
    // Every request is recorded, so the test can count how often the holder asked.
    asked.push_back(name);
    return std::make_shared<Gdiplus::Bitmap>(4 + generation, 4);
  }
  std::vector<CString> GetMissingImages() override { return {}; }
  CString GetCurrentSkin() override { return current; }
  std::vector<SkinEntry> GetSkinList() override { return {}; }
  int AdviseSkinChange(SkinChangeHandler) override { return 1; }
  void UnadviseSkinChange(int) override {}

  CString current = L"default";
  int generation = 0;
  std::vector<std::wstring> asked;
};

TEST(SkinInfoHolderTest, ImagesComeFromTheSkinServiceAndAreAskedAgainAfterAChange) {
  FakeSkinInfo service;
  CSkinInfoHolder* holder = CSkinInfoHolder::GetInstance();
  // An empty source clears any injected callbacks, so images come from the service.
  holder->SetSource({});
  holder->SetSkinInfo(&service);
  Gdiplus::Image* first = holder->GetImage(L"List\\RivoRarezav_129.png");
  ASSERT_NE(first, nullptr);
  // Width 4 means generation 0.
  EXPECT_EQ(first->GetWidth(), 4u);
  // The second request is served from the holder's cache, so the service is not asked again.
  EXPECT_EQ(holder->GetImage(L"List\\RivoRarezav_129.png"), first);
  EXPECT_EQ(service.asked.size(), 1u);
  EXPECT_EQ(holder->LoadSkin(L"lake"), TRUE);
  EXPECT_EQ(service.current, L"lake");
  // LoadSkin cleared the cache, and the new generation widened the image to 5.
  EXPECT_EQ(holder->GetImage(L"List\\RivoRarezav_129.png")->GetWidth(), 5u);
  EXPECT_EQ(service.asked.size(), 2u);
  // Clears the singleton's pointer so it does not outlive this local service. It also makes the
  // next SkinInfo call try loading the library again.
  holder->SetSkinInfo(nullptr);
}

}  // namespace
