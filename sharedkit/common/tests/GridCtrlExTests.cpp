/*
 * Tests CGridCtrlEx: the edit strip of New, Delete, Up and Down buttons that sits above the grid
 * inside the rectangle it is given, how those buttons follow enable bits and the grid's state, the
 * row operations with their hooks, and the parent-window hook that routes WM_NOTIFY messages to
 * grids by control id. HostWindow is the parent and records what it handles itself; RecordingGrid
 * logs its hook calls and can refuse them or answer on the parent's behalf. The fixture owns every
 * grid and pumps messages after creating one, because the strip only appears once messages run.
 * The clock is manual, so the time steps after a click do not depend on real time.
 */
#include "GridCtrlEx.h"
#include "GridCtrlExWndHook.h"

#include <kits/XTAuxData.h>
#include <ui/Input.h>

#include <win/Clock.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The default control id; tests add an offset (kGridId + bits, kGridId + 1) when they need
// distinct ids, and the notification test deliberately gives two grids the same one.
const UINT kGridId = 1001;

// A parent that writes down the commands and notifications it handles itself.
class HostWindow : public CWnd {
 public:
  // Entries read "command id:code" or "notify id", so a test can tell whether a message reached
  // the parent's own handlers or was kept from it.
  std::vector<std::wstring> seen;
  // Counts OnNcDestroy calls, which shows the parent's last handling ran exactly once while the
  // hook was being removed.
  int ncDestroys = 0;

 protected:
  // Splits wParam into control id (low word) and notification code (high word), for example
  // "command 400:10033" from the New button; returning TRUE marks the command as handled.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    seen.push_back(L"command " + std::to_wstring(LOWORD(wParam)) + L":" + std::to_wstring(HIWORD(wParam)) +
                   (lParam ? L"" : L" without sender"));
    return TRUE;
  }
  // Answers 5, so a result of 5 shows the parent handled a notification, while 77 shows a
  // RecordingGrid answered it first.
  BOOL OnNotify(WPARAM wParam, LPARAM, LRESULT* result) override {
    seen.push_back(L"notify " + std::to_wstring(wParam));
    *result = 5;
    return TRUE;
  }
  void OnNcDestroy() override {
    ++ncDestroys;
    CWnd::OnNcDestroy();
  }
};

// An editable grid whose hooks write down their calls and answer as told.
class RecordingGrid : public CGridCtrlEx {
 public:
  using CGridCtrlEx::CGridCtrlEx;
  // Drained by Take, so each check sees only the calls made since the previous Take.
  std::vector<std::wstring> calls;
  bool refuseNew = false;
  bool refuseDelete = false;
  const wchar_t* newText = nullptr;
  bool answerNotifies = false;

  // A refusal returns before the base hook runs, so no row is added; otherwise the base fills in
  // the default text and newText, if set, replaces it while the base result is kept.
  bool OnBeginNewItem(CString& text) override {
    calls.push_back(L"begin new");
    if (refuseNew) return false;
    const bool ok = CGridCtrlEx::OnBeginNewItem(text);
    if (newText) text = newText;
    return ok;
  }
  void OnEndNewItem(int row) override { calls.push_back(L"end new " + std::to_wstring(row)); }
  bool OnBeginDelItem(int row) override {
    calls.push_back(L"begin delete " + std::to_wstring(row));
    return !refuseDelete;
  }
  void OnEndDelItem() override { calls.push_back(L"end delete"); }
  // Setting callDefault to 0 and returning 77 keeps the message from the parent's OnNotify;
  // otherwise the base class decides.
  LRESULT ParentWndWndProc(MSG* msg, int& callDefault) override {
    const auto* hdr = reinterpret_cast<const NMHDR*>(msg->lParam);
    calls.push_back(L"parent notify " + std::to_wstring(static_cast<int>(hdr->code)));
    if (answerNotifies) {
      callDefault = 0;
      return 77;
    }
    return CGridCtrlEx::ParentWndWndProc(msg, callDefault);
  }
  // Joins the calls with "; " in order, giving "" when there were none.
  std::wstring Take() {
    std::wstring all;
    for (const auto& c : calls) all += (all.empty() ? L"" : L"; ") + c;
    calls.clear();
    return all;
  }
};

