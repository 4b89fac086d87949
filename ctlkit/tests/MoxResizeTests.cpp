// The resize layout engine driven through a real dialog: anchors after
// resizes, minimum and maximum tracking, the gripper, group boxes and the
// placement in the profile.
#include <gtest/gtest.h>

#include "MoxResize.h"
#include "MoxResizeDialog.h"
#include "XTResizeGroupBox.h"

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Profile.h>

#include <functional>

namespace {

// kDialogId has a sizing frame and five children; kFixedFrameDialogId has no thick frame and one
// edit.
constexpr UINT kDialogId = 4100;
constexpr UINT kFixedFrameDialogId = 4101;
// kGroup is a plain group box and kTabGroup a group box that also has WS_TABSTOP; the transparency
// test tells them apart.
enum : int { kEdit = 1001, kGroup = 1002, kTabGroup = 1003, kButton = 1004, kList = 1005 };

const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{
      {{kDialogId,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
        0,
        20,
        20,
        200,
        120,
        L"布局",
        nullptr,
        9,
        {{L"Edit", L"", kEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 7, 7, 100, 14},
         {L"Button", L"分组", kGroup, WS_VISIBLE | BS_GROUPBOX, 0, 7, 30, 90, 50},
         {L"Button", L"分组二", kTabGroup, WS_VISIBLE | BS_GROUPBOX | WS_TABSTOP, 0, 100, 30, 90, 50},
         {L"Button", L"确定", kButton, WS_VISIBLE | WS_TABSTOP, 0, 140, 100, 50, 14},
         {L"SysListView32", L"", kList, WS_VISIBLE | WS_BORDER, 0, 7, 84, 120, 30}}},
       {kFixedFrameDialogId,
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        30,
        30,
        150,
        80,
        L"固定",
        nullptr,
        9,
        {{L"Edit", L"", kEdit, WS_VISIBLE | WS_BORDER, 0, 7, 7, 100, 14}}}},
      {},
      {},
      {},
      {}};
  return r;
}

struct App : CWinApp {
  App() : CWinApp(L"CtlkitTests") {
    SetRegistryKey(L"Kestran");
    ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x4000), &Templates());
  }
};
// Built lazily on first use; each SetUp calls this, so later tests reuse the same app.
App& TheApp() {
  static App app;
  return app;
}

// A dialog whose derived initialisation is given by the test.
class TestDialog : public CMoxResizeDialog {
 public:
  TestDialog(UINT id, UINT options = 0, std::function<void(TestDialog&)> init = {})
      : CMoxResizeDialog(id, nullptr, options), m_init(std::move(init)) {}
  // The base sets up the layout first, then the test's callback, which is where anchors are
  // usually registered with SetResize.
  BOOL OnInitDialog() override {
    CMoxResizeDialog::OnInitDialog();
    if (m_init) m_init(*this);
    return TRUE;
  }
  using CMoxResize::Defer;
  using CMoxResize::HasFlag;
  using CMoxResize::m_arrItems;
  using CMoxResize::m_szLast;
  using CMoxResize::SetResize;
  using CMoxResizeDialog::BeginEditorCommand;
  using CMoxResizeDialog::CompleteEditorCommand;
  // Empty by default, in which case OnInitDialog does nothing beyond the base.
  std::function<void(TestDialog&)> m_init;
};

// Converted to the dialog's client coordinates, so moving the dialog itself does not show up as a
// child moving.
CRect ChildRect(CWnd& dlg, int id) {
  CRect r;
  dlg.GetDlgItem(id)->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

CSize ClientSize(CWnd& w) {
  CRect r;
  w.GetClientRect(&r);
  return r.Size();
}

// Grows the client area by (dx, dy) through the window size.
void Grow(CWnd& w, int dx, int dy) {
  CRect r;
  w.GetWindowRect(&r);
  // Keeps the top-left corner and changes only the outer size; the frame stays the same width, so
  // dx and dy reach the client area whole.
  w.SetWindowPos(nullptr, 0, 0, r.Width() + dx, r.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
}

class MoxResizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheApp();
    ktn::ui::ResetMemoryProfile();
  }
};

