// Splitter bars dragged with the mouse: panes follow, limits hold, Escape
// ends the drag where it is, and the parent hears how far the bar moved.
#include <gtest/gtest.h>

#include "XSplitterWnd.h"
#include "YSplitterWnd.h"

#include <ui/Afxwin.h>
#include <ui/Input.h>

#include <vector>

namespace {

// One template with a vertical bar between two edits and a horizontal bar between two others.
constexpr UINT kDialog = 4400;
enum : int { kBar = 1301, kLeft = 1302, kRight = 1303, kHBar = 1304, kTop = 1305, kBottom = 1306 };

const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{{{kDialog,
                                            WS_POPUP | WS_VISIBLE,
                                            0,
                                            0,
                                            0,
                                            200,
                                            150,
                                            L"",
                                            nullptr,
                                            9,
                                            {{L"Static", L"", kBar, WS_VISIBLE, 0, 98, 0, 4, 70},
                                             {L"Edit", L"", kLeft, WS_VISIBLE | WS_BORDER, 0, 10, 0, 80, 70},
                                             {L"Edit", L"", kRight, WS_VISIBLE | WS_BORDER, 0, 110, 0, 80, 70},
                                             {L"Static", L"", kHBar, WS_VISIBLE, 0, 0, 100, 200, 4},
                                             {L"Edit", L"", kTop, WS_VISIBLE | WS_BORDER, 0, 0, 80, 200, 16},
                                             {L"Edit", L"", kBottom, WS_VISIBLE | WS_BORDER, 0, 0, 110, 200, 30}}}},
                                          {},
                                          {},
                                          {},
                                          {}};
  return r;
}

// Records each WM_SPLITTER_MOVED as (wParam, lParam), read here as the distance moved and the
// bar's id, then passes the message on.
struct Host : CDialog {
  Host() : CDialog(kDialog) {}
  std::vector<std::pair<int, int>> moves;  // distance, bar id
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_SPLITTER_MOVED) moves.emplace_back(static_cast<int>(w), static_cast<int>(l));
    return CDialog::WindowProc(msg, w, l);
  }
};

class SplitterTest : public ::testing::Test {
 protected:
  // The app and templates are set up once per suite; the host is created and destroyed per test,
  // so each starts from the template layout with no recorded moves.
  static void SetUpTestSuite() {
    static CWinApp app(L"SplitterTests");
    ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x4400), &Templates());
  }
  void SetUp() override { ASSERT_TRUE(host.Create(kDialog)); }
  void TearDown() override { host.DestroyWindow(); }

  // In the host's client coordinates, which the expected values below use.
  CRect Rect(int id) {
    CRect r;
    host.GetDlgItem(id)->GetWindowRect(&r);
    host.ScreenToClient(&r);
    return r;
  }
  // In screen coordinates, as GetWindowRect gives them, which is where Drag presses.
  CPoint Centre(int id) {
    CRect r;
    host.GetDlgItem(id)->GetWindowRect(&r);
    return r.CenterPoint();
  }
  // Presses on the bar, moves by the offsets in turn, then ends with the given key or the button's release.
  void Drag(int id, std::vector<CPoint> moves, UINT endKey = 0) {
    CPoint p = Centre(id);
    ktn::ui::MouseMove(p);
    ktn::ui::MouseDown(p);
    // Every offset is measured from the press point, not added up: {10, 0} then {30, 5} ends 30 to
    // the right, not 40.
    for (CPoint m : moves) ktn::ui::MouseMove(p + m);
    if (endKey)
      ktn::ui::PressKey(endKey);
    else
      ktn::ui::MouseUp(p + (moves.empty() ? CPoint() : moves.back()));
    ktn::ui::PumpMessages();
  }

  Host host;
};

TEST_F(SplitterTest, DraggingMovesTheBarLaysOutThePanesAndTellsTheParent) {
  CXSplitterWnd bar;
  ASSERT_TRUE(bar.BindWithControl(&host, kBar));
  bar.AttachAsLeftPane(kLeft);
  bar.AttachAsRightPane(kRight);
  bar.RecalcLayout();
  CRect start = Rect(kBar);
  Drag(kBar, {CPoint(10, 0), CPoint(30, 5)});
  CRect moved = Rect(kBar);
  // A vertical bar follows only the horizontal part of the drag: the last offset (30, 5) moves it
  // 30 and keeps its top.
  EXPECT_EQ(moved.left - start.left, 30);
  EXPECT_EQ(moved.top, start.top);
  // Each pane is laid out one pixel clear of the bar, and the parent hears a single move of 30
  // with this bar's id.
  EXPECT_EQ(Rect(kLeft).right, moved.left - 1);
  EXPECT_EQ(Rect(kRight).left, moved.right + 1);
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0], std::make_pair(30, int(kBar)));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SplitterTest, TheBarStaysWithinTheMinimumDistances) {
  // The host becomes 300 by 200, so the limits below, 10 from each side, are 290 and 190 at the
  // far ends.
  host.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  CXSplitterWnd bar;
  ASSERT_TRUE(bar.BindWithControl(&host, kBar));
  Drag(kBar, {CPoint(-1000, 0)});
  EXPECT_EQ(Rect(kBar).left, 10);
  Drag(kBar, {CPoint(1000, 0)});
  EXPECT_EQ(Rect(kBar).right, 290);

  CYSplitterWnd hbar;
  ASSERT_TRUE(hbar.BindWithControl(&host, kHBar));
  Drag(kHBar, {CPoint(0, -1000)});
  EXPECT_EQ(Rect(kHBar).top, 10);
  Drag(kHBar, {CPoint(0, 1000)});
  EXPECT_EQ(Rect(kHBar).bottom, 190);
  // The horizontal bar moves only up and down and keeps its left at 0.
  EXPECT_EQ(Rect(kHBar).left, 0);
}

