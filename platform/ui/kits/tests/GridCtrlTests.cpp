/*
 * Tests the grid control inside a real popup parent using synthetic mouse and keyboard input, with
 * the clock under manual control so that clicks are kept apart or joined into double clicks on
 * purpose. Each test fills the grid, drives it, and then checks cell texts, row heights, the
 * focus, the selection, scroll offsets, pixels and the notifications that GridTestParent wrote
 * down; Take reads those notes and clears them. Shared scroll and keystroke sequences come from
 * the step helpers.
 */
#include "kits/GridCtrl.h"

#include "GridTestParent.h"
#include "GridTestSteps.h"
#include "TestPaths.h"

#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <win/Clock.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The parent ignores the control ID, so any value serves.
const UINT kGridId = 1234;

class GridCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a manual clock, time moves only when the test advances it, as ClickCell does.
    ktn::clock::SetManual(true);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"表格", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0));
    ASSERT_TRUE(grid.Create(CRect(10, 10, 330, 250), &parent, kGridId));
    // The new windows handle their pending messages before any test reads their state or pixels.
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    // The grid is destroyed before its parent, and the clock is handed back last.
    grid.DestroyWindow();
    parent.DestroyWindow();
    ktn::clock::SetManual(false);
  }
  // Rows of "r<row>c<col>" under one fixed row of headings.
  void Fill(int rows, int cols) {
    // Fill can run on a grid that is already filled, as in the click test's loop, so setting the
    // counts again resizes the grid.
    grid.SetColumnCount(cols);
    grid.SetRowCount(rows);
    grid.SetFixedRowCount(1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        grid.SetItemText(r, c, (L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c)).c_str());
  }
  CPoint CellCentre(int row, int col) {
    CRect r;
    EXPECT_TRUE(grid.GetCellRect(row, col, &r));
    // Cell rectangles are in grid client coordinates; ScreenPoint turns them into screen points
    // for the input helpers.
    return ktn::ui::ScreenPoint(grid, r.left + r.Width() / 2, r.top + r.Height() / 2);
  }
  void ClickCell(int row, int col) {
    ktn::ui::Click(CellCentre(row, col));
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);  // never a double click with the next one
  }
  void Press(UINT key) {
    ktn::ui::PressKey(key);
    ktn::ui::PumpMessages();
  }
  // The in-place editor holds the keyboard focus while editing, so the focused window is taken as
  // the editor; the result is null if it is not a permanent MFC CEdit.
  CEdit* Editor() { return dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(::GetFocus())); }
  CString Text(int row, int col) { return grid.GetItemText(row, col); }

  GridTestParent parent;
  CGridCtrl grid;
};