TEST_F(MoxResizeTest, AnchorsMoveAndStretchControlsByTheirShareOfTheGrowth) {
  struct Case {
    XT_RESIZERECT anchors;
    int dLeft, dTop, dRight, dBottom;  // for a growth of 40 by 20
  };
  // Each anchor is the share of the growth an edge takes: left and right at 0.5 both move by half
  // of 40, which is 20, so the control shifts without stretching.
  const Case cases[] = {{{0, 0, 0, 0}, 0, 0, 0, 0},
                        {{0, 0, 1, 1}, 0, 0, 40, 20},
                        {{1, 1, 1, 1}, 40, 20, 40, 20},
                        {{0, 1, 1, 1}, 0, 20, 40, 20},
                        {{0.5f, 0, 0.5f, 0}, 20, 0, 20, 0}};
  for (const Case& c : cases) {
    // A fresh dialog per case, so anchors from one case cannot carry into the next.
    TestDialog dlg(kDialogId, 0, [&](TestDialog& d) { d.SetResize(kEdit, c.anchors); });
    ASSERT_TRUE(dlg.Create(kDialogId));
    CRect before = ChildRect(dlg, kEdit);
    Grow(dlg, 40, 20);
    CRect after = ChildRect(dlg, kEdit);
    EXPECT_EQ(after.left - before.left, c.dLeft);
    EXPECT_EQ(after.top - before.top, c.dTop);
    EXPECT_EQ(after.right - before.right, c.dRight);
    EXPECT_EQ(after.bottom - before.bottom, c.dBottom);
    dlg.DestroyWindow();
  }
}

TEST_F(MoxResizeTest, HalfAnchorsAccumulateWithoutDrift) {
  TestDialog dlg(kDialogId, 0, [](TestDialog& d) { d.SetResize(kEdit, XT_RESIZERECT{0.5f, 0, 0.5f, 0}); });
  ASSERT_TRUE(dlg.Create(kDialogId));
  CRect start = ChildRect(dlg, kEdit);
  // Half of 101 is 50.5, placed as 50; one more pixel makes 102 and a share of exactly 51, so the
  // share comes from the whole growth and not from summed, rounded steps.
  Grow(dlg, 101, 0);
  EXPECT_EQ(ChildRect(dlg, kEdit).left - start.left, 50);  // 50.5 placed truncated
  Grow(dlg, 1, 0);
  EXPECT_EQ(ChildRect(dlg, kEdit).left - start.left, 51);
  dlg.DestroyWindow();
}

TEST_F(MoxResizeTest, RegisteringAnIdTwiceAddsTheAnchors) {
  TestDialog dlg(kDialogId, 0, [](TestDialog& d) {
    d.SetResize(kEdit, XT_RESIZERECT{0, 0, 1, 0});
    // Both registrations give the right edge a share of 1, which add to 2, so a growth of 10 moves
    // it by 20.
    d.SetResize(kEdit, XT_RESIZERECT{0, 0, 1, 0});
  });
  ASSERT_TRUE(dlg.Create(kDialogId));
  CRect start = ChildRect(dlg, kEdit);
  Grow(dlg, 10, 0);
  EXPECT_EQ(ChildRect(dlg, kEdit).right - start.right, 20);
  dlg.DestroyWindow();
}

TEST_F(MoxResizeTest, ALateRegistrationCatchesUpWithTheWholeGrowth) {
  TestDialog dlg(kDialogId);
  ASSERT_TRUE(dlg.Create(kDialogId));
  Grow(dlg, 30, 0);
  CRect before = ChildRect(dlg, kEdit);
  // Registered after the dialog already grew by 30; the next 5 then moves the edit by the full 35,
  // so the share is measured from the start size, not from the moment of the call.
  dlg.SetResize(kEdit, XT_RESIZERECT{1, 0, 1, 0});
  Grow(dlg, 5, 0);
  EXPECT_EQ(ChildRect(dlg, kEdit).left - before.left, 35);
  dlg.DestroyWindow();
}

