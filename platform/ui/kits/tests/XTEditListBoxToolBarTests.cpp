/*
 * Tests the edit-list toolbar hosted in a notifying static child, id 400, of a visible popup,
 * driven by a manual clock. The fixture creates the bar, calls Initialize to make its buttons, and
 * sets the bar's handle as the expected sender on both recording sinks, so a command from any
 * other window is flagged in the record. ClickButton presses a button's centre on screen and pumps
 * messages. Layout, the codes sent to the owner, and the edit and enabled gates are all checked
 * through real input.
 */
#include "kits/XTEditListBoxToolBar.h"

#include <ui/Input.h>

#include <win/Clock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down the commands it receives: "<id>:<code>" and whether the sender
// was the bar.
class CommandSink : public CWnd {
 public:
  std::vector<std::wstring> commands;
  // Commands whose lParam is not this handle get " from elsewhere" appended, so comparing exact
  // strings also checks the sender.
  HWND expectedSender = nullptr;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    std::wstring note = std::to_wstring(LOWORD(wParam)) + L":" + std::to_wstring(HIWORD(wParam));
    if (reinterpret_cast<HWND>(lParam) != expectedSender) note += L" from elsewhere";
    commands.push_back(note);
    return TRUE;
  }
};

class EditListBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ktn::clock::SetManual(true);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"编辑", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0));
    ASSERT_TRUE(bar.CreateEx(WS_EX_STATICEDGE, WC_STATIC, L"编辑", WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                             CRect(10, 10, 210, 32), &parent, 400));
    bar.Initialize();
    parent.expectedSender = other.expectedSender = bar.GetSafeHwnd();
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    bar.DestroyWindow();
    other.DestroyWindow();
    parent.DestroyWindow();
    ktn::clock::SetManual(false);
  }
  void ClickButton(int index) {
    CRect r;
    bar.GetButton(index)->GetWindowRect(&r);
    ktn::ui::Click(r.CenterPoint());
    ktn::ui::PumpMessages();
    ktn::clock::Advance(2000);
  }
  CommandSink parent;
  CommandSink other;
  CXTEditListBoxToolBar bar;
};

TEST_F(EditListBarTest, FourButtonsSitAtTheRightEndInOrder) {
  CRect client;
  bar.GetClientRect(&client);
  bar.ClientToScreen(&client);
  // Walks right to left: the last button ends one pixel inside the client's right edge, and each
  // earlier one ends where the next begins. All are one pixel in from top and bottom.
  int right = client.right - 1;
  for (int i = CXTEditListBoxToolBar::BUTTON_COUNT - 1; i >= 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_NE(nullptr, bar.GetButton(i));
    CRect r;
    bar.GetButton(i)->GetWindowRect(&r);
    EXPECT_EQ(right, r.right);
    EXPECT_EQ(CXTEditListBoxToolBar::BUTTON_WIDTH, r.Width());
    EXPECT_EQ(client.top + 1, r.top);
    EXPECT_EQ(client.bottom - 1, r.bottom);
    right = r.left;
  }
  EXPECT_EQ(nullptr, bar.GetButton(4));
  // A second Initialize must not add children; the bar still holds exactly four.
  bar.Initialize();
  int buttons = 0;
  for (CWnd* w = bar.GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) ++buttons;
  EXPECT_EQ(4, buttons) << "made once";

  // A new width moves them along.
  bar.MoveWindow(10, 10, 300, 22);
  CRect down;
  bar.GetButton(CXTEditListBoxToolBar::BUTTON_DOWN)->GetWindowRect(&down);
  bar.GetClientRect(&client);
  bar.ClientToScreen(&client);
  EXPECT_EQ(client.right - 1, down.right);
}

TEST_F(EditListBarTest, EachButtonSendsItsCodeToTheOwnerWhileEditingIsOn) {
  for (int i = 0; i < CXTEditListBoxToolBar::BUTTON_COUNT; ++i) ClickButton(i);
  // One code per button index 0 to 3, each under control id 400, in click order.
  EXPECT_EQ((std::vector<std::wstring>{L"400:10033", L"400:10035", L"400:10036", L"400:10037"}), parent.commands);
  parent.commands.clear();

  bar.SetEnableEdit(false);
  ClickButton(CXTEditListBoxToolBar::BUTTON_NEW);
  EXPECT_TRUE(parent.commands.empty());
  bar.SetEnableEdit(true);

  ASSERT_TRUE(other.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // After SetOwner the parent gets nothing and the new owner gets the command, still sent by the
  // bar.
  bar.SetOwner(&other);
  ClickButton(CXTEditListBoxToolBar::BUTTON_DOWN);
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_EQ(std::vector<std::wstring>{L"400:10037"}, other.commands);
}

TEST_F(EditListBarTest, TheButtonsFollowTheBarsEnabledState) {
  bar.EnableWindow(FALSE);
  // Disabling the bar disables every button, and a click then sends nothing.
  for (int i = 0; i < CXTEditListBoxToolBar::BUTTON_COUNT; ++i) EXPECT_FALSE(bar.GetButton(i)->IsWindowEnabled());
  ClickButton(CXTEditListBoxToolBar::BUTTON_NEW);
  EXPECT_TRUE(parent.commands.empty());
  bar.EnableWindow(TRUE);
  for (int i = 0; i < CXTEditListBoxToolBar::BUTTON_COUNT; ++i) EXPECT_TRUE(bar.GetButton(i)->IsWindowEnabled());
}

}  // namespace
