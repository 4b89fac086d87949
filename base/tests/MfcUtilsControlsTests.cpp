// Tree searches, list and combo helpers, text height, transparent drawing and
// bitmaps from a module file.
#include <gtest/gtest.h>

#include "MfcUtilsControls.h"
#include "TestPaths.h"

#include <ui/Afxwin.h>

#include <cstdlib>

namespace {

// A (B (C)), D (E), with item data 1 to 5.
class TreeFixture : public ::testing::Test {
 protected:
  // Items inserted without a parent become roots in insertion order; the counter numbers a to e as
  // 1 to 5, and the value searches rely on that.
  void SetUp() override {
    // The host is created without WS_VISIBLE and exists only to parent the tree.
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 200), &host, 1));
    a = tree.InsertItem(L"A");
    b = tree.InsertItem(L"B", a);
    c = tree.InsertItem(L"C", b);
    d = tree.InsertItem(L"D");
    e = tree.InsertItem(L"E", d);
    DWORD n = 1;
    for (HTREEITEM h : {a, b, c, d, e}) tree.SetItemData(h, n++);
  }
  // Destroying the host also destroys its child tree, so each test starts with a fresh five-item
  // tree.
  void TearDown() override { host.DestroyWindow(); }
  CWnd host;
  CTreeCtrl tree;
  HTREEITEM a, b, c, d, e;
};

TEST_F(TreeFixture, PreOrderSuccessors) {
  struct Step {
    HTREEITEM from, to;
  };
  // FindNextTreeItem walks in pre-order: first child, then next sibling, then the next sibling of
  // an ancestor, which is why C is followed by D.
  for (Step s : {Step{a, b}, Step{b, c}, Step{c, d}, Step{d, e}}) {
    HTREEITEM next = nullptr;
    EXPECT_TRUE(MfcUtils::FindNextTreeItem(&tree, s.from, next));
    EXPECT_EQ(next, s.to);
  }
  // Starting next at a rather than null shows that a failed step past the last item clears the out
  // parameter.
  HTREEITEM next = a;
  EXPECT_FALSE(MfcUtils::FindNextTreeItem(&tree, e, next));
  EXPECT_EQ(next, nullptr);
}

TEST_F(TreeFixture, MatchingBySubstringWalksTheWholeTreeAndResumes) {
  // Renaming E to DE gives two items whose text contains D, so the search has to resume past the
  // first hit.
  tree.SetItemText(e, L"DE");
  HTREEITEM found = nullptr;
  // The last argument is where the search starts; from A the first item whose text contains D is D
  // itself.
  ASSERT_TRUE(MfcUtils::MatchTreeItemByText(&tree, L"D", found, a));
  EXPECT_EQ(found, d);
  HTREEITEM after = nullptr;
  // To resume, the caller advances one item past the hit before searching again.
  ASSERT_TRUE(MfcUtils::FindNextTreeItem(&tree, found, after));
  ASSERT_TRUE(MfcUtils::MatchTreeItemByText(&tree, L"D", found, after));
  EXPECT_EQ(found, e);
  EXPECT_FALSE(MfcUtils::MatchTreeItemByText(&tree, L"d", found, a));  // case counts
}

TEST_F(TreeFixture, SearchesByTextParentAndValue) {
  HTREEITEM found = nullptr;
  // The fourth argument is the parent's text: C is found only as a child of B.
  EXPECT_TRUE(MfcUtils::GetTreeItemByText(&tree, L"C", found, L"B"));
  EXPECT_EQ(found, c);
  EXPECT_FALSE(MfcUtils::GetTreeItemByText(&tree, L"A", found, L"X"));
  EXPECT_FALSE(MfcUtils::GetTreeItemByText(&tree, L"D", found, L"A"));        // a root has no parent text
  EXPECT_FALSE(MfcUtils::GetTreeItemByText(&tree, L"B", found, nullptr, d));  // only from D onwards
  EXPECT_TRUE(MfcUtils::GetTreeItemByValue(&tree, 5, found));
  EXPECT_EQ(found, e);
  // An empty parent text sets no parent condition, while an empty item text is refused outright.
  EXPECT_TRUE(MfcUtils::SetTreeSelectItemByText(&tree, L"E", L""));
  EXPECT_EQ(tree.GetSelectedItem(), e);
  EXPECT_TRUE(MfcUtils::SetTreeSelectItemByValue(&tree, 2));
  EXPECT_EQ(tree.GetSelectedItem(), b);
  EXPECT_FALSE(MfcUtils::SetTreeSelectItemByText(&tree, L""));
  // A null tree and an unknown item value both fail.
  EXPECT_FALSE(MfcUtils::SetTreeSelectItemByText(nullptr, L"A"));
  EXPECT_FALSE(MfcUtils::SetTreeSelectItemByValue(&tree, 99));
}

TEST_F(TreeFixture, ForcingALeafAndClearingChildren) {
  // Given a leaf, ForceSelectLeaf returns it; with no start item it descends from the first root
  // through first children to C and selects it.
  EXPECT_EQ(MfcUtils::ForceSelectLeaf(&tree, e), e);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);  // a leaf itself selects nothing
  EXPECT_EQ(MfcUtils::ForceSelectLeaf(&tree), c);
  EXPECT_EQ(tree.GetSelectedItem(), c);
  // Deleting A's children removes B and C and leaves A, D and E; on a leaf it still reports
  // success, and a null tree or item fails.
  EXPECT_TRUE(MfcUtils::DelAllChildrenItems(&tree, a));
  EXPECT_EQ(tree.GetChildItem(a), nullptr);
  EXPECT_EQ(tree.GetCount(), 3u);
  EXPECT_TRUE(MfcUtils::DelAllChildrenItems(&tree, e));
  EXPECT_FALSE(MfcUtils::DelAllChildrenItems(&tree, nullptr));
  EXPECT_FALSE(MfcUtils::DelAllChildrenItems(nullptr, a));
}