TEST_F(GridCtrlTest, RowOperationsMoveCellsHeightsAndFocusTogether) {
  Fill(5, 3);
  grid.SetRowHeight(1, 30);
  grid.SetRowHeight(3, 40);
  grid.SetFocusCell(3, 1);

  // Inserting at 2 returns 2, and the old rows 2..4 move down one, taking their text, height and
  // focus with them.
  EXPECT_EQ(2, grid.InsertRow(L"新行", 2));
  EXPECT_EQ(6, grid.GetRowCount());
  EXPECT_EQ(CString(L"新行"), Text(2, 0));
  EXPECT_EQ(CString(), Text(2, 1));
  EXPECT_EQ(grid.GetDefCellHeight(), grid.GetRowHeight(2));
  EXPECT_EQ(CString(L"r2c0"), Text(3, 0));
  EXPECT_EQ(3, grid.GetCell(3, 2)->GetRow()) << "a moved cell knows where it lies";
  EXPECT_EQ(40, grid.GetRowHeight(4));
  EXPECT_EQ(CCellID(4, 1), grid.GetFocusCell()) << "the focus stays on its cell";
  // Without an index, the row goes at the end: index 6 of what are now 7 rows.
  EXPECT_EQ(6, grid.InsertRow(L"末行"));
  EXPECT_EQ(CString(L"末行"), Text(6, 0));

  // Rows 1 (old r1, height 30) and 4 (old r3, height 40) exchange texts, heights and the
  // coordinates their cells store.
  ASSERT_TRUE(grid.SwapRows(1, 4));
  EXPECT_EQ(CString(L"r3c0"), Text(1, 0));
  EXPECT_EQ(CString(L"r1c2"), Text(4, 2));
  EXPECT_EQ(40, grid.GetRowHeight(1));
  EXPECT_EQ(30, grid.GetRowHeight(4));
  EXPECT_EQ(1, grid.GetCell(1, 2)->GetRow());
  EXPECT_EQ(2, grid.GetCell(1, 2)->GetCol());
  EXPECT_EQ(4, grid.GetCell(4, 0)->GetRow());

  grid.SetFocusCell(4, 1);
  // Deleting row 2 moves the focus from row 4 to row 3.
  ASSERT_TRUE(grid.DeleteRow(2));
  EXPECT_EQ(CCellID(3, 1), grid.GetFocusCell());
  EXPECT_EQ(CString(L"r2c0"), Text(2, 0));
  EXPECT_EQ(2, grid.GetCell(2, 0)->GetRow());
  // Row 3 is now the focus row, so deleting it clears the focus.
  ASSERT_TRUE(grid.DeleteRow(3));
  EXPECT_FALSE(grid.GetFocusCell().IsValid()) << "the focus cell went with its row";

  // A row put among the fixed rows is fixed; deleting it gives the place back.
  grid.InsertRow(L"表头", 0);
  EXPECT_EQ(2, grid.GetFixedRowCount());
  grid.DeleteRow(0);
  EXPECT_EQ(1, grid.GetFixedRowCount());

  // Refusals.
  EXPECT_FALSE(grid.DeleteRow(-1));
  EXPECT_FALSE(grid.DeleteRow(grid.GetRowCount()));
  EXPECT_FALSE(grid.SwapRows(0, grid.GetRowCount()));
  // A grid that was never created has no columns, so InsertRow refuses with -1.
  CGridCtrl bare;
  EXPECT_EQ(-1, bare.InsertRow(L"无列"));
  EXPECT_EQ(0, bare.GetRowCount());
}

TEST_F(GridCtrlTest, ShrinkingDropsAFocusAndSelectionThatNoLongerExist) {
  Fill(6, 3);
  grid.SetFocusCell(5, 2);
  grid.SetSelectedRange(2, 0, 5, 2);
  // Cutting to 4 rows removes focus row 5 and clips the selected rows 2..5 to 2..3.
  grid.SetRowCount(4);
  EXPECT_FALSE(grid.GetFocusCell().IsValid());
  EXPECT_EQ(CCellRange(2, 0, 3, 2), grid.GetSelectedRange());
  // Dropping to one column clips the selected columns 0..2 to 0..0 and keeps column 0's cells.
  grid.SetColumnCount(1);
  EXPECT_EQ(CCellRange(2, 0, 3, 0), grid.GetSelectedRange());
  EXPECT_EQ(CString(L"r3c0"), Text(3, 0));
  // A fixed row count larger than the row count grows the rows to match.
  grid.SetFixedRowCount(7);
  EXPECT_EQ(7, grid.GetRowCount()) << "fixed rows are rows";
}

