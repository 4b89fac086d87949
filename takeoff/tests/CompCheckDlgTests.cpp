// The component check window driven as a user would: the type tree, the two grids, the context
// menus and boxes, the way back to the drawing and the export button.
#include "TakeoffFixture.h"

#include <filesystem>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>
#include <ui/WinMenu.h>
#include <win/Clock.h>
#include <win/Process.h>

#include "CompCheckDlg.h"
#include "FileUtils.h"
#include "MessageBoxExpectations.h"
#include "TakeoffCommands.h"
#include "TestPaths.h"

// Each test builds a drawing of take-off entities, opens the check window through its command, and
// drives the window with real mouse, key and command messages.
class CompCheckDlgTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    // Time moves only when a test advances it. After each single click Click adds 2000 ms, while
    // DoubleClick adds none between its two clicks.
    ktn::clock::SetManual(true);
    CCompCheckDlg::ResetSession();
  }
  void TearDown() override {
    ktn::ui::SetMenuResponder(nullptr);
    // Destroys the one window so the next test starts without it, and checks that no instance
    // remains.
    CCompCheckDlg::DestroyInstance();
    EXPECT_EQ(nullptr, CCompCheckDlg::Instance(false));
    ktn::clock::SetManual(false);
    TakeoffTest::TearDown();
  }
  // A column of 3 x 2, walls of 3.5 m and -1.2 m, a partition of 2 x 1.25 m, a slab of 12.5 m2.
  void Populate() {
    ASSERT_TRUE(write(addLine(0, 0, 100, 0), KTN::CompTypePoint, L"框架柱KZ1 500*500", 3, 2, 1));
    wall = addLine(0, 1000, 3500, 1000);
    ASSERT_TRUE(write(wall, KTN::CompTypeLine, L"外墙240", 3500, 1, 2));
    ASSERT_TRUE(write(addLine(0, 2000, 1200, 2000), KTN::CompTypeLine, L"外墙240", -1200, 1, 3));
    ASSERT_TRUE(write(addLine(0, 3000, 1250, 3000), KTN::CompTypeLine, L"隔墙100", 1250, 2, 4));
    ASSERT_TRUE(write(addLine(0, 4000, 100, 4000), KTN::CompTypeArea, L"现浇板B120", 12.5, 1, 5));
  }
  // Instance(false) fetches the window the command made without making one. Pumping lets the
  // window fill and show before the test looks at it.
  CCompCheckDlg& Open() {
    TakeoffCommandsCheck();
    CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
    EXPECT_TRUE(dlg);
    ktn::ui::PumpMessages();
    return *dlg;
  }
  static void TakeoffCommandsCheck();
  // Searches only the root and its direct children. No match gives nullptr, and the ASSERT in
  // Select then fails.
  static HTREEITEM TreeItem(CCompCheckDlg& dlg, const wchar_t* text) {
    CTreeCtrl& tree = dlg.TypeTree();
    HTREEITEM root = tree.GetRootItem();
    if (tree.GetItemText(root) == text) return root;
    for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item))
      if (tree.GetItemText(item) == text) return item;
    return nullptr;
  }
  static void Select(CCompCheckDlg& dlg, const wchar_t* text) {
    ASSERT_TRUE(dlg.TypeTree().SelectItem(TreeItem(dlg, text)));
    ktn::ui::PumpMessages();
  }
  // Joins each row's cell texts with "|", so an expected string lists one row's columns from left
  // to right.
  static std::vector<std::wstring> Rows(CUGCtrl& grid) {
    std::vector<std::wstring> rows;
    for (long r = 0; r < grid.GetNumberRows(); ++r) {
      std::wstring row;
      for (int c = 0; c < grid.GetNumberCols(); ++c) {
        CString text;
        grid.QuickGetText(c, r, &text);
        row += (c ? L"|" : L"") + text.str();
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The centre of the cell, in screen coordinates, for the mouse helpers.
  static CPoint At(CUGCtrl& grid, int col, long row) {
    CRect r;
    EXPECT_EQ(UG_SUCCESS, grid.GetCellRect(col, row, &r));
    return ktn::ui::ScreenPoint(grid, r.CenterPoint().x, r.CenterPoint().y);
  }
  static void Click(CPoint screen, UINT button = VK_LBUTTON) {
    ktn::ui::Click(screen, button);
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);
  }
  static void DoubleClick(CPoint screen) {
    ktn::ui::Click(screen);
    ktn::ui::Click(screen);
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);
  }
  // Picks a menu item by id on the next context menu; the items as shown, greyed ones marked.
  std::vector<std::wstring> Menu(CUGCtrl& grid, int col, long row, UINT pick) {
    std::vector<std::wstring> shown;
    ktn::ui::SetMenuResponder([&](HMENU menu, POINT) {
      wchar_t text[64];
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        const bool grey = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED;
        shown.push_back(std::wstring(text) + (grey ? L"(灰)" : L""));
      }
      return pick;
    });
    Click(At(grid, col, row), VK_RBUTTON);
    ktn::ui::SetMenuResponder(nullptr);
    return shown;
  }
  AcDbObjectId wall;
};

