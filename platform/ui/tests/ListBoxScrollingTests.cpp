// A list box with more items than it shows, driven as a person would: the top
// index decides what is drawn and what a click hits, the bar, the wheel and
// the keys scroll it, and the selection the keys move stays in sight.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kBar = 17;  // the system's scroll bar thickness and arrow length
constexpr int kRows = 8;  // the rows the list shows
constexpr int kItems = 30;

struct Host : CWnd {
  std::vector<UINT> codes;  // the list's notifications
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_COMMAND) codes.push_back(HIWORD(w));
    return CWnd::WindowProc(m, w, l);
  }
};

class ListBoxScrolling : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"图层", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 400), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, CRect(10, 10, 170, 100), &host, 5));
    for (int i = 0; i < kItems; ++i) list.AddString((L"图层 " + std::to_wstring(i)).c_str());
    row = static_cast<int>(list.SendMessage(LB_GETITEMHEIGHT));
    CRect w, c;
    list.GetWindowRect(&w);
    list.GetClientRect(&c);
    // as tall as kRows whole rows
    list.SetWindowPos(nullptr, 0, 0, w.Width(), w.Height() - c.Height() + kRows * row, SWP_NOMOVE | SWP_NOZORDER);
    list.GetClientRect(&c);
    ASSERT_EQ(c.Height(), kRows * row);
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  int Top() const { return static_cast<int>(list.SendMessage(LB_GETTOPINDEX)); }
  // A screen point on the list's bar, y from the client's top.
  POINT OnBar(int y) const {
    CRect c;
    list.GetClientRect(&c);
    return ktn::ui::ScreenPoint(list.m_hWnd, c.right + kBar / 2, y);
  }
  POINT RowPoint(int shownRow) const { return ktn::ui::ScreenPoint(list.m_hWnd, 20, shownRow * row + row / 2); }
  // Whether shown row r is painted in the highlight colour, by the pixels of a fresh picture.
  bool RowHighlighted(int r) const {
    ktn::ui::snapshot(host.m_hWnd, "/dev/null");
    CRect c;
    list.GetClientRect(&c);
    return ktn::ui::PixelOf(list.m_hWnd, c.right - 3, r * row + row / 2) == GetSysColor(COLOR_HIGHLIGHT);
  }

  Host host;
  CListBox list;
  int row = 0;
};