TEST_F(GridCtrlTest, AClickFocusesAndSelectsTheCellAndTellsTheParent) {
  struct Case {
    bool listMode;
    CCellRange selection;
  };
  // Both modes expect the same notes and focus; only the selection differs: one cell in cell mode,
  // and all three columns of the row in list mode.
  for (const Case& c : {Case{false, CCellRange(2, 1, 2, 1)}, Case{true, CCellRange(2, 0, 2, 2)}}) {
    SCOPED_TRACE(c.listMode ? "list mode" : "cell mode");
    Fill(5, 3);
    // Clearing the focus and selection each round makes the first click report SELCHANGING from
    // -1,-1.
    grid.SetFocusCell(CCellID());
    grid.ResetSelectedRange();
    grid.SetListMode(c.listMode);
    parent.Take();

    ClickCell(2, 1);
    EXPECT_EQ(L"SELCHANGING -1,-1; SELCHANGED 2,1; CLICK 2,1", parent.Take());
    EXPECT_EQ(CCellID(2, 1), grid.GetFocusCell());
    EXPECT_EQ(c.selection, grid.GetSelectedRange());
    EXPECT_EQ(static_cast<UINT>(GVIS_FOCUSED | GVIS_SELECTED), grid.GetItemState(2, 1));
    EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());

    // A heading takes no focus; a right click moves it.
    ClickCell(0, 2);
    EXPECT_EQ(L"CLICK 0,2", parent.Take());
    EXPECT_EQ(CCellID(2, 1), grid.GetFocusCell());
    ktn::ui::Click(CellCentre(3, 2), VK_RBUTTON);
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);
    // SELCHANGING names the old focus cell, 2,1, and SELCHANGED names the new one.
    EXPECT_EQ(L"SELCHANGING 2,1; SELCHANGED 3,2; RCLICK 3,2", parent.Take());

    // A click on the focus cell of the focused grid edits it.
    ClickCell(3, 2);
    EXPECT_EQ(L"BEGINEDIT 3,2", parent.Take());
    ASSERT_TRUE(grid.IsEditing());
    // Escape cancels, so the ENDEDIT note carries no text.
    Press(VK_ESCAPE);
    EXPECT_EQ(L"ENDEDIT 3,2 (cancelled)", parent.Take());
  }
}

TEST_F(GridCtrlTest, ADoubleClickEditsTheCell) {
  Fill(4, 3);
  const CPoint p = CellCentre(1, 2);
  ktn::ui::Click(p);
  // With no Advance between them, the two clicks count as a double click.
  ktn::ui::Click(p);
  ktn::ui::PumpMessages();
  EXPECT_EQ(L"SELCHANGING -1,-1; SELCHANGED 1,2; CLICK 1,2; DBLCLK 1,2; BEGINEDIT 1,2", parent.Take());
  ASSERT_TRUE(grid.IsEditing());
  CEdit* edit = Editor();
  ASSERT_NE(nullptr, edit);
  CString shown;
  edit->GetWindowText(shown);
  EXPECT_EQ(CString(L"r1c2"), shown);
  // The edit lies over the cell, inside its grid lines.
  CRect cell, placed;
  grid.GetCellRect(1, 2, &cell);
  edit->GetWindowRect(&placed);
  grid.ScreenToClient(&placed);
  EXPECT_EQ(cell.TopLeft(), placed.TopLeft());
  // The editor is one pixel narrower than the cell, which leaves the cell's right grid line
  // showing.
  EXPECT_EQ(cell.Width() - 1, placed.Width());
}

TEST_F(GridCtrlTest, KeysMoveTheFocusAndTypingEditsInPlace) {
  Fill(4, 3);
  grid.SetFocus();
  parent.Take();

  // With no focus cell, the first arrow key lands on the first non-fixed cell instead of moving
  // down from one.
  Press(VK_DOWN);
  EXPECT_EQ(L"SELCHANGING -1,-1; SELCHANGED 1,0", parent.Take()) << "the first key finds the first cell";
  Press(VK_UP);
  // Going up from row 1 would enter the fixed row, so nothing changes and nothing is reported.
  EXPECT_EQ(L"", parent.Take()) << "the headings take no focus";
  // Four presses of Right from column 0 stop at the last column, 2.
  for (int i = 0; i < 4; ++i) Press(VK_RIGHT);
  EXPECT_EQ(CCellID(1, 2), grid.GetFocusCell());
  // End and then Home bring the focus back to column 0 of the same row.
  Press(VK_END);
  Press(VK_HOME);
  EXPECT_EQ(CCellID(1, 0), grid.GetFocusCell());
  parent.Take();

  // Typing starts editing with what was typed; Enter keeps it.
  ktn::ui::TypeText(L"门窗");
  ktn::ui::PumpMessages();
  EXPECT_EQ(L"BEGINEDIT 1,0", parent.Take());
  ASSERT_TRUE(grid.IsEditing());
  Press(VK_RETURN);
  EXPECT_EQ(L"ENDEDIT 1,0 门窗", parent.Take());
  EXPECT_EQ(CString(L"门窗"), Text(1, 0));
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());

  // F2 edits the whole text; Escape drops what was typed.
  Press(VK_F2);
  ktn::ui::TypeText(L"楼梯");
  ktn::ui::PumpMessages();
  Press(VK_ESCAPE);
  EXPECT_EQ(L"BEGINEDIT 1,0; ENDEDIT 1,0 (cancelled)", parent.Take());
  EXPECT_EQ(CString(L"门窗"), Text(1, 0));

  // Tab keeps the text and moves on; so does a click elsewhere.
  Press(VK_F2);
  ktn::ui::TypeText(L"墙");
  ktn::ui::PumpMessages();
  // Tab commits the edit and then moves the focus right to 1,1, with SELCHANGING naming the old
  // cell.
  Press(VK_TAB);
  EXPECT_EQ(L"BEGINEDIT 1,0; ENDEDIT 1,0 墙; SELCHANGING 1,0; SELCHANGED 1,1", parent.Take());
  EXPECT_EQ(CString(L"墙"), Text(1, 0));
  // Typing on the new focus cell starts an edit there, and the click on 3,2 commits it before the
  // focus moves.
  ktn::ui::TypeText(L"柱");
  ktn::ui::PumpMessages();
  ClickCell(3, 2);
  EXPECT_EQ(L"BEGINEDIT 1,1; ENDEDIT 1,1 柱; SELCHANGING 1,1; SELCHANGED 3,2; CLICK 3,2", parent.Take());
  EXPECT_EQ(CString(L"柱"), Text(1, 1));
}