void CompCheckDlgTest::TakeoffCommandsCheck() { TakeoffCommands::CheckComponents(); }

TEST_F(CompCheckDlgTest, TheTreeScansOnceThenFiltersAndRefreshScansAgain) {
  Populate();
  CCompCheckDlg& dlg = Open();
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(CString(L"构件核查"), caption);
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_FALSE(dlg.GetDlgItem(CCompCheckDlg::IDC_BACK)->IsWindowVisible());
  // Before a type is chosen, the data grid has no rows.
  EXPECT_EQ(0, dlg.DataGrid().GetNumberRows()) << "no type chosen yet";

  Select(dlg, L"全部类型");
  CCompDataGrid& data = dlg.DataGrid();
  // With all types shown, the walls add up to 3.5 + (-1.2) = 2.3 m with the formula 3.5*1-1.2*1,
  // and the partition gives 1.25 * 2 = 2.5 m.
  EXPECT_EQ((std::vector<std::wstring>{L"点构件|框架柱KZ1 500*500|6|个|3*2|1", L"线构件|隔墙100|2.5|m|1.25*2|1",
                                       L"线构件|外墙240|2.3|m|3.5*1-1.2*1|1", L"面构件|现浇板B120|12.5|m2|12.5*1|1"}),
            Rows(data));
  int col = 0, endCol = 0;
  long row = 1, endRow = 0;
  // Asks for the join starting at column 0, row 1. An end row of 2 means the type cell covers both
  // line rows.
  ASSERT_EQ(UG_SUCCESS, data.GetJoinRange(&col, &row, &endCol, &endRow));
  EXPECT_EQ(2, endRow) << "the two line rows share one type cell";
  EXPECT_GT(data.GetColWidth(0), 0);
  EXPECT_EQ(0, data.GetColWidth(5)) << "the export column shows in edit mode only";
  EXPECT_EQ(0, data.GetCurrentRow());
  EXPECT_EQ(1, data.GetCurrentCol());
  // The first row is current, so the detail grid shows the column's single group.
  EXPECT_EQ((std::vector<std::wstring>{L"0|框架柱KZ1 500*500|6=3*2|1"}), Rows(dlg.DetailGrid()));

  // Another type only refilters what was scanned; "刷新" scans again.
  ASSERT_TRUE(write(addLine(0, 5000, 10, 5000), KTN::CompTypePoint, L"M1021", 1, 1, 6));
  Select(dlg, L"点构件");
  EXPECT_EQ((std::vector<std::wstring>{L"点构件|框架柱KZ1 500*500|6|个|3*2|1"}), Rows(data));
  EXPECT_EQ(0, data.GetColWidth(0)) << "one type needs no type column";
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_REFRESH, BN_CLICKED), 0);
  EXPECT_EQ((std::vector<std::wstring>{L"点构件|M1021|1|个|1*1|1", L"点构件|框架柱KZ1 500*500|6|个|3*2|1"}),
            Rows(data));

  // A click on a row shows its groups.
  Select(dlg, L"线构件");
  // In the line view, row 0 is 隔墙100 and row 1 is 外墙240. Clicking row 1 lists its two groups,
  // numbered 0 and 1.
  Click(At(data, 1, 1));
  EXPECT_EQ((std::vector<std::wstring>{L"0|外墙240|3.5=3.5*1|1", L"1|外墙240|-1.2=-1.2*1|1"}), Rows(dlg.DetailGrid()));
  Click(At(data, 2, 0));
  EXPECT_EQ((std::vector<std::wstring>{L"0|隔墙100|2.5=1.25*2|1"}), Rows(dlg.DetailGrid()));

  // Closing hides the window; the command brings it back refreshed.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(dlg.IsWindowVisible());
  // The command shows the same window again instead of making a new one.
  EXPECT_EQ(&dlg, &Open());
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(1, dlg.SendMessage(0x7101, 0, 0)) << "the window keeps the focus";
}

