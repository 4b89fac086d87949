// The installed-applications grid: its rows from the installed-pack list,
// the select-all box and delete button, deleting, the row actions and the
// notices of other views.
#include <PageMessages.h>

#include "DlgGridView.h"
#include "PackSubjectBase.h"
#include "PanelTestSupport.h"

using namespace paneltest;

namespace {

// Fixture with four recorded packs in one specialty. Ids 11, 12 and 13 share one tag and have
// install types 2, 1 and 0; id 14 carries the other tag.
class GridViewTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    spec = L"建筑";
    RecordPack(spec, {.id = 11, .installType = 2, .name = "图集", .file = "atlas.pdf", .bytes = "pdf", .tags = {{"常用", 1}}});
    RecordPack(spec, {.id = 12, .installType = 1, .name = "算量", .file = "calc.exe", .bytes = "exe", .tags = {{"常用", 1}}});
    // Pack 13 has empty bytes.
    RecordPack(spec, {.id = 13, .installType = 0, .name = "插件", .file = "tool.zip", .bytes = "", .tags = {{"常用", 1}}});
    RecordPack(spec, {.id = 14, .installType = 2, .name = "规范", .file = "code.pdf", .bytes = "pdf2", .tags = {{"规范", 2}}});
  }

  // Creates a grid for one tag and specialty, then moves it to 600 by 400 so the layout checks
  // have a known size.
  std::unique_ptr<CDlgGridView> MakeGrid(const wchar_t* tag, const CString& specName) {
    auto grid = std::make_unique<CDlgGridView>(specName, nullptr);
    grid->m_tagItem = CTagItem(tag, 1);
    EXPECT_TRUE(grid->Create(IDD_PANEL_GRID_ID, &parent));
    grid->MoveWindow(0, 0, 600, 400);
    return grid;
  }
  // Dialog resource id used for every grid; other tests pass the same value 160 as a literal.
  static constexpr UINT IDD_PANEL_GRID_ID = 160;

  // Clicks a row's check part as a mouse would: a move to the part's center, a press, a release,
  // then a pump so queued updates are handled before the caller checks state.
  static void Check(CDlgGridView& grid, int row) {
    CKitPackListCtrl& list = grid.GetList();
    CPoint p = list.GetPartRect(row, CKitPackListCtrl::PartCheck).CenterPoint();
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    ktn::ui::PumpMessages();
  }

  CString spec;
};

// Only the three packs of the given tag become rows, and the title counts them.
TEST_F(GridViewTest, ListsTheTagsRecordsAndLaysOutItsControls) {
  auto grid = MakeGrid(L"常用", spec);
  CKitPackListCtrl& list = grid->GetList();
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(grid->GetTitle(), L"已安装应用 3 款");
  EXPECT_EQ(list.GetItemData(0), 11);
  EXPECT_EQ(list.GetRow(0).strVersion, L"当前版本：1.0");
  EXPECT_EQ(list.GetRow(0).strButton1, L"打开");
  EXPECT_EQ(list.GetRow(2).strButton1, L"加载");
  auto placed = [](CWnd& w) {
    CRect rc;
    w.GetWindowRect(&rc);
    w.GetParent()->ScreenToClient(&rc);
    return rc;
  };
  // The list spans the full 600 width, from y 40 to 360, leaving 40-pixel bands above and below.
  // The folder button sits in the top band; the delete button and select-all box sit in the bottom
  // band.
  EXPECT_EQ(placed(list), CRect(0, 40, 600, 360));
  EXPECT_EQ(placed(grid->GetFolderButton()), CRect(500, 8, 580, 32));
  EXPECT_EQ(placed(grid->GetDeleteButton()), CRect(500, 368, 580, 392));
  EXPECT_EQ(placed(grid->GetSelectAllBox()), CRect(10, 368, 200, 392));
  // With no row checked, delete is disabled and the select-all box is clear.
  EXPECT_FALSE(grid->GetDeleteButton().IsWindowEnabled());
  EXPECT_FALSE(grid->GetSelectAllBox().IsChecked());

  // Two of three checked: delete enabled, box unchecked; the third checks the box.
  Check(*grid, 0);
  // After two of three rows are checked, delete is enabled but the box stays clear; only the third
  // check sets the box.
  Check(*grid, 1);
  EXPECT_TRUE(grid->GetDeleteButton().IsWindowEnabled());
  EXPECT_FALSE(grid->GetSelectAllBox().IsChecked());
  Check(*grid, 2);
  EXPECT_TRUE(grid->GetSelectAllBox().IsChecked());
  // The box unchecks every row.
  grid->GetSelectAllBox().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The press on the box and the grid's command are sent separately. Because the box was checked,
  // the command clears every row and disables delete again.
  grid->SendMessage(WM_COMMAND, IDC_GRID_SELECTALL, 0);
  EXPECT_EQ(list.GetCheck(0) + list.GetCheck(1) + list.GetCheck(2), 0);
  EXPECT_FALSE(grid->GetDeleteButton().IsWindowEnabled());
}