TEST_F(GridCtrlTest, TheParentAndTheCellsCanRefuseEditing) {
  Fill(4, 3);
  grid.SetFocusCell(1, 1);
  parent.Take();

  // A nonzero begin answer refuses the edit; the note still appears because the parent was asked.
  parent.beginEditAnswer = -1;
  EXPECT_FALSE(grid.EditCell(1, 1));
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(L"BEGINEDIT 1,1", parent.Take());
  parent.beginEditAnswer = 0;

  // A nonzero end answer keeps the old text, although the ENDEDIT note shows what was typed.
  parent.endEditAnswer = -1;
  ASSERT_TRUE(grid.EditCell(1, 1));
  ktn::ui::TypeText(L"拒绝");
  ktn::ui::PumpMessages();
  Press(VK_RETURN);
  EXPECT_EQ(L"BEGINEDIT 1,1; ENDEDIT 1,1 拒绝", parent.Take());
  EXPECT_EQ(CString(L"r1c1"), Text(1, 1)) << "the parent refused the text";
  parent.endEditAnswer = 0;

  // Neither a heading nor a read-only cell nor a grid that is not editable
  // asks the parent at all.
  grid.SetItemState(2, 2, GVIS_READONLY);
  EXPECT_FALSE(grid.EditCell(0, 1));
  EXPECT_FALSE(grid.EditCell(2, 2));
  grid.SetEditable(FALSE);
  EXPECT_FALSE(grid.EditCell(1, 1));
  // A cell outside the grid is also refused without asking the parent.
  EXPECT_FALSE(grid.EditCell(9, 9));
  EXPECT_EQ(L"", parent.Take());
}

TEST_F(GridCtrlTest, TheFocusIsScrolledIntoViewUnderTheFixedRow) {
  // Forty rows do not fit, so the grid shows a vertical bar.
  Fill(40, 3);
  CRect client;
  grid.GetClientRect(&client);
  EXPECT_TRUE(grid.GetStyle() & WS_VSCROLL) << "the rows do not fit";
  EXPECT_FALSE(grid.IsCellVisible(39, 0));

  // Scrolling down to the last row puts its bottom at the client bottom.
  grid.EnsureVisible(39, 0);
  EXPECT_TRUE(grid.IsCellVisible(39, 0));
  CRect last, heading;
  grid.GetCellRect(39, 0, &last);
  grid.GetCellRect(0, 0, &heading);
  EXPECT_EQ(client.bottom, last.bottom) << "the last row ends at the bottom";
  EXPECT_EQ(0, heading.top) << "the fixed row does not scroll";
  // Hit testing follows the scroll offset for the scrolled rows but not for the fixed row.
  EXPECT_EQ(CCellID(39, 0), grid.GetCellFromPt(last.CenterPoint()));
  EXPECT_EQ(CCellID(0, 0), grid.GetCellFromPt(CPoint(5, 5)));

  // Keys keep the focus in view too.
  grid.SetFocus();
  grid.SetFocusCell(39, 0);
  // The last of the 39 presses of Up is refused at the fixed row, which leaves the focus on row 1.
  for (int i = 0; i < 39; ++i) ktn::ui::PressKey(VK_UP);
  ktn::ui::PumpMessages();
  EXPECT_EQ(CCellID(1, 0), grid.GetFocusCell());
  EXPECT_TRUE(grid.IsCellVisible(1, 0));
  EXPECT_EQ(0, grid.GetScrollOffset().y);
  // A point to the right of the client hits no cell.
  EXPECT_FALSE(grid.GetCellFromPt(CPoint(client.right + 5, 5)).IsValid());
}

