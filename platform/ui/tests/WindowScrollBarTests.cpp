// A window's own scroll bars: set and read, shown and hidden by their range,
// drawn in the frame (by the system or a skin's painter) and run by the mouse
// with the scroll messages a person's presses and drags produce.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/ScrollBarPainter.h>
#include <ui/Snapshot.h>
#include <win/Clock.h>

#include "MessageRecorder.h"

#include <utility>
#include <vector>

using namespace ktn::testing;

namespace {

constexpr int kBar = 17;  // the system's scroll bar thickness and arrow length

// A borderless window 100 by 200 with a vertical bar: the client is 83 wide,
// the bar 200 long with a 166-pixel track.
struct Scrolled : CWnd {
  std::vector<std::pair<UINT, int>> scrolls;  // code, position of WM_VSCROLL and WM_HSCROLL
  bool followThumb = true;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_VSCROLL || m == WM_HSCROLL) {
      int bar = m == WM_VSCROLL ? SB_VERT : SB_HORZ;
      scrolls.emplace_back(LOWORD(w), static_cast<short>(HIWORD(w)));
      if (followThumb && LOWORD(w) == SB_THUMBTRACK) SetScrollPos(bar, static_cast<short>(HIWORD(w)));
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
  bool Make(DWORD bars = WS_VSCROLL, CRect at = CRect(100, 100, 200, 300)) {
    return CreateEx(0, nullptr, L"滚动", WS_POPUP | WS_VISIBLE | bars, at, nullptr, 0) != FALSE;
  }
  void SetRange(int bar, int min, int max, UINT page, int pos = 0, UINT extra = 0) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | extra, min, max, page, pos};
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
  }
  // A screen point of the vertical bar, y from the window's top.
  POINT OnBar(int y) const {
    CRect r;
    GetWindowRect(&r);
    return POINT{r.right - kBar / 2, r.top + y};
  }
};

using Scrolls = std::vector<std::pair<UINT, int>>;

// The rows of the vertical bar's middle column that are not the track's
// colour, between the arrows: where the thumb is drawn.
std::pair<int, int> ThumbRows(const Scrolled& w) {
  ktn::ui::snapshot(w.m_hWnd, "/dev/null");
  CRect c;
  w.GetClientRect(&c);
  int x = c.right + kBar / 2, first = -1, last = -1;
  for (int y = kBar; y < c.bottom - kBar; ++y)
    if (ktn::ui::PixelOf(w.m_hWnd, x, y) != GetSysColor(COLOR_SCROLLBAR)) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

struct ManualClock {
  ManualClock() { ktn::clock::SetManual(true); }
  ~ManualClock() {
    ktn::clock::SetManual(false);
    ktn::ui::SetModalResponder(nullptr);
  }
};

TEST(WindowScrollBar, RangeAndPageDecideWhetherTheBarIsShownAndThePositionStaysInside) {
  Scrolled w;
  ASSERT_TRUE(w.Make(0));
  SCROLLINFO si{sizeof si, SIF_ALL};
  EXPECT_FALSE(GetScrollInfo(w.m_hWnd, SB_VERT, &si));  // no bar yet
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SCROLLBARS));

  // A range with something to scroll shows the bar and takes its room from the client.
  w.SetRange(SB_VERT, 0, 99, 10, 95);
  EXPECT_TRUE(w.GetStyle() & WS_VSCROLL);
  CRect c;
  w.GetClientRect(&c);
  EXPECT_EQ(c.Width(), 100 - kBar);
  ASSERT_TRUE(w.GetScrollInfo(SB_VERT, &si));
  EXPECT_EQ(si.nPos, 90);  // the last position that still shows a whole page
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(w.SetScrollPos(SB_VERT, -5), 90);
  EXPECT_EQ(w.GetScrollPos(SB_VERT), 0);

  // A page larger than the range is cut to the range and the bar goes away...
  w.SetRange(SB_VERT, 0, 9, 50);
  ASSERT_TRUE(w.GetScrollInfo(SB_VERT, &si));  // what was set is still there to read
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_FALSE(w.GetStyle() & WS_VSCROLL);
  w.GetClientRect(&c);
  EXPECT_EQ(c.Width(), 100);
  // ...unless asked to stay, disabled: a press on it sends nothing.
  w.SetRange(SB_VERT, 0, 9, 50, 0, SIF_DISABLENOSCROLL);
  EXPECT_TRUE(w.GetStyle() & WS_VSCROLL);
  ktn::ui::Click(w.OnBar(190));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(w.scrolls.empty());

  // ShowScrollBar and EnableScrollBar; the same arrows twice changes nothing.
  w.ShowScrollBar(SB_BOTH, FALSE);
  EXPECT_FALSE(w.GetStyle() & (WS_VSCROLL | WS_HSCROLL));
  w.ShowScrollBar(SB_HORZ, TRUE);
  EXPECT_EQ(w.GetStyle() & (WS_VSCROLL | WS_HSCROLL), static_cast<DWORD>(WS_HSCROLL));
  EXPECT_TRUE(EnableScrollBar(w.m_hWnd, SB_HORZ, ESB_DISABLE_LTUP));
  EXPECT_FALSE(EnableScrollBar(w.m_hWnd, SB_HORZ, ESB_DISABLE_LTUP));
  EXPECT_FALSE(EnableScrollBar(w.m_hWnd, 7, ESB_ENABLE_BOTH));
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(w.m_hWnd, SB_VERT, &lo, &hi));
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 9));
  w.DestroyWindow();
  EXPECT_FALSE(GetScrollInfo(w.m_hWnd, SB_VERT, &si));
}