// A grid with an empty tag and an empty specialty lists nothing and shows a count of 0.
TEST_F(GridViewTest, AnErrorViewListsNothing) {
  auto grid = MakeGrid(L"", L"");
  EXPECT_EQ(grid->GetList().GetItemCount(), 0);
  EXPECT_EQ(grid->GetTitle(), L"已安装应用 0 款");
  EXPECT_FALSE(grid->GetSelectAllBox().IsChecked());
  EXPECT_FALSE(grid->GetDeleteButton().IsWindowEnabled());
}

// A second grid on the other tag shows the effect of a notice for one tag on a grid of another.
TEST_F(GridViewTest, NoticesOfItsTagRebuildItKeepingCheckMarksById) {
  auto grid = MakeGrid(L"常用", spec);
  auto other = MakeGrid(L"规范", spec);
  Check(*grid, 1);  // pack 12
  // The new pack is recorded but not shown until a matching notice arrives.
  RecordPack(spec, {.id = 10, .installType = 2, .name = "新包", .file = "new.pdf", .bytes = "n", .tags = {{"常用", 1}}});
  // Another specialty of the same tag name changes nothing.
  CPackSubjectBase::GetSingletonPtr()->UpdateKitPackStatus(L"结构", L"常用", 10);
  // A notice naming another specialty leaves the grid at its three rows, even though the tag name
  // matches.
  EXPECT_EQ(grid->GetList().GetItemCount(), 3);
  CPackSubjectBase::GetSingletonPtr()->UpdateKitPackStatus(L"建筑", L"常用", 10);
  CKitPackListCtrl& list = grid->GetList();
  ASSERT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(grid->GetTitle(), L"已安装应用 4 款");
  // After the rebuild the check mark follows pack id 12, not a row index, so every other row must
  // be unchecked.
  for (int i = 0; i < list.GetItemCount(); ++i) EXPECT_EQ(list.GetCheck(i), list.GetItemData(i) == 12) << i;
  // The other tag's grid still shows its single pack.
  EXPECT_EQ(other->GetList().GetItemCount(), 1);
}

// Two grids of the same tag check that a deletion in one refreshes the other as well.
TEST_F(GridViewTest, DeletingAsksThenRemovesRecordsAndFilesAndRefreshesEveryGridOfTheTag) {
  auto grid = MakeGrid(L"常用", spec);
  auto twin = MakeGrid(L"常用", spec);
  fs::path atlas = root / "Download" / "Data" / "atlas.pdf";
  ASSERT_TRUE(fs::exists(atlas));
  Check(*grid, 0);
  Check(*grid, 1);
  {
    // The expectation is scoped so it ends before the next answer is set up.
    ktntest::ScopedMessageBoxExpectation no(L"确认删除吗", IDNO);
    grid->SendMessage(WM_COMMAND, IDC_GRID_DELETE, 0);
    EXPECT_EQ(no.Count(), 1);
  }
  // Answering no removes neither records nor files.
  EXPECT_EQ(grid->GetList().GetItemCount(), 3);
  EXPECT_TRUE(fs::exists(atlas));
  ktntest::ScopedMessageBoxExpectation yes(L"确认删除吗", IDYES);
  grid->SendMessage(WM_COMMAND, IDC_GRID_DELETE, 0);
  // Answering yes leaves only pack 13 in both grids, and removes the data file from Download/Data
  // and the installer from Download/Install.
  EXPECT_EQ(grid->GetList().GetItemCount(), 1);
  EXPECT_EQ(twin->GetList().GetItemCount(), 1);
  EXPECT_FALSE(fs::exists(atlas));
  EXPECT_FALSE(fs::exists(root / "Download" / "Install" / "calc.exe"));
  // The file holds what remains, read back by another reader.
  CKitPackCfgData again;
  TCHAR error[260] = {0};
  ASSERT_TRUE(again.LoadFromFile(WinPath(platform() / "KitPackCfg.xml"), error));
  EXPECT_FALSE(again.IsKitPackExist(11));
  EXPECT_FALSE(again.IsKitPackExist(12));
  EXPECT_TRUE(again.IsKitPackExist(13));
  EXPECT_TRUE(again.IsKitPackExist(14));
}