// A grid of Chinese texts as a person would see it: the picture is kept
// under the build's snapshots folder.
TEST_F(GridCtrlTest, ChineseCellsAreDrawnInsideTheirColumns) {
  // The empty text in row 2 checks that a blank cell shows no ink.
  const wchar_t* cells[4][3] = {
      {L"名称", L"数量", L"备注"}, {L"门窗", L"12", L"铝合金"}, {L"楼梯", L"3", L""}, {L"墙体", L"40", L"砖砌"}};
  grid.SetColumnCount(3);
  grid.SetRowCount(4);
  grid.SetFixedRowCount(1);
  const int widths[3] = {100, 60, 120};
  // Widths of 100, 60 and 120 put the column lines at x 99, 159 and 279, the last pixel of each
  // column.
  for (int c = 0; c < 3; ++c) grid.SetColumnWidth(c, widths[c]);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) grid.SetItemText(r, c, cells[r][c]);
  ktn::ui::PumpMessages();

  // The picture is written for a person to look at; the test only checks that it exists and holds
  // some content.
  const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(out);
  ASSERT_TRUE(ktn::ui::snapshot(parent, (out / "grid-chinese.png").string().c_str()));
  EXPECT_GT(std::filesystem::file_size(out / "grid-chinese.png"), 1000u);

  const auto pixel = [&](int x, int y) { return ktn::ui::PixelOf(grid, x, y); };
  // Dark text pixels inside a cell (its grid lines left out).
  const auto ink = [&](int row, int col) {
    CRect r;
    grid.GetCellRect(row, col, &r);
    int n = 0;
    // Stopping one pixel short of the right and bottom leaves out the cell's own grid lines.
    for (int y = r.top; y < r.bottom - 1; ++y)
      for (int x = r.left; x < r.right - 1; ++x) {
        const COLORREF p = pixel(x, y);
        // A pixel counts as dark when all three channels are below 110.
        if (GetRValue(p) < 110 && GetGValue(p) < 110 && GetBValue(p) < 110) ++n;
      }
    return n;
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
      if (*cells[r][c])
        EXPECT_GT(ink(r, c), 8) << "the text shows";
      else
        EXPECT_EQ(0, ink(r, c)) << "an empty cell is blank";
    }

  // Grid lines lie where the column widths put them, the headings in the
  // button colour, the other cells white between the lines.
  const int rowMid = grid.GetRowHeight(0) + grid.GetRowHeight(1) + 3;
  EXPECT_EQ(grid.GetGridLineColor(), pixel(99, rowMid));
  EXPECT_EQ(grid.GetGridLineColor(), pixel(159, rowMid));
  EXPECT_EQ(grid.GetGridLineColor(), pixel(279, rowMid));
  // The pixels on either side of the line at x 99 are white cell background.
  EXPECT_EQ(RGB(255, 255, 255), pixel(100, rowMid));
  EXPECT_EQ(RGB(255, 255, 255), pixel(98, rowMid));
  // x 150 at y 3 lies inside the heading of column 1, which spans x 100..159.
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pixel(150, 3));
  // The last pixel of row 1 is its bottom grid line.
  const int lineY = grid.GetRowHeight(0) + grid.GetRowHeight(1) - 1;
  EXPECT_EQ(grid.GetGridLineColor(), pixel(50, lineY));

  // The text starts inside its own cell: nothing of column 1's "12" leaks left.
  CRect second;
  grid.GetCellRect(1, 1, &second);
  int leftInk = 0;
  for (int y = second.top; y < second.bottom - 1; ++y)
    for (int x = second.left; x < second.left + 2; ++x)
      if (GetRValue(pixel(x, y)) < 110) ++leftInk;
  EXPECT_EQ(0, leftInk);
}

