// Window hooks see creation, sent and retrieved messages, and can refuse a window.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/WinHook.h>

#include <vector>

namespace {

// Filled by the hooks and read by the test. The handles are kept for CallNextHookEx and
// UnhookWindowsHookEx.
std::vector<std::wstring> g_created;
std::vector<UINT> g_sent, g_got;
HHOOK g_cbt, g_call, g_get;

// Records the name of each window about to be created. A nonzero return for HCBT_CREATEWND makes
// that creation fail, so "拒绝" is recorded and then refused.
LRESULT CALLBACK Cbt(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND) {
    auto* c = reinterpret_cast<CBT_CREATEWNDW*>(l);
    // The name pointer may be null, which is recorded as an empty string.
    std::wstring name = c->lpcs->lpszName ? c->lpcs->lpszName : L"";
    g_created.push_back(name);
    if (name == L"拒绝") return 1;
  }
  return CallNextHookEx(g_cbt, code, w, l);
}
LRESULT CALLBACK Call(int code, WPARAM w, LPARAM l) {
  g_sent.push_back(reinterpret_cast<CWPSTRUCT*>(l)->message);
  return CallNextHookEx(g_call, code, w, l);
}
LRESULT CALLBACK Get(int code, WPARAM w, LPARAM l) {
  g_got.push_back(reinterpret_cast<MSG*>(l)->message);
  return CallNextHookEx(g_get, code, w, l);
}

TEST(Hooks, SeeCreationAndMessagesAndMayRefuseAWindow) {
  g_cbt = SetWindowsHookExW(WH_CBT, Cbt, nullptr, GetCurrentThreadId());
  // A thread id of 0 installs this hook for all threads, while the other two hooks watch only the
  // current thread.
  g_call = SetWindowsHookExW(WH_CALLWNDPROC, Call, nullptr, 0);
  g_get = SetWindowsHookExW(WH_GETMESSAGE, Get, nullptr, GetCurrentThreadId());
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"钩子", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  CWnd refused;
  EXPECT_FALSE(refused.CreateEx(0, nullptr, L"拒绝", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_EQ(g_created, (std::vector<std::wstring>{L"钩子", L"拒绝"}));
  w.SendMessage(WM_USER + 9);
  EXPECT_NE(std::find(g_sent.begin(), g_sent.end(), WM_USER + 9u), g_sent.end());
  // A posted message reaches WH_GETMESSAGE only when it is taken from the queue, hence the pump
  // before the check.
  w.PostMessage(WM_USER + 10);
  ktn::ui::PumpMessages();
  EXPECT_NE(std::find(g_got.begin(), g_got.end(), WM_USER + 10u), g_got.end());
  EXPECT_TRUE(UnhookWindowsHookEx(g_cbt));
  EXPECT_TRUE(UnhookWindowsHookEx(g_call));
  EXPECT_TRUE(UnhookWindowsHookEx(g_get));
  // The handle was already unhooked, so a second call on it fails.
  EXPECT_FALSE(UnhookWindowsHookEx(g_get));
  size_t before = g_sent.size();
  w.SendMessage(WM_USER + 11);
  EXPECT_EQ(g_sent.size(), before);
  w.DestroyWindow();
}

}  // namespace
