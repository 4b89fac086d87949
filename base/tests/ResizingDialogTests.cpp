// The base library's resizing dialog: anchor flags, the minimum size, the
// gripper's hit test and the size remembered under the template's section.
#include <gtest/gtest.h>

#include "ResizingDialog.h"

#include <ui/Afxwin.h>
#include <ui/Profile.h>

namespace {

constexpr UINT kTemplate = 130;  // profile section "82"
// Id of the one edit control that the tests move and measure.
constexpr int kCtl = 1401;

// Builds the in-memory dialog template once: a popup with caption and thick frame at 10,10, sized
// 150 by 100, holding one bordered edit at 10,10 that is 60 by 14.
const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{{{kTemplate,
                                            WS_POPUP | WS_CAPTION | WS_THICKFRAME,
                                            0,
                                            10,
                                            10,
                                            150,
                                            100,
                                            L"尺寸",
                                            nullptr,
                                            9,
                                            {{L"Edit", L"", kCtl, WS_VISIBLE | WS_BORDER, 0, 10, 10, 60, 14}}}},
                                          {},
                                          {},
                                          {},
                                          {}};
  return r;
}

class Dlg : public CResizingDialog {
 public:
  explicit Dlg(WORD flags = 0, bool gripper = false) : CResizingDialog(kTemplate), m_flags(flags) {
    m_bShowGripper = gripper;
  }
  // Runs the base setup, registers the edit with m_flags, then applies any remembered size;
  // returning FALSE stops the framework from setting the default focus.
  BOOL OnInitDialog() override {
    CResizingDialog::OnInitDialog();
    SetControlInfo(static_cast<WORD>(kCtl), m_flags);
    LoadPrvPostion();
    return FALSE;
  }
  using CResizingDialog::m_bSized;
  WORD m_flags;
};

class ResizingDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The static CWinApp gives AfxGetApp() an application for the profile calls, and the template
    // set is registered once for the whole suite.
    static CWinApp app(L"ResizingDialogTests");
    ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x1160), &Templates());
  }
  // Each test starts with an empty in-memory profile, so remembered sizes never carry over between
  // tests.
  void SetUp() override { ktn::ui::ResetMemoryProfile(); }
  // Returns the control's rectangle in client coordinates, so moving the dialog itself does not
  // show up.
  static CRect Ctl(CWnd& d) {
    CRect r;
    d.GetDlgItem(kCtl)->GetWindowRect(&r);
    d.ScreenToClient(&r);
    return r;
  }
  // Resizes the window by dx, dy while keeping its position and z-order.
  static void Grow(CWnd& d, int dx, int dy) {
    CRect r;
    d.GetWindowRect(&r);
    d.SetWindowPos(nullptr, 0, 0, r.Width() + dx, r.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
  }
};

TEST_F(ResizingDialogTest, FlagsMoveOrStretchAndStretchingWins) {
  struct Case {
    WORD flags;
    int dl, dt, dr, db;
  };
  // From the cases: 1 moves the control with the right edge, 2 moves it with the bottom, 4
  // stretches the width and 8 the height; 15 stretches both ways.
  for (Case c : {Case{1, 30, 0, 30, 0}, Case{2, 0, 20, 0, 20}, Case{4, 0, 0, 30, 0}, Case{5, 0, 0, 30, 0},
                 Case{10, 0, 0, 0, 20}, Case{15, 0, 0, 30, 20}}) {
    Dlg d(c.flags);
    ASSERT_TRUE(d.Create(kTemplate));
    CRect before = Ctl(d);
    Grow(d, 30, 20);
    CRect after = Ctl(d);
    EXPECT_EQ(CRect(after.left - before.left, after.top - before.top, after.right - before.right,
                    after.bottom - before.bottom),
              CRect(c.dl, c.dt, c.dr, c.db))
        << "flags " << c.flags;
    d.DestroyWindow();
  }
}

TEST_F(ResizingDialogTest, TheSizeIsRememberedUnderTheTemplateSection) {
  CRect grown;
  {
    Dlg d;
    ASSERT_TRUE(d.Create(kTemplate));
    EXPECT_FALSE(d.m_bSized);  // the first size only records
    Grow(d, 40, 25);
    d.GetWindowRect(&grown);
    d.DestroyWindow();
  }
  // Closing writes the outer width and height to CX and CY, and the next dialog on the same
  // template opens at that size.
  EXPECT_EQ(AfxGetApp()->GetProfileInt(L"82", L"CX", 0), static_cast<UINT>(grown.Width()));
  EXPECT_EQ(AfxGetApp()->GetProfileInt(L"82", L"CY", 0), static_cast<UINT>(grown.Height()));
  Dlg again;
  ASSERT_TRUE(again.Create(kTemplate));
  CRect r;
  again.GetWindowRect(&r);
  EXPECT_EQ(r.Size(), grown.Size());
  again.DestroyWindow();
}

TEST_F(ResizingDialogTest, AnUnsizedDialogOrOneThatForgetsWritesNothing) {
  {
    Dlg d;
    ASSERT_TRUE(d.Create(kTemplate));
    d.DestroyWindow();
  }
  // A dialog that was never resized leaves CX unwritten, so the default of -1 comes back.
  EXPECT_EQ(AfxGetApp()->GetProfileInt(L"82", L"CX", -1), static_cast<UINT>(-1));
  AfxGetApp()->WriteProfileInt(L"82", L"CX", 600);
  AfxGetApp()->WriteProfileInt(L"82", L"CY", 500);
  // With SetRememberSize(FALSE) the dialog ignores the stored 600 by 500 and does not overwrite it
  // after being resized.
  struct Forgetful : Dlg {
    Forgetful() { SetRememberSize(FALSE); }
  } f;
  ASSERT_TRUE(f.Create(kTemplate));
  CRect r;
  f.GetWindowRect(&r);
  EXPECT_NE(r.Width(), 600);
  Grow(f, 10, 10);
  f.DestroyWindow();
  EXPECT_EQ(AfxGetApp()->GetProfileInt(L"82", L"CX", 0), 600u);
}

TEST_F(ResizingDialogTest, CannotShrinkBelowItsCreationSizeAndTheGripperSizes) {
  Dlg d(0, true);
  ASSERT_TRUE(d.Create(kTemplate));
  CRect start;
  d.GetWindowRect(&start);
  // Shrinking by 50 in each direction is held at the creation size.
  Grow(d, -50, -50);
  CRect r;
  d.GetWindowRect(&r);
  EXPECT_EQ(r.Size(), start.Size());
  // A point two pixels inside the sizing frame at the bottom-right corner hits the gripper as
  // HTBOTTOMRIGHT, while the centre stays client area.
  EXPECT_EQ(d.SendMessage(WM_NCHITTEST, 0,
                          MAKELPARAM(r.right - GetSystemMetrics(SM_CXSIZEFRAME) - 2,
                                     r.bottom - GetSystemMetrics(SM_CYSIZEFRAME) - 2)),
            HTBOTTOMRIGHT);
  CPoint centre = r.CenterPoint();
  EXPECT_EQ(d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTCLIENT);
  d.DestroyWindow();
}

}  // namespace