// The scroll bars come as the cells outgrow the grid; their codes scroll by a
// row or column, by the view, to a thumb position and to either end, the wheel
// by three rows, and a cell brought into sight moves the view no further than
// it must.
TEST_F(GridCtrlTest, TheBarsTheWheelAndEnsureVisibleScrollTheCellsUnderTheFixedRow) {
  const DWORD bars = WS_VSCROLL | WS_HSCROLL;
  Fill(3, 2);
  // Three rows of two default columns fit, so neither bar shows.
  EXPECT_EQ(0u, grid.GetStyle() & bars) << "all cells fit";
  Fill(40, 2);
  EXPECT_EQ(DWORD(WS_VSCROLL), grid.GetStyle() & bars) << "only the rows outgrow it";
  CRect client;
  grid.GetClientRect(&client);
  // Narrower than the whole grid, wider than what the vertical bar leaves of it.
  grid.SetColumnWidth(1, client.Width() + 5 - grid.GetColumnWidth(0));
  EXPECT_EQ(bars, grid.GetStyle() & bars) << "the vertical bar's width calls for the other";

  grid.GetClientRect(&client);
  const int row = grid.GetRowHeight(1), column = grid.GetDefCellWidth();
  const int viewY = client.Height() - grid.GetFixedRowHeight(), viewX = client.Width();
  // The farthest vertical offset: the height of all non-fixed rows less what fits below the fixed
  // row.
  const int endY = grid.GetVirtualHeight() - grid.GetFixedRowHeight() - viewY;
  const int endX = grid.GetVirtualWidth() - viewX;
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE};
  ASSERT_TRUE(grid.GetScrollInfo(SB_VERT, &si));
  // The vertical range counts only the scrolling rows, pixel by pixel, with a page of one view
  // height.
  EXPECT_EQ(grid.GetVirtualHeight() - grid.GetFixedRowHeight() - 1, si.nMax);
  EXPECT_EQ(static_cast<UINT>(viewY), si.nPage);
  ASSERT_TRUE(grid.GetScrollInfo(SB_HORZ, &si));
  EXPECT_EQ(grid.GetVirtualWidth() - 1, si.nMax);
  EXPECT_EQ(static_cast<UINT>(viewX), si.nPage);

  // Each step sends a scroll code and a thumb position and expects the x and y offsets that
  // follow; for example, PAGEDOWN after LINEDOWN adds one view height, PAGEDOWN at the bottom
  // stays at endY, ENDSCROLL keeps thumb position 50, and LINERIGHT moves one default column but
  // not past endX.
  ExpectScrollSteps(grid,
                    {
                        {WM_VSCROLL, SB_LINEDOWN, 0, 0, row},
                        {WM_VSCROLL, SB_PAGEDOWN, 0, 0, row + viewY},
                        {WM_VSCROLL, SB_BOTTOM, 0, 0, endY},
                        {WM_VSCROLL, SB_PAGEDOWN, 0, 0, endY},
                        {WM_VSCROLL, SB_LINEUP, 0, 0, endY - row},
                        {WM_VSCROLL, SB_THUMBTRACK, 50, 0, 50},
                        {WM_VSCROLL, SB_ENDSCROLL, 0, 0, 50},
                        {WM_VSCROLL, SB_TOP, 0, 0, 0},
                        {WM_HSCROLL, SB_LINERIGHT, 0, std::min(column, endX), 0},
                        {WM_HSCROLL, SB_RIGHT, 0, endX, 0},
                        {WM_HSCROLL, SB_LINELEFT, 0, std::max(0, endX - column), 0},
                        {WM_HSCROLL, SB_PAGELEFT, 0, 0, 0},
                    },
                    [&] { return grid.GetScrollOffset(); });

  grid.SetFocus();  // the wheel turns the window with the keyboard
  CRect window;
  grid.GetWindowRect(&window);
  // One notch down scrolls three rows, and one notch up returns to the top.
  ktn::ui::Wheel(window.CenterPoint(), -WHEEL_DELTA);
  ktn::ui::PumpMessages();
  EXPECT_EQ(3 * row, grid.GetScrollOffset().y);
  ktn::ui::Wheel(window.CenterPoint(), WHEEL_DELTA);
  ktn::ui::PumpMessages();
  EXPECT_EQ(0, grid.GetScrollOffset().y);

  CRect cell;
  // Row 20, coming from above, enters at the bottom; row 18 is already in sight; row 5, above the
  // view, enters just under the fixed row.
  grid.EnsureVisible(20, 0);
  grid.GetCellRect(20, 0, &cell);
  EXPECT_EQ(client.bottom, cell.bottom) << "from above, the row comes in at the bottom";
  grid.EnsureVisible(18, 0);
  grid.GetCellRect(20, 0, &cell);
  EXPECT_EQ(client.bottom, cell.bottom) << "a row in sight moves nothing";
  grid.EnsureVisible(5, 0);
  grid.GetCellRect(5, 0, &cell);
  EXPECT_EQ(grid.GetFixedRowHeight(), cell.top) << "from below, it comes in under the fixed row";
}

