// The quantity edit window: its caption, an empty tree beside the empty place of the grid, both
// following the window's size.
#include "TakeoffFixture.h"

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>

#include <filesystem>

#include "EditQuantityDlg.h"
#include "TestPaths.h"

namespace {

TEST_F(TakeoffTest, TheQuantityEditWindowShowsAnEmptyTreeBesideTheGridsPlace) {
  bool checked = false;
  // The responder is called once the modal loop waits. Other windows get false and are left
  // unanswered here, and `checked` makes the checks run only once.
  ktn::ui::SetModalResponder([&](HWND h) {
    auto* dlg = dynamic_cast<CEditQuantityDlg*>(CWnd::FromHandlePermanent(h));
    if (!dlg || checked) return false;
    checked = true;
    CString caption;
    dlg->GetWindowText(caption);
    EXPECT_EQ(caption, L"编辑工程量窗口");
    EXPECT_TRUE(dlg->GetStyle() & WS_THICKFRAME);
    CWnd* grid = dlg->GetDlgItem(CEditQuantityDlg::IDC_GRID);
    EXPECT_TRUE(dlg->GetTree().GetSafeHwnd() && dlg->GetTree().IsWindowVisible());
    EXPECT_EQ(dlg->GetTree().GetCount(), 0u);
    // Without the grid's place none of the rectangles below can be read, so the checks stop here
    // with a failure.
    if (!grid) {
      ADD_FAILURE() << "no place for the grid";
      return false;
    }
    CRect tree, place;
    dlg->GetTree().GetWindowRect(&tree);
    grid->GetWindowRect(&place);
    EXPECT_LE(tree.right, place.left) << "the tree on the left";

    // Larger: the grid's place takes the width, both take the height.
    CRect window;
    dlg->GetWindowRect(&window);
    // The window grows by 100 wide and 60 high. The expectations put all 100 of extra width into
    // the grid's place, leave the tree's width alone, and give both the extra 60 of height.
    dlg->SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    ktn::ui::PumpMessages();
    CRect tree2, place2;
    dlg->GetTree().GetWindowRect(&tree2);
    grid->GetWindowRect(&place2);
    EXPECT_EQ(tree2.Width(), tree.Width());
    EXPECT_EQ(tree2.Height(), tree.Height() + 60);
    EXPECT_EQ(place2.Width(), place.Width() + 100);
    EXPECT_EQ(place2.Height(), place.Height() + 60);

    const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(ktn::ui::snapshot(h, (out / "takeoff-edit-quantity.png").string().c_str()));
    // Cancel ends the modal loop, so DoModal below returns IDCANCEL.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
  });
  CEditQuantityDlg dlg;
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  // Cleared once DoModal returns, because the lambda refers to this test's locals and must not
  // answer any later dialog.
  ktn::ui::SetModalResponder(nullptr);
  // Without this check, a responder that never saw the dialog would pass silently, since every
  // expectation sits inside it.
  EXPECT_TRUE(checked);
}

}  // namespace
