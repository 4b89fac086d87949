/*
 * Drives a grid control through real mouse and key input and through direct calls, and checks the
 * callbacks and results the grid gives back. NotedGrid overrides the notification methods: each
 * call appends a short note such as "CLICK 1,0 down" and returns an answer the test has set, so
 * Take reads the callbacks in the order they came. The fixture fixes the clock, attaches the grid
 * in place of a static placeholder, and Fill gives it three 90-pixel columns of known texts. Click
 * advances the clock 2000 ms afterwards, so two clicks never pair into a double click. Some tests
 * read rendered pixels after pumping messages.
 */
#include "kits/UGCtrl.h"

#include "kits/UGCheckBoxType.h"
#include "kits/UGDropListType.h"
#include "kits/UGEllipsisType.h"

#include "GridTestSteps.h"
#include "TestPaths.h"

#include <ui/Input.h>
#include <ui/Snapshot.h>
#include <ui/WinMenu.h>

#include <win/Clock.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The id the placeholder is created with; AttachGrid finds that control on the parent by this id.
const UINT kGridId = 539;

// Formats a cell as "col,row"; no cell shows as Cell(-1, -1) = "-1,-1".
std::wstring Cell(int col, long row) { return std::to_wstring(col) + L"," + std::to_wstring(row); }

// A grid that writes down what it is told ("CLICK 1,0 down") and answers as
// the test says.
class NotedGrid : public CUGCtrl {
 public:
  // Notes in the order the grid called the overrides.
  std::vector<std::wstring> notes;
  // Answers handed back to the grid. They start as TRUE so the grid goes ahead unless a test
  // refuses.
  int editStartAnswer = TRUE;
  int editFinishAnswer = TRUE;
  int cellTypeAnswer = TRUE;
  int canSizeAnswer = TRUE;
  int menuStartAnswer = TRUE;
  // -1 leaves the dragged width as it is; 0 or more replaces it in OnColSized.
  int sizedOverride = -1;  // a width OnColSized puts in place of the user's
  bool setupCalled = false;
  // When set, a down-click the grid has not already processed opens an edit on that cell.
  bool editOnClick = false;
  CString hintOverride;

  // Joins the notes with "; " and empties the list, so the next expectation sees only new calls;
  // e.g. {"A", "B"} gives "A; B", and no notes give "".
  std::wstring Take() {
    std::wstring all;
    for (const auto& n : notes) all += (all.empty() ? L"" : L"; ") + n;
    notes.clear();
    return all;
  }

  void OnSetup() override { setupCalled = true; }
  // The last column the grid asked about; it stays -1 until the grid asks.
  int askedCanSize = -1;
  int OnCanSizeCol(int col) override {
    askedCanSize = col;
    return canSizeAnswer;
  }
  void OnColSized(int col, int* width) override {
    notes.push_back(L"SIZED " + std::to_wstring(col) + L" " + std::to_wstring(*width));
    if (sizedOverride >= 0) *width = sizedOverride;
  }
  void OnLClicked(int col, long row, int updn, RECT*, POINT*, BOOL processed) override {
    notes.push_back(L"CLICK " + Cell(col, row) + (updn ? L" down" : L" up") + (processed ? L" processed" : L""));
    if (editOnClick && updn && !processed) StartEdit(col, row, 0);
  }
  void OnRClicked(int col, long row, int updn, RECT*, POINT*, BOOL) override {
    if (updn) notes.push_back(L"RCLICK " + Cell(col, row));
  }
  void OnDClicked(int col, long row, RECT*, POINT*, BOOL) override { notes.push_back(L"DCLICK " + Cell(col, row)); }
  void OnTH_LClicked(int col, long row, int updn, RECT*, POINT*, BOOL) override {
    if (updn) notes.push_back(L"HEADING " + Cell(col, row));
  }
  void OnCellChange(int oldcol, int newcol, long oldrow, long newrow) override {
    notes.push_back(L"CHANGE " + Cell(oldcol, oldrow) + L">" + Cell(newcol, newrow));
  }
  int OnCellTypeNotify(long id, int col, long row, long msg, long param) override {
    std::wstring note = L"TYPE " + std::to_wstring(id) + L" " + Cell(col, row) + L" " + std::to_wstring(msg);
    // For a drop-list selection, param is read as a pointer to the chosen text; for a check box it
    // is the number appended.
    if (msg == UGCT_DROPLISTSELECT)
      note += L" " + std::wstring(*reinterpret_cast<CString*>(param));
    else if (msg == UGCT_CHECKBOXSET)
      note += L" " + std::to_wstring(param);
    notes.push_back(note);
    return cellTypeAnswer;
  }
  int OnEditStart(int col, long row, CWnd**) override {
    notes.push_back(L"EDITSTART " + Cell(col, row));
    return editStartAnswer;
  }
  int OnEditFinish(int col, long row, CWnd*, LPCTSTR text, BOOL cancel) override {
    notes.push_back(L"EDITFINISH " + Cell(col, row) + L" " + text + (cancel ? L" (cancelled)" : L""));
    return editFinishAnswer;
  }
  int OnMenuStart(int col, long row, int section) override {
    notes.push_back(L"MENUSTART " + Cell(col, row) + L" " + std::to_wstring(section));
    return menuStartAnswer;
  }
  void OnMenuCommand(int col, long row, int, int item) override {
    notes.push_back(L"MENU " + Cell(col, row) + L" " + std::to_wstring(item));
  }
  int OnHint(int col, long row, int section, CString* text) override {
    // The override text replaces the cell text before the base class handles the hint.
    if (!hintOverride.IsEmpty()) *text = hintOverride;
    return CUGCtrl::OnHint(col, row, section, text);
  }
};

class UGCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ktn::clock::SetManual(true);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"表格", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0));
    // The placeholder a dialog template would hold where the grid goes.
    ASSERT_TRUE(
        placeholder.CreateEx(0, WC_STATIC, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 250), &parent, kGridId));
    // The grid takes the placeholder's id and place; OnSetup runs before this returns, which the
    // first test checks.
    ASSERT_EQ(UG_SUCCESS, grid.AttachGrid(&parent, kGridId));
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    ktn::ui::SetMenuResponder(nullptr);
    grid.DestroyWindow();
    parent.DestroyWindow();
    ktn::clock::SetManual(false);
  }
  // Three columns of "c<col>r<row>" texts under headings "甲", "乙", "丙".
  void Fill(long rows) {
    grid.SetNumberCols(3);
    grid.SetSH_Width(0);
    for (int c = 0; c < 3; ++c) {
      grid.SetColWidth(c, 90);
      grid.QuickSetText(c, -1, std::wstring(1, L"甲乙丙"[c]).c_str());
    }
    grid.SetNumberRows(rows);
    for (long r = 0; r < rows; ++r)
      for (int c = 0; c < 3; ++c)
        grid.QuickSetText(c, r, (L"c" + std::to_wstring(c) + L"r" + std::to_wstring(r)).c_str());
    ktn::ui::PumpMessages();
    grid.Take();
  }
  // By default the point lies a third across and half way down the cell; dx and dy, when given,
  // are offsets from its top-left. For a cell at (90, 20)-(180, 40) the default is (120, 30) in
  // grid coordinates, which ScreenPoint then converts.
  CPoint At(int col, long row, int dx = -1, int dy = -1) {
    CRect r;
    EXPECT_EQ(UG_SUCCESS, grid.GetCellRect(col, row, &r));
    return ktn::ui::ScreenPoint(grid, dx < 0 ? r.left + r.Width() / 3 : r.left + dx,
                                dy < 0 ? r.top + r.Height() / 2 : r.top + dy);
  }
  void Click(CPoint screen, UINT button = VK_LBUTTON) {
    ktn::ui::Click(screen, button);
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);  // never a double click with the next one
  }
  void Press(UINT key) {
    ktn::ui::PressKey(key);
    ktn::ui::PumpMessages();
  }
  // Empty when no edit control exists.
  CString EditText() {
    CString text;
    if (CWnd* edit = grid.GetEditCtrl()) edit->GetWindowText(text);
    return text;
  }

  CWnd parent;
  CWnd placeholder;
  NotedGrid grid;
};

TEST_F(UGCtrlTest, AttachedInPlaceOfThePlaceholderAndSetUp) {
  // OnSetup ran during AttachGrid in SetUp.
  EXPECT_TRUE(grid.setupCalled);
  EXPECT_EQ(grid.GetSafeHwnd(), ::GetDlgItem(parent.GetSafeHwnd(), kGridId)) << "the grid took the control's id";
  CRect placed;
  grid.GetWindowRect(&placed);
  parent.ScreenToClient(&placed);
  EXPECT_EQ(CRect(10, 10, 330, 250), placed);
  NotedGrid other;
  // The parent has no control with id 4711, so there is nothing to replace.
  EXPECT_EQ(UG_ERROR, other.AttachGrid(&parent, 4711)) << "no such control";
}

TEST_F(UGCtrlTest, CellsShowTheirOwnValuesOverColumnAndGridDefaults) {
  // A cell's own value beats its column default, which beats the grid's; headings (row -1) ignore
  // column defaults.
  Fill(3);
  CUGCell def;
  def.SetBackColor(RGB(1, 2, 3));
  def.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
  def.SetCellType(UGCT_DROPLIST);
  def.SetLabelText(L"0\n1\n");
  ASSERT_EQ(UG_SUCCESS, grid.SetColDefault(1, &def));
  grid.QuickSetBackColor(1, 2, RGB(9, 9, 9));

  CUGCell cell;
  ASSERT_EQ(UG_SUCCESS, grid.GetCell(1, 0, &cell));
  EXPECT_EQ(RGB(1, 2, 3), cell.GetBackColor());
  EXPECT_EQ(UG_ALIGNCENTER | UG_ALIGNVCENTER, cell.GetAlignment());
  EXPECT_EQ(UGCT_DROPLIST, cell.GetCellType());
  EXPECT_EQ(CString(L"c1r0"), cell.GetText());
  grid.GetCell(1, 2, &cell);
  EXPECT_EQ(RGB(9, 9, 9), cell.GetBackColor()) << "the cell's own colour wins";
  grid.GetCell(0, 0, &cell);
  EXPECT_EQ(RGB(255, 255, 255), cell.GetBackColor()) << "another column keeps the grid's";
  grid.GetCell(1, -1, &cell);
  EXPECT_EQ(CString(L"乙"), cell.GetText());
  EXPECT_NE(RGB(1, 2, 3), cell.GetBackColor()) << "headings do not take column defaults";

  // With three columns and three rows, column 3 and row 3 are out of range, and type 99 was never
  // registered. Reading out of range gives empty text, and a number reads back as "2.5".
  EXPECT_EQ(UG_ERROR, grid.QuickSetText(3, 0, L"x"));
  EXPECT_EQ(UG_ERROR, grid.QuickSetText(0, 3, L"x"));
  EXPECT_EQ(UG_ERROR, grid.QuickSetCellType(0, 0, 99)) << "no such cell type";
  EXPECT_EQ(CString(), grid.QuickGetText(0, 7));
  grid.QuickSetNumber(2, 0, 2.5);
  EXPECT_EQ(CString(L"2.5"), grid.QuickGetText(2, 0));
}

