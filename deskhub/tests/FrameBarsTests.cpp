// The skinned bars of the main window — caption bar, header strip, status
// bar — and the image button, driven by mouse input on a window that
// publishes a background of one colour, and checked by their pixels in both
// sample skins.
#include "SkinTestSupport.h"

#include "frame/DlgCaption.h"
#include "frame/DlgHeader.h"
#include "frame/DlgStatus.h"
#include "skin/MyButton.h"

#include <PageMessages.h>

#include <ui/WinApp.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace skintest;

namespace {

using Received = std::vector<std::pair<UINT, WPARAM>>;

// Each pixel test runs over both sample skins.
const wchar_t* const kSkins[] = {L"default", L"lake"};

// The owner's fill is the background in every Over comparison, and received holds what the bars
// send it. Its text feeds the caption's title.
class FrameBars : public SkinnedTest {
 protected:
  void SetUp() override {
    SkinnedTest::SetUp();
    ASSERT_TRUE(owner.CreateOwner(WS_POPUP | WS_VISIBLE, CRect(0, 0, 880, 300)));
    owner.SetWindowText(L"Kestran 客户端");
  }
  void TearDown() override {
    if (owner.GetSafeHwnd()) owner.DestroyWindow();
    SkinnedTest::TearDown();
  }
  // At turns client coordinates of wnd into the screen points the simulated mouse needs.
  POINT At(const CWnd& wnd, int x, int y) { return ktn::ui::ScreenPoint(wnd.GetSafeHwnd(), x, y); }
  // Repaint paints at once and then pumps the messages that follow.
  void Repaint(CWnd& wnd) {
    wnd.Invalidate();
    wnd.UpdateWindow();
    ktn::ui::PumpMessages();
  }

  BackgroundOwner owner;
};

TEST_F(FrameBars, TheCaptionPlacesItsItemsFromTheRightAndFollowsTheWidth) {
  CDlgCaption caption;
  // The caption is created 600 wide and moved to 880, so the layout shown is the one redone at the
  // new width.
  ASSERT_TRUE(caption.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 28), &owner, 4001));
  caption.MoveWindow(0, 0, 880, 28);
  auto& items = caption.Items().items;
  ASSERT_EQ(items.size(), 6u);
  struct Case {
    int item;
    CRect rect;
    UINT command;
  } cases[] = {{0, CRect(829, 0, 876, 22), 4002}, {1, CRect(796, 0, 829, 22), 4001}, {2, CRect(763, 0, 796, 22), 4000},
               {3, CRect(730, 0, 763, 22), 4003}, {4, CRect(704, 2, 726, 20), 4004}, {5, CRect(642, 4, 696, 18), 4006}};
  for (const Case& c : cases) {
    EXPECT_EQ(CRect(items[c.item].rect), c.rect) << c.item;
    EXPECT_EQ(items[c.item].commandId, c.command) << c.item;
  }
  EXPECT_EQ(items[5].kind, SkinItem::kTextLink);
  EXPECT_EQ(caption.Title().Left(16), CString(L"Kestran 客户端: V"));
}

TEST_F(FrameBars, CaptionButtonsShowTheirStateFramesInBothSkinsAndSendTheirCommandsUp) {
  CDlgCaption caption;
  ASSERT_TRUE(caption.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 28), &owner, 4001));
  // The close image is a strip read at offsets 0, 47 and 94 for normal, hot and pressed.
  const wchar_t* close = L"Common\\sys_button_close.png";
  // Each skin presses at another spot, so the second press is no double click.
  int spot = -10;
  for (const wchar_t* skin : kSkins) {
    spot += 20;
    ASSERT_TRUE(Skin()->LoadSkin(skin));
    caption.SendMessage(WM_SKIN_CHANGED, 0, 0);
    // Moving the mouse off the buttons first makes the normal frame show.
    ktn::ui::MouseMove(At(caption, 10, 26));
    Repaint(caption);
    EXPECT_TRUE(Near(Pixel(caption, 829 + 23, 11), Over(owner.fill, close, 23, 11)));
    EXPECT_TRUE(Near(Pixel(caption, 829 + 2, 3), Over(owner.fill, close, 2, 3)));
    ktn::ui::MouseMove(At(caption, 829 + 23, 11));
    Repaint(caption);
    EXPECT_TRUE(Near(Pixel(caption, 829 + 23, 11), Over(owner.fill, close, 47 + 23, 11)));
    ktn::ui::MouseDown(At(caption, 829 + spot, 11));
    Repaint(caption);
    EXPECT_TRUE(Near(Pixel(caption, 829 + 2, 3), Over(owner.fill, close, 94 + 2, 3)));
    ktn::ui::MouseUp(At(caption, 829 + spot, 11));
    ktn::ui::PumpMessages();
  }
  // Each release over the button sends its command once per skin, so two commands in all.
  EXPECT_EQ(owner.received, (Received{{WM_COMMAND, 4002}, {WM_COMMAND, 4002}}));
}

