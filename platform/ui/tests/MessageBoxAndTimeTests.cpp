// Message boxes as dialogs answered with the mouse or by their default, and
// everything that depends on time (timers, double clicks, hovering) on the
// stand-in clock moved by hand.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>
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
  // Default is No (MB_DEFBUTTON2), so an IDYES result can only come from the click on the Yes
  // button's centre; the text of item 0xFFFF is captured to check the message shown.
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
  // The responder captures shown by reference, so it is cleared to keep a later message box from
  // calling into this finished test's locals.
  ktn::ui::SetModalResponder(nullptr);
}

TEST(MessageBoxDialog, TheStylesIconStandsLeftOfTheText) {
  // the colour at the middle of the icon's sign, CLR_INVALID for no icon
  struct Case {
    UINT style;
    COLORREF sign;
  } cases[] = {
      {MB_OK, CLR_INVALID},
      {MB_ICONERROR, RGB(204, 25, 25)},
      {MB_ICONWARNING, RGB(243, 191, 25)},
      {MB_ICONINFORMATION, RGB(25, 89, 204)},
      {MB_ICONQUESTION, RGB(25, 89, 204)},
  };
  ktntest::ScopedMessageBoxExpectation box(L"图标", ktntest::kShowMessageBox);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    COLORREF seen = CLR_INVALID, corner = CLR_INVALID;
    CRect iconRect, textRect;
    ktn::ui::SetModalResponder([&](HWND dlg) {
      ktn::ui::snapshot(dlg, "/dev/null");
      HWND icon = GetDlgItem(dlg, 20);
      ::GetWindowRect(GetDlgItem(dlg, 0xFFFF), &textRect);
      if (icon) {
        ::GetWindowRect(icon, &iconRect);
        // the sign below its mark; and a corner outside it
        seen = ktn::ui::PixelOf(icon, 16, 27);
        corner = ktn::ui::PixelOf(icon, 0, 0);
      }
      // Closing with IDOK gives every style the same result.
      EndDialog(dlg, IDOK);
      return true;
    });
    EXPECT_EQ(MessageBoxW(nullptr, L"图标在文字的左边", L"提示", c.style), IDOK);
    ktn::ui::SetModalResponder(nullptr);
    EXPECT_EQ(seen, c.sign);
    if (c.sign != CLR_INVALID) {
      // Only for styles with an icon: its corner shows the dialog face colour, it is 32 wide, and
      // the text starts to its right.
      EXPECT_EQ(corner, GetSysColor(COLOR_3DFACE));
      EXPECT_EQ(iconRect.Width(), 32);
      EXPECT_GT(textRect.left, iconRect.right);
    }
  }
}

// No responder is set, so each box takes its default: the second button of Yes/No/Cancel is No,
// and AfxMessageBox with only text gives OK.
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

// clock is declared before w, so manual mode is on before the window is created and stays on until
// after it is destroyed.
class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"时钟", WS_POPUP | WS_VISIBLE, CRect(700, 100, 800, 200), nullptr, 0));
    ktn::ui::PumpMessages();
  }
  void TearDown() override { w.DestroyWindow(); }
  // Moves the clock, then pumps so that timers and input due by then reach w.
  void Step(DWORD ms) {
    ktn::clock::Advance(ms);
    ktn::ui::PumpMessages();
  }
  ManualClock clock;
  TimeWatcher w;
};

// With a 100 ms period, 60 ms is short of it, 110 gives the first tick and 210 the second; after
// KillTimer, 500 more add none.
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
  // Kept before DestroyWindow so that the queue can be searched for messages still naming it.
  HWND gone = other.m_hWnd;
  other.SetTimer(3, 100);
  other.PostMessage(WM_USER + 3);
  other.DestroyWindow();
  // 500 ms passes the 100 ms period, so a timer that outlived the window would be due; the queue
  // is then drained without dispatching.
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
  // Presses 200 ms apart make the second a double click; the later presses, 1000 ms and then 600
  // ms apart, are both plain, so downs reaches 3.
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
  // The hover reports none at 300 ms and one by 500 ms, and stays at one 1000 ms later because
  // tracking is not requested again.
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