TEST_F(UGCtrlTest, RowOperationsKeepTheCurrentCellOnItsRow) {
  // Fill(4), then InsertRow makes 5 rows and DeleteRow brings them back to 4, numbered 0 to 3.
  Fill(4);
  EXPECT_EQ(-1, grid.GetCurrentRow()) << "no current cell before one is chosen";
  ASSERT_EQ(UG_SUCCESS, grid.GotoCell(1, 2));
  EXPECT_EQ(L"CHANGE -1,-1>1,2", grid.Take());
  grid.InsertRow(0);
  EXPECT_EQ(3, grid.GetCurrentRow());
  EXPECT_EQ(CString(), grid.QuickGetText(0, 0));
  EXPECT_EQ(CString(L"c0r0"), grid.QuickGetText(0, 1));
  grid.DeleteRow(0);
  EXPECT_EQ(2, grid.GetCurrentRow());
  // Deleting the current row hands the place to the row after, or the one before at the end.
  grid.DeleteRow(2);
  // Row 2 goes, and old row 3 ("c0r3") moves up into row 2, which stays current. The next deletion
  // leaves rows 0 and 1, so the current row falls back to 1.
  EXPECT_EQ(2, grid.GetCurrentRow());
  EXPECT_EQ(CString(L"c0r3"), grid.QuickGetText(0, 2));
  grid.DeleteRow(2);
  EXPECT_EQ(1, grid.GetCurrentRow());
  grid.SetNumberRows(0);
  // No rows clears the current cell, and AppendRow does not choose one.
  EXPECT_EQ(-1, grid.GetCurrentRow());
  EXPECT_EQ(-1, grid.GetCurrentCol());
  EXPECT_EQ(UG_ERROR, grid.DeleteRow(0));
  EXPECT_EQ(UG_ERROR, grid.GotoCell(0, 0));
  grid.AppendRow();
  EXPECT_EQ(1, grid.GetNumberRows());
  EXPECT_EQ(-1, grid.GetCurrentRow());
}

TEST_F(UGCtrlTest, JoinedCellsActAsTheirFirstCell) {
  Fill(5);
  // Joins rows 1 to 3 of column 0. (0,3)-(1,4) shares row 3 with it, and row 5 does not exist in a
  // five-row grid.
  ASSERT_EQ(UG_SUCCESS, grid.JoinCells(0, 1, 0, 3));
  EXPECT_EQ(UG_ERROR, grid.JoinCells(0, 3, 1, 4)) << "joins do not overlap";
  EXPECT_EQ(UG_ERROR, grid.JoinCells(0, 4, 0, 5)) << "past the last row";
  CRect joined, first;
  grid.GetCellRect(0, 2, &joined);
  grid.GetCellRect(0, 1, &first);
  EXPECT_EQ(first, joined);
  EXPECT_EQ(3 * grid.GetRowHeight(), joined.Height());

  // A click on the join's last part makes its first cell current.
  Click(At(0, 3, 10, grid.GetRowHeight() * 2 + 5));
  // At(0, 3) starts from the join's rect, whose top is row 1, so dy = 2 rows + 5 lands inside row
  // 3. The notes still name 0,1.
  EXPECT_EQ(L"CHANGE -1,-1>0,1; CLICK 0,1 down; CLICK 0,1 up", grid.Take());
  // Moving down leaves the join below its end.
  Press(VK_DOWN);
  // From row 1, moving down skips rows 2 and 3 of the join; moving up from 4 lands on its first
  // cell again.
  EXPECT_EQ(4, grid.GetCurrentRow());
  Press(VK_UP);
  EXPECT_EQ(1, grid.GetCurrentRow());

  // Deleting a row inside undoes the join; the others stay apart.
  grid.DeleteRow(2);
  // GetJoinRange on (0, 2) now gives just row 2 to row 2, so that cell stands alone.
  int c = 0, ec;
  long r = 2, er;
  ASSERT_EQ(UG_SUCCESS, grid.GetJoinRange(&c, &r, &ec, &er));
  EXPECT_EQ(2, r);
  EXPECT_EQ(2, er);
  // Unjoining through the last part (2, 0) gives cell (1, 0) its own 90-pixel width back.
  ASSERT_EQ(UG_SUCCESS, grid.JoinCells(1, 0, 2, 0));
  ASSERT_EQ(UG_SUCCESS, grid.UnJoinCells(2, 0));
  grid.GetCellRect(1, 0, &joined);
  EXPECT_EQ(90, joined.Width());
}

TEST_F(UGCtrlTest, TextIsEditedInPlaceAndTheOwnerMayRefuseIt) {
  Fill(3);
  grid.editOnClick = true;
  Click(At(1, 1));
  // The up-click goes to the new edit window, so no "CLICK 1,1 up" note is made.
  EXPECT_EQ(L"CHANGE -1,-1>1,1; CLICK 1,1 down; EDITSTART 1,1", grid.Take()) << "the release goes to the edit";
  ASSERT_TRUE(grid.IsEditing());
  EXPECT_EQ(CString(L"c1r1"), EditText());
  ktn::ui::TypeText(L"墙体");
  ktn::ui::PumpMessages();
  Press(VK_RETURN);
  EXPECT_EQ(L"EDITFINISH 1,1 墙体", grid.Take());
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(CString(L"墙体"), grid.QuickGetText(1, 1));
  EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());

  // Refused: the edit stays with the text; a click elsewhere does not end it.
  grid.editFinishAnswer = FALSE;
  // With OnEditFinish refusing, Enter and the click on (0, 2) each ask once more and leave the
  // edit open. Escape then ends it as cancelled, which makes the three finish notes at the end.
  ASSERT_EQ(UG_SUCCESS, grid.StartEdit(1, 1, 0));
  ktn::ui::TypeText(L"柱");
  ktn::ui::PumpMessages();
  Press(VK_RETURN);
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(CString(L"柱"), EditText());
  Click(At(0, 2));
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(1, grid.GetCurrentCol());
  // Escape drops the text whatever the answer.
  Press(VK_ESCAPE);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(CString(L"墙体"), grid.QuickGetText(1, 1));
  EXPECT_EQ(L"EDITSTART 1,1; EDITFINISH 1,1 柱; EDITFINISH 1,1 柱; EDITFINISH 1,1 柱 (cancelled)", grid.Take());
  grid.editFinishAnswer = TRUE;

  // Typing on the current cell starts with the key; Tab keeps the text and moves right.
  ktn::ui::TypeText(L"x");
  // A plain character on the current cell (1, 1) opens the edit holding that character. Tab stores
  // it and makes column 2 current.
  ktn::ui::PumpMessages();
  EXPECT_EQ(CString(L"x"), EditText());
  Press(VK_TAB);
  EXPECT_EQ(CString(L"x"), grid.QuickGetText(1, 1));
  EXPECT_EQ(2, grid.GetCurrentCol());

  // What the owner, a check box, a read-only or hidden cell refuse never opens an edit.
  grid.Take();
  // Only StartEdit(0, 0) reaches OnEditStart. It makes (0, 0) current even though the owner
  // refuses, while the read-only, check-box and zero-width cells are refused before the owner is
  // asked.
  grid.editStartAnswer = FALSE;
  EXPECT_EQ(UG_ERROR, grid.StartEdit(0, 0, 0));
  grid.editStartAnswer = TRUE;
  grid.QuickSetReadOnly(0, 1, TRUE);
  grid.QuickSetCellType(0, 2, UGCT_CHECKBOX);
  EXPECT_EQ(UG_ERROR, grid.StartEdit(0, 1, 0));
  EXPECT_EQ(UG_ERROR, grid.StartEdit(0, 2, 0));
  grid.SetColWidth(2, 0);
  EXPECT_EQ(UG_ERROR, grid.StartEdit(2, 0, 0));
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(L"CHANGE 2,1>0,0; EDITSTART 0,0", grid.Take());
}