class GridCtrlExTest : public ::testing::Test {
 protected:
  // The host is a visible popup so that clicks on real screen points land in its grids and strip.
  void SetUp() override {
    ktn::clock::SetManual(true);
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"图库", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0));
  }
  // Grids are destroyed before their parent; a test may already have destroyed the host, hence the
  // handle check.
  void TearDown() override {
    grids.clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    ktn::clock::SetManual(false);
  }
  // The fixture keeps ownership, so the returned reference stays valid only until grids is cleared
  // or that entry is erased.
  RecordingGrid& MakeGrid(std::unique_ptr<RecordingGrid> grid, const CRect& rect = CRect(10, 10, 210, 110),
                          UINT id = kGridId) {
    EXPECT_TRUE(grid->Create(rect, &host, id));
    grids.push_back(std::move(grid));
    return *grids.back();
  }
  // A grid of one column whose rows read "0", "1"... (headings "H0"...).
  RecordingGrid& MakeRows(int rows, int fixedRows = 0) {
    // Only column 0 gets text; the fixed rows get "H0"... and the rows below them count again from
    // "0". The pump creates the strip.
    auto& grid = MakeGrid(std::make_unique<RecordingGrid>(rows, 2, fixedRows, 0));
    for (int r = 0; r < rows; ++r)
      grid.SetItemText(r, 0, (r < fixedRows ? L"H" + std::to_wstring(r) : std::to_wstring(r - fixedRows)).c_str());
    ktn::ui::PumpMessages();
    return grid;
  }
  // Reads column 0 of every row, fixed rows included; a grid with no rows gives "".
  static std::wstring Rows(const CGridCtrl& grid) {
    std::wstring all;
    for (int r = 0; r < grid.GetRowCount(); ++r) all += (r ? L" " : L"") + std::wstring(grid.GetItemText(r, 0));
    return all;
  }
  // Converts to host client coordinates so the result can be compared with the rectangle passed to
  // Create or MoveWindow.
  CRect PlaceInHost(const CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    host.ScreenToClient(&r);
    return r;
  }
  // The strip is a child of the host, a sibling of the grid, so it is looked up by its fixed id on
  // the host.
  CWnd* Strip() { return host.GetDlgItem(CGridCtrlEx::IDC_EDIT_GROUP); }
  // Clicks the centre of the button, runs the resulting messages, then moves the manual clock on
  // by 2000 ms.
  void ClickButton(CGridCtrlEx& grid, int index) {
    CRect r;
    grid.GetEditGroup().GetButton(index)->GetWindowRect(&r);
    ktn::ui::Click(r.CenterPoint());
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);
  }

  HostWindow host;
  std::vector<std::unique_ptr<RecordingGrid>> grids;
};

