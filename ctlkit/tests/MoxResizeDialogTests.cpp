// The resizable dialog base: icon, gripper by frame, placement, and stepping
// aside for a pick in the drawing while modal.
#include <gtest/gtest.h>

#include "MoxResizeDialog.h"

#include <ui/Afxwin.h>
#include <ui/Modal.h>
#include <ui/Profile.h>

#include <stdexcept>

namespace {

// kSizable carries WS_THICKFRAME and kFixed does not; otherwise the two templates match, so any
// difference the tests see comes from the sizing frame.
constexpr UINT kSizable = 4200;
constexpr UINT kFixed = 4201;

// A function-local static, so the pointer passed to RegisterModuleResources stays valid for the
// whole run; the trailing empty braces leave the other resource tables empty.
const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{{{kSizable,
                                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                            0,
                                            40,
                                            30,
                                            160,
                                            90,
                                            L"可调",
                                            nullptr,
                                            9,
                                            {{L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP, 0, 100, 70, 50, 14}}},
                                           {kFixed,
                                            WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                            0,
                                            40,
                                            30,
                                            160,
                                            90,
                                            L"固定",
                                            nullptr,
                                            9,
                                            {{L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP, 0, 100, 70, 50, 14}}}},
                                          {},
                                          {},
                                          {},
                                          {}};
  return r;
}

// Building the app registers the templates, so a dialog created after it can find kSizable and
// kFixed.
struct App : CWinApp {
  App() : CWinApp(L"CtlkitDialogTests") {
    ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x4200), &Templates());
  }
};

// Lets a test pick the profile section and reach the editor-command pair; a null section skips
// AutoLoadPlacement.
class PlacedDialog : public CMoxResizeDialog {
 public:
  PlacedDialog(UINT id, const wchar_t* section, CWnd* parent = nullptr)
      : CMoxResizeDialog(id, parent, 0), m_section(section) {}
  // The base initialisation runs first and the placement loads after it; returning TRUE lets the
  // system give the default focus.
  BOOL OnInitDialog() override {
    CMoxResizeDialog::OnInitDialog();
    if (m_section) AutoLoadPlacement(m_section);
    return TRUE;
  }
  using CMoxResizeDialog::BeginEditorCommand;
  using CMoxResizeDialog::CompleteEditorCommand;
  const wchar_t* m_section;
};

class MoxResizeDialogTest : public ::testing::Test {
 protected:
  // A function-local static, so the app is built once per process, when this suite first starts.
  static void SetUpTestSuite() { static App app; }
  // Clears the in-memory profile so a placement saved by one test cannot move a dialog in the
  // next.
  void SetUp() override { ktn::ui::ResetMemoryProfile(); }
  // Drops the responder so a later modal loop does not run this test's callback.
  void TearDown() override { ktn::ui::SetModalResponder(nullptr); }
};

TEST_F(MoxResizeDialogTest, CarriesTheLibraryIconAndAGripperOnlyWithASizingFrame) {
  PlacedDialog sizable(kSizable, nullptr), fixed(kFixed, nullptr);
  ASSERT_TRUE(sizable.Create(kSizable));
  ASSERT_TRUE(fixed.Create(kFixed));
  // The large and small icons are one handle, and the child with id 0x7FFF exists only on the
  // template with a sizing frame.
  EXPECT_NE(sizable.GetIcon(TRUE), nullptr);
  EXPECT_EQ(sizable.GetIcon(TRUE), sizable.GetIcon(FALSE));
  EXPECT_NE(sizable.GetDlgItem(0x7FFF), nullptr);
  EXPECT_EQ(fixed.GetDlgItem(0x7FFF), nullptr);
  sizable.DestroyWindow();
  fixed.DestroyWindow();
}