TEST_F(UGCtrlTest, ADropListOffersItsChoicesToTheOwner) {
  Fill(2);
  grid.QuickSetCellType(2, 0, UGCT_DROPLIST);
  grid.QuickSetLabelText(2, 0, L"0\n1\n2\n");
  grid.QuickSetText(2, 0, L"1");
  CRect cell;
  grid.GetCellRect(2, 0, &cell);
  // The drop-down button's area inside the cell, as the drop-list type computes it; clicks there
  // differ from clicks on the text.
  const CRect button = CUGDropListType::ButtonRect(cell);

  // A click on the text only makes the cell current.
  Click(At(2, 0, 5));
  EXPECT_FALSE(grid.IsDropListOpen());
  grid.Take();
  Click(ktn::ui::ScreenPoint(grid, button.CenterPoint().x, button.CenterPoint().y));
  // The button click opens the edit and tells the owner before the click itself, which arrives
  // already processed.
  EXPECT_EQ(L"EDITSTART 2,0; TYPE 1 2,0 50; CLICK 2,0 down processed", grid.Take());
  ASSERT_TRUE(grid.IsDropListOpen());
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(grid.IsDropListOpen());
  // The list's choices come from the label text "0\n1\n2\n". Down from "1" selects "2", and the
  // note ends with that choice.
  EXPECT_EQ(L"TYPE 1 2,0 51 2", grid.Take());
  EXPECT_EQ(CString(L"2"), grid.QuickGetText(2, 0));

  // Refused, or left with Escape: the text stays.
  grid.cellTypeAnswer = FALSE;
  // FALSE at open keeps the list shut. FALSE at selection, or Escape, leaves the stored "2" as it
  // was.
  grid.StartEdit(2, 0, 0);
  EXPECT_FALSE(grid.IsDropListOpen()) << "the owner kept the list shut";
  grid.cellTypeAnswer = TRUE;
  ASSERT_EQ(UG_SUCCESS, grid.StartEdit(2, 0, 0));
  grid.cellTypeAnswer = FALSE;
  Press(VK_UP);
  Press(VK_RETURN);
  EXPECT_EQ(CString(L"2"), grid.QuickGetText(2, 0));
  grid.cellTypeAnswer = TRUE;
  grid.StartEdit(2, 0, 0);
  Press(VK_UP);
  Press(VK_ESCAPE);
  EXPECT_EQ(CString(L"2"), grid.QuickGetText(2, 0));
  EXPECT_FALSE(grid.IsDropListOpen());
}

TEST_F(UGCtrlTest, CheckBoxesAndEllipsisButtonsTellTheOwner) {
  Fill(2);
  CUGEllipsisType ellipsis;
  const int ellipsisId = grid.AddCellType(&ellipsis);
  // The first type added gets id 3; adding the same object again returns that id.
  EXPECT_EQ(3, ellipsisId);
  EXPECT_EQ(ellipsisId, grid.AddCellType(&ellipsis)) << "a type is registered once";
  grid.QuickSetCellType(1, 0, ellipsisId);
  grid.QuickSetCellTypeEx(1, 0, UGCT_NORMALELLIPSIS);
  grid.QuickSetCellType(2, 0, UGCT_CHECKBOX);
  grid.QuickSetAlignment(2, 0, UG_ALIGNCENTER | UG_ALIGNVCENTER);
  grid.QuickSetBool(2, 0, FALSE);
  CRect cell;
  grid.GetCellRect(1, 0, &cell);
  const CPoint dots = CUGEllipsisType::ButtonRect(cell).CenterPoint();
  grid.GetCellRect(2, 0, &cell);
  const CPoint box = CUGCheckBoxType::BoxRect(cell, UG_ALIGNCENTER | UG_ALIGNVCENTER).CenterPoint();

  Click(ktn::ui::ScreenPoint(grid, dots.x, dots.y));
  // The ellipsis button notifies the owner, and the click then comes marked processed.
  EXPECT_EQ(L"CHANGE -1,-1>1,0; TYPE 3 1,0 100; CLICK 1,0 down processed; CLICK 1,0 up processed", grid.Take());
  Click(At(1, 0, 4));
  EXPECT_EQ(L"CLICK 1,0 down; CLICK 1,0 up", grid.Take()) << "the text part is no button";

  Click(ktn::ui::ScreenPoint(grid, box.x, box.y));
  // The box turns from FALSE to TRUE, and the note ends with the new value, 1.
  EXPECT_EQ(L"CHANGE 1,0>2,0; TYPE 2 2,0 60 1; CLICK 2,0 down processed; CLICK 2,0 up processed", grid.Take());
  EXPECT_TRUE(grid.QuickGetBool(2, 0));
  grid.cellTypeAnswer = FALSE;
  Click(ktn::ui::ScreenPoint(grid, box.x, box.y));
  EXPECT_TRUE(grid.QuickGetBool(2, 0)) << "the owner refused";
  grid.cellTypeAnswer = TRUE;
  grid.QuickSetReadOnly(2, 0, TRUE);
  grid.Take();
  Click(ktn::ui::ScreenPoint(grid, box.x, box.y));
  EXPECT_TRUE(grid.QuickGetBool(2, 0));
  // A read-only box neither notifies the owner nor changes; the click is still marked processed.
  EXPECT_EQ(L"CLICK 2,0 down processed; CLICK 2,0 up processed", grid.Take());
}

