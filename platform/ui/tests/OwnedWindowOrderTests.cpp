// Owned pop-ups in the Z order: wherever their owner moves, by activation or by SetWindowPos,
// they stay in front of it, and one of them sent to the bottom stops in front of its owner.
#include <ui/Afxwin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The top-level windows from the top.
std::vector<HWND> Order() {
  std::vector<HWND> order;
  for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  return order;
}

// Whether a is in front of b.
bool InFront(HWND a, HWND b) {
  const std::vector<HWND> order = Order();
  auto ia = std::find(order.begin(), order.end(), a), ib = std::find(order.begin(), order.end(), b);
  return ia != order.end() && ib != order.end() && ia < ib;
}

}  // namespace

TEST(OwnedWindowOrder, OwnedPopUpsStayInFrontOfTheirOwner) {
  CWnd frame, other, panel, tip;
  ASSERT_TRUE(
      frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  ASSERT_TRUE(panel.CreateEx(0, nullptr, L"panel", WS_POPUP | WS_VISIBLE, CRect(10, 10, 110, 110), &frame, 0));
  ASSERT_TRUE(tip.CreateEx(0, nullptr, L"tip", WS_POPUP | WS_VISIBLE, CRect(20, 20, 60, 40), &panel, 0));
  ASSERT_TRUE(other.CreateEx(0, nullptr, L"other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  ASSERT_EQ(::GetWindow(panel, GW_OWNER), frame.m_hWnd);
  EXPECT_TRUE(InFront(other, frame));

  struct Move {
    const char* how;
    void (*run)(CWnd& frame, CWnd& panel);
  } moves[] = {
      {"activated", [](CWnd& f, CWnd&) { ::SetActiveWindow(f); }},
      {"brought to the top", [](CWnd& f, CWnd&) { ::BringWindowToTop(f); }},
      {"sent to the top by position",
       [](CWnd& f, CWnd&) { ::SetWindowPos(f, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"its pop-up sent to the bottom",
       [](CWnd&, CWnd& p) { ::SetWindowPos(p, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
  };
  for (const Move& m : moves) {
    m.run(frame, panel);
    EXPECT_TRUE(InFront(panel, frame)) << m.how;
    EXPECT_TRUE(InFront(tip, panel)) << m.how << ": owned by the owned window";
    CRect r;
    panel.GetWindowRect(&r);
    if (std::string(m.how) != "its pop-up sent to the bottom")
      EXPECT_EQ(::WindowFromPoint(CPoint(r.left + 80, r.top + 80)), panel.m_hWnd) << m.how;
  }
  ::SetActiveWindow(other);
  EXPECT_TRUE(InFront(other, panel)) << "another window may come in front of both";
  EXPECT_TRUE(InFront(panel, frame));

  tip.DestroyWindow();
  panel.DestroyWindow();
  other.DestroyWindow();
  frame.DestroyWindow();
}