TEST_F(GridCtrlExTest, TheStripTakesTheTopOfTheRectangleTheGridIsGiven) {
  auto& grid = MakeGrid(std::make_unique<RecordingGrid>(3, 2, 1, 0));
  grid.SetEidtGroupText(L"早");
  // The strip is created asynchronously, so it cannot be found before the pump.
  EXPECT_EQ(nullptr, Strip()) << "the strip is made once the messages run";
  ktn::ui::PumpMessages();
  ASSERT_NE(nullptr, Strip());
  EXPECT_EQ(grid.GetEditGroup().GetSafeHwnd(), Strip()->GetSafeHwnd());
  // The strip takes the top 22 pixels: given (10,10,210,110), the strip gets 10..32 and the grid
  // 32..110.
  EXPECT_EQ(CRect(10, 32, 210, 110), PlaceInHost(grid));
  EXPECT_EQ(CRect(10, 10, 210, 32), PlaceInHost(*Strip()));
  CString caption;
  Strip()->GetWindowText(caption);
  EXPECT_EQ(CString(L"编辑"), caption) << "text set before the strip existed is lost";
  EXPECT_TRUE(Strip()->GetExStyle() & WS_EX_STATICEDGE);
  EXPECT_TRUE(Strip()->IsWindowVisible());
  EXPECT_EQ(grid.GetFont()->GetSafeHandle(), XTAuxData().font.GetSafeHandle());

  grid.SetEidtGroupText(L"构件");
  Strip()->GetWindowText(caption);
  EXPECT_EQ(CString(L"构件"), caption);

  // Every new place keeps the strip above the grid.
  grid.MoveWindow(20, 40, 220, 140);
  EXPECT_EQ(CRect(20, 62, 240, 180), PlaceInHost(grid));
  EXPECT_EQ(CRect(20, 40, 240, 62), PlaceInHost(*Strip()));
  grid.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(CRect(20, 62, 240, 180), PlaceInHost(grid)) << "a change of neither place nor size moves nothing";

  // The strip follows the grid's state and visibility.
  grid.EnableWindow(FALSE);
  EXPECT_FALSE(Strip()->IsWindowEnabled());
  grid.EnableWindow(TRUE);
  EXPECT_TRUE(Strip()->IsWindowEnabled());
  grid.ShowWindow(SW_HIDE);
  EXPECT_FALSE(Strip()->IsWindowVisible());
  grid.ShowWindow(SW_SHOW);
  EXPECT_TRUE(Strip()->IsWindowVisible());

  // Hidden, the strip leaves the grid where it is; shown again it makes room.
  grid.SetShowEditGroup(false);
  EXPECT_FALSE(Strip()->IsWindowVisible());
  grid.MoveWindow(10, 10, 200, 100);
  EXPECT_EQ(CRect(10, 10, 210, 110), PlaceInHost(grid));
  grid.SetShowEditGroup(true);
  EXPECT_TRUE(Strip()->IsWindowVisible());
  EXPECT_EQ(CRect(10, 32, 210, 110), PlaceInHost(grid));
  EXPECT_EQ(CRect(10, 10, 210, 32), PlaceInHost(*Strip()));
}

TEST_F(GridCtrlExTest, AGridMadeWithTheStripHiddenKeepsItsRectangle) {
  // With its last argument false, the grid is created with the strip present but hidden and keeps
  // the whole rectangle; the caption given here is applied.
  auto& grid = MakeGrid(std::make_unique<RecordingGrid>(nullptr, L"缩略图", 0, 0, 0, 0, false), CRect(5, 5, 105, 205));
  ktn::ui::PumpMessages();
  ASSERT_NE(nullptr, Strip());
  EXPECT_FALSE(Strip()->IsWindowVisible());
  EXPECT_EQ(CRect(5, 5, 105, 205), PlaceInHost(grid));
  CString caption;
  Strip()->GetWindowText(caption);
  EXPECT_EQ(CString(L"缩略图"), caption);
}

// Bit 0 enables New, bit 1 Delete, bit 2 Up and bit 3 Down; flags are set before Create, and
// disabling the grid greys out every button while re-enabling it restores the flags.
TEST_F(GridCtrlExTest, TheEnableBitsChooseTheButtonsAnEnabledStripOffers) {
  struct Case {
    int bits;
    bool enabled[4];  // New, Delete, Up, Down
  };
  const Case cases[] = {{0b0011, {true, true, false, false}},
                        {0b1100, {false, false, true, true}},
                        {0b0000, {false, false, false, false}},
                        {0b1111, {true, true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bits " << c.bits);
    auto grid = std::make_unique<RecordingGrid>(2, 2, 0, 0);
    grid->GetEditGroup().SetButtonFlags(c.bits);
    auto& g = MakeGrid(std::move(grid), CRect(10, 10, 210, 110), kGridId + c.bits);
    ktn::ui::PumpMessages();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.enabled[i], g.GetEditGroup().GetButton(i)->IsWindowEnabled() != FALSE);
    g.EnableWindow(FALSE);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(g.GetEditGroup().GetButton(i)->IsWindowEnabled());
    g.EnableWindow(TRUE);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.enabled[i], g.GetEditGroup().GetButton(i)->IsWindowEnabled() != FALSE);
    grids.clear();
  }
}

