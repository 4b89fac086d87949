// The order of the notifications a window receives when it is created, shown,
// focused and destroyed, written as tables of the expected sequence.
#include <gtest/gtest.h>
#include <ui/Afxwin.h>

#include "MessageRecorder.h"

using namespace ktn::testing;

namespace {

HWND Make(DWORD style, HWND parent) {
  return CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(MessageSequence, CreationShowFocusAndDestructionNotifyInThePlatformsOrder) {
  MessageRecorder recorder;
  HWND parent = Make(WS_POPUP, nullptr);
  ASSERT_TRUE(recorder.Matches({
      {WM_GETMINMAXINFO, Sent | Optional},
      {WM_NCCREATE, Sent},
      {WM_NCCALCSIZE, Sent},
      {WM_CREATE, Sent},
      {WM_SIZE, Sent},
      {WM_MOVE, Sent},
  }));

  HWND child = Make(WS_CHILD | WS_VISIBLE, parent);
  EXPECT_TRUE(recorder.Matches({
      {WM_NCCREATE, Sent},
      {WM_NCCALCSIZE, Sent},
      {WM_CREATE, Sent},
      {WM_SIZE, Sent},
      {WM_MOVE, Sent},
      // The parent hears of the child before the child is shown.
      {WM_PARENTNOTIFY, Sent | CheckWParam, WM_CREATE},
      {WM_SHOWWINDOW, Sent | CheckWParam, TRUE},
      {WM_WINDOWPOSCHANGING, Sent},
      {WM_WINDOWPOSCHANGED, Sent},
  }));

  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(recorder.Matches({
      {WM_SHOWWINDOW, Sent | CheckWParam, TRUE},
      {WM_WINDOWPOSCHANGING, Sent},
      {WM_WINDOWPOSCHANGED, Sent},
      {WM_NCACTIVATE, Sent | CheckWParam, TRUE},
      {WM_ACTIVATE, Sent | CheckWParam, WA_ACTIVE},
      {WM_SETFOCUS, Sent},
  }));

  // The window losing the focus hears of it first and learns who gains it.
  SetFocus(child);
  EXPECT_TRUE(recorder.Matches({
      {WM_KILLFOCUS, Sent | CheckWParam, reinterpret_cast<WPARAM>(child)},
      {WM_SETFOCUS, Sent | CheckWParam, reinterpret_cast<WPARAM>(parent)},
  }));

  // The parent hears of a child's end before the child itself, and a window's
  // last message is WM_NCDESTROY.
  recorder.Ignore(WM_KILLFOCUS);
  recorder.Ignore(WM_SETFOCUS);
  DestroyWindow(child);
  EXPECT_TRUE(recorder.Matches({
      {WM_PARENTNOTIFY, Sent | CheckWParam, WM_DESTROY},
      {WM_WINDOWPOSCHANGING, Sent},
      {WM_WINDOWPOSCHANGED, Sent},
      {WM_DESTROY, Sent},
      {WM_NCDESTROY, Sent},
  }));
  DestroyWindow(parent);
  const auto& last = recorder.Messages();
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back().message, static_cast<UINT>(WM_NCDESTROY));
  recorder.Clear();
}

TEST(MessageSequence, RecorderReportsMissingExtraAndPostedMessages) {
  HWND w = Make(WS_POPUP, nullptr);
  MessageRecorder recorder({w});
  MSG msg;

  struct Case {
    std::vector<ExpectedMessage> expected;
    bool matches;
    const char* fault;
  } cases[] = {
      {{{WM_USER + 1, Sent | CheckWParam, 7}, {WM_USER + 2, Posted}}, true, ""},
      {{{WM_USER + 1, Sent}, {WM_NULL, Sent | Optional}, {WM_USER + 2, 0}}, true, ""},
      {{{WM_USER + 1, Sent | CheckWParam, 8}, {WM_USER + 2, Posted}}, false, "expected WM_USER+1 at step 0"},
      {{{WM_USER + 1, Sent}, {WM_USER + 2, Sent}}, false, "expected WM_USER+2 at step 1"},
      {{{WM_USER + 1, Sent}}, false, "unexpected WM_USER+2 after the sequence"},
      {{{WM_USER + 1, Sent}, {WM_USER + 2, Posted}, {WM_CLOSE, Sent}}, false, "got nothing more"},
  };
  for (const Case& c : cases) {
    SendMessageW(w, WM_USER + 1, 7, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    ::testing::AssertionResult result = recorder.Matches(c.expected);
    EXPECT_EQ(static_cast<bool>(result), c.matches) << result.message();
    EXPECT_NE(std::string(result.message()).find(c.fault), std::string::npos) << result.message();
  }
  DestroyWindow(w);
}