TEST(ListAndCombo, ColumnsSelectionAndSortedFilling) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
  CListCtrl list;
  ASSERT_TRUE(list.Create(LVS_REPORT, CRect(0, 0, 200, 100), &host, 1));
  list.InsertColumn(0, L"名称");
  list.InsertColumn(1, L"数量");
  list.InsertItem(0, L"甲");
  list.InsertItem(1, L"乙");
  // With no row selected the index is -1.
  EXPECT_EQ(MfcUtils::GetSelectItemIndex(&list), -1);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(MfcUtils::GetSelectItemIndex(&list), 1);
  EXPECT_TRUE(MfcUtils::DelAllColumns(&list));
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 0);
  EXPECT_FALSE(MfcUtils::DelAllColumns(nullptr));

  CComboBox combo;
  // CBS_SORT makes the combo order entries itself, so "a" comes first; a count of 2 shows that
  // InitComboxItems removed the earlier "old".
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 100), &host, 2));
  combo.AddString(L"old");
  CStringArray items;
  items.Add(L"b");
  items.Add(L"a");
  EXPECT_TRUE(MfcUtils::InitComboxItems(combo, items));
  ASSERT_EQ(combo.GetCount(), 2);
  CString first;
  combo.GetLBText(0, first);
  EXPECT_EQ(first, L"a");
  host.DestroyWindow();
}

TEST(Drawing, FontHeightCountsLines) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  dc.SelectObject(&font);
  int one = MfcUtils::GetFontHeight(&dc, L"一行");
  EXPECT_EQ(one, 16);  // 12 * 96 / 72
  // GetFontHeight multiplies one line's height by the number of lines.
  EXPECT_EQ(MfcUtils::GetFontHeight(&dc, L"一\n二\n三"), 3 * one);
  CFont cell;
  cell.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  dc.SelectObject(&cell);
  // A positive CreateFont height requests a cell height of 20, so two lines give exactly 40.
  EXPECT_EQ(MfcUtils::GetFontHeight(&dc, L"a\nb"), 40);
}

TEST(Drawing, TransparentBltKeepsTheDestinationUnderTheKeyColour) {
  const COLORREF key = RGB(255, 0, 255), ink = RGB(10, 200, 30), paper = RGB(0, 0, 160);
  CDC src, dst;
  src.CreateCompatibleDC(nullptr);
  dst.CreateCompatibleDC(nullptr);
  CBitmap sb, db;
  sb.CreateBitmap(4, 4, 1, 32, nullptr);
  db.CreateBitmap(8, 8, 1, 32, nullptr);
  src.SelectObject(&sb);
  dst.SelectObject(&db);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, (x + y) % 2 ? key : ink);
  // The first pass copies 4x4 to 4x4; the second stretches to 8x8, so each source pixel covers a
  // 2x2 block, e.g. destination (3,2) comes from source (1,1), which is ink.
  for (bool stretch : {false, true}) {
    // Refilling with paper between passes keeps the first pass from showing through in the second.
    dst.FillSolidRect(0, 0, 8, 8, paper);
    int size = stretch ? 8 : 4;
    MfcUtils::TransparentBlt(dst, 0, 0, size, size, src, 0, 0, 4, 4, key);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        COLORREF want = paper;
        if (x < size && y < size) {
          int sx = stretch ? x / 2 : x, sy = stretch ? y / 2 : y;
          want = (sx + sy) % 2 ? paper : ink;
        }
        EXPECT_EQ(dst.GetPixel(x, y), want) << "at " << x << "," << y << (stretch ? " stretched" : "");
      }
  }
  // After both calls the destination DC's background colour must be white and its text colour
  // black.
  EXPECT_EQ(dst.GetBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(dst.GetTextColor(), RGB(0, 0, 0));
}

TEST(Bitmaps, ReadFromAModuleFileWithoutRunningIt) {
  // Loading the module must run none of its code; the variable it would set is cleared first so a
  // leftover value cannot hide that.
  unsetenv("KTN_BITMAP_MODULE_RAN");
  HINSTANCE before = AfxGetResourceHandle();
  // A module path that does not exist gives null and must leave the MFC resource handle as it was.
  EXPECT_EQ(MfcUtils::GetBitmap(MAKEINTRESOURCEW(130), L"/no/such/module.so"), nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), before);

  CString module = CString(KTN_BINARY_DIR) + L"/bin/libBitmapModule.so";
  // Resource 131 is absent, while "#130" names resource 130 in string form.
  EXPECT_EQ(MfcUtils::GetBitmap(MAKEINTRESOURCEW(131), module), nullptr);
  // The caller owns the returned CBitmap, so a unique_ptr holds it here.
  std::unique_ptr<CBitmap> bmp(MfcUtils::GetBitmap(L"#130", module));
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  bmp->GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 2);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(bmp.get());
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 255, 0));
  dc.DeleteDC();
  EXPECT_EQ(getenv("KTN_BITMAP_MODULE_RAN"), nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), before);
}

}  // namespace