TEST_F(UGCtrlTest, ColumnsAreSizedByDraggingTheHeadingBorderWhereTheOwnerAllows) {
  Fill(2);
  grid.SetColWidth(2, 0);  // hidden
  const int border = 180;  // the right border of column 1
  const auto drag = [&](int fromX, int toX) {
    ktn::ui::MouseDown(ktn::ui::ScreenPoint(grid, fromX, 5));
    ktn::ui::MouseMove(ktn::ui::ScreenPoint(grid, toX, 5));
    ktn::ui::MouseUp(ktn::ui::ScreenPoint(grid, toX, 5));
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);
  };
  // From 179 to 149, column 1 goes from 90 to 60 pixels, so its right border moves to 150. The
  // hidden column 2 also sits at 150.
  drag(border - 1, border - 31);
  EXPECT_EQ(L"SIZED 1 60", grid.Take());
  EXPECT_EQ(1, grid.askedCanSize);
  EXPECT_EQ(60, grid.GetColWidth(1));
  // Right of a border the hidden column after it is taken.
  drag(150 + 2, 150 + 42);
  // Just right of 150 the drag takes the zero-width column 2, and 40 pixels right gives it width
  // 40.
  EXPECT_EQ(L"SIZED 2 40", grid.Take());
  EXPECT_EQ(2, grid.askedCanSize);
  EXPECT_EQ(40, grid.GetColWidth(2));
  grid.SetColWidth(2, 0);
  grid.canSizeAnswer = FALSE;
  drag(150 + 2, 150 + 42);
  EXPECT_EQ(0, grid.GetColWidth(2));
  EXPECT_EQ(2, grid.askedCanSize);
  // Once the owner refuses, the press at 152 falls past the shown columns (0 to 150), so no
  // heading note comes.
  EXPECT_EQ(L"", grid.Take()) << "refused: a click past the shown columns";
  grid.canSizeAnswer = TRUE;
  grid.sizedOverride = 0;
  // The drag on column 1 ends at a width of 0, because OnColSized writes sizedOverride over the
  // dragged width.
  drag(150 - 1, 150 + 40);
  EXPECT_EQ(0, grid.GetColWidth(1)) << "the owner set the width at the end";
  grid.SetUserSizingMode(FALSE);
  grid.Take();
  // With user sizing off, pressing on the border at 89 is an ordinary heading click on column 0.
  drag(90 - 1, 90 + 40);
  EXPECT_EQ(90, grid.GetColWidth(0));
  EXPECT_EQ(L"HEADING 0,-1", grid.Take());
}

TEST_F(UGCtrlTest, TheContextMenuIsOfferedToTheOwnerFirst) {
  Fill(2);
  grid.EnableMenu(TRUE);
  grid.AddMenuItem(10000, L"开始编辑");
  grid.AddMenuItem(10003, L"全选");
  UINT pick = 10003;
  std::vector<std::wstring> shown;
  // Stands in for the popup: it records each item's text, with a mark for greyed ones, and returns
  // pick as the chosen command (0 for none).
  ktn::ui::SetMenuResponder([&](HMENU menu, POINT) {
    wchar_t text[64];
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      const bool grey = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED;
      shown.push_back(std::wstring(text) + (grey ? L"(灰)" : L""));
    }
    return pick;
  });
  Click(At(1, 1), VK_RBUTTON);
  // The owner is asked before the menu shows, and the picked 10003 comes back through
  // OnMenuCommand.
  EXPECT_EQ(L"CHANGE -1,-1>1,1; RCLICK 1,1; MENUSTART 1,1 1; MENU 1,1 10003", grid.Take());
  EXPECT_EQ((std::vector<std::wstring>{L"开始编辑", L"全选"}), shown);

  // The owner may grey items, or keep the menu shut.
  grid.GetPopupMenu()->EnableMenuItem(10003, MF_BYCOMMAND | MF_GRAYED);
  shown.clear();
  // Picking nothing gives no MENU note; then a FALSE from OnMenuStart keeps the menu from showing
  // at all.
  pick = 0;
  Click(At(0, 0), VK_RBUTTON);
  EXPECT_EQ((std::vector<std::wstring>{L"开始编辑", L"全选(灰)"}), shown);
  EXPECT_EQ(L"CHANGE 1,1>0,0; RCLICK 0,0; MENUSTART 0,0 1", grid.Take());
  grid.menuStartAnswer = FALSE;
  shown.clear();
  Click(At(0, 0), VK_RBUTTON);
  EXPECT_TRUE(shown.empty());
  // Below the rows the menu still comes, for no cell.
  grid.menuStartAnswer = TRUE;
  // Two rows end well above y = 200, so the click there is at no cell.
  grid.Take();
  Click(ktn::ui::ScreenPoint(grid, 20, 200), VK_RBUTTON);
  EXPECT_EQ(L"RCLICK -1,-1; MENUSTART -1,-1 1", grid.Take());
  grid.EmptyMenu();
  Click(At(0, 0), VK_RBUTTON);
  EXPECT_EQ(L"RCLICK 0,0", grid.Take()) << "an empty menu is not shown";
}