TEST_F(CompCheckDlgTest, EditModeChoicesChangeTheLinesAndSurviveRefresh) {
  Populate();
  CCompCheckDlg& dlg = Open();
  Select(dlg, L"全部类型");
  CCompDataGrid& data = dlg.DataGrid();
  CCompDetailGrid& detail = dlg.DetailGrid();

  // Out of edit mode the menu offers "开始编辑" and greys "全选" and "反选". Picking kMenuEdit turns edit
  // mode on.
  EXPECT_EQ((std::vector<std::wstring>{L"开始编辑", L"全选(灰)", L"反选(灰)"}),
            Menu(data, 1, 1, CCompDataGrid::kMenuEdit));
  EXPECT_TRUE(data.IsEditMode());
  EXPECT_GT(data.GetColWidth(5), 0);
  // Row 2 of the all-types view is 外墙240. Its detail grid gains the box column in edit mode.
  Click(At(data, 1, 2));
  EXPECT_GT(detail.GetColWidth(3), 0);

  // Unticking the second wall group leaves 3.5 m.
  Click(At(detail, 3, 1));
  EXPECT_EQ(L"线构件|外墙240|3.5|m|3.5*1|1", Rows(data)[2]);
  EXPECT_EQ(L"1|外墙240|-1.2=-1.2*1|0", Rows(detail)[1]);
  CUGCell cell;
  detail.GetCell(0, 1, &cell);
  EXPECT_EQ(CCompDataGrid::kLeftOutColour, cell.GetBackColor());

  // The slab's line is left out.
  Click(At(data, 5, 3));
  EXPECT_EQ(L"面构件|现浇板B120|12.5|m2|12.5*1|0", Rows(data)[3]);
  data.GetCell(1, 3, &cell);
  EXPECT_EQ(CCompDataGrid::kLeftOutColour, cell.GetBackColor());
  data.GetCell(0, 3, &cell);
  EXPECT_NE(CCompDataGrid::kLeftOutColour, cell.GetBackColor()) << "the type column keeps its colour";

  // The boxes explain themselves; other cells show their text.
  const auto hintAt = [&](CUGCtrl& grid, int col, long row) {
    // Moves the mouse off the grid first, so the move onto the cell starts a new hover. Advancing
    // 600 ms then lets the hint come up.
    ktn::ui::MouseMove(ktn::ui::ScreenPoint(dlg.GetSafeHwnd(), 2, 2));
    ktn::ui::PumpMessages();
    ktn::ui::MouseMove(At(grid, col, row));
    ktn::ui::PumpMessages();
    ktn::clock::Advance(600);
    ktn::ui::PumpMessages();
    return grid.GetShownHint();
  };
  EXPECT_EQ(CString(L"该项数据不输出到Excel。"), hintAt(data, 5, 3));
  EXPECT_EQ(CString(L"该项数据输出到Excel。"), hintAt(data, 5, 0));
  EXPECT_EQ(CString(L"该项数据不输出到Excel。"), hintAt(detail, 3, 1));
  EXPECT_EQ(CString(L"现浇板B120"), hintAt(data, 1, 3));

  // A rescan keeps the edit-mode choices made before it.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_REFRESH, BN_CLICKED), 0);
  EXPECT_EQ(L"线构件|外墙240|3.5|m|3.5*1|1", Rows(data)[2]);
  EXPECT_EQ(L"面构件|现浇板B120|12.5|m2|12.5*1|0", Rows(data)[3]);

  // Invert, then all.
  EXPECT_EQ((std::vector<std::wstring>{L"结束编辑", L"全选", L"反选"}), Menu(data, 1, 0, CCompDataGrid::kMenuInvert));
  EXPECT_EQ((std::vector<std::wstring>{L"0", L"0", L"0", L"1"}),
            (std::vector<std::wstring>{
                Rows(data)[0].substr(Rows(data)[0].size() - 1), Rows(data)[1].substr(Rows(data)[1].size() - 1),
                Rows(data)[2].substr(Rows(data)[2].size() - 1), Rows(data)[3].substr(Rows(data)[3].size() - 1)}));
  // Select all sets the last column of every row back to 1.
  Menu(data, 1, 0, CCompDataGrid::kMenuSelectAll);
  for (const std::wstring& row : Rows(data)) EXPECT_EQ(L'1', row.back()) << row;

  // The detail menu acts on the current line's groups.
  Click(At(data, 1, 2));
  // The detail menu's select all re-ticks the -1.2 group, so the wall line is back to 2.3.
  EXPECT_EQ((std::vector<std::wstring>{L"全选", L"反选"}), Menu(detail, 1, 0, CCompDetailGrid::kMenuSelectAll));
  EXPECT_EQ(L"线构件|外墙240|2.3|m|3.5*1-1.2*1|1", Rows(data)[2]);

  // Out of edit mode the boxes go and the menus grey.
  Menu(data, 1, 0, CCompDataGrid::kMenuEdit);
  EXPECT_FALSE(data.IsEditMode());
  EXPECT_EQ(0, data.GetColWidth(5));
  // Picks nothing (0) and only reads the detail menu, whose items are now both greyed.
  EXPECT_EQ((std::vector<std::wstring>{L"全选(灰)", L"反选(灰)"}), Menu(detail, 1, 0, 0));
}

