// The thumbnail grid on a window: cells laid out by the window's width and reflowed when it
// changes, thumbnails made from slides and checked by their pixels, each item keeping its own
// image, text, data and file through deletions, the notification records the parent hears, the
// mouse (clicks, double clicks, right clicks on items and behind the last one), the edit strip's
// delete with a parent that cancels it, and the focus kept in the profile.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Profile.h>
#include <ui/Snapshot.h>
#include <ui/WinApp.h>

#include <kits/XTEditListBoxToolBar.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BmpGridCtrl.h"
#include "GridCtrlEx.h"
#include "MessageBoxExpectations.h"
#include "SldDraw.h"
#include "SlideBytes.h"
#include "TestFolder.h"

using namespace slidetest;

namespace {

const UINT kGridId = 117;

// A parent that writes down every record and right click it hears, and cancels deletions when
// told to.
class GridParent : public CWnd {
 public:
  std::vector<BmpGridNotify> notes;
  std::vector<CPoint> rightClicks;
  bool cancelDelete = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_BMPGRID_NOTIFY) {
      auto* n = reinterpret_cast<BmpGridNotify*>(wParam);
      notes.push_back(*n);
      if (n->nCode == BMPGRID_DELETE && cancelDelete) n->nDelIndex = BMPGRID_UNSET_INDEX;
      return 1;
    }
    if (message == WM_BMPGRID_RBUTTONDOWN) {
      rightClicks.push_back(*reinterpret_cast<POINT*>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Slide colours of the host's palette: index 1 red, 3 green, 5 blue, 2 yellow, 4 cyan, 6 magenta.
const int kColours[] = {1, 3, 5, 2, 4, 6, 1, 3, 5, 2};

class BmpGridCtrlTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    ktn::ui::ResetMemoryProfile();
    if (!AfxGetApp()) app = std::make_unique<CWinApp>(L"图库测试");
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"图库", WS_POPUP | WS_VISIBLE, CRect(20, 20, 620, 520), nullptr, 0));
  }
  void TearDown() override {
    grid.reset();
    if (parent.GetSafeHwnd()) parent.DestroyWindow();
    app.reset();
    TestFolder::TearDown();
  }
  // The gallery's grid: thumbnails 131 x 116 in cells 135 x 137, on a window `width` wide.
  CBmpGridCtrl& Make(int width = 560, const wchar_t* key = L"") {
    grid = std::make_unique<CBmpGridCtrl>(nullptr, key, 3, 131, 116, 135, 137);
    EXPECT_TRUE(grid->GetGridCtrl()->Create(CRect(0, 0, width, 420), &parent, kGridId));
    ktn::ui::PumpMessages();
    return *grid;
  }
  // A slide filled with one colour all over, written to the test folder.
  std::wstring Slide(const std::string& name, int colour) {
    std::string s = header(100, 100) + color(colour) + fillVertex(4, 0xFFFF) + fillVertex(0, 0) +
                    fillVertex(99, 0) + fillVertex(99, 99) + fillVertex(0, 99) + fillVertex(0, 0xFFFF) + kEnd;
    std::ofstream(root + "/c/" + name + ".sld", std::ios::binary) << s;
    return L"C:\\" + std::filesystem::path(name).wstring() + L".sld";
  }
  // n items "0", "1"... from slides of their own colour.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(grid->InsertFormSld(Slide("s" + std::to_string(i), kColours[i % 10]).c_str()), i);
      grid->SetItemText(i, std::to_wstring(i).c_str());
    }
    notes().clear();
  }
  std::vector<BmpGridNotify>& notes() { return parent.notes; }
  HWND gridWnd() const { return grid->GetGridCtrl()->GetSafeHwnd(); }
  // The middle of an item's thumbnail and of its text, in the grid's client area.
  CPoint Thumb(int row, int col) const { return CPoint(col * 135 + 67, row * 137 + 60); }
  COLORREF PixelAt(CPoint p) {
    grid->GetGridCtrl()->UpdateWindow();
    return ktn::ui::PixelOf(gridWnd(), p.x, p.y);
  }
  COLORREF Colour(int item) { return SldDraw::GetAciColor(kColours[item % 10]); }
  void Click(CPoint p, UINT button = VK_LBUTTON) { ktn::ui::Click(ktn::ui::ScreenPoint(gridWnd(), p.x, p.y), button); ktn::ui::PumpMessages(); }

  std::unique_ptr<CWinApp> app;
  GridParent parent;
  std::unique_ptr<CBmpGridCtrl> grid;
};

}  // namespace