TEST_F(SplitterTest, ALeftPaneKeepsTheBarAwayFromItsLeftEdge) {
  CXSplitterWnd bar;
  ASSERT_TRUE(bar.BindWithControl(&host, kBar));
  CRect left = Rect(kLeft);
  // The left pane is made 10 wide with its left edge inside the dialog; the bar may then come no
  // nearer than 10 past that edge.
  host.GetDlgItem(kLeft)->MoveWindow(100 - 98 + left.left, left.top, 10,
                                     left.Height());  // left edge somewhere right of the dialog's
  left = Rect(kLeft);
  bar.AttachAsLeftPane(kLeft);
  Drag(kBar, {CPoint(-1000, 0)});
  EXPECT_EQ(Rect(kBar).left, left.left + 10);
}

TEST_F(SplitterTest, AClickWithoutMovingChangesNothing) {
  CXSplitterWnd bar;
  ASSERT_TRUE(bar.BindWithControl(&host, kBar));
  bar.AttachAsLeftPane(kLeft);
  CRect left = Rect(kLeft), start = Rect(kBar);
  // Pressing and releasing in place sends no notice and moves neither the bar nor the pane.
  Drag(kBar, {});
  EXPECT_TRUE(host.moves.empty());
  EXPECT_EQ(Rect(kLeft), left);
  EXPECT_EQ(Rect(kBar), start);
}

TEST_F(SplitterTest, EscapeEndsTheDragWhereItIs) {
  CXSplitterWnd bar;
  ASSERT_TRUE(bar.BindWithControl(&host, kBar));
  CRect start = Rect(kBar);
  Drag(kBar, {CPoint(-20, 0)}, VK_ESCAPE);
  // Escape keeps the bar 20 to the left instead of going back, and the parent still hears -20.
  EXPECT_EQ(Rect(kBar).left, start.left - 20);
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0].first, -20);
}

TEST_F(SplitterTest, NoRoomMeansNoDrag) {
  CXSplitterWnd bar;
  ASSERT_TRUE(bar.BindWithControl(&host, kBar));
  // Minimum widths of 200 on both sides leave no place for the bar, so pressing takes no mouse
  // capture and the bar stays.
  bar.SetMinWidth(200, 200);
  CRect start = Rect(kBar);
  CPoint p = Centre(kBar);
  ktn::ui::MouseMove(p);
  ktn::ui::MouseDown(p);
  ktn::ui::PumpMessages();
  EXPECT_EQ(GetCapture(), nullptr);
  ktn::ui::MouseUp(p);
  ktn::ui::PumpMessages();
  EXPECT_EQ(Rect(kBar), start);
}

TEST_F(SplitterTest, MissingControlsAreRefusedOrSkipped) {
  CXSplitterWnd bar;
  // Binding fails for an id the host lacks or a null parent; a later bind on a real bar still
  // works.
  EXPECT_FALSE(bar.BindWithControl(&host, 9999));
  EXPECT_FALSE(bar.BindWithControl(nullptr, kBar));
  ASSERT_TRUE(bar.BindWithControl(&host, kBar));
  // An unknown left pane id is skipped while the right pane still follows the bar.
  bar.AttachAsLeftPane(9998);
  bar.AttachAsRightPane(kRight);
  bar.RecalcLayout();
  Drag(kBar, {CPoint(5, 0)});
  EXPECT_EQ(Rect(kRight).left, Rect(kBar).right + 1);
}

TEST_F(SplitterTest, AHorizontalBarMovesUpAndDown) {
  CYSplitterWnd bar;
  ASSERT_TRUE(bar.BindWithControl(&host, kHBar));
  bar.AttachAsAbovePane(kTop);
  bar.AttachAsBelowPane(kBottom);
  bar.RecalcLayout();
  CRect start = Rect(kHBar);
  // The horizontal bar takes only the vertical part of (7, 12), moving 12 down.
  Drag(kHBar, {CPoint(7, 12)});
  CRect moved = Rect(kHBar);
  EXPECT_EQ(moved.top - start.top, 12);
  EXPECT_EQ(moved.left, start.left);
  EXPECT_EQ(Rect(kTop).bottom, moved.top - 1);
  EXPECT_EQ(Rect(kBottom).top, moved.bottom + 1);
  ASSERT_EQ(host.moves.size(), 1u);
  EXPECT_EQ(host.moves[0], std::make_pair(12, int(kHBar)));
}

}  // namespace