TEST(WindowScrollBar, PressingAnArrowSendsTheMessagesOfThePlatform) {
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  MessageRecorder recorder({w.m_hWnd});
  recorder.Ignore(WM_PAINT);
  recorder.Ignore(WM_NCPAINT);
  recorder.Ignore(WM_ERASEBKGND);
  recorder.Ignore(WM_TIMER);
  ktn::ui::MouseMove(w.OnBar(195));  // the down arrow
  ktn::ui::PumpMessages();
  recorder.Clear();
  ktn::ui::MouseDown(w.OnBar(195));
  ktn::ui::MouseUp(w.OnBar(195));
  ktn::ui::PumpMessages();
  // The press becomes a system command whose loop takes the release itself.
  EXPECT_TRUE(recorder.Matches({
      {WM_NCHITTEST, Sent},
      {WM_SETCURSOR, Sent},
      {WM_MOUSEACTIVATE, Sent | Optional},
      {WM_NCLBUTTONDOWN, Posted | CheckWParam, HTVSCROLL},
      {WM_SYSCOMMAND, Sent | CheckWParam, SC_VSCROLL + HTVSCROLL},
      {WM_VSCROLL, Sent | CheckWParam, SB_LINEDOWN},
      {WM_LBUTTONUP, Posted},
      {WM_CAPTURECHANGED, Sent},
      {WM_VSCROLL, Sent | CheckWParam, SB_ENDSCROLL},
  }));
}