TEST_F(FrameBars, TheEmptyCaptionDragsTheParentAndItsDoubleClickMaximises) {
  CDlgCaption caption;
  ASSERT_TRUE(caption.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 28), &owner, 4001));
  // A press on the empty caption at x=300 becomes WM_NCLBUTTONDOWN with HTCAPTION on the parent,
  // which starts a drag.
  caption.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.received, (Received{{WM_NCLBUTTONDOWN, HTCAPTION}}));
  owner.received.clear();
  caption.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.received, (Received{{WM_COMMAND, 4001}}));
  EXPECT_TRUE(caption.Items().items[CDlgCaption::kMaximizeItem].checked);
  // On a button the double click is no click of its own.
  owner.received.clear();
  caption.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(850, 10));
  caption.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(850, 10));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(owner.received.empty());
  // The settings link: white under the mouse, light blue again while pressed.
  SkinItem& link = caption.Items().items[5];
  caption.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(650, 10));
  EXPECT_EQ(link.LabelColour(), 0xFFFFFFFFu);
  caption.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(650, 10));
  EXPECT_EQ(link.LabelColour(), 0xFF87CEFAu);
}

TEST_F(FrameBars, HeaderButtonsAreHitByTheirCellsAndOnlyThoseThatFitAreShown) {
  CDlgHeader header;
  ASSERT_TRUE(header.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 28, 880, 111), &owner, 4002));
  // Ten pages are added but only nine are shown: (880 - 143) / 74 gives 9.
  for (int i = 0; i < 10; ++i) header.AddPage(CString(L"页") + CString(std::to_wstring(i).c_str()), L"图标\\ico_Examine.png");
  EXPECT_EQ(header.ShownCount(), 9);
  struct Case {
    int x, button;
  } cases[] = {{2, -1}, {3, 0}, {76, 0}, {77, 1}, {3 + 74 * 8, 8}, {3 + 74 * 9 - 1, 8}, {3 + 74 * 9, -1}};
  for (const Case& c : cases) EXPECT_EQ(header.HitTest(CPoint(c.x, 40)), c.button) << c.x;
  // Page 9 has no shown button, so the selection stays -1.
  header.SelectPage(9);  // no button: nothing selected
  EXPECT_EQ(header.GetSelected(), -1);
  header.MoveWindow(0, 28, 300, 83);
  EXPECT_EQ(header.ShownCount(), 2);  // (300 - 143) / 74
}

TEST_F(FrameBars, AHeaderClickSelectsAndAsksTheParentAndAPressBesideTheButtonsDrags) {
  CDlgHeader header;
  ASSERT_TRUE(header.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 28, 880, 111), &owner, 4002));
  header.AddPage(L"资源", L"图标\\ico_Examine.png");
  header.AddPage(L"工具", L"图标\\ico_AdvTools.png");
  const wchar_t* pushed = L"MainFrame\\toolbar_pushed.png";
  const wchar_t* hover = L"MainFrame\\toolbar_hover.png";
  // The spot grows by 20 per skin, giving x=97 and then x=117 in button 1. The two clicks land at
  // different spots so they make no double click.
  int spot = 0;
  for (const wchar_t* skin : kSkins) {
    spot += 20;
    ASSERT_TRUE(Skin()->LoadSkin(skin));
    owner.received.clear();
    ktn::ui::Click(At(header, 77 + spot, 70));
    ktn::ui::MouseMove(At(header, 3 + 30, 70));
    Repaint(header);
    // The click sends WM_APP+100 with the button's index and selects it. The later move over
    // button 0 only makes it hot.
    EXPECT_EQ(owner.received, (Received{{WM_APP + 100, 1}}));
    EXPECT_EQ(header.GetSelected(), 1);
    EXPECT_EQ(header.GetHot(), 0);
    // The selected button shows the pushed image and the hot one the hover image, checked two
    // pixels in.
    EXPECT_TRUE(Near(Pixel(header, 77 + 2, 52), Over(owner.fill, pushed, 2, 52)));
    EXPECT_TRUE(Near(Pixel(header, 3 + 2, 52), Over(owner.fill, hover, 2, 52)));
    // The logo at its own size, 140 pixels from the right.
    EXPECT_TRUE(Near(Pixel(header, 880 - 140 + 60, 7 + 12), Over(owner.fill, L"MainFrame\\logo.png", 60, 12)));
    // The icon of the first button.
    EXPECT_TRUE(Near(Pixel(header, 3 + 13 + 24, 5 + 24), Over(owner.fill, L"图标\\ico_Examine.png", 24, 24)));
  }
  owner.received.clear();
  // At x=400 no button of the two is hit, since they end at 151, so the press drags the parent.
  ktn::ui::MouseDown(At(header, 400, 40));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.received, (Received{{WM_NCLBUTTONDOWN, HTCAPTION}}));
  ktn::ui::MouseUp(At(header, 400, 40));
  // The mouse leaving takes the highlight away.
  header.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(header.GetHot(), -1);
}