TEST_F(CompCheckDlgTest, DoubleClickShrinksToTheBackButtonAndBackRestores) {
  Populate();
  CCompCheckDlg& dlg = Open();
  Select(dlg, L"线构件");
  CRect full;
  dlg.GetWindowRect(&full);

  // A double click on 外墙240 selects both wall entities as pick-first and shrinks the window to its
  // back button.
  DoubleClick(At(dlg.DataGrid(), 1, 1));
  ASSERT_TRUE(dlg.IsShrunk());
  EXPECT_EQ(2u, CadHost::instance().selectionSets().pickFirst().size());
  EXPECT_TRUE(dlg.GetDlgItem(CCompCheckDlg::IDC_BACK)->IsWindowVisible());
  EXPECT_FALSE(dlg.TypeTree().IsWindowVisible());
  EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->IsWindowVisible());
  CRect small, button;
  dlg.GetWindowRect(&small);
  dlg.GetDlgItem(CCompCheckDlg::IDC_BACK)->GetWindowRect(&button);
  EXPECT_LT(small.Width(), full.Width() / 3);
  EXPECT_TRUE(small.PtInRect(button.CenterPoint()));
  CRect view;
  acedGetAcadDwgView()->GetWindowRect(&view);
  // The first time it shrinks, the small window is placed over the middle of the drawing view.
  EXPECT_TRUE(small.PtInRect(view.CenterPoint())) << "first time: over the middle of the view";

  // The small window is moved; "返回" brings the full window back where it was.
  dlg.MoveWindow(10, 20, small.Width(), small.Height());
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_BACK, BN_CLICKED), 0);
  EXPECT_FALSE(dlg.IsShrunk());
  CRect back;
  dlg.GetWindowRect(&back);
  EXPECT_EQ(full, back);
  EXPECT_TRUE(dlg.TypeTree().IsWindowVisible());
  EXPECT_FALSE(dlg.GetDlgItem(CCompCheckDlg::IDC_BACK)->IsWindowVisible());

  // A detail row selects just its group, and the small window comes where it was left.
  Click(At(dlg.DataGrid(), 1, 1));
  // A detail row selects only its group's entity, here the 3.5 m wall alone.
  DoubleClick(At(dlg.DetailGrid(), 1, 0));
  ASSERT_TRUE(dlg.IsShrunk());
  EXPECT_EQ((std::vector<AcDbObjectId>{wall}), CadHost::instance().selectionSets().pickFirst());
  dlg.GetWindowRect(&small);
  // The second shrink reuses the place the small window was moved to.
  EXPECT_EQ(CPoint(10, 20), small.TopLeft());
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // closing also restores
  EXPECT_FALSE(dlg.IsShrunk());

  // Entities erased since the scan are not selected; nothing left: the window stays.
  {
    AcDbObjectPointer<AcDbEntity> e(wall, AcDb::kForWrite);
    ASSERT_EQ(Acad::eOk, e->erase());
  }
  // Opening again rescans, so the erased wall no longer backs any group.
  Open();
  DoubleClick(At(dlg.DetailGrid(), 1, 0));  // the partition's group, after the rescan
  EXPECT_TRUE(dlg.IsShrunk());
  // BackToDrawing is given only the erased wall. With nothing left to select, the window stays
  // full and a message is printed instead.
  dlg.RestoreFull();
  AcDbObjectIdArray gone;
  gone.append(wall);
  dlg.BackToDrawing(gone);
  EXPECT_FALSE(dlg.IsShrunk());
  EXPECT_TRUE(contains(out(), L"图中已没有这些构件"));
}