TEST(WindowScrollBar, ThePartsOfTheBarSendTheirCodes) {
  // 100 lines, 10 a page: the thumb is MulDiv(10, 166, 100) = 17 pixels long at the top of the track.
  struct Case {
    const char* what;
    int y;  // from the window's top
    Scrolls expected;
  } cases[] = {
      {"up arrow", 5, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
      {"down arrow", 195, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
      {"track after the thumb", 120, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
      {"track before the thumb", 20, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}},
      {"thumb, not moved", 50, {{SB_THUMBPOSITION, 40}, {SB_ENDSCROLL, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scrolled w;
    ASSERT_TRUE(w.Make());
    w.SetRange(SB_VERT, 0, 99, 10, 40);  // the thumb starts at 17 + MulDiv(40, 149, 90) = 83
    ktn::ui::Click(w.OnBar(c.y == 50 ? 90 : c.y));
    ktn::ui::PumpMessages();
    EXPECT_EQ(w.scrolls, c.expected);
  }
}

TEST(WindowScrollBar, DraggingTheThumbTracksAndLeavesItWhereTheCursorLetGo) {
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  auto [top, bottom] = ThumbRows(w);
  EXPECT_EQ(top, kBar);
  EXPECT_EQ(bottom - top + 1, MulDiv(10, 200 - 2 * kBar, 100));

  ktn::ui::MouseDown(w.OnBar(kBar + 8));
  ktn::ui::MouseMove(w.OnBar(kBar + 8 + 75));  // half the room the thumb has
  ktn::ui::MouseMove(w.OnBar(400));            // past the end: the thumb stops at it
  ktn::ui::MouseUp(w.OnBar(400));
  ktn::ui::PumpMessages();
  EXPECT_EQ(
      w.scrolls,
      (Scrolls{{SB_THUMBTRACK, MulDiv(75, 90, 149)}, {SB_THUMBTRACK, 90}, {SB_THUMBPOSITION, 90}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(w.GetScrollPos(SB_VERT), 90);
  std::tie(top, bottom) = ThumbRows(w);
  EXPECT_EQ(bottom, 200 - kBar - 1);  // the thumb's place after the drag, by the pixels
}

TEST(WindowScrollBar, TheFirstDragStepIsSentEvenWhereThePressBegan) {
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  ktn::ui::MouseDown(w.OnBar(kBar + 8));
  ktn::ui::MouseMove(w.OnBar(kBar + 2));  // up, against the track's start: still position 0
  ktn::ui::MouseMove(w.OnBar(kBar + 1));
  ktn::ui::MouseUp(w.OnBar(kBar + 1));
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.scrolls, (Scrolls{{SB_THUMBTRACK, 0}, {SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
}

TEST(WindowScrollBar, ThePartUnderTheCursorIsHotUntilTheCursorLeavesTheBar) {
  ManualClock clock;
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10, 0);
  EnableScrollBar(w.m_hWnd, SB_VERT, ESB_DISABLE_LTUP);
  using P = ktn::ui::ScrollPart;
  using S = ktn::ui::ScrollPartState;
  std::vector<P> hot;
  std::vector<std::pair<P, S>> drawn;
  auto old = ktn::ui::SetScrollBarPainter([&](const ktn::ui::ScrollPartDrawing& d) {
    if (d.hwnd != w.m_hWnd) return false;
    if (d.state == S::Hot) hot.push_back(d.part);
    drawn.emplace_back(d.part, d.state);
    return false;
  });
  auto hotNow = [&] {
    hot.clear();
    ktn::ui::snapshot(w.m_hWnd, "/dev/null");
    return hot;
  };
  ktn::ui::MouseMove(w.OnBar(195));
  ktn::ui::PumpMessages();
  EXPECT_EQ(hotNow(), std::vector<P>{P::LineDown});
  ktn::ui::MouseMove(w.OnBar(120));
  ktn::ui::PumpMessages();
  EXPECT_EQ(hotNow(), std::vector<P>{P::PageDown});
  ktn::ui::MouseMove(w.OnBar(5));  // a disabled arrow is never hot
  ktn::ui::PumpMessages();
  EXPECT_EQ(hotNow(), std::vector<P>{});
  ktn::ui::MouseMove(w.OnBar(25));
  ktn::ui::PumpMessages();
  EXPECT_EQ(hotNow(), std::vector<P>{P::Thumb});
  // Off the window: the hover's timer finds the cursor gone.
  ktn::ui::MouseMove(POINT{600, 600});
  ktn::ui::PumpMessages();
  ktn::clock::Advance(20);
  ktn::ui::PumpMessages();
  EXPECT_EQ(hotNow(), std::vector<P>{});
  // A press takes the hot look away: the held part is drawn pressed.
  ktn::ui::MouseMove(w.OnBar(195));
  ktn::ui::PumpMessages();
  std::vector<std::pair<P, S>> whileHeld;
  ktn::ui::SetModalResponder([&](HWND) {
    if (!whileHeld.empty()) return false;
    drawn.clear();
    ktn::ui::snapshot(w.m_hWnd, "/dev/null");
    for (auto& d : drawn)
      if (d.first == P::LineDown) whileHeld.push_back(d);
    ktn::ui::MouseUp(w.OnBar(195));
    return true;
  });
  ktn::ui::MouseDown(w.OnBar(195));
  ktn::ui::PumpMessages();
  ktn::ui::SetModalResponder(nullptr);
  EXPECT_EQ(whileHeld, (std::vector<std::pair<P, S>>{{P::LineDown, S::Pressed}}));
  ktn::ui::SetScrollBarPainter(old);
}

TEST(WindowScrollBar, DraggingFarFromTheBarPutsTheThumbBack) {
  Scrolled w;
  ASSERT_TRUE(w.Make(WS_HSCROLL, CRect(300, 300, 500, 400)));
  w.SetRange(SB_HORZ, 0, 99, 10, 20);
  CRect r;
  w.GetWindowRect(&r);
  int thumbX = r.left + kBar + MulDiv(20, 166 - 17, 90) + 8;
  int y = r.bottom - kBar / 2;
  ktn::ui::MouseDown(POINT{thumbX, y});
  ktn::ui::MouseMove(POINT{thumbX + 30, y + 150});  // still near: it follows
  ktn::ui::MouseMove(POINT{thumbX + 30, y + 250});  // too far across the bar: back where it was
  ktn::ui::MouseUp(POINT{thumbX + 30, y + 250});
  ktn::ui::PumpMessages();
  ASSERT_EQ(w.scrolls.size(), 4u);
  EXPECT_EQ(w.scrolls[0].first, static_cast<UINT>(SB_THUMBTRACK));
  EXPECT_GT(w.scrolls[0].second, 20);
  EXPECT_EQ(w.scrolls[1], std::make_pair(UINT(SB_THUMBTRACK), 20));
  EXPECT_EQ(w.scrolls[2], std::make_pair(UINT(SB_THUMBPOSITION), 20));
  EXPECT_EQ(w.GetScrollPos(SB_HORZ), 20);
}

TEST(WindowScrollBar, AHeldArrowRepeatsAndPausesWhileTheCursorIsOffIt) {
  ManualClock clock;
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  // What the person does while the button is held, one step each time the press has nothing left to do.
  std::vector<std::function<void()>> steps = {
      [] { ktn::clock::Advance(299); },  // not yet
      [] { ktn::clock::Advance(1); },    // 300 ms: the first repeat
      [] { ktn::clock::Advance(55); },   // then every 55 ms
      [&] { ktn::ui::MouseMove(w.OnBar(100)); },
      [] { ktn::clock::Advance(55); },  // off the arrow: nothing
      [&] { ktn::ui::MouseMove(w.OnBar(195)); },
      [] { ktn::clock::Advance(55); },
      [&] { ktn::ui::MouseUp(w.OnBar(195)); },
  };
  size_t next = 0;
  ktn::ui::SetModalResponder([&](HWND) {
    if (next == steps.size()) return false;
    steps[next++]();
    return true;
  });
  ktn::ui::MouseDown(w.OnBar(195));
  ktn::ui::PumpMessages();
  EXPECT_EQ(next, steps.size());
  EXPECT_EQ(w.scrolls,
            (Scrolls{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(WindowScrollBar, APressNobodyLetsGoOfEndsWhenNothingIsLeftToDo) {
  Scrolled w;
  ASSERT_TRUE(w.Make());
  w.SetRange(SB_VERT, 0, 99, 10);
  ktn::ui::MouseDown(w.OnBar(kBar + 8));
  ktn::ui::PumpMessages();  // returns: no one is at the screen
  EXPECT_EQ(w.scrolls, (Scrolls{{SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(WindowScrollBar, ABarShorterThanTwoArrowsHasHalfArrowsAndNoThumb) {
  Scrolled w;
  ASSERT_TRUE(w.Make(WS_VSCROLL, CRect(100, 100, 200, 124)));
  w.SetRange(SB_VERT, 0, 99, 10);
  std::vector<std::pair<ktn::ui::ScrollPart, CRect>> drawn;
  auto old = ktn::ui::SetScrollBarPainter([&](const ktn::ui::ScrollPartDrawing& d) {
    if (d.hwnd == w.m_hWnd) drawn.emplace_back(d.part, CRect(d.rect));
    return false;
  });
  ktn::ui::snapshot(w.m_hWnd, "/dev/null");
  ktn::ui::SetScrollBarPainter(old);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].first, ktn::ui::ScrollPart::LineUp);
  EXPECT_EQ(drawn[0].second, CRect(100 - kBar, 0, 100, 12));
  EXPECT_EQ(drawn[1].first, ktn::ui::ScrollPart::LineDown);
  EXPECT_EQ(drawn[1].second, CRect(100 - kBar, 12, 100, 24));
  ktn::ui::Click(w.OnBar(18));
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.scrolls, (Scrolls{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST(WindowScrollBar, ASkinsPainterDrawsEveryPartInPlaceOfTheSystem) {
  Scrolled w;
  ASSERT_TRUE(w.Make(WS_VSCROLL | WS_HSCROLL));
  w.SetRange(SB_VERT, 0, 99, 10);
  w.SetRange(SB_HORZ, 0, 99, 10);
  w.SetScrollPos(SB_HORZ, 0);
  EnableScrollBar(w.m_hWnd, SB_HORZ, ESB_DISABLE_LTUP);
  std::vector<std::tuple<int, ktn::ui::ScrollPart, ktn::ui::ScrollPartState>> asked;
  const COLORREF skin = RGB(200, 30, 160);
  auto old = ktn::ui::SetScrollBarPainter([&](const ktn::ui::ScrollPartDrawing& d) {
    asked.emplace_back(d.bar, d.part, d.state);
    HBRUSH b = CreateSolidBrush(skin);
    FillRect(d.dc, &d.rect, b);
    DeleteObject(b);
    return true;
  });
  EXPECT_FALSE(old);
  asked.clear();
  ktn::ui::snapshot(w.m_hWnd, "/dev/null");
  using P = ktn::ui::ScrollPart;
  using S = ktn::ui::ScrollPartState;
  const std::tuple<int, P, S> expected[] = {
      {SB_HORZ, P::LineUp, S::Disabled}, {SB_HORZ, P::LineDown, S::Normal}, {SB_HORZ, P::PageDown, S::Normal},
      {SB_HORZ, P::Thumb, S::Normal},    {SB_VERT, P::LineUp, S::Normal},   {SB_VERT, P::LineDown, S::Normal},
      {SB_VERT, P::PageDown, S::Normal}, {SB_VERT, P::Thumb, S::Normal},    {SB_BOTH, P::Corner, S::Normal},
  };
  EXPECT_EQ(asked, std::vector(std::begin(expected), std::end(expected)));
  CRect c;
  w.GetClientRect(&c);
  EXPECT_EQ(ktn::ui::PixelOf(w.m_hWnd, c.right + 8, 100), skin);
  EXPECT_EQ(ktn::ui::PixelOf(w.m_hWnd, c.right + 8, c.bottom + 8), skin);  // the corner box
  // The skin draws; the system still runs the bars.
  ktn::ui::Click(w.OnBar(120));
  ktn::ui::PumpMessages();
  EXPECT_EQ(w.scrolls, (Scrolls{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));

  ktn::ui::SetScrollBarPainter(nullptr);
  ktn::ui::snapshot(w.m_hWnd, "/dev/null");
  EXPECT_NE(ktn::ui::PixelOf(w.m_hWnd, c.right + 8, 100), skin);
}

}  // namespace