TEST_F(MoxResizeTest, AMinimisedWindowKeepsItsLayoutForTheRestore) {
  TestDialog dlg(kDialogId, 0, [](TestDialog& d) { d.SetResize(kEdit, XT_RESIZERECT{1, 0, 1, 0}); });
  ASSERT_TRUE(dlg.Create(kDialogId));
  Grow(dlg, 20, 0);
  CRect grown = ChildRect(dlg, kEdit);
  // m_szLast is the last client size the layout saw; it must survive the minimise, or the restore
  // would be measured against the minimised size.
  CSize last = dlg.m_szLast;
  dlg.ShowWindow(SW_MINIMIZE);
  EXPECT_EQ(dlg.m_szLast, last);
  dlg.ShowWindow(SW_RESTORE);
  EXPECT_EQ(ChildRect(dlg, kEdit), grown);
  dlg.DestroyWindow();
}

TEST_F(MoxResizeTest, TheInitialSizeIsTheMinimumUnlessSwitchedOff) {
  TestDialog dlg(kDialogId, 0, [](TestDialog& d) { d.SetResize(kButton, XT_RESIZERECT{1, 1, 1, 1}); });
  ASSERT_TRUE(dlg.Create(kDialogId));
  CSize initial = ClientSize(dlg);
  // Without options the client size at creation is the floor, so shrinking by 30 by 20 changes
  // nothing.
  Grow(dlg, -30, -20);
  EXPECT_EQ(ClientSize(dlg), initial);

  TestDialog free(kDialogId, ResizeNoMinSize, [](TestDialog& d) { d.SetResize(kButton, XT_RESIZERECT{1, 1, 1, 1}); });
  ASSERT_TRUE(free.Create(kDialogId));
  CRect before = ChildRect(free, kButton);
  Grow(free, -30, -20);
  // With ResizeNoMinSize the dialog does shrink, and the button anchored fully to the bottom-right
  // moves up and left by the same 30 and 20.
  EXPECT_EQ(ChildRect(free, kButton).TopLeft(), before.TopLeft() - CPoint(30, 20));
  dlg.DestroyWindow();
  free.DestroyWindow();
}

TEST_F(MoxResizeTest, NoHorizontalFixesTheWidthButASetMaximumWins) {
  TestDialog dlg(kDialogId, ResizeNoHorizontal);
  ASSERT_TRUE(dlg.Create(kDialogId));
  CSize initial = ClientSize(dlg);
  // ResizeNoHorizontal holds the width at its start while the height still grows by the full 30.
  Grow(dlg, 50, 30);
  EXPECT_EQ(ClientSize(dlg).cx, initial.cx);
  EXPECT_EQ(ClientSize(dlg).cy, initial.cy + 30);

  TestDialog capped(kDialogId, ResizeNoHorizontal, [](TestDialog& d) {
    CRect c;
    d.GetClientRect(&c);
    // A maximum width 20 above the start lets the width grow by exactly 20 even with
    // ResizeNoHorizontal set.
    CSize max(c.Width() + 20, 0);
    d.SetMaxSize(max);
  });
  ASSERT_TRUE(capped.Create(kDialogId));
  CSize start = ClientSize(capped);
  Grow(capped, 50, 0);
  EXPECT_EQ(ClientSize(capped).cx, start.cx + 20);
  dlg.DestroyWindow();
  capped.DestroyWindow();
}