TEST_F(UGCtrlTest, HintsShowTheCellTextAfterTheMouseRests) {
  Fill(2);
  grid.UseHints(TRUE);
  // No hint while the pointer has just arrived; 600 ms of rest shows the cell's text.
  ktn::ui::MouseMove(At(1, 1));
  ktn::ui::PumpMessages();
  EXPECT_EQ(CString(), grid.GetShownHint());
  ktn::clock::Advance(600);
  ktn::ui::PumpMessages();
  EXPECT_EQ(CString(L"c1r1"), grid.GetShownHint());
  ktn::ui::MouseMove(At(0, 0));
  ktn::ui::PumpMessages();
  EXPECT_EQ(CString(), grid.GetShownHint()) << "another cell hides it";
  grid.hintOverride = L"该项数据输出到Excel。";
  ktn::clock::Advance(600);
  ktn::ui::PumpMessages();
  EXPECT_EQ(CString(L"该项数据输出到Excel。"), grid.GetShownHint());
  grid.UseHints(FALSE);
  EXPECT_EQ(CString(), grid.GetShownHint());
}

TEST_F(UGCtrlTest, ADoubleClickIsToldWithTheCell) {
  Fill(2);
  const CPoint p = At(2, 1);
  ktn::ui::Click(p);
  ktn::ui::Click(p);
  ktn::ui::PumpMessages();
  // Without a clock advance the second click pairs with the first: it shows as DCLICK followed by
  // a second up, with no second down.
  EXPECT_EQ(L"CHANGE -1,-1>2,1; CLICK 2,1 down; CLICK 2,1 up; DCLICK 2,1; CLICK 2,1 up", grid.Take());
}

TEST_F(UGCtrlTest, FitToWindowSharesTheWidthAndKeepsHiddenColumnsHidden) {
  Fill(2);
  grid.SetColWidth(0, 150);
  grid.SetColWidth(1, 80);
  grid.SetColWidth(2, 0);
  // Only columns 0 and 1 share the client width, in their 150 : 80 ratio (about 1.88); column 2
  // stays at width 0.
  ASSERT_EQ(UG_SUCCESS, grid.FitToWindow(0, 2));
  CRect client;
  grid.GetClientRect(&client);
  EXPECT_EQ(client.Width(), grid.GetColWidth(0) + grid.GetColWidth(1));
  EXPECT_EQ(0, grid.GetColWidth(2));
  EXPECT_NEAR(150.0 / 80.0, static_cast<double>(grid.GetColWidth(0)) / grid.GetColWidth(1), 0.05);
}

// A grid as a person sees it: Chinese headings and texts centred, a colour
// cell with its button, a joined cell, a check box and the highlighted
// current cell. The picture is kept under the build's snapshots folder.
TEST_F(UGCtrlTest, TheGridIsDrawnAsAPersonReadsIt) {
  // Renders a realistic grid to a PNG for people to look at, then checks a few pixels of the
  // rendered cells.
  Fill(4);
  grid.SetCurrentCellMode(UG_CELLMODE_HIGHLIGHT);
  CUGEllipsisType ellipsis;
  const int ellipsisId = grid.AddCellType(&ellipsis);
  const wchar_t* names[4] = {L"外墙240", L"内墙120", L"框架柱", L"门M1021"};
  CUGCell def;
  def.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
  for (int c = 0; c < 3; ++c) grid.SetColDefault(c, &def);
  grid.QuickSetText(0, -1, L"构件名称");
  grid.QuickSetText(1, -1, L"颜色");
  grid.QuickSetText(2, -1, L"导出");
  for (long r = 0; r < 4; ++r) {
    grid.QuickSetText(0, r, names[r]);
    grid.QuickSetCellType(1, r, ellipsisId);
    grid.QuickSetCellTypeEx(1, r, UGCT_NORMALELLIPSIS);
    grid.QuickSetText(1, r, std::to_wstring(r + 1).c_str());
    grid.QuickSetCellType(2, r, UGCT_CHECKBOX);
    grid.QuickSetCellTypeEx(2, r, UGCT_CHECKBOXCHECKMARK);
    grid.QuickSetBool(2, r, r != 1);
  }
  grid.QuickSetBackColor(1, 0, RGB(255, 0, 0));
  grid.QuickSetBackColor(1, 2, RGB(0, 255, 0));
  grid.JoinCells(2, 2, 2, 3);
  grid.GotoCell(0, 1);
  ktn::ui::PumpMessages();

  const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(out);
  ASSERT_TRUE(ktn::ui::snapshot(parent, (out / "ugrid-chinese.png").string().c_str()));

  // count skips the rect's last row and column, where the right and bottom grid lines lie.
  const auto pixel = [&](int x, int y) { return ktn::ui::PixelOf(grid, x, y); };
  const auto count = [&](const CRect& r, auto&& pred) {
    int n = 0;
    for (int y = r.top; y < r.bottom - 1; ++y)
      for (int x = r.left; x < r.right - 1; ++x) n += pred(pixel(x, y)) ? 1 : 0;
    return n;
  };
  // Dark means each channel is below 110, which anti-aliased glyph pixels near black meet.
  const auto dark = [](COLORREF p) { return GetRValue(p) < 110 && GetGValue(p) < 110 && GetBValue(p) < 110; };
  CRect r;
  grid.GetCellRect(0, 0, &r);
  EXPECT_GT(count(r, dark), 8) << "the name shows";
  // Centred: as much ink left of the middle as right of it.
  CRect left = r, right = r;
  // The tolerance grows with the ink: l = 40 and rr = 30 may differ by up to 70 / 4 + 2 = 19.
  left.right = r.CenterPoint().x;
  right.left = r.CenterPoint().x;
  const int l = count(left, dark), rr = count(right, dark);
  EXPECT_NEAR(l, rr, (l + rr) / 4 + 2);
  // The current cell in the highlight colour, with its text in the highlight text colour.
  grid.GetCellRect(0, 1, &r);
  // The pixel inside the corner shows the highlight; the count then finds the text drawn in the
  // highlight text colour.
  EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), pixel(r.left + 2, r.top + 2));
  const COLORREF light = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  EXPECT_GT(count(r,
                  [&](COLORREF p) {
                    return std::abs(GetRValue(p) - GetRValue(light)) < 40 &&
                           std::abs(GetGValue(p) - GetGValue(light)) < 40 &&
                           std::abs(GetBValue(p) - GetBValue(light)) < 40;
                  }),
            8);
  // The colour cells keep their colours beside the button.
  grid.GetCellRect(1, 0, &r);
  // Near the left edge the cell's own red shows; near the right edge the button face shows.
  EXPECT_EQ(RGB(255, 0, 0), pixel(r.left + 2, r.top + 2));
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pixel(r.right - 4, r.top + 3)) << "the ellipsis button";
  grid.GetCellRect(1, 2, &r);
  EXPECT_EQ(RGB(0, 255, 0), pixel(r.left + 2, r.top + 2));
  // The joined check box: no grid line between its rows; ticked boxes hold ink, the cleared one none.
  grid.GetCellRect(2, 2, &r);
  // rowHeight - 1 below the join's top is where a grid line would divide rows 2 and 3; white there
  // shows the join drew none.
  EXPECT_EQ(RGB(255, 255, 255), pixel(r.left + 3, r.top + grid.GetRowHeight() - 1));
  const auto boxInk = [&](long row) {
    CRect cell;
    grid.GetCellRect(2, row, &cell);
    // The box is found from the cell less its right and bottom grid lines. Deflating by 2 skips
    // the box's border, and the + 1 makes up for the row and column count leaves out. Row 1 holds
    // FALSE.
    CRect box = CUGCheckBoxType::BoxRect(CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1),
                                         UG_ALIGNCENTER | UG_ALIGNVCENTER);
    box.DeflateRect(2, 2);
    return count(CRect(box.left, box.top, box.right + 1, box.bottom + 1), dark);
  };
  EXPECT_GT(boxInk(0), 3);
  EXPECT_EQ(0, boxInk(1));
  // The headings in the button colour.
  EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pixel(5, 5));
}