TEST_F(BmpGridCtrlTest, CellsFollowTheWidthAndReflowWhenTheWindowIsResized) {
  CBmpGridCtrl& g = Make(560);
  EXPECT_EQ(g.GetColumnCount(), 4) << "560 / 135";
  Fill(4);
  EXPECT_EQ(g.GetGridCtrl()->GetRowCount(), 1);
  Fill(0);
  ASSERT_EQ(g.InsertFormSld(Slide("s4", kColours[4]).c_str()), 4);
  g.SetItemText(4, L"4");
  EXPECT_EQ(g.GetGridCtrl()->GetRowCount(), 2) << "the fifth item opens the second row";
  EXPECT_EQ(g.GetRowFromIndex(4), 1);
  EXPECT_EQ(g.GetColFromIndex(4), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PixelAt(Thumb(i / 4, i % 4)), Colour(i)) << "thumbnail of item " << i;
  EXPECT_EQ(PixelAt(Thumb(1, 1)), ::GetSysColor(COLOR_WINDOW)) << "no item behind the last";

  // Narrower: two columns, three rows, every item where the new count puts it.
  g.SetFocus(3);
  g.GetGridCtrl()->SetWindowPos(nullptr, 0, 0, 300, 420, SWP_NOZORDER | SWP_NOMOVE);
  ktn::ui::PumpMessages();
  EXPECT_EQ(g.GetColumnCount(), 2);
  EXPECT_EQ(g.GetGridCtrl()->GetRowCount(), 3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(PixelAt(Thumb(i / 2, i % 2)), Colour(i)) << "thumbnail of item " << i;
    EXPECT_EQ(g.GetItemText(i), CString(std::to_wstring(i).c_str()));
  }
  EXPECT_EQ(g.GetFocus(), 3) << "the focused item stays focused";
  EXPECT_EQ(g.GetRowFromIndex(3), 1);
}

TEST_F(BmpGridCtrlTest, DeletingMovesEveryLaterItemWithItsOwnImageTextDataAndFile) {
  CBmpGridCtrl& g = Make();
  Fill(5);
  for (int i = 0; i < 5; ++i) g.SetItemData(i, 100 + i);
  // A replaced thumbnail adds an image: the file stays the item's own.
  ASSERT_TRUE(g.SetItemBmpFormSld(1, Slide("new1", 6).c_str()));
  g.SetItemText(1, L"1");
  ASSERT_TRUE(g.Del(0));
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0].nCode, BMPGRID_FREEITEM);
  EXPECT_EQ(notes()[0].pCtrl, nullptr);
  EXPECT_EQ(notes()[0].nFreeIndex, 0);
  EXPECT_EQ(notes()[0].nItemIndex, BMPGRID_UNSET_INDEX);
  EXPECT_EQ(g.GetCount(), 4);
  EXPECT_EQ(g.GetGridCtrl()->GetRowCount(), 1) << "the second row held only the deleted place";
  const wchar_t* files[] = {L"new1.sld", L"s2.sld", L"s3.sld", L"s4.sld"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.GetItemText(i), CString(std::to_wstring(i + 1).c_str()));
    EXPECT_EQ(g.GetItemData(i), 101 + i);
    EXPECT_TRUE(g.GetItemFileName(i).Right(static_cast<int>(wcslen(files[i]))) == files[i]) << i;
    EXPECT_EQ(PixelAt(Thumb(0, i)), i == 0 ? SldDraw::GetAciColor(6) : Colour(i + 1));
  }
  ASSERT_TRUE(g.SetItemState(2, GVIS_SELECTED));
  EXPECT_EQ(g.GetSelectItemIndex(), 2);
  EXPECT_TRUE(g.GetSelectItemName().Right(6) == L"s3.sld") << "the selected item's own file";

  g.DeleteAllItems();
  EXPECT_EQ(g.GetCount(), 0);
  EXPECT_EQ(g.GetImageList().GetImageCount(), 0);
  EXPECT_EQ(g.GetGridCtrl()->GetRowCount(), 1);
}