TEST_F(MoxResizeTest, TheGripperSitsInTheCornerAndFollowsIt) {
  TestDialog dlg(kDialogId);
  ASSERT_TRUE(dlg.Create(kDialogId));
  CWnd* grip = dlg.GetDlgItem(0x7FFF);
  ASSERT_NE(grip, nullptr);
  CSize c = ClientSize(dlg);
  CRect r = ChildRect(dlg, 0x7FFF);
  // The gripper is as large as a scroll bar's width and height, and its bottom-right pixel is the
  // last client pixel, at (cx - 1, cy - 1).
  EXPECT_EQ(r.BottomRight(), CPoint(c.cx - 1, c.cy - 1));
  EXPECT_EQ(r.Size(), CSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)));
  Grow(dlg, 25, 15);
  // After growing by 25 by 15, that corner is at (cx + 24, cy + 14).
  EXPECT_EQ(ChildRect(dlg, 0x7FFF).BottomRight(), CPoint(c.cx + 24, c.cy + 14));
  dlg.DestroyWindow();

  TestDialog bare(kDialogId, ResizeNoGripper);
  ASSERT_TRUE(bare.Create(kDialogId));
  EXPECT_EQ(bare.GetDlgItem(0x7FFF), nullptr);
  // With ResizeNoGripper and no SetResize calls, the item list is empty, so the base registers
  // nothing else of its own.
  EXPECT_EQ(bare.m_arrItems.GetSize(), 0);
  bare.DestroyWindow();
}

TEST_F(MoxResizeTest, DraggingTheGripperSizesTheDialogButNotBelowItsMinimum) {
  TestDialog dlg(kDialogId);
  ASSERT_TRUE(dlg.Create(kDialogId));
  // Shown so the simulated mouse input reaches the gripper.
  dlg.ShowWindow(SW_SHOW);
  CSize initial = ClientSize(dlg);
  CRect grip;
  dlg.GetDlgItem(0x7FFF)->GetWindowRect(&grip);
  CPoint p = grip.CenterPoint();
  ktn::ui::MouseMove(p);
  ktn::ui::MouseDown(p);
  ktn::ui::MouseMove(p + CPoint(40, 10));
  ktn::ui::MouseUp(p + CPoint(40, 10));
  // Runs the queued input so the drag has finished before sizes are read.
  ktn::ui::PumpMessages();
  EXPECT_EQ(ClientSize(dlg), initial + CSize(40, 10));

  dlg.GetDlgItem(0x7FFF)->GetWindowRect(&grip);
  p = grip.CenterPoint();
  ktn::ui::MouseDown(p);
  // Dragging 100 by 100 back past the start would shrink the dialog below its minimum, so the
  // client size stops at the initial one.
  ktn::ui::MouseMove(p - CPoint(100, 100));
  ktn::ui::MouseUp(p - CPoint(100, 100));
  ktn::ui::PumpMessages();
  EXPECT_EQ(ClientSize(dlg), initial);
  dlg.DestroyWindow();
}

TEST_F(MoxResizeTest, OnlyPlainGroupBoxesBecomeTransparent) {
  struct Probe {
    int id;
    UINT options;
    bool expected;
  };
  const Probe probes[] = {
      {kGroup, 0, true}, {kTabGroup, 0, false}, {kButton, 0, false}, {kGroup, ResizeNoTransparentGroup, false}};
  for (const Probe& p : probes) {
    TestDialog dlg(kDialogId, p.options, [&](TestDialog& d) { d.SetResize(p.id, XT_RESIZERECT{0, 0, 1, 0}); });
    ASSERT_TRUE(dlg.Create(kDialogId));
    bool transparent = (dlg.GetDlgItem(p.id)->GetExStyle() & WS_EX_TRANSPARENT) != 0;
    EXPECT_EQ(transparent, p.expected) << "control " << p.id << " options " << p.options;
    dlg.DestroyWindow();
  }
  CXTResizeGroupBox own;
  TestDialog dlg(kDialogId, 0, [&](TestDialog& d) {
    // The box is subclassed as CXTResizeGroupBox before SetResize, and such a box is expected to
    // stay without WS_EX_TRANSPARENT.
    own.SubclassDlgItem(kGroup, &d);
    d.SetResize(kGroup, XT_RESIZERECT{0, 0, 1, 0});
  });
  ASSERT_TRUE(dlg.Create(kDialogId));
  EXPECT_FALSE(own.GetExStyle() & WS_EX_TRANSPARENT);
  dlg.DestroyWindow();
}