// The focus cell is framed in the text colour, the fixed cells stand raised.
TEST_F(GridCtrlTest, TheFocusCellIsFramedAndTheFixedCellsStandRaised) {
  Fill(5, 3);
  // The fixed column makes column 0 raised too, which is checked at 3,0.
  grid.SetFixedColumnCount(1);
  grid.SetFocusCell(2, 1);
  ktn::ui::PumpMessages();
  const auto pixel = [&](int x, int y) { return ktn::ui::PixelOf(grid, x, y); };
  // The corners of a cell's face: the cell less its right and bottom grid lines.
  const auto corners = [&](int row, int col) {
    CRect r;
    grid.GetCellRect(row, col, &r);
    // r.right - 2 and r.bottom - 2 are the last face pixels before the right and bottom grid
    // lines.
    return std::pair{pixel(r.left, r.top), pixel(r.right - 2, r.bottom - 2)};
  };
  const COLORREF frame = ::GetSysColor(COLOR_WINDOWTEXT), face = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(std::pair(frame, frame), corners(2, 1)) << "the focus cell";
  EXPECT_EQ(std::pair(::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOW)), corners(3, 1)) << "another cell";
  EXPECT_EQ(std::pair(::GetSysColor(COLOR_BTNHIGHLIGHT), face), corners(0, 1)) << "a fixed row's cell";
  EXPECT_EQ(std::pair(::GetSysColor(COLOR_BTNHIGHLIGHT), face), corners(3, 0)) << "a fixed column's cell";
  CRect heading;
  grid.GetCellRect(0, 1, &heading);
  // The heading's right edge shows the shadow colour a few pixels below its top.
  EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), pixel(heading.right - 1, heading.top + 3)) << "its line";
  // Clearing the focus repaints the cell without its frame.
  grid.SetFocusCell(-1, -1);
  ktn::ui::PumpMessages();
  EXPECT_EQ(::GetSysColor(COLOR_WINDOW), corners(2, 1).first) << "the frame goes with the focus";
}

// Control characters, and letters typed with Ctrl held, leave the focus cell as it is.
TEST_F(GridCtrlTest, ControlCharactersAndCtrlLettersStartNoEditing) {
  Fill(3, 2);
  grid.SetFocus();
  grid.SetFocusCell(1, 1);
  // The notes then show one edit, begun and ended with the text c, so only the plain character
  // opened an editor.
  ExpectOnlyPlainCharactersStartEditing(grid, [&] { return grid.IsEditing(); });
  grid.EndEditing();
  EXPECT_EQ(L"BEGINEDIT 1,1; ENDEDIT 1,1 c", parent.Take());
}

}  // namespace