TEST_F(CompCheckDlgTest, UnitAndPrecisionAreSavedToTheCatalogue) {
  Populate();
  CCompCheckDlg& dlg = Open();
  Select(dlg, L"线构件");
  // CheckDlgButton sends no notification, so the BN_CLICKED that follows is what makes the window
  // act on the new unit.
  dlg.CheckDlgButton(CCompCheckDlg::IDC_UNIT_M, 0);
  dlg.CheckDlgButton(CCompCheckDlg::IDC_UNIT_MM, 1);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_UNIT_MM, BN_CLICKED), 0);
  EXPECT_EQ(KTN::UnitMillimeter, CCompInfoData::GetSingleton().GetUnitType());
  // In millimetres the walls read 3500 - 1200 = 2300.
  EXPECT_EQ(L"线构件|外墙240|2300|mm|3500*1-1200*1|1", Rows(dlg.DataGrid())[1]);
  CComboBox* prec = static_cast<CComboBox*>(dlg.GetDlgItem(CCompCheckDlg::IDC_PRECISION));
  // The precision box starts at index 3.
  EXPECT_EQ(3, prec->GetCurSel());
  prec->SetCurSel(0);
  // SetCurSel sends no CBN_SELCHANGE, so the notification is sent by hand.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_PRECISION, CBN_SELCHANGE), 0);
  EXPECT_EQ(0u, CCompInfoData::GetSingleton().GetPrec());
  // Saved: a fresh load of the catalogue reads both.
  CCompInfoData::GetSingleton().Release();
  TCHAR error[260] = L"";
  ASSERT_TRUE(CCompInfoData::GetSingleton().LoadFromFile(CatalogUtils::GetCompInfoFileName(), error));
  EXPECT_EQ(KTN::UnitMillimeter, CCompInfoData::GetSingleton().GetUnitType());
  EXPECT_EQ(0u, CCompInfoData::GetSingleton().GetPrec());

  // A catalogue that cannot be written is said so, and the grid stays.
  std::filesystem::remove(root + "/sys/CompInfo.xml");
  // A folder at the catalogue's path makes the next save fail.
  std::filesystem::create_directory(root + "/sys/CompInfo.xml");
  ktntest::ScopedMessageBoxExpectation failed(L"保存数据失败！");
  dlg.CheckDlgButton(CCompCheckDlg::IDC_UNIT_MM, 0);
  dlg.CheckDlgButton(CCompCheckDlg::IDC_UNIT_M, 1);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_UNIT_M, BN_CLICKED), 0);
  EXPECT_EQ(1, failed.Count());
  // After the failed save, the grid still shows millimetres, even though the m button is now
  // checked.
  EXPECT_EQ(L"线构件|外墙240|2300|mm|3500*1-1200*1|1", Rows(dlg.DataGrid())[1]);
}