TEST_F(MoxResizeTest, ARefusedBatchKeepsTheSizeChangeForTheNextPass) {
  // The first pass after the growth is refused by the system; the layout
  // must still reach the grown size on the next pass.
  struct Refusing : TestDialog {
    using TestDialog::TestDialog;
    int refuse = 0;
    // Refuses once, for the edit only: it ends the batch itself and nulls the handle before
    // returning FALSE, which fails that whole layout pass.
    BOOL Defer(HDWP& batch, CMoxResizeItem* item, int dx, int dy) override {
      if (refuse > 0 && item->m_pWnd && item->m_pWnd->GetDlgCtrlID() == kEdit) {
        --refuse;
        ::EndDeferWindowPos(batch);
        batch = nullptr;
        return FALSE;
      }
      return CMoxResizeDialog::Defer(batch, item, dx, dy);
    }
  };
  Refusing dlg(kDialogId, 0, [](TestDialog& d) { d.SetResize(kEdit, XT_RESIZERECT{0, 0, 1, 0}); });
  ASSERT_TRUE(dlg.Create(kDialogId));
  CRect start = ChildRect(dlg, kEdit);
  // Set after Create, so the refusal hits the growth below rather than any layout during creation.
  dlg.refuse = 1;
  Grow(dlg, 30, 0);
  // The refused pass leaves the edit unmoved; the next growth of 10 then moves its right edge by
  // 40, so the lost 30 was kept for later.
  EXPECT_EQ(ChildRect(dlg, kEdit), start);
  Grow(dlg, 10, 0);
  EXPECT_EQ(ChildRect(dlg, kEdit).right - start.right, 40);
  dlg.DestroyWindow();
}

TEST_F(MoxResizeTest, PlacementRoundTripsAndOddSizedValuesAreIgnored) {
  {
    TestDialog dlg(kDialogId, 0, [](TestDialog& d) { d.AutoLoadPlacement(L"CTestDlg"); });
    ASSERT_TRUE(dlg.Create(kDialogId));
    dlg.SetWindowPos(nullptr, 300, 200, 500, 400, SWP_NOZORDER);
    dlg.DestroyWindow();
  }
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(AfxGetApp()->GetProfileBinary(L"CTestDlg", L"WindowPlacement", &data, &bytes));
  // The placement is stored as 44 bytes; the loop below writes 40 and 48 bytes, which
  // LoadPlacement refuses, leaving the window where it was.
  EXPECT_EQ(bytes, 44u);
  delete[] data;
  {
    TestDialog dlg(kDialogId, 0, [](TestDialog& d) { d.AutoLoadPlacement(L"CTestDlg"); });
    ASSERT_TRUE(dlg.Create(kDialogId));
    CRect r;
    dlg.GetWindowRect(&r);
    // Reloaded on the next creation: left 300 and top 200 with size 500 by 400 give right 800 and
    // bottom 600.
    EXPECT_EQ(r, CRect(300, 200, 800, 600));
    dlg.DestroyWindow();
  }
  for (UINT size : {40u, 48u}) {
    std::vector<BYTE> odd(size, 0);
    AfxGetApp()->WriteProfileBinary(L"COdd", L"WindowPlacement", odd.data(), size);
    TestDialog dlg(kDialogId);
    ASSERT_TRUE(dlg.Create(kDialogId));
    CRect before;
    dlg.GetWindowRect(&before);
    EXPECT_FALSE(dlg.LoadPlacement(L"COdd"));
    CRect after;
    dlg.GetWindowRect(&after);
    EXPECT_EQ(after, before);
    dlg.DestroyWindow();
  }
}

}  // namespace
