// Sending messages: both ways of sending on one thread pass the call-window
// hooks, and a window that goes away while a message to it is pending or
// running never leaves the sender with a freed window or a lost result.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/WinHook.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr UINT kProbe = WM_USER + 40;
constexpr UINT kPing = WM_USER + 41;
constexpr UINT kDestroySelf = WM_USER + 42;

std::atomic<int> g_probesSeen{0};
std::atomic<int> g_pings{0};
HWND g_pingWindow = nullptr;

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case kProbe:
      ++g_probesSeen;
      return 7;
    case kPing:
      ++g_pings;
      return 1;
    case kDestroySelf:
      // Gone while the sender still waits; then a call back into the sender's
      // thread, which lets the sender look at the window before the result exists.
      DestroyWindow(hwnd);
      SendMessageW(g_pingWindow, kPing, 0, 0);
      return 42;
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

HWND MakeTarget() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TargetProc;
    wc.lpszClassName = L"KtnSendTarget";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, L"KtnSendTarget", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Hook state for the same-thread cases.
struct HookLog {
  std::vector<UINT> before, after;
  std::vector<LRESULT> results;
  HWND destroyBeforeCall = nullptr;
} g_log;
HHOOK g_callHook, g_retHook;

LRESULT CALLBACK BeforeCall(int code, WPARAM w, LPARAM l) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
  g_log.before.push_back(cwp->message);
  if (cwp->hwnd == g_log.destroyBeforeCall) DestroyWindow(cwp->hwnd);
  return CallNextHookEx(g_callHook, code, w, l);
}
LRESULT CALLBACK AfterCall(int code, WPARAM w, LPARAM l) {
  auto* ret = reinterpret_cast<CWPRETSTRUCT*>(l);
  g_log.after.push_back(ret->message);
  g_log.results.push_back(ret->lResult);
  return CallNextHookEx(g_retHook, code, w, l);
}

struct SendWay {
  const char* name;
  LRESULT (*send)(HWND, UINT);
  LRESULT failure;  // what send() gives for a message that reached no window
};
const SendWay kWays[] = {
    {"SendMessageW", [](HWND h, UINT m) { return SendMessageW(h, m, 0, 0); }, 0},
    {"SendMessageTimeoutW",
     [](HWND h, UINT m) -> LRESULT {
       DWORD_PTR r = 0;
       if (!SendMessageTimeoutW(h, m, 0, 0, SMTO_NORMAL, 1000, &r)) return -1;
       return static_cast<LRESULT>(r);
     },
     -1},
};

TEST(SentMessages, CallWindowHooksSeeEveryWayOfSendingOnThisThread) {
  g_callHook = SetWindowsHookExW(WH_CALLWNDPROC, BeforeCall, nullptr, GetCurrentThreadId());
  g_retHook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterCall, nullptr, GetCurrentThreadId());
  for (const SendWay& way : kWays) {
    SCOPED_TRACE(way.name);
    g_log = HookLog{};
    g_probesSeen = 0;
    HWND h = MakeTarget();
    ASSERT_TRUE(h);
    g_log = HookLog{};  // creation messages are not the point here
    EXPECT_EQ(way.send(h, kProbe), 7);
    EXPECT_EQ(g_log.before, std::vector<UINT>{kProbe});
    EXPECT_EQ(g_log.after, std::vector<UINT>{kProbe});
    EXPECT_EQ(g_log.results, std::vector<LRESULT>{7});

    // A hook that destroys the window: the window procedure is not called for
    // a window that no longer exists, and the send fails.
    g_log.destroyBeforeCall = h;
    EXPECT_EQ(way.send(h, kProbe), way.failure);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(g_probesSeen.load(), 1);
  }
  EXPECT_TRUE(UnhookWindowsHookEx(g_callHook));
  EXPECT_TRUE(UnhookWindowsHookEx(g_retHook));
}

// Runs a window on its own thread with a message loop until told to stop.
class WindowThread {
 public:
  WindowThread() {
    thread_ = std::thread([this] {
      hwnd_ = MakeTarget();
      ready_ = true;
      while (!stop_) {
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
          DispatchMessageW(&m);
        else
          WaitMessage();
      }
    });
    while (!ready_) std::this_thread::yield();
  }
  ~WindowThread() {
    stop_ = true;
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }

 private:
  std::atomic<bool> ready_{false}, stop_{false};
  HWND hwnd_ = nullptr;
  std::thread thread_;
};

TEST(SentMessages, WindowDestroyedWhileRunningASentMessageStillAnswersTheSender) {
  g_pingWindow = MakeTarget();  // belongs to this, the sending, thread
  ASSERT_TRUE(g_pingWindow);
  g_pings = 0;
  {
    WindowThread other;
    ASSERT_TRUE(other.hwnd());
    EXPECT_EQ(SendMessageW(other.hwnd(), kDestroySelf, 0, 0), 42);
    EXPECT_EQ(g_pings.load(), 1);
    EXPECT_FALSE(IsWindow(other.hwnd()));
  }
  DestroyWindow(g_pingWindow);
}

TEST(SentMessages, WindowDestroyedBeforeAPendingSendArrivesFailsTheSendCleanly) {
  for (const SendWay& way : kWays) {
    SCOPED_TRACE(way.name);
    g_probesSeen = 0;
    HWND h = MakeTarget();  // belongs to this thread, which does not pump yet
    ASSERT_TRUE(h);
    std::atomic<bool> sending{false}, finished{false};
    std::atomic<LRESULT> answer{-2};
    std::thread sender([&] {
      sending = true;
      answer = way.send(h, kProbe);
      finished = true;
    });
    while (!sending) std::this_thread::yield();
    DestroyWindow(h);  // whether or not the send is queued by now
    while (!finished) {
      MSG m;
      if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
      else
        WaitMessage();
    }
    sender.join();
    EXPECT_EQ(answer.load(), way.failure);
    EXPECT_EQ(g_probesSeen.load(), 0);
  }
}

}  // namespace