TEST_F(CompCheckDlgTest, ExportButtonWarnsWithoutChosenRowsAndWritesWithThem) {
  Populate();
  std::vector<ktn::process::Launch> launches;
  // Records each launch instead of starting a process, and reports exit code 0.
  ktn::process::ScopedLaunchRecorder recorder([&](const ktn::process::Launch& launch) {
    launches.push_back(launch);
    return std::optional<DWORD>(0);
  });
  CCompCheckDlg& dlg = Open();
  {
    ktntest::ScopedMessageBoxExpectation none(L"没有可以导出的数据！");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_EXPORT, BN_CLICKED), 0);
    // With no type chosen there are no rows, so the export only warns and launches nothing.
    EXPECT_EQ(1, none.Count()) << "no type chosen: no rows";
  }
  Select(dlg, L"全部类型");
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_EXPORT, BN_CLICKED), 0);
  // With rows, export launches exactly once and leaves a file at LastExportPath.
  ASSERT_EQ(1u, launches.size());
  EXPECT_FALSE(dlg.LastExportPath().IsEmpty());
  EXPECT_TRUE(FileUtils::IsExist(dlg.LastExportPath()));
}

TEST_F(CompCheckDlgTest, SnapshotShowsTheJoinedTypeCellAndChineseText) {
  Populate();
  CCompCheckDlg& dlg = Open();
  Select(dlg, L"全部类型");
  CCompDataGrid& data = dlg.DataGrid();
  const std::string file = std::string(KTN_BINARY_DIR) + "/test-output/takeoff/check-window.png";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ASSERT_TRUE(ktn::ui::snapshot(dlg.GetSafeHwnd(), file.c_str()));

  // Between the two line rows the name column has its grid line, the joined type cell none.
  CRect nameCell, typeCell;
  ASSERT_EQ(UG_SUCCESS, data.GetCellRect(1, 1, &nameCell));
  ASSERT_EQ(UG_SUCCESS, data.GetCellRect(0, 1, &typeCell));
  // The bottom pixel row of row 1's name cell is where the horizontal grid line between the two
  // line rows is drawn.
  const int gridLineY = nameCell.bottom - 1;
  EXPECT_NE(RGB(255, 255, 255), ktn::ui::PixelOf(data.GetSafeHwnd(), nameCell.CenterPoint().x, gridLineY));
  EXPECT_GT(typeCell.Height(), nameCell.Height()) << "the type cell spans both line rows";
  // Left of the centred text the joined cell is white where the rows meet.
  for (int x = typeCell.left + 1; x < typeCell.left + 6; ++x)
    EXPECT_EQ(RGB(255, 255, 255), ktn::ui::PixelOf(data.GetSafeHwnd(), x, gridLineY)) << x;
  for (int x = nameCell.left + 1; x < nameCell.left + 6; ++x)
    EXPECT_NE(RGB(255, 255, 255), ktn::ui::PixelOf(data.GetSafeHwnd(), x, gridLineY)) << x;

  // Chinese text is drawn: the name cell of a row that is not current holds dark pixels.
  CRect name;
  ASSERT_EQ(UG_SUCCESS, data.GetCellRect(1, 1, &name));
  int dark = 0;
  // Counts the interior pixels whose summed RGB is under 300. More than 20 such pixels means
  // glyphs were drawn. Row 0 is current, so row 1 is not shaded as the current row.
  for (int y = name.top + 1; y < name.bottom - 2; ++y)
    for (int x = name.left + 1; x < name.right - 2; ++x) {
      const COLORREF c = ktn::ui::PixelOf(data.GetSafeHwnd(), x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) ++dark;
    }
  EXPECT_GT(dark, 20);
}