TEST_F(GridCtrlExTest, RowOperationsAtTheEndsAndWithoutACurrentRow) {
  enum Op { New, Delete, Up, Down };
  struct Case {
    const char* name;
    int rows;
    int fixedRows;
    CCellID focus;
    Op op;
    const wchar_t* after;
    CCellID focusAfter;
    const wchar_t* hooks;
  };
  // Up and Down swap with the neighbouring row and wrap at the ends, swapping the first and last
  // non-fixed rows (so "0 1 2 3" becomes "3 1 2 0"), with the focus moving to the swapped row.
  // Deleting the last row moves the focus to row 0; without a focus, or on a heading, delete calls
  // no hook.
  const Case cases[] = {
      {"new keeps the column", 3, 0, CCellID(1, 1), New, L"0 1 2 新插入项", CCellID(3, 1), L"begin new; end new 3"},
      {"new without a focus", 2, 0, CCellID(), New, L"0 1 新插入项", CCellID(2, 0), L"begin new; end new 2"},
      {"delete the last of five", 5, 0, CCellID(4, 1), Delete, L"0 1 2 3", CCellID(0, 1),
       L"begin delete 4; end delete"},
      {"delete in the middle", 5, 0, CCellID(2, 0), Delete, L"0 1 3 4", CCellID(2, 0), L"begin delete 2; end delete"},
      {"delete the only row", 1, 0, CCellID(0, 0), Delete, L"", CCellID(), L"begin delete 0; end delete"},
      {"delete without a focus", 3, 0, CCellID(), Delete, L"0 1 2", CCellID(), L""},
      {"delete a heading", 3, 1, CCellID(0, 0), Delete, L"H0 0 1", CCellID(0, 0), L""},
      {"delete the last row under a heading", 3, 1, CCellID(2, 0), Delete, L"H0 0", CCellID(1, 0),
       L"begin delete 2; end delete"},
      {"up from row 0 of four", 4, 0, CCellID(0, 1), Up, L"3 1 2 0", CCellID(3, 1), L""},
      {"up in the middle", 4, 0, CCellID(2, 0), Up, L"0 2 1 3", CCellID(1, 0), L""},
      {"down from the last row", 4, 0, CCellID(3, 0), Down, L"3 1 2 0", CCellID(0, 0), L""},
      {"down in the middle", 4, 0, CCellID(1, 1), Down, L"0 2 1 3", CCellID(2, 1), L""},
      {"one row stays", 1, 0, CCellID(0, 0), Up, L"0", CCellID(0, 0), L""},
      {"up without a focus", 3, 0, CCellID(), Up, L"0 1 2", CCellID(), L""},
      {"up under a heading wraps below it", 4, 1, CCellID(1, 0), Up, L"H0 2 1 0", CCellID(3, 0), L""},
      {"down from the last wraps below the heading", 4, 1, CCellID(3, 0), Down, L"H0 2 1 0", CCellID(1, 0), L""},
      {"a heading does not move", 4, 1, CCellID(0, 0), Down, L"H0 0 1 2", CCellID(0, 0), L""},
      {"one row under a heading stays", 2, 1, CCellID(1, 0), Down, L"H0 0", CCellID(1, 0), L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& grid = MakeRows(c.rows, c.fixedRows);
    grid.SetFocusCell(c.focus);
    // Clears calls left over from building the grid, so only the operation's hooks are compared.
    grid.Take();
    switch (c.op) {
      case New:
        grid.OnNewItem();
        break;
      case Delete:
        grid.OnDeleteItem();
        break;
      case Up:
        grid.OnMoveItemUp();
        break;
      case Down:
        grid.OnMoveItemDown();
        break;
    }
    EXPECT_EQ(c.after, Rows(grid));
    EXPECT_EQ(c.focusAfter, grid.GetFocusCell());
    EXPECT_EQ(c.hooks, grid.Take());
    if (c.focusAfter.IsValid()) {
      EXPECT_TRUE(grid.IsCellSelected(c.focusAfter.row, c.focusAfter.col));
    }
    // Each case destroys its grid, so the next one is created afresh with the same id.
    grids.clear();
  }
}

TEST_F(GridCtrlExTest, TheHooksCanRefuseAndNameTheNewRow) {
  auto& grid = MakeRows(3);
  grid.SetRowHeight(0, 30);
  grid.SetRowHeight(2, 44);
  grid.SetFocusCell(0, 0);
  // With the focus on row 0, Up swaps it with the last row, so the heights 30 and 44 change places
  // and the cells report their new rows.
  grid.OnMoveItemUp();
  EXPECT_EQ(44, grid.GetRowHeight(0)) << "the heights move with their rows";
  EXPECT_EQ(30, grid.GetRowHeight(2));
  EXPECT_EQ(0, grid.GetCell(0, 1)->GetRow());
  EXPECT_EQ(2, grid.GetCell(2, 1)->GetRow());

  grid.refuseNew = true;
  grid.OnNewItem();
  EXPECT_EQ(3, grid.GetRowCount());
  grid.refuseNew = false;
  grid.newText = L"柱子";
  grid.OnNewItem();
  EXPECT_EQ(CString(L"柱子"), grid.GetItemText(3, 0));

  // A refused delete logs only its begin hook: there is no "end delete", and the row count stays
  // at 4.
  grid.refuseDelete = true;
  grid.SetFocusCell(1, 0);
  grid.Take();
  grid.OnDeleteItem();
  EXPECT_EQ(4, grid.GetRowCount());
  EXPECT_EQ(L"begin delete 1", grid.Take());

  // In list mode the focus row is selected from the first non-fixed column.
  grid.SetFixedColumnCount(1);
  grid.SetListMode(TRUE);
  grid.SetFocusCell(2, 1);
  // With one fixed column the selection starts at column 1 and runs to the last column: 1..1 with
  // two columns, 1..3 after widening to four.
  EXPECT_EQ(CCellRange(2, 1, 2, 1), grid.GetSelectedRange());
  grid.SetColumnCount(4);
  grid.SetFocusCell(3, 2);
  EXPECT_EQ(CCellRange(3, 1, 3, 3), grid.GetSelectedRange());
}

TEST_F(GridCtrlExTest, TheFocusCellIsScrolledIntoView) {
  // Forty rows cannot fit in the 100-pixel-high grid, so row 39 starts out of view.
  auto& grid = MakeRows(40);
  ASSERT_FALSE(grid.IsCellVisible(39, 0));
  grid.SetFocusCell(39, 1);
  EXPECT_TRUE(grid.IsCellVisible(39, 1));
  grid.SetFocusCell(0, 0);
  EXPECT_TRUE(grid.IsCellVisible(0, 0));
}

TEST_F(GridCtrlExTest, TheButtonsReachTheParentOrTheGrid) {
  auto& toParent = MakeRows(2);
  toParent.SetFocusCell(0, 0);
  ClickButton(toParent, CXTEditListBoxToolBar::BUTTON_NEW);
  // By default a button only sends WM_COMMAND (id 400, code 10033 for New) to the parent, and the
  // grid itself is left unchanged.
  EXPECT_EQ(std::vector<std::wstring>{L"command 400:10033"}, host.seen);
  EXPECT_EQ(2, toParent.GetRowCount()) << "the parent decides";
  host.seen.clear();
  grids.clear();

  auto grid = std::make_unique<RecordingGrid>(2, 2, 0, 0);
  // Set before Create, this makes the grid handle its own buttons, so nothing reaches the parent.
  grid->SetSendCommandMessage(0);
  auto& own = MakeGrid(std::move(grid));
  own.SetItemText(0, 0, L"甲");
  own.SetItemText(1, 0, L"乙");
  ktn::ui::PumpMessages();
  own.SetFocusCell(1, 0);
  ClickButton(own, CXTEditListBoxToolBar::BUTTON_UP);
  EXPECT_EQ(L"乙 甲", Rows(own));
  ClickButton(own, CXTEditListBoxToolBar::BUTTON_NEW);
  EXPECT_EQ(L"乙 甲 新插入项", Rows(own));
  ClickButton(own, CXTEditListBoxToolBar::BUTTON_DELETE);
  EXPECT_EQ(L"乙 甲", Rows(own));
  own.SetFocusCell(0, 0);
  ClickButton(own, CXTEditListBoxToolBar::BUTTON_DOWN);
  EXPECT_EQ(L"甲 乙", Rows(own));
  EXPECT_TRUE(host.seen.empty());

  // With the edit group disabled, a click on New adds no row.
  own.EnableEditGroup(false);
  ClickButton(own, CXTEditListBoxToolBar::BUTTON_NEW);
  EXPECT_EQ(L"甲 乙", Rows(own));
}

TEST_F(GridCtrlExTest, TheParentsNotificationsReachTheFirstGridOfTheirId) {
  // first and second share kGridId; the parent's hook maps that id to the grid created first.
  auto& first = MakeGrid(std::make_unique<RecordingGrid>(3, 2, 0, 0), CRect(10, 10, 190, 110));
  auto& second = MakeGrid(std::make_unique<RecordingGrid>(3, 2, 0, 0), CRect(200, 10, 390, 110));
  auto& other = MakeGrid(std::make_unique<RecordingGrid>(3, 2, 0, 0), CRect(10, 150, 190, 250), kGridId + 1);
  ktn::ui::PumpMessages();
  auto* hook = dynamic_cast<CGridCtrlExWndHook*>(CWndHook::FromHandle(host));
  ASSERT_NE(nullptr, hook) << "one hook for the parent";
  EXPECT_EQ(&first, hook->GetGrid(kGridId));
  EXPECT_NE(nullptr, ::GetPropW(host, L"WndHock_OldProc"));

  // A click in the second grid: its notifications carry the shared id.
  CRect cell;
  second.GetCellRect(1, 1, &cell);
  ktn::ui::Click(ktn::ui::ScreenPoint(second, cell.left + 3, cell.top + 3));
  ktn::ui::PumpMessages();
  // Codes -100, -101 and -2 from the click in the second grid are logged by first, since the hook
  // looks grids up by id only.
  EXPECT_EQ(L"parent notify -100; parent notify -101; parent notify -2", first.Take());
  EXPECT_EQ(L"", second.Take());
  EXPECT_EQ(L"", other.Take());
  EXPECT_EQ(3u, host.seen.size()) << "the parent still handles them";

  // A grid that answers one keeps it from the parent.
  host.seen.clear();
  other.answerNotifies = true;
  NMHDR hdr{other.GetSafeHwnd(), kGridId + 1, NM_CLICK};
  EXPECT_EQ(77, host.SendMessage(WM_NOTIFY, kGridId + 1, reinterpret_cast<LPARAM>(&hdr)));
  EXPECT_TRUE(host.seen.empty());
  NMHDR unknown{nullptr, 999, NM_CLICK};
  EXPECT_EQ(5, host.SendMessage(WM_NOTIFY, 999, reinterpret_cast<LPARAM>(&unknown)));

  // A grid that goes away is forgotten; the next one with its id takes over.
  grids.erase(grids.begin());
  EXPECT_EQ(nullptr, hook->GetGrid(kGridId));
  NMHDR gone{nullptr, kGridId, NM_CLICK};
  EXPECT_EQ(5, host.SendMessage(WM_NOTIFY, kGridId, reinterpret_cast<LPARAM>(&gone)));
  auto& third = MakeGrid(std::make_unique<RecordingGrid>(1, 1, 0, 0), CRect(10, 260, 190, 290));
  host.SendMessage(WM_NOTIFY, kGridId, reinterpret_cast<LPARAM>(&gone));
  EXPECT_EQ(L"parent notify -2", third.Take());

  // The hook goes with the parent, after the parent's own last handling.
  const HWND h = host.GetSafeHwnd();
  host.DestroyWindow();
  EXPECT_EQ(1, host.ncDestroys);
  EXPECT_EQ(nullptr, host.GetSafeHwnd());
  EXPECT_EQ(nullptr, CWndHook::FromHandle(h));
}

TEST_F(GridCtrlExTest, AHookIsInstalledOncePerWindow) {
  CWndHook* first = new CWndHook;
  ASSERT_TRUE(first->Install(host));
  CWndHook second;
  // A second install on the same window reports success but leaves the first hook in place and
  // hooks nothing.
  EXPECT_TRUE(second.Install(host)) << "the window keeps its first hook";
  EXPECT_EQ(first, CWndHook::FromHandle(host));
  EXPECT_EQ(nullptr, second.GetHookedWnd());
  EXPECT_FALSE(second.Install(nullptr));
  // The plain hook lets every message through.
  host.SendMessage(WM_COMMAND, MAKEWPARAM(7, 0), 1);
  EXPECT_EQ(std::vector<std::wstring>{L"command 7:0"}, host.seen);
  const HWND h = host.GetSafeHwnd();
  host.DestroyWindow();
  EXPECT_EQ(nullptr, CWndHook::FromHandle(h));
  EXPECT_EQ(1, host.ncDestroys);
}

}  // namespace
