// The desktop frame's status bar without a display: its message pane follows the frame's message
// text (an application's tip or prompt) and is empty again when the application gives the pane
// back (acedRestoreStatusBar); it lies at the frame's bottom edge, below the command line.
#include <gtest/gtest.h>

#include <ui/FrameWnd.h>

#include <string>

#include "CadCommandBar.h"
#include "CadHostFixture.h"
#include "CadStatusBar.h"

namespace {

class CadHostStatusBar : public CadHostTest {
 protected:
  void TearDown() override {
    if (commandBar.GetSafeHwnd()) commandBar.DestroyWindow();
    if (statusBar.GetSafeHwnd()) statusBar.DestroyWindow();
    CadHostTest::TearDown();
  }
  // What the frame's status bar shows in its message pane (its window text).
  static std::wstring pane() {
    HWND bar = ::GetDlgItem(CadHostWindows::frame()->GetSafeHwnd(), AFX_IDW_STATUS_BAR);
    if (!bar) return L"<no status bar>";
    wchar_t text[256] = L"";
    ::GetWindowTextW(bar, text, 256);
    return text;
  }
  CadStatusBar statusBar;
  CadCommandBar commandBar;
};

TEST_F(CadHostStatusBar, ThePaneShowsTheApplicationsTextsAndIsEmptyAgainWhenRestored) {
  CFrameWnd* frame = CadHostWindows::frame();
  ASSERT_NE(frame, nullptr);
  // a text an application put there before the bar was made shows at once
  frame->SetMessageText(L"建筑工具");
  ASSERT_TRUE(statusBar.create(frame));
  EXPECT_EQ(pane(), L"建筑工具");
  struct Step {
    const wchar_t* set;  // nullptr: the application restores the status bar
    const wchar_t* shown;
  };
  const Step steps[] = {{L"画墙", L"画墙"}, {nullptr, L""},     {L"外墙 & 内墙", L"外墙 & 内墙"},
                        {L"", L""},         {L"门窗", L"门窗"}, {L"门窗", L"门窗"},
                        {nullptr, L""},     {nullptr, L""}};
  for (const Step& s : steps) {
    if (s.set)
      frame->SetMessageText(s.set);
    else
      acedRestoreStatusBar();
    EXPECT_EQ(pane(), s.shown) << (s.set ? s.set : L"(restored)");
    EXPECT_EQ(std::wstring(frame->GetMessageText()), s.shown);
  }
  // once the bar is gone the frame keeps the text as its state
  statusBar.DestroyWindow();
  frame->SetMessageText(L"楼梯");
  EXPECT_EQ(pane(), L"<no status bar>");
  EXPECT_EQ(std::wstring(frame->GetMessageText()), L"楼梯");
  acedRestoreStatusBar();
}

// The desktop docks the status bar first and the command line after it: the status bar at the
// very bottom across the frame, the command line on it, the drawing view above both.
TEST_F(CadHostStatusBar, TheBarLiesBelowTheCommandLineAndTheViewAboveBoth) {
  CFrameWnd* frame = CadHostWindows::frame();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(statusBar.create(frame));
  ASSERT_TRUE(commandBar.create(frame, 92));
  CRect client, status, command, view;
  frame->GetClientRect(&client);
  statusBar.GetWindowRect(&status);
  commandBar.GetWindowRect(&command);
  HWND viewWindow = ::GetDlgItem(frame->GetSafeHwnd(), AFX_IDW_PANE_FIRST);
  ASSERT_NE(viewWindow, nullptr);
  ::GetWindowRect(viewWindow, &view);
  frame->ScreenToClient(&status);
  frame->ScreenToClient(&command);
  frame->ScreenToClient(&view);
  EXPECT_EQ(status, CRect(0, client.bottom - CadStatusBar::kHeight, client.right, client.bottom));
  EXPECT_EQ(command, CRect(0, status.top - 92, client.right, status.top));
  EXPECT_EQ(view, CRect(0, 0, client.right, command.top));
}

TEST_F(CadHostStatusBar, OnlyAFrameTakesTheBar) {
  CadStatusBar bar;
  EXPECT_FALSE(bar.create(nullptr));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), CadHostWindows::frame(), 0xE8F1));
  EXPECT_FALSE(bar.create(&child));
  EXPECT_EQ(bar.GetSafeHwnd(), nullptr);
  child.DestroyWindow();
}

}  // namespace