// The scroll bars come as the cells outgrow the grid; their codes scroll by a
// row or 20 pixels, by the view, to a thumb position and to either end, the
// wheel by three rows, and the current cell moves the view no further than it
// must.
TEST_F(UGCtrlTest, TheBarsTheWheelAndTheCurrentCellScrollTheRowsUnderTheHeadings) {
  // A test of when the scroll bars appear, how far each bar code and the wheel scroll, and how
  // moving the current cell scrolls the rows.
  const DWORD bars = WS_VSCROLL | WS_HSCROLL;
  Fill(3);
  EXPECT_EQ(0u, grid.GetStyle() & bars) << "all cells fit";
  Fill(40);
  EXPECT_EQ(DWORD(WS_VSCROLL), grid.GetStyle() & bars) << "only the rows outgrow it";
  CRect client;
  grid.GetClientRect(&client);
  // Narrower than the whole grid, wider than what the vertical bar leaves of it.
  grid.SetColWidth(2, client.Width() + 5 - grid.GetColWidth(0) - grid.GetColWidth(1));
  EXPECT_EQ(bars, grid.GetStyle() & bars) << "the vertical bar's width calls for the other";

  grid.GetClientRect(&client);
  const int row = grid.GetRowHeight(), top = grid.GetTH_Height();
  // viewY is the rows' visible height under the headings. For rows 20 high and a view of 200, endY
  // = 800 - 200 = 600.
  const int viewY = client.Height() - top, endY = 40 * row - viewY, endX = 5;
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE};
  ASSERT_TRUE(grid.GetScrollInfo(SB_VERT, &si));
  // nMax is the last pixel, so 40 rows give 40 * row - 1, and the page is the visible height.
  EXPECT_EQ(40 * row - 1, si.nMax);
  EXPECT_EQ(static_cast<UINT>(viewY), si.nPage);
  ASSERT_TRUE(grid.GetScrollInfo(SB_HORZ, &si));
  EXPECT_EQ(client.Width() + 5 - 1, si.nMax);
  EXPECT_EQ(static_cast<UINT>(client.Width()), si.nPage);

  // How far the cells are scrolled, read from where the first one lies.
  const auto offset = [&] {
    CRect first;
    grid.GetCellRect(0, 0, &first);
    return CPoint(-first.left, top - first.top);
  };
  // PAGEDOWN at the end, like LINERIGHT over the 5-pixel range, is clamped to the limit. The thumb
  // moves by pixels, and PAGELEFT from 5 goes back to 0.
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
                        {WM_HSCROLL, SB_LINERIGHT, 0, endX, 0},
                        {WM_HSCROLL, SB_LEFT, 0, 0, 0},
                        {WM_HSCROLL, SB_RIGHT, 0, endX, 0},
                        {WM_HSCROLL, SB_PAGELEFT, 0, 0, 0},
                    },
                    offset);

  grid.SetFocus();  // the wheel turns the window with the keyboard
  CRect window;
  grid.GetWindowRect(&window);
  ktn::ui::Wheel(window.CenterPoint(), -WHEEL_DELTA);
  ktn::ui::PumpMessages();
  // One notch down scrolls three rows; a notch up scrolls them back.
  EXPECT_EQ(3 * row, offset().y);
  ktn::ui::Wheel(window.CenterPoint(), WHEEL_DELTA);
  ktn::ui::PumpMessages();
  EXPECT_EQ(0, offset().y);

  CRect cell;
  // Row 20 lies below the view, so it scrolls in just far enough to end at the client bottom. Row
  // 18 is then in sight, and choosing it leaves row 20 where it is.
  grid.GotoCell(0, 20);
  grid.GetCellRect(0, 20, &cell);
  EXPECT_EQ(client.bottom, cell.bottom) << "from above, the row comes in at the bottom";
  grid.GotoCell(0, 18);
  grid.GetCellRect(0, 20, &cell);
  EXPECT_EQ(client.bottom, cell.bottom) << "a row in sight moves nothing";
  grid.GotoCell(0, 5);
  grid.GetCellRect(0, 5, &cell);
  // Row 5 lies above the view, so it scrolls in at the top, just under the headings.
  EXPECT_EQ(top, cell.top) << "from below, it comes in under the headings";
}

