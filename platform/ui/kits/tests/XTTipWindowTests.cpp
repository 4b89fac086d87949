/*
 * Tests the tip window over a visible owner popup with a manual clock, reading what it draws back
 * from screen pixels. The fixture creates the owner, then creates the tip with an empty title, a
 * message text, a pale yellow background and red text, and pumps so creation settles. Step
 * advances the clock and then pumps, so any timer that fell due runs before the next check. With
 * it the show delay and showing time are traced to the millisecond.
 */
#include "kits/XTTipWindow.h"

#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <win/Clock.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const COLORREF kBack = RGB(255, 255, 200);
const COLORREF kRed = RGB(255, 0, 0);

class TipWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ktn::clock::SetManual(true);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"主窗口", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0));
    ASSERT_TRUE(tip.Create(&owner));
    tip.SetTipText(L"", L"变量值已存在！");
    tip.SetTipColors(kBack, kRed);
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    tip.DestroyWindow();
    owner.DestroyWindow();
    ktn::clock::SetManual(false);
  }
  void Step(DWORD ms) {
    ktn::clock::Advance(ms);
    ktn::ui::PumpMessages();
  }
  CRect TipRect() const {
    CRect r;
    tip.GetWindowRect(&r);
    return r;
  }
  // How many pixels of the tip show red text (smoothed text blends its
  // edges into the background).
  int RedOnScreen() const {
    // Counts pixels that are strongly red with little green and blue, catching text pixels even
    // where smoothing blends them partly into the pale background.
    CRect r = TipRect();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF c = ktn::ui::ScreenPixel(CPoint(x, y));
        if (GetRValue(c) > 200 && GetGValue(c) < 140 && GetBValue(c) < 140) ++n;
      }
    return n;
  }
  CWnd owner;
  CXTTipWindow tip;
};

TEST_F(TipWindowTest, MadeHiddenAndOwnedByTheParent) {
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_EQ(tip.GetWindow(GW_OWNER), &owner);
  EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOPMOST);
  // A tip never created refuses to show, and creating an existing tip again fails.
  CXTTipWindow unmade;
  EXPECT_FALSE(unmade.ShowTipWindow(CPoint(0, 0)));
  EXPECT_FALSE(tip.Create(&owner)) << "made once";
}

TEST_F(TipWindowTest, ShownAtOnceAtThePointInItsColoursWithADropShadow) {
  ASSERT_TRUE(tip.ShowTipWindow(CPoint(120, 90), TWS_XT_DROPSHADOW, 0, 100000));
  EXPECT_TRUE(tip.IsWindowVisible());
  CRect r = TipRect();
  EXPECT_EQ(CPoint(120, 90), r.TopLeft());
  EXPECT_GT(r.Width(), 40);
  EXPECT_GT(r.Height(), 12);
  ktn::ui::PumpMessages();
  // Body inside the frame, the frame, the shadow at the lower right.
  EXPECT_EQ(kBack, ktn::ui::ScreenPixel(CPoint(r.left + 2, r.top + 2)));
  EXPECT_EQ(RGB(0, 0, 0), ktn::ui::ScreenPixel(CPoint(r.left, r.top)));
  EXPECT_EQ(RGB(128, 128, 128), ktn::ui::ScreenPixel(CPoint(r.right - 1, r.bottom - 1)));
  EXPECT_GT(RedOnScreen(), 20) << "the text is drawn in red";

  // The owner's snapshot carries the tip over it.
  char dir[] = "/tmp/ktn-tip-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/tip.png";
  ASSERT_TRUE(ktn::ui::snapshot(owner.GetSafeHwnd(), file.c_str()));
  EXPECT_GT(ktntest::ReadAll(file).size(), 100u);
  std::remove(file.c_str());
  rmdir(dir);

  // Without a shadow the body reaches the lower right corner; centred, the
  // tip's top is centred on the point.
  tip.ShowTipWindow(CPoint(200, 100), 0, 0, 0, TRUE);
  ktn::ui::PumpMessages();
  CRect centred = TipRect();
  EXPECT_EQ(200, centred.left + (centred.Width() / 2)) << centred.left << "," << centred.Width();
  EXPECT_EQ(100, centred.top);
  EXPECT_EQ(RGB(0, 0, 0), ktn::ui::ScreenPixel(CPoint(centred.right - 1, centred.bottom - 1)));
}

TEST_F(TipWindowTest, DelayAndShowingTimeFollowTheClock) {
  // Delay 300, showing time 1000: hidden through 299 ms, shown at 300, still shown at 1299, gone
  // at 1300.
  tip.ShowTipWindow(CPoint(100, 100), TWS_XT_DROPSHADOW, 300, 1000);
  EXPECT_FALSE(tip.IsWindowVisible());
  Step(299);
  EXPECT_FALSE(tip.IsWindowVisible());
  Step(1);
  EXPECT_TRUE(tip.IsWindowVisible());
  Step(999);
  EXPECT_TRUE(tip.IsWindowVisible());
  Step(1);
  EXPECT_FALSE(tip.IsWindowVisible());

  // Shown again, the showing time starts anew; a new text keeps the tip up.
  tip.ShowTipWindow(CPoint(100, 100), TWS_XT_DROPSHADOW, 0, 100000);
  Step(60000);
  tip.ShowTipWindow(CPoint(100, 100), TWS_XT_DROPSHADOW, 0, 100000);
  Step(99999);
  EXPECT_TRUE(tip.IsWindowVisible());
  Step(1);
  EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TipWindowTest, AClickOrHideTakesItAway) {
  tip.ShowTipWindow(CPoint(100, 100), TWS_XT_DROPSHADOW, 0, 100000);
  ASSERT_TRUE(tip.IsWindowVisible());
  CRect r = TipRect();
  ktn::ui::Click(CPoint(r.left + 5, r.top + 5));
  ktn::ui::PumpMessages();
  EXPECT_FALSE(tip.IsWindowVisible());

  tip.ShowTipWindow(CPoint(100, 100), TWS_XT_DROPSHADOW, 500, 100000);
  // Hiding within the 500 ms delay cancels the pending show.
  tip.HideTipWindow();
  Step(1000);
  EXPECT_FALSE(tip.IsWindowVisible()) << "the pending showing was dropped";
}

}  // namespace