TEST_F(FrameBars, TheStatusLinkStaysCentredAndItsClickShowsTheCheckingText) {
  CDlgStatus status;
  ASSERT_TRUE(status.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 272, 600, 300), &owner, 4004));
  // The status bar is created 600 wide and moved to 880. The link is then at 340 to 394, and the
  // third item spans the right-most 300 pixels.
  status.MoveWindow(0, 272, 880, 28);
  auto& items = status.Items().items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(CRect(items[1].rect), CRect(340, 0, 394, 27));
  EXPECT_EQ(CRect(items[2].rect), CRect(580, 0, 880, 27));
  EXPECT_EQ(items[0].text.Left(6), CString(L"主程序版本："));
  // A click on the link sends kUpdateCommand and changes its label to the text expected below.
  ktn::ui::Click(At(status, 360, 14));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.received, (Received{{WM_COMMAND, CDlgStatus::kUpdateCommand}}));
  EXPECT_EQ(items[1].Label(), CString(L"正在检查"));
  // Clicks on the version and the contact line send command 0.
  ktn::ui::Click(At(status, 20, 14));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.received.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, 0}));
  // A bar with another item count is not laid out again.
  items.pop_back();
  status.MoveWindow(0, 272, 400, 28);
  EXPECT_EQ(CRect(items[1].rect), CRect(340, 0, 394, 27));
}

TEST_F(FrameBars, TheImageButtonDrawsItsStateFrameOverTheBackgroundInBothSkins) {
  CMyButton button;
  // The strip holds four frames, each as wide as the 80-pixel button, so the disabled frame starts
  // at 240.
  ASSERT_TRUE(button.CreateSkinned(L"确定", WS_VISIBLE | WS_CHILD, CRect(20, 40, 100, 64), &owner, 1,
                                   L"Common\\Button_Normal.png", 4));
  const wchar_t* strip = L"Common\\Button_Normal.png";
  for (const wchar_t* skin : kSkins) {
    ASSERT_TRUE(Skin()->LoadSkin(skin));
    button.SendMessage(WM_SKIN_CHANGED, 0, 0);
    button.EnableWindow(TRUE);
    Repaint(button);
    EXPECT_TRUE(Near(Pixel(button, 3, 3), Over(owner.fill, strip, 3, 3)));
    button.EnableWindow(FALSE);
    Repaint(button);
    EXPECT_TRUE(Near(Pixel(button, 3, 3), Over(owner.fill, strip, 240 + 3, 3)));
  }
  struct Case {
    UINT state;
    BOOL hover;
    int frame;
  } cases[] = {{ODS_DISABLED | ODS_SELECTED, TRUE, 3}, {ODS_SELECTED, TRUE, 2}, {0, TRUE, 1}, {0, FALSE, 0}};
  for (const Case& c : cases) {
    button.m_bHover = c.hover;
    EXPECT_EQ(button.FrameFor(c.state), c.frame) << c.state;
  }
  // An indeterminate check reads back TRUE, and the value 3 reads back FALSE.
  button.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
  EXPECT_EQ(button.SendMessage(BM_GETCHECK), TRUE);
  button.SendMessage(BM_SETCHECK, 3);
  EXPECT_EQ(button.SendMessage(BM_GETCHECK), FALSE);
}

TEST_F(FrameBars, TheImageButtonUnderlinesItsAccessKeyInsteadOfShowingTheMark) {
  CMyButton marked, plain;
  ASSERT_TRUE(marked.CreateSkinned(L"&OK", WS_VISIBLE | WS_CHILD, CRect(20, 40, 100, 64), &owner, 1,
                                   L"Common\\Button_Normal.png", 4));
  ASSERT_TRUE(plain.CreateSkinned(L"OK", WS_VISIBLE | WS_CHILD, CRect(20, 80, 100, 104), &owner, 2,
                                  L"Common\\Button_Normal.png", 4));
  Repaint(marked);
  Repaint(plain);
  // The same picture but for a line under the first letter: darker pixels on
  // one or two rows, as wide as one letter and starting left of the middle.
  std::set<int> rows;
  // left and right start past both edges, so with no darker pixel EXPECT_GT fails first.
  int darker = 0, lighter = 0, left = 80, right = -1;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) {
      COLORREF a = Pixel(marked, x, y), b = Pixel(plain, x, y);
      if (a == b) continue;
      // Green serves as the brightness measure. A differing pixel that is no darker counts as
      // lighter, and none may appear.
      if (GetGValue(a) >= GetGValue(b)) {
        ++lighter;
        continue;
      }
      ++darker;
      rows.insert(y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  EXPECT_GT(darker, 2);
  EXPECT_EQ(lighter, 0);
  EXPECT_LE(rows.size(), 2u);
  EXPECT_LT(left, 40);
  // The underline spans at most 15 pixels, as wide as one letter.
  EXPECT_LE(right - left, 14);
}

}  // namespace
