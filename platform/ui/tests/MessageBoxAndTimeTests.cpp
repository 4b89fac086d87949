// Message boxes as dialogs answered with the mouse or by their default, and
// everything that depends on time (timers, double clicks, hovering) on the
// stand-in clock moved by hand.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <win/Clock.h>
#include <win/MessageBox.h>

#include "MessageBoxExpectations.h"

#include <algorithm>
#include <vector>

namespace {

struct ManualClock {
  ManualClock() { ktn::clock::SetManual(true); }
  ~ManualClock() { ktn::clock::SetManual(false); }
};

TEST(MessageBoxDialog, APersonClicksTheButtonOfTheirChoice) {
  ktntest::ScopedMessageBoxExpectation box(L"删除这个构件", ktntest::kShowMessageBox);
  CString shown;
  ktn::ui::SetModalResponder([&](HWND box) {
    CWnd* w = CWnd::FromHandle(box);
    w->GetDlgItem(0xFFFF)->GetWindowText(shown);
    CRect yes;
    w->GetDlgItem(IDYES)->GetWindowRect(&yes);
    ktn::ui::Click(yes.CenterPoint());
    return true;
  });
  EXPECT_EQ(MessageBoxW(nullptr, L"确定要删除这个构件吗？", L"提示", MB_YESNO | MB_DEFBUTTON2), IDYES);
  EXPECT_EQ(shown, L"确定要删除这个构件吗？");
  ktn::ui::SetModalResponder(nullptr);
}

TEST(MessageBoxDialog, NobodyAnsweringTakesTheDefaultButton) {
  ktntest::ScopedMessageBoxExpectation unanswered(L"无人应答", ktntest::kShowMessageBox);
  ktntest::ScopedMessageBoxExpectation done(L"完成", ktntest::kShowMessageBox);
  EXPECT_EQ(MessageBoxW(nullptr, L"无人应答", L"提示", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(AfxMessageBox(L"完成"), IDOK);
}

struct TimeWatcher : CWnd {
  std::vector<UINT_PTR> timers;
  int downs = 0, doubles = 0, hovers = 0;
  void OnTimer(UINT_PTR id) override { timers.push_back(id); }
  void OnLButtonDown(UINT, CPoint) override { ++downs; }
  void OnLButtonDblClk(UINT, CPoint) override { ++doubles; }
  void OnMouseHover(UINT, CPoint) override { ++hovers; }
};

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"时钟", WS_POPUP | WS_VISIBLE, CRect(700, 100, 800, 200), nullptr, 0));
    ktn::ui::PumpMessages();
  }
  void TearDown() override { w.DestroyWindow(); }
  void Step(DWORD ms) {
    ktn::clock::Advance(ms);
    ktn::ui::PumpMessages();
  }
  ManualClock clock;
  TimeWatcher w;
};

TEST_F(TimeTest, TimersFireWhenTheClockPassesTheirPeriodUntilKilled) {
  w.SetTimer(7, 100);
  Step(60);
  EXPECT_TRUE(w.timers.empty());
  Step(50);
  ASSERT_EQ(w.timers.size(), 1u);
  EXPECT_EQ(w.timers[0], 7u);
  Step(100);
  EXPECT_EQ(w.timers.size(), 2u);
  w.KillTimer(7);
  Step(500);
  EXPECT_EQ(w.timers.size(), 2u);
}

TEST_F(TimeTest, ADestroyedWindowLeavesNoTimersOrPostedMessagesBehind) {
  TimeWatcher other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  HWND gone = other.m_hWnd;
  other.SetTimer(3, 100);
  other.PostMessage(WM_USER + 3);
  other.DestroyWindow();
  ktn::clock::Advance(500);
  MSG m;
  std::vector<HWND> targets;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) targets.push_back(m.hwnd);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), gone), 0);
  EXPECT_TRUE(other.timers.empty());
}

TEST_F(TimeTest, TwoQuickClicksMakeADoubleClickSlowOnesDoNot) {
  CPoint p(750, 150);
  ktn::ui::Click(p);
  ktn::ui::PumpMessages();
  Step(200);
  ktn::ui::Click(p);
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.downs, 1);
  EXPECT_EQ(w.doubles, 1);
  Step(1000);
  ktn::ui::Click(p);
  ktn::ui::PumpMessages();
  Step(600);
  ktn::ui::Click(p);
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.downs, 3);
  EXPECT_EQ(w.doubles, 1);
}

TEST_F(TimeTest, RestingTheMouseReportsAHoverOnce) {
  ktn::ui::MouseMove(CPoint(720, 120));
  ktn::ui::PumpMessages();
  TRACKMOUSEEVENT t{sizeof t, TME_HOVER, w.m_hWnd, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&t));
  Step(300);
  EXPECT_EQ(w.hovers, 0);
  Step(200);
  EXPECT_EQ(w.hovers, 1);
  Step(1000);
  EXPECT_EQ(w.hovers, 1);
}

}  // namespace
