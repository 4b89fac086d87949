// Tree and list views driven by mouse and keyboard: expansion with its
// notifications (refusable), lazily filled folders, arrow keys, heading clicks.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>

namespace {

struct Host : CWnd {
  std::vector<UINT> codes;
  bool refuseCollapse = false;
  // Must point at the tree before any expand notification arrives, because that branch calls
  // through it without testing it; the selection branch does test it.
  CTreeCtrl* tree = nullptr;
  // Stays -1 until a heading is clicked; after that it holds the clicked column's index.
  int sortColumn = -1;
  HTREEITEM selectedBefore = nullptr, selectedAfter = nullptr;  // as the last TVN_SELCHANGED told
  CString textBefore;  // the text of the item that lost the selection, read while it is told
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT* result) override {
    auto* nm = reinterpret_cast<NMHDR*>(l);
    codes.push_back(nm->code);
    if (nm->code == TVN_ITEMEXPANDING) {
      auto* tv = reinterpret_cast<NMTREEVIEW*>(l);
      // A nonzero result for TVN_ITEMEXPANDING refuses the change, so while refuseCollapse is set
      // a collapse leaves the folder open and Expand(TVE_COLLAPSE) reports failure.
      if (tv->action == TVE_COLLAPSE && refuseCollapse) {
        *result = TRUE;
        return TRUE;
      }
      // a folder fills its children when first opened
      if (tv->action == TVE_EXPAND && !tree->GetChildItem(tv->itemNew.hItem))
        tree->InsertItem(L"子项", tv->itemNew.hItem);
    }
    if (nm->code == TVN_SELCHANGED) {
      auto* tv = reinterpret_cast<NMTREEVIEW*>(l);
      selectedBefore = tv->itemOld.hItem;
      selectedAfter = tv->itemNew.hItem;
      // Read during the notification because once the delete finishes the old handle is refused;
      // with no previous item the text is left empty.
      textBefore = tree && selectedBefore ? tree->GetItemText(selectedBefore) : CString();
    }
    if (nm->code == LVN_COLUMNCLICK) sortColumn = reinterpret_cast<NMLISTVIEW*>(l)->iSubItem;
    // Returning FALSE leaves *result untouched, so only a refused collapse changes what the
    // control does.
    return FALSE;
  }
};

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A visible popup window, so the controls created inside it can take focus and keyboard input.
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(100, 600, 400, 800), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }
  Host host;
};

TEST_F(NavigationTest, FoldersFillWhenOpenedAndTheParentMayRefuseToClose) {
  CTreeCtrl tree;
  host.tree = &tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 200), &host, 1));
  // The cChildren field is 1 although no child exists yet; this gives the folder a button and lets
  // the first expand reach the host, which fills it.
  TVINSERTSTRUCTW is{TVI_ROOT, TVI_LAST,
                     TVITEMW{TVIF_TEXT | TVIF_CHILDREN, nullptr, 0, 0, const_cast<LPWSTR>(L"文件夹"), 0, 0, 0, 1, 0}};
  HTREEITEM folder = tree.InsertItem(&is);
  tree.InsertItem(L"其他");
  EXPECT_TRUE(tree.ItemHasChildren(folder));  // a button although nothing is inside yet
  tree.SetFocus();
  tree.SelectItem(folder);
  // Right on a closed folder expands it, and the host inserts the single child during the
  // expanding notification before the tree looks for children.
  ktn::ui::PressKey(VK_RIGHT);
  ktn::ui::PumpMessages();
  HTREEITEM child = tree.GetChildItem(folder);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(tree.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PumpMessages();
  EXPECT_EQ(tree.GetSelectedItem(), child);
  // While the host refuses, a collapse requested from code fails and the folder stays expanded.
  host.refuseCollapse = true;
  EXPECT_FALSE(tree.Expand(folder, TVE_COLLAPSE));
  EXPECT_TRUE(tree.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
  host.refuseCollapse = false;
  ktn::ui::PressKey(VK_LEFT);  // to the parent
  ktn::ui::PressKey(VK_LEFT);  // closes it
  ktn::ui::PumpMessages();
  EXPECT_EQ(tree.GetSelectedItem(), folder);
  EXPECT_FALSE(tree.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
  // Only the presence of TVN_ITEMEXPANDED is checked, so the number and order of the other
  // notifications are not fixed.
  EXPECT_NE(std::find(host.codes.begin(), host.codes.end(), TVN_ITEMEXPANDED), host.codes.end());
}

TEST_F(NavigationTest, DeletingTheSelectedItemTellsTheParentTheSelectionIsGone) {
  CTreeCtrl tree;
  host.tree = &tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 200), &host, 3));
  HTREEITEM floor = tree.InsertItem(L"楼层");
  HTREEITEM room = tree.InsertItem(L"房间", floor);
  HTREEITEM other = tree.InsertItem(L"其他");
  tree.SelectItem(room);
  host.codes.clear();
  EXPECT_TRUE(tree.DeleteItem(other));  // not selected: nothing to tell
  EXPECT_TRUE(host.codes.empty());
  EXPECT_EQ(tree.GetCount(), 2u);
  EXPECT_FALSE(tree.DeleteItem(other));  // a deleted item's handle is refused
  EXPECT_TRUE(tree.DeleteItem(floor));   // the selected item's parent
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  // Deleting the branch that holds the selection sends exactly one notification, a selection
  // change, and nothing for the other items removed with it.
  EXPECT_EQ(host.codes, std::vector<UINT>{TVN_SELCHANGED});
  EXPECT_EQ(host.selectedBefore, room);
  EXPECT_EQ(host.textBefore, L"房间");  // still there while the parent is told
  EXPECT_EQ(host.selectedAfter, nullptr);
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_FALSE(tree.SelectItem(room));  // so are those of the children deleted with it
  room = tree.InsertItem(L"房间");
  tree.InsertItem(L"走廊");
  tree.SelectItem(room);
  host.codes.clear();
  // Clearing the tree while an item is selected reports the same single selection change as
  // deleting the selected branch.
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(host.codes, std::vector<UINT>{TVN_SELCHANGED});
  EXPECT_EQ(host.selectedBefore, room);
  host.codes.clear();
  EXPECT_TRUE(tree.DeleteAllItems());  // nothing selected any more
  EXPECT_TRUE(host.codes.empty());
}

TEST_F(NavigationTest, ListArrowsMoveTheSelectionAndHeadingsReportClicks) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &host, 2));
  list.InsertColumn(0, L"名称", LVCFMT_LEFT, 100);
  list.InsertColumn(1, L"面积", LVCFMT_LEFT, 100);
  for (int i = 0; i < 3; ++i) list.InsertItem(i, L"项");
  list.SetFocus();
  // Two Downs end on row 1 and End moves to the last row; LVS_SINGLESEL keeps just one row
  // selected throughout.
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  ktn::ui::PressKey(VK_END);
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  // With two 100-pixel columns, x=150 falls in the second column and y=5 in the header, so the
  // heading click reports iSubItem 1.
  ktn::ui::Click(ktn::ui::ScreenPoint(list, 150, 5));
  ktn::ui::PumpMessages();
  EXPECT_EQ(host.sortColumn, 1);
  // y=60 is below the header among the rows, and a right click there reaches the host as
  // NM_RCLICK.
  ktn::ui::Click(ktn::ui::ScreenPoint(list, 20, 60), VK_RBUTTON);
  ktn::ui::PumpMessages();
  EXPECT_NE(std::find(host.codes.begin(), host.codes.end(), NM_RCLICK), host.codes.end());
}

}  // namespace