TEST_F(MoxResizeDialogTest, AMovedDialogReopensWhereItWasClosedEvenWithoutSizingFrame) {
  CRect moved;
  {
    PlacedDialog dlg(kFixed, L"CCfgColorDlg");
    ASSERT_TRUE(dlg.Create(kFixed));
    // Moves without resizing; the rectangle is read after the move, so it is the one the reopened
    // dialog must match.
    dlg.SetWindowPos(nullptr, 420, 310, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg.GetWindowRect(&moved);
    // Closing the dialog stores its placement under the section name.
    dlg.DestroyWindow();
  }
  PlacedDialog again(kFixed, L"CCfgColorDlg");
  ASSERT_TRUE(again.Create(kFixed));
  CRect r;
  again.GetWindowRect(&r);
  EXPECT_EQ(r, moved);

  // A different section has nothing stored, so this dialog keeps the template position instead of
  // the moved one.
  PlacedDialog other(kFixed, L"CAskBarDlg");
  ASSERT_TRUE(other.Create(kFixed));
  other.GetWindowRect(&r);
  EXPECT_NE(r.TopLeft(), moved.TopLeft());
  again.DestroyWindow();
  other.DestroyWindow();
}

TEST_F(MoxResizeDialogTest, NoPlacementIsSavedWithoutASection) {
  PlacedDialog dlg(kSizable, nullptr);
  ASSERT_TRUE(dlg.Create(kSizable));
  dlg.DestroyWindow();
  BYTE* data = nullptr;
  UINT bytes = 0;
  EXPECT_FALSE(AfxGetApp()->GetProfileBinary(L"", L"WindowPlacement", &data, &bytes));
  // GetProfileBinary hands back a buffer made with new[]; delete[] on a null pointer does nothing,
  // so this is correct whether or not the lookup found data.
  delete[] data;
}

TEST_F(MoxResizeDialogTest, AModalDialogHandsTheHostFrameBackDuringAPick) {
  auto* frame = new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame->Create(nullptr, L"主窗口"));
  frame->ShowWindow(SW_SHOW);
  PlacedDialog dlg(kSizable, nullptr, frame);
  bool duringModal = true, duringPick = false, afterPick = true, afterThrow = true, dialogHidden = false;
  // The responder runs inside DoModal while the dialog is up, so the frame, as owner, starts
  // disabled.
  ktn::ui::SetModalResponder([&](HWND) {
    duringModal = frame->IsWindowEnabled();
    // BeginEditorCommand must enable the frame and hide the dialog; CompleteEditorCommand must
    // disable the frame again.
    dlg.BeginEditorCommand();
    duringPick = frame->IsWindowEnabled();
    dialogHidden = !dlg.IsWindowVisible();
    dlg.CompleteEditorCommand();
    afterPick = frame->IsWindowEnabled();
    try {
      // The scope begins the command when built; the throw checks that unwinding through its
      // destructor completes it.
      CMoxResizeDialog::CEditorCommandScope pick(&dlg);
      throw std::runtime_error("pick cancelled");
    } catch (const std::exception&) {
    }
    // True if either the frame stayed enabled or the dialog stayed hidden, so one false result
    // covers both.
    afterThrow = frame->IsWindowEnabled() || !dlg.IsWindowVisible();
    dlg.EndDialog(IDOK);
    return true;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(duringModal);
  EXPECT_TRUE(duringPick);
  EXPECT_TRUE(dialogHidden);
  EXPECT_FALSE(afterPick);
  EXPECT_FALSE(afterThrow);
  // Once DoModal returns, the frame is enabled again.
  EXPECT_TRUE(frame->IsWindowEnabled());
  frame->DestroyWindow();
}

TEST_F(MoxResizeDialogTest, CompletingWithoutBeginningChangesNothing) {
  PlacedDialog dlg(kSizable, nullptr);
  ASSERT_TRUE(dlg.Create(kSizable));
  dlg.ShowWindow(SW_HIDE);
  // Completing with no matching Begin must not show a dialog that was hidden by hand.
  dlg.CompleteEditorCommand();
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.DestroyWindow();
}

}  // namespace