TEST_F(CompCheckDlgTest, TheCommandMakesOneWindowAndUnloadDestroysIt) {
  Populate();
  // The support path points at the build's bin folder so the module can be found and loaded.
  CadHost::instance().supportPath().setFolders({cadtest::wide(std::string(KTN_BINARY_DIR) + "/bin")});
  ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  EXPECT_EQ(nullptr, CCompCheckDlg::Instance(false)) << "made on first use";
  // Runs the command as typed, which makes the window on first use.
  script(L"KTN_GJHC\n");
  CCompCheckDlg* dlg = CCompCheckDlg::Instance(false);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(dlg->IsWindowVisible());
  // The window's parent is the host's main window.
  EXPECT_EQ(adsw_acadMainWnd(), ::GetParent(dlg->GetSafeHwnd()));
  script(L"KTN_GJHC\n");
  EXPECT_EQ(dlg, CCompCheckDlg::Instance(false)) << "never more than one";
  ASSERT_TRUE(acrxUnloadModule(L"Takeoff.arx"));
  // Unloading the module destroys the window.
  EXPECT_EQ(nullptr, CCompCheckDlg::Instance(false));
  // Unloading with the window never opened destroys nothing.
  ASSERT_TRUE(acrxLoadModule(L"Takeoff.arx", false));
  ASSERT_TRUE(acrxUnloadModule(L"Takeoff.arx"));
}

// The window hears the drawing change under it: the lines whose entities were erased or scaled
// since the scan are marked with a hint, the caption asks for "刷新", and "刷新" scans again.
TEST_F(CompCheckDlgTest, LinesWhoseEntitiesChangedSinceTheScanAreMarkedUntilRefresh) {
  Populate();
  // A second 隔墙100 entity, so the partition line has two groups.
  const AcDbObjectId partition = addLine(0, 3500, 1000, 3500);
  ASSERT_TRUE(write(partition, KTN::CompTypeLine, L"隔墙100", 1000, 1, 7));
  CCompCheckDlg& dlg = Open();
  Select(dlg, L"全部类型");
  CCompDataGrid& data = dlg.DataGrid();
  auto caption = [&] {
    CString text;
    dlg.GetWindowText(text);
    return text;
  };
  auto changedRows = [&] {
    std::vector<long> rows;
    for (long r = 0; r < data.GetNumberRows(); ++r)
      if (data.IsRowChanged(r)) rows.push_back(r);
    return rows;
  };
  EXPECT_EQ(CString(L"构件核查"), caption());
  EXPECT_TRUE(changedRows().empty());

  {
    AcDbObjectPointer<AcDbLine> line(wall, AcDb::kForWrite);
    ASSERT_EQ(Acad::eOk, line->erase());
  }
  {
    AcDbObjectPointer<AcDbLine> line(partition, AcDb::kForWrite);
    // Scales the partition by 2 about the origin, changing the entity without erasing it.
    ASSERT_EQ(Acad::eOk, line->transformBy(AcGeMatrix3d::scaling(2, AcGePoint3d())));
  }
  // Lets the window handle the drawing's change notifications before the checks.
  ktn::ui::PumpMessages();
  EXPECT_EQ(CString(L"构件核查") + CCompCheckDlg::kChangedCaption, caption());
  // In the all-types view, 隔墙100 is row 1 and 外墙240 is row 2. Each holds a changed entity.
  EXPECT_EQ((std::vector<long>{1, 2}), changedRows()) << "隔墙100 and 外墙240";
  CUGCell cell;
  data.GetCell(CCompDataGrid::kColQuantity, 2, &cell);
  EXPECT_EQ(CCompDataGrid::kChangedColour, cell.GetBackColor());
  CString hint;
  EXPECT_TRUE(data.OnHint(CCompDataGrid::kColQuantity, 2, 0, &hint));
  EXPECT_EQ(CString(CCompDataGrid::kChangedHint), hint);
  // Another type keeps the marks: nothing was scanned again.
  Select(dlg, L"线构件");
  // In the line view the same two lines are rows 0 and 1, and they stay marked.
  EXPECT_EQ((std::vector<long>{0, 1}), changedRows());

  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCompCheckDlg::IDC_REFRESH, BN_CLICKED), 0);
  ktn::ui::PumpMessages();
  EXPECT_EQ(CString(L"构件核查"), caption());
  EXPECT_TRUE(changedRows().empty());
  // After the rescan the erased wall is gone, leaving -1.2. The scaled line still reads 1*1, its
  // recorded quantity rather than its new length.
  EXPECT_EQ((std::vector<std::wstring>{L"线构件|隔墙100|3.5|m|1.25*2+1*1|1", L"线构件|外墙240|-1.2|m|-1.2*1|1"}),
            Rows(data));
}