TEST_F(ListBoxScrolling, TheTopIndexDecidesWhatIsDrawnHitAndWhereEachItemLies) {
  EXPECT_EQ(Top(), 0);
  EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ASSERT_TRUE(::GetScrollInfo(list.m_hWnd, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, kItems - 1);
  EXPECT_EQ(si.nPage, static_cast<UINT>(kRows));

  EXPECT_EQ(list.SendMessage(LB_SETTOPINDEX, 7), 0);
  EXPECT_EQ(Top(), 7);
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 7);
  RECT r{};
  ASSERT_EQ(list.SendMessage(LB_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.top, 2 * row);
  EXPECT_EQ(r.bottom, 3 * row);
  ASSERT_EQ(list.SendMessage(LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.top, -2 * row);  // above the top: out of sight
  EXPECT_EQ(list.SendMessage(LB_GETITEMRECT, kItems, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  EXPECT_EQ(list.SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(20, 2 * row + 1)), MAKELONG(9, 0));

  // no top past the last whole page; an item that is not there is refused
  EXPECT_EQ(list.SendMessage(LB_SETTOPINDEX, kItems - 1), 0);
  EXPECT_EQ(Top(), kItems - kRows);
  EXPECT_EQ(list.SendMessage(LB_SETTOPINDEX, kItems), LB_ERR);
  EXPECT_EQ(list.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(Top(), kItems - kRows);

  // a click takes the item under it, counted from the top, and only that row is highlighted
  list.SendMessage(LB_SETTOPINDEX, 10);
  host.codes.clear();
  ktn::ui::Click(RowPoint(3));
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCurSel(), 13);
  EXPECT_EQ(host.codes, std::vector<UINT>{LBN_SELCHANGE});
  EXPECT_TRUE(RowHighlighted(3));
  EXPECT_FALSE(RowHighlighted(0));

  // fewer items than rows: back to the first, and the bar goes
  while (list.GetCount() > 3) list.DeleteString(static_cast<UINT>(list.GetCount() - 1));
  EXPECT_EQ(Top(), 0);
  EXPECT_FALSE(list.GetStyle() & WS_VSCROLL);
  for (int i = 0; i < kRows; ++i) list.AddString(L"标注");
  EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
}

TEST_F(ListBoxScrolling, TheBarAndTheWheelScroll) {
  list.SetFocus();
  CRect c;
  list.GetClientRect(&c);
  struct Step {
    const char* what;
    std::vector<std::function<void()>> input;
    int top;
  };
  const Step steps[] = {
      {"a notch down scrolls three lines", {[&] { ktn::ui::Wheel(RowPoint(1), -WHEEL_DELTA); }}, 3},
      {"a notch up scrolls back", {[&] { ktn::ui::Wheel(RowPoint(1), WHEEL_DELTA); }}, 0},
      {"two half notches make one",
       {[&] { ktn::ui::Wheel(RowPoint(1), -WHEEL_DELTA / 2); }, [&] { ktn::ui::Wheel(RowPoint(1), -WHEEL_DELTA / 2); }},
       3},
      {"the wheel stops at the first item", {[&] { ktn::ui::Wheel(RowPoint(1), 3 * WHEEL_DELTA); }}, 0},
      {"the down arrow scrolls a line", {[&] { ktn::ui::Click(OnBar(c.bottom - kBar / 2)); }}, 1},
      {"the track below the thumb scrolls a page", {[&] { ktn::ui::Click(OnBar(c.bottom - kBar - 2)); }}, 1 + kRows},
      {"the up arrow scrolls a line back", {[&] { ktn::ui::Click(OnBar(kBar / 2)); }}, kRows},
      {"the thumb dragged past the end shows the last page",
       {[&] {
         // the thumb lies after the up arrow, MulDiv(top, room, range - page) into the track
         int track = c.Height() - 2 * kBar, thumb = MulDiv(kRows, track, kItems);
         int at = kBar + MulDiv(kRows, track - thumb, kItems - kRows) + thumb / 2;
         ktn::ui::MouseDown(OnBar(at));
         ktn::ui::MouseMove(OnBar(at + 10));
         ktn::ui::MouseMove(OnBar(c.bottom + 40));
         ktn::ui::MouseUp(OnBar(c.bottom + 40));
       }},
       kItems - kRows},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (const auto& in : s.input) in();
    ktn::ui::PumpMessages();
    EXPECT_EQ(Top(), s.top);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), s.top);
  }
  // what shows after scrolling is what a click takes
  ktn::ui::Click(RowPoint(kRows - 1));
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCurSel(), kItems - 1);
  EXPECT_TRUE(RowHighlighted(kRows - 1));
}

TEST_F(ListBoxScrolling, TheKeysMoveTheSelectionAndKeepItInSight) {
  list.SetFocus();
  ktn::ui::PumpMessages();
  struct Step {
    UINT key;
    int sel, top;
  };
  const Step steps[] = {
      {VK_DOWN, 0, 0},                       // the first press takes the first item
      {VK_END, kItems - 1, kItems - kRows},  // the last, at the bottom of the last page
      {VK_HOME, 0, 0},
      {VK_NEXT, kRows - 1, 0},                  // a page down stops at the bottom row
      {VK_NEXT, 2 * (kRows - 1), kRows - 1},    // then scrolls a page less one row
      {VK_UP, 2 * (kRows - 1) - 1, kRows - 1},  // still in sight: no scrolling
      {VK_PRIOR, kRows - 2, kRows - 2},         // up a page: it becomes the top
      {VK_UP, kRows - 3, kRows - 3},            // above the top: scrolls a line
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << s.key << " to " << s.sel);
    host.codes.clear();
    ktn::ui::PressKey(s.key);
    ktn::ui::PumpMessages();
    EXPECT_EQ(list.GetCurSel(), s.sel);
    EXPECT_EQ(Top(), s.top);
    EXPECT_EQ(host.codes, std::vector<UINT>{LBN_SELCHANGE});
    EXPECT_TRUE(RowHighlighted(s.sel - s.top));
  }
  // scrolled away by the wheel, the selection comes back into sight with the next key
  ktn::ui::Wheel(RowPoint(0), -4 * WHEEL_DELTA);
  ktn::ui::PumpMessages();
  EXPECT_EQ(Top(), kRows - 3 + 12);
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCurSel(), kRows - 2);
  EXPECT_EQ(Top(), kRows - 2);
  // at the end a key that goes nowhere tells nobody
  ktn::ui::PressKey(VK_END);
  ktn::ui::PumpMessages();
  host.codes.clear();
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCurSel(), kItems - 1);
  EXPECT_TRUE(host.codes.empty());
}

}  // namespace