// Indexes outside the items are answered with false, 0, an empty text or the unset value, and
// change nothing.
TEST_F(BmpGridCtrlTest, IndexesOutsideTheItemsAreRefused) {
  CBmpGridCtrl& g = Make();
  Fill(2);
  for (int bad : {-1, 2, 99, BMPGRID_UNSET_INDEX}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(g.SetItemText(bad, L"x"));
    EXPECT_FALSE(g.SetItemData(bad, 5));
    EXPECT_EQ(g.GetItemData(bad), 0);
    EXPECT_FALSE(g.SetItemBmp(bad, 0));
    EXPECT_FALSE(g.SetItemBmpFormSld(bad, Slide("x", 1).c_str()));
    EXPECT_FALSE(g.SetItemState(bad, GVIS_SELECTED));
    EXPECT_EQ(g.GetItemState(bad), 0u);
    EXPECT_FALSE(g.Del(bad));
    g.SetFocus(bad);
  }
  EXPECT_EQ(g.Insert(g.GetImageList().GetImageCount()), BMPGRID_UNSET_INDEX) << "no such image";
  EXPECT_EQ(g.InsertFormBmp(L"C:\\none.bmp"), BMPGRID_UNSET_INDEX);
  EXPECT_EQ(g.GetCount(), 2);
  EXPECT_TRUE(notes().empty());
}

TEST_F(BmpGridCtrlTest, TheParentHearsInsertionsClicksDoubleClicksAndRightClicks) {
  CBmpGridCtrl& g = Make();
  Fill(5);
  ASSERT_EQ(g.InsertFormSld(Slide("a", 1).c_str(), L"双击下载"), 5);
  ASSERT_EQ(notes().size(), 1u);
  const BmpGridNotify n = notes()[0];
  EXPECT_EQ(n.nCode, BMPGRID_INSERTITEM);
  EXPECT_EQ(n.pCtrl, &g);
  EXPECT_EQ(n.nInsertIndex, 5);
  for (int v : {n.nDelIndex, n.nFreeIndex, n.nItemIndex, n.nReserved2, n.nReserved3}) EXPECT_EQ(v, BMPGRID_UNSET_INDEX);
  notes().clear();
  g.SetFocus(0);

  Click(Thumb(0, 2));
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0].nCode, BMPGRID_SELCHANGE);
  EXPECT_EQ(notes()[0].nItemIndex, 2);
  EXPECT_EQ(g.GetSelectItemIndex(), 2);
  EXPECT_EQ(g.GetFocus(), 2);
  EXPECT_EQ(PixelAt(CPoint(2 * 135 + 67, 116 + 10)), ::GetSysColor(COLOR_HIGHLIGHT)) << "the selected item's text band";
  notes().clear();

  // Behind the last item: nothing selected, nothing focused, nothing told.
  Click(Thumb(1, 3));
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(g.GetFocus(), 2);
  EXPECT_EQ(g.GetSelectItemIndex(), 2);

  ::SendMessage(gridWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Thumb(1, 0).x, Thumb(1, 0).y));
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0].nCode, BMPGRID_LBTNDBLCLK);
  EXPECT_EQ(notes()[0].nItemIndex, 4);
  EXPECT_EQ(g.GetSelectItemIndex(), 4);
  notes().clear();
  ::SendMessage(gridWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Thumb(1, 2).x, Thumb(1, 2).y));
  EXPECT_TRUE(notes().empty()) << "a double click behind the last item";

  // A right click anywhere, an empty cell too, sends the point; the focus stays.
  Click(Thumb(1, 3), VK_RBUTTON);
  ASSERT_EQ(parent.rightClicks.size(), 1u);
  EXPECT_EQ(parent.rightClicks[0], Thumb(1, 3));
  EXPECT_EQ(g.GetFocus(), 2);
  EXPECT_TRUE(notes().empty());
}