// The current cell is framed in the text colour, or highlighted, as the mode
// says; the headings stand raised.
TEST_F(UGCtrlTest, TheCurrentCellIsFramedOrHighlightedAndTheHeadingsStandRaised) {
  // The current cell (1, 2) is framed in the window text colour or highlighted, as the mode says,
  // and heading (1, -1) is drawn raised; the checks read the corners of each cell's face.
  Fill(5);
  grid.GotoCell(1, 2);
  ktn::ui::PumpMessages();
  const auto pixel = [&](int x, int y) { return ktn::ui::PixelOf(grid, x, y); };
  // The corners of a cell's face: the cell less its right and bottom grid lines.
  const auto corners = [&](int col, long row) {
    CRect r;
    grid.GetCellRect(col, row, &r);
    return std::pair{pixel(r.left, r.top), pixel(r.right - 2, r.bottom - 2)};
  };
  // The current cell is framed at both corners, and another cell is white. A raised heading is
  // light top-left and face-coloured bottom-right, with a shadow line at its right edge.
  const COLORREF frame = ::GetSysColor(COLOR_WINDOWTEXT), white = RGB(255, 255, 255);
  EXPECT_EQ(std::pair(frame, frame), corners(1, 2)) << "the current cell";
  EXPECT_EQ(std::pair(white, white), corners(1, 3)) << "another cell";
  EXPECT_EQ(std::pair(::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE)), corners(1, -1)) << "a heading";
  CRect heading;
  grid.GetCellRect(1, -1, &heading);
  EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), pixel(heading.right - 1, heading.top + 3)) << "its line";

  grid.SetCurrentCellMode(UG_CELLMODE_HIGHLIGHT);
  grid.RedrawAll();
  ktn::ui::PumpMessages();
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(std::pair(highlight, highlight), corners(1, 2)) << "highlighted, not framed";
}

// Control characters, and letters typed with Ctrl held, leave the current cell as it is.
TEST_F(UGCtrlTest, ControlCharactersAndCtrlLettersStartNoEditing) {
  // Runs the shared check on cell (1, 1); EndEdit closes the edit its last letter opened.
  Fill(3);
  grid.SetFocus();
  grid.GotoCell(1, 1);
  ExpectOnlyPlainCharactersStartEditing(grid, [&] { return grid.IsEditing() != FALSE; });
  grid.EndEdit(TRUE);
}

}  // namespace

namespace {

// A name wider than its cell keeps its start and ends with an ellipsis, centred or not: the
// centred cell shows what the left-aligned one shows.
TEST_F(UGCtrlTest, ACutNameKeepsItsStartWhateverItsAlignment) {
  // Both cells are 70 pixels wide and show the same long name, one centred and one left-aligned.
  // Pixels are compared at equal offsets, skipping each cell's 1-pixel edge: none may differ, and
  // more than 20 must be ink. The snapshot is written to /dev/null, so no file is kept.
  Fill(2);
  const wchar_t* name = L"外墙240外墙240外墙240外墙240";
  grid.SetColWidth(0, 70);
  grid.SetColWidth(1, 70);
  grid.QuickSetText(0, 0, name);
  grid.QuickSetAlignment(0, 0, UG_ALIGNCENTER | UG_ALIGNVCENTER);
  grid.QuickSetText(1, 0, name);
  grid.QuickSetAlignment(1, 0, UG_ALIGNLEFT | UG_ALIGNVCENTER);
  ktn::ui::PumpMessages();
  ASSERT_TRUE(ktn::ui::snapshot(parent, "/dev/null"));
  CRect centred, left;
  ASSERT_EQ(UG_SUCCESS, grid.GetCellRect(0, 0, &centred));
  ASSERT_EQ(UG_SUCCESS, grid.GetCellRect(1, 0, &left));
  int differing = 0, ink = 0;
  for (int y = 1; y < centred.Height() - 1; ++y)
    for (int x = 1; x < centred.Width() - 1; ++x) {
      const COLORREF a = ktn::ui::PixelOf(grid, centred.left + x, centred.top + y);
      differing += a != ktn::ui::PixelOf(grid, left.left + x, left.top + y);
      ink += GetRValue(a) < 110;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(differing, 0);
}

// The wheel turns the grid under the pointer though another control has the focus; Tab and Esc
// are the dialog's, the arrows and Enter the grid's.
TEST_F(UGCtrlTest, TheWheelScrollsTheGridUnderThePointerAndTabLeavesIt) {
  // The other edit control keeps the focus while the wheel, turned over cell (0, 0), scrolls the
  // grid. Then WM_GETDLGCODE is asked key by key: the grid wants Enter and F2 but leaves Tab and
  // Escape to the dialog, and it always wants arrows and characters.
  Fill(40);
  CEdit other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(340, 10, 390, 30), &parent, 77));
  other.SetFocus();
  const CPoint first = At(0, 0);
  ktn::ui::Wheel(first, -WHEEL_DELTA);
  ktn::ui::PumpMessages();
  CRect cell;
  ASSERT_EQ(UG_SUCCESS, grid.GetCellRect(0, 0, &cell));
  EXPECT_LT(cell.top, 0) << "the first rows scrolled away";
  EXPECT_EQ(::GetFocus(), other.GetSafeHwnd());

  for (auto [key, wanted] : {std::pair{VK_TAB, false}, {VK_ESCAPE, false}, {VK_RETURN, true}, {VK_F2, true}}) {
    MSG m{grid.GetSafeHwnd(), WM_KEYDOWN, static_cast<WPARAM>(key), 0};
    const LRESULT code = grid.SendMessage(WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&m));
    EXPECT_EQ(wanted, (code & DLGC_WANTMESSAGE) != 0) << key;
    EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTCHARS, code & (DLGC_WANTARROWS | DLGC_WANTCHARS)) << key;
  }
}

}  // namespace
