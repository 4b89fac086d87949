// Check list boxes toggled by clicks on their boxes and by the space bar.
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <filesystem>

namespace {

// Counts only check-change notifications, which reach the parent as WM_COMMAND with the code in
// the high word; it returns FALSE for every command.
struct Parent : CWnd {
  int changes = 0;
  BOOL OnCommand(WPARAM w, LPARAM) override {
    if (HIWORD(w) == CLBN_CHKCHANGE) ++changes;
    return FALSE;
  }
};

TEST(CheckListBox, ClickingTheBoxTogglesAndTellsTheParent) {
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(300, 300, 500, 450), nullptr, 0));
  CCheckListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 200, 150), &parent, 5));
  list.AddString(L"墙");
  list.AddString(L"柱");
  // Checking from code is not counted: after the single click below, the parent has seen exactly
  // one change.
  list.SetCheck(1, 1);
  EXPECT_EQ(list.GetCheck(0), 0);
  EXPECT_EQ(list.GetCheck(1), 1);
  int h = static_cast<int>(list.SendMessage(LB_GETITEMHEIGHT));
  // Half the item height puts the point in the first row, and x 5 puts it on that row's box; with
  // h 16 it is (5, 8), and the second click lands at (80, 24).
  ktn::ui::Click(ktn::ui::ScreenPoint(list, 5, h / 2));  // the first item's box
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCheck(0), 1);
  EXPECT_EQ(parent.changes, 1);
  ktn::ui::Click(ktn::ui::ScreenPoint(list, 80, h + h / 2));  // the second item's text: selects only
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCheck(1), 1);
  EXPECT_EQ(list.GetCurSel(), 1);
  // The space bar toggles the selected item, item 1, from checked to unchecked, which is the
  // second notification.
  ktn::ui::PressKey(VK_SPACE);
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCheck(1), 0);
  EXPECT_EQ(parent.changes, 2);
  // the owner-drawn items show their boxes: a checked box has dark pixels inside
  std::filesystem::create_directories(std::string(KTN_BINARY_DIR) + "/snapshots");
  EXPECT_TRUE(ktn::ui::snapshot(parent, (std::string(KTN_BINARY_DIR) + "/snapshots/checklist.png").c_str()));
  int dark = 0;
  // Scans x 4 to 13 and y 2 to h - 3 of the first row, checked since the first click, and counts
  // pixels whose red channel is below 100.
  for (int y = 2; y < h - 2; ++y)
    for (int x = 4; x < 14; ++x)
      if (GetRValue(ktn::ui::PixelOf(list, x, y)) < 100) ++dark;
  EXPECT_GT(dark, 3);
  parent.DestroyWindow();
}

TEST(CheckListBox, OwnerDrawnItemsAreHandedToTheOwnerOneARow) {
  // Keeps a copy of each DRAWITEMSTRUCT reflected back to the list, so the test can inspect them
  // after painting.
  struct Recorder : CListBox {
    std::vector<DRAWITEMSTRUCT> drawn;
    BOOL OnReflectedDrawItem(LPDRAWITEMSTRUCT dis) override {
      drawn.push_back(*dis);
      return TRUE;
    }
  } list;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(300, 300, 500, 450), nullptr, 0));
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 150, 100), &parent, 6));
  for (const wchar_t* t : {L"梁", L"板", L"柱"}) {
    int k = list.AddString(t);
    // Item k carries 101 + k, so items 0, 1 and 2 hold 101, 102 and 103, which the loop checks.
    list.SetItemData(k, static_cast<DWORD_PTR>(101 + k));
  }
  list.SetCurSel(1);
  // Clears the draws done during setup; RDW_UPDATENOW paints before RedrawWindow returns, so the
  // three records are there for the assertion.
  list.drawn.clear();
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(list.drawn.size(), 3u);
  int h = static_cast<int>(list.SendMessage(LB_GETITEMHEIGHT));
  CRect client;
  list.GetClientRect(&client);
  for (UINT i = 0; i < 3; ++i) {
    const DRAWITEMSTRUCT& d = list.drawn[i];
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(d.CtlID, 6u);
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemState, i == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u) << i;
    EXPECT_EQ(d.itemData, 101u + i);
    EXPECT_EQ(d.hwndItem, list.m_hWnd);
    // Row i spans the client width from y i*h to (i+1)*h; with h 16, item 2 is (0, 32, right, 48).
    EXPECT_EQ(CRect(d.rcItem), CRect(0, static_cast<int>(i) * h, client.right, static_cast<int>(i + 1) * h));
  }
  parent.DestroyWindow();
}

}  // namespace