TEST_F(BmpGridCtrlTest, TheStripsDeleteAsksAndTheParentMayCancel) {
  CBmpGridCtrl& g = Make();
  Fill(3);
  g.SetFocus(2);
  auto strip = [&](int button) {
    ::SendMessage(gridWnd(), WM_COMMAND, MAKEWPARAM(CGridCtrlEx::IDC_EDIT_GROUP, button),
                  reinterpret_cast<LPARAM>(g.GetGridCtrl()->GetEditGroup().GetSafeHwnd() ? g.GetGridCtrl()->GetEditGroup().GetSafeHwnd() : gridWnd()));
  };
  {
    ktntest::ScopedMessageBoxExpectation no(L"真的要删除该项吗", IDNO);
    strip(XT_IDC_BTN_DELETE);
    EXPECT_EQ(no.Count(), 1);
  }
  EXPECT_TRUE(notes().empty());
  ktntest::ScopedMessageBoxExpectation yes(L"真的要删除该项吗", IDYES);
  parent.cancelDelete = true;
  strip(XT_IDC_BTN_DELETE);
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0].nCode, BMPGRID_DELETE);
  EXPECT_EQ(notes()[0].nDelIndex, 2);
  EXPECT_EQ(g.GetCount(), 3) << "cancelled by the parent";
  notes().clear();
  parent.cancelDelete = false;
  strip(XT_IDC_BTN_DELETE);
  EXPECT_EQ(g.GetCount(), 2);
  EXPECT_EQ(g.GetFocus(), 1) << "past the end: the last item";
  notes().clear();
  strip(XT_IDC_BTN_NEW);
  ASSERT_EQ(notes().size(), 1u);
  EXPECT_EQ(notes()[0].nCode, BMPGRID_ADD);
  EXPECT_EQ(g.GetCount(), 2) << "the parent adds the item";
}

TEST_F(BmpGridCtrlTest, TheSavedFocusLandsWhenItsItemArrivesAndIsWrittenBackOnDestroy) {
  AfxGetApp()->WriteProfileInt(BMPGRID_PROFILE_SECTION, L"图库焦点", 7);
  CBmpGridCtrl& g = Make(560, L"图库焦点");
  for (int i = 0; i < 7; ++i) {
    g.InsertFormSld(Slide("s" + std::to_string(i), 1).c_str());
    EXPECT_NE(g.GetFocus(), 7);
  }
  EXPECT_EQ(g.GetFocus(), BMPGRID_UNSET_INDEX);
  g.InsertFormSld(Slide("s7", 1).c_str());
  EXPECT_EQ(g.GetFocus(), 7);
  g.SetFocus(3);
  g.InsertFormSld(Slide("s8", 1).c_str());
  EXPECT_EQ(g.GetFocus(), 3) << "applied once only";
  notes().clear();
  g.GetGridCtrl()->DestroyWindow();
  EXPECT_EQ(AfxGetApp()->GetProfileInt(BMPGRID_PROFILE_SECTION, L"图库焦点", 0), 3u);
  ASSERT_EQ(notes().size(), 9u) << "every item freed";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(notes()[i].nFreeIndex, i);
}