// The keyboard as in any dialog: Tab goes from the tree through both grids to the unit's checked
// radio button (marked as focused) and on; the arrows move the detail list's current row.
TEST_F(CompCheckDlgTest, TabMovesAlongTheWindowAndTheArrowsMoveTheDetailList) {
  Populate();
  CCompCheckDlg& dlg = Open();
  Select(dlg, L"线构件");
  CCompDataGrid& data = dlg.DataGrid();
  CCompDetailGrid& detail = dlg.DetailGrid();
  // Row 1 is 外墙240, whose two groups fill the detail grid.
  Click(At(data, 1, 1));
  ASSERT_EQ(2, detail.GetNumberRows());
  // The click gives the detail grid the focus, so the arrow keys go to it.
  Click(At(detail, 1, 0));
  EXPECT_EQ(::GetFocus(), detail.GetSafeHwnd());
  EXPECT_EQ(0, detail.GetCurrentRow());
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PumpMessages();
  EXPECT_EQ(1, detail.GetCurrentRow());
  ktn::ui::PressKey(VK_UP);
  ktn::ui::PumpMessages();
  EXPECT_EQ(0, detail.GetCurrentRow());
  EXPECT_EQ(1, data.GetCurrentRow()) << "the data grid keeps its row";

  const auto focused = [] {
    HWND f = ::GetFocus();
    return f ? ::GetDlgCtrlID(f) : 0;
  };
  dlg.TypeTree().SetFocus();
  std::vector<int> order;
  // Four Tabs starting from the tree. The unit stop is IDC_UNIT_M, the checked radio button.
  for (int i = 0; i < 4; ++i) {
    ktn::ui::PressKey(VK_TAB);
    ktn::ui::PumpMessages();
    order.push_back(focused());
  }
  EXPECT_EQ((std::vector<int>{CCompCheckDlg::IDC_DATA_GRID, CCompCheckDlg::IDC_DETAIL_GRID, CCompCheckDlg::IDC_UNIT_M,
                              CCompCheckDlg::IDC_PRECISION}),
            order);
  // Shift+Tab from the precision box steps back to the unit's radio button.
  ktn::ui::KeyDown(VK_SHIFT);
  ktn::ui::PressKey(VK_TAB);
  ktn::ui::KeyUp(VK_SHIFT);
  ktn::ui::PumpMessages();
  EXPECT_EQ(CCompCheckDlg::IDC_UNIT_M, focused());
  // The radio button shows itself as focused.
  EXPECT_TRUE(dlg.GetDlgItem(CCompCheckDlg::IDC_UNIT_M)->SendMessage(BM_GETSTATE) & BST_FOCUS);
  EXPECT_EQ(0, detail.GetCurrentRow()) << "Tab moved nothing in the grids";
}
