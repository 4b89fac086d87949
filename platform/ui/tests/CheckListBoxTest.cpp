// Check list boxes toggled by clicks on their boxes and by the space bar.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <filesystem>

namespace {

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
  list.SetCheck(1, 1);
  EXPECT_EQ(list.GetCheck(0), 0);
  EXPECT_EQ(list.GetCheck(1), 1);
  int h = static_cast<int>(list.SendMessage(LB_GETITEMHEIGHT));
  ktn::ui::Click(ktn::ui::ScreenPoint(list, 5, h / 2));  // the first item's box
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCheck(0), 1);
  EXPECT_EQ(parent.changes, 1);
  ktn::ui::Click(ktn::ui::ScreenPoint(list, 80, h + h / 2));  // the second item's text: selects only
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCheck(1), 1);
  EXPECT_EQ(list.GetCurSel(), 1);
  ktn::ui::PressKey(VK_SPACE);
  ktn::ui::PumpMessages();
  EXPECT_EQ(list.GetCheck(1), 0);
  EXPECT_EQ(parent.changes, 2);
  // the owner-drawn items show their boxes: a checked box has dark pixels inside
  std::filesystem::create_directories(std::string(KTN_BINARY_DIR) + "/snapshots");
  EXPECT_TRUE(ktn::ui::snapshot(parent, (std::string(KTN_BINARY_DIR) + "/snapshots/checklist.png").c_str()));
  int dark = 0;
  for (int y = 2; y < h - 2; ++y)
    for (int x = 4; x < 14; ++x)
      if (GetRValue(ktn::ui::PixelOf(list, x, y)) < 100) ++dark;
  EXPECT_GT(dark, 3);
  parent.DestroyWindow();
}

}  // namespace