// Launches records each shell launch and returns its code: 0 here, meaning success.
TEST_F(GridViewTest, RowButtonsOpenDataAndRunInstallersAgain) {
  auto grid = MakeGrid(L"常用", spec);
  auto twin = MakeGrid(L"常用", spec);
  RecordPack(spec, {.id = 15, .installType = 2, .name = "新", .file = "n.pdf", .bytes = "n", .tags = {{"常用", 1}}});
  Launches launches(0);
  // Row 0 is a data pack: the shell opens it with the verb "open", and the twin stays at three
  // rows although pack 15 is already recorded.
  grid->SendMessage(WM_KITLIST_BUTTONCLICK, 0);  // data: opened by the shell
  ASSERT_EQ(launches.seen.size(), 1u);
  EXPECT_EQ(launches.seen[0].verb, L"open");
  EXPECT_EQ(twin->GetList().GetItemCount(), 3);  // opening notifies nobody
  // The installer runs with an empty verb, and its success refreshes every grid of the tag, so the
  // twin now also shows pack 15.
  grid->SendMessage(WM_KITLIST_BUTTONCLICK, 1);  // installer: run, then every view of the tag refreshed
  ASSERT_EQ(launches.seen.size(), 2u);
  EXPECT_TRUE(launches.seen[1].verb.empty());
  EXPECT_EQ(twin->GetList().GetItemCount(), 4);
  // A cancelled installer notifies nobody.
  RecordPack(spec, {.id = 16, .installType = 2, .name = "又", .file = "m.pdf", .bytes = "m", .tags = {{"常用", 1}}});
  // Exit code 1 counts as cancelled: pack 16 is recorded, yet the twin stays at four rows.
  launches.code = 1;
  grid->SendMessage(WM_KITLIST_BUTTONCLICK, 1);
  EXPECT_EQ(twin->GetList().GetItemCount(), 4);
  // A record that went meanwhile.
  CKitPackCfgData::GetSingletonPtr()->RemoveKitPackNode(11);
  ktntest::ScopedMessageBoxExpectation gone(L"获取软件包信息出错", IDOK);
  // Once its record has been removed, a row's button shows an error box and the handler returns 1.
  EXPECT_EQ(grid->SendMessage(WM_KITLIST_BUTTONCLICK, 0), 1);
  EXPECT_EQ(gone.Count(), 1);
}

// Files are checked against what was recorded before use: the data file's bytes are changed and
// the installer is deleted.
TEST_F(GridViewTest, APackageChangedOnDiskSinceItWasRecordedIsNeitherOpenedNorRun) {
  auto grid = MakeGrid(L"常用", spec);
  WriteBytes(root / "Download" / "Data" / "atlas.pdf", "changed");
  fs::remove(root / "Download" / "Install" / "calc.exe");
  Launches launches(0);
  ktntest::ScopedMessageBoxExpectation refused(L"软件包校验失败", IDOK);
  EXPECT_EQ(grid->SendMessage(WM_KITLIST_BUTTONCLICK, 0), 1);
  EXPECT_EQ(grid->SendMessage(WM_KITLIST_BUTTONCLICK, 1), 1);
  // Both clicks are refused with one box each and return 1, and nothing is launched.
  EXPECT_EQ(refused.Count(), 2);
  EXPECT_TRUE(launches.seen.empty());
}

// The grid is created inside a holder window so that destroying the holder destroys the grid's
// window while its C++ object lives on.
TEST_F(GridViewTest, AGridThatGoesWithItsParentHearsNoMoreNotices) {
  CWnd holder;
  ASSERT_TRUE(holder.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1));
  auto grid = std::make_unique<CDlgGridView>(spec, nullptr);
  grid->m_tagItem = CTagItem(L"常用", 1);
  ASSERT_TRUE(grid->Create(160, &holder));
  EXPECT_TRUE(CPackSubjectBase::GetSingletonPtr()->IsAttached(grid.get()));
  holder.DestroyWindow();  // the grid's window goes with it, its object stays
  // Losing its window detaches the grid from the notifier.
  EXPECT_FALSE(CPackSubjectBase::GetSingletonPtr()->IsAttached(grid.get()));
  // Notices sent before and after the object is deleted must not reach it.
  CPackSubjectBase::GetSingletonPtr()->UpdateRefreshAll(L"建筑", L"常用");
  grid.reset();
  CPackSubjectBase::GetSingletonPtr()->UpdateRefreshAll(L"建筑", L"常用");
}

}  // namespace
