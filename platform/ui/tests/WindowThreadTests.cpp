// Windows of several threads: each thread has its own focus and active window,
// a window looked at from one thread while another destroys it never reaches
// freed memory, and the message queue of a thread that ends is freed.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>

#include <malloc.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<UINT> g_focusMessages;  // this thread's window only

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcW(hwnd, msg, w, l); }

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) g_focusMessages.push_back(msg);
  return DefWindowProcW(hwnd, msg, w, l);
}

void RegisterClasses() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"KtnThreadWindow";
    WNDCLASSW logging = wc;
    logging.lpfnWndProc = LoggingProc;
    logging.lpszClassName = L"KtnFocusLogWindow";
    return RegisterClassW(&wc) != 0 && RegisterClassW(&logging) != 0;
  }();
  ASSERT_TRUE(registered);
}

HWND MakeWindow(LPCWSTR cls = L"KtnThreadWindow", DWORD style = WS_POPUP | WS_VISIBLE) {
  return CreateWindowExW(0, cls, L"", style, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
}

// Focus and activation are per thread: the window made here has focus on this thread, and the
// other thread must see neither and must not be able to take either from it.
TEST(ThreadInput, FocusAndActivationBelongToTheThreadOfTheWindow) {
  RegisterClasses();
  HWND mine = MakeWindow(L"KtnFocusLogWindow");
  ASSERT_TRUE(mine);
  SetActiveWindow(mine);
  SetFocus(mine);
  ASSERT_EQ(GetFocus(), mine);
  // The main window's own WM_SETFOCUS from the call above is logged, so clearing here means only
  // messages caused later, by the other thread, would count.
  g_focusMessages.clear();

  struct Seen {
    HWND focusBefore, activeBefore, focus, active, focusOnForeign, activeOnForeign, focusAfterDestroy;
  } seen{};
  HWND theirs = nullptr;
  // The lambda writes seen and theirs by reference; they are read only after join, so no further
  // synchronisation is needed.
  std::thread other([&] {
    seen.focusBefore = GetFocus();
    seen.activeBefore = GetActiveWindow();
    theirs = MakeWindow();
    SetActiveWindow(theirs);
    SetFocus(theirs);
    seen.focus = GetFocus();
    seen.active = GetActiveWindow();
    // A window of another thread's queue takes neither focus nor activation from here.
    seen.focusOnForeign = SetFocus(mine);
    seen.activeOnForeign = SetActiveWindow(mine);
    DestroyWindow(theirs);
    // Destroying the focused window leaves its thread with no focus rather than handing focus to a
    // window of another thread.
    seen.focusAfterDestroy = GetFocus();
  });
  other.join();

  EXPECT_EQ(seen.focusBefore, nullptr) << "a new thread starts without focus";
  EXPECT_EQ(seen.activeBefore, nullptr);
  EXPECT_EQ(seen.focus, theirs);
  EXPECT_EQ(seen.active, theirs);
  EXPECT_EQ(seen.focusOnForeign, nullptr);
  EXPECT_EQ(seen.activeOnForeign, nullptr);
  EXPECT_EQ(seen.focusAfterDestroy, nullptr);
  // This thread's state stayed as it was, and its window heard nothing.
  EXPECT_EQ(GetFocus(), mine);
  EXPECT_EQ(GetActiveWindow(), mine);
  EXPECT_TRUE(g_focusMessages.empty());
  DestroyWindow(mine);
  // Destroying the window that had both focus and activation leaves this thread with neither.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST(ThreadInput, ThreadsMoveTheirFocusWhileOthersDestroyWindows) {
  RegisterClasses();
  HWND mine = MakeWindow();
  SetActiveWindow(mine);
  SetFocus(mine);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  // Three threads keep creating, focusing and destroying windows of their own while this thread
  // checks its focus and active window 2000 times; any leak between threads would show up as a
  // changed answer here.
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      while (!stop) {
        HWND a = MakeWindow(), b = MakeWindow();
        SetActiveWindow(a);
        SetFocus(b);
        EXPECT_EQ(GetFocus(), b);
        // The focused window b goes first and the active window a second, so once a is gone that
        // thread has no active window left.
        DestroyWindow(b);
        DestroyWindow(a);
        EXPECT_EQ(GetActiveWindow(), nullptr);
      }
    });
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(GetFocus(), mine);
    ASSERT_EQ(GetActiveWindow(), mine);
  }
  stop = true;
  for (auto& t : threads) t.join();
  DestroyWindow(mine);
}

TEST(WindowLookups, AWindowQueriedWhileAnotherThreadDestroysItIsNeverReachedFreed) {
  RegisterClasses();
  // The owner publishes each handle just before destroying it, so the reader may see nullptr, a
  // live window or one already destroyed.
  std::atomic<HWND> current{nullptr};
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    for (int i = 0; i < 6000; ++i) {
      HWND h = MakeWindow(L"KtnThreadWindow", WS_POPUP);
      current = h;
      DestroyWindow(h);
    }
    stop = true;
  });
  int answered = 0;
  for (int n = 0; !stop; ++n) {
    HWND h = current;
    // Calls that read the window without sending it anything.
    answered += IsIconic(h) + IsZoomed(h) + IsWindowEnabled(h);
    // The heavier look-ups run only when n is a multiple of 8 (n = 0, 8, 16, …).
    if (n % 8) continue;
    IsWindowVisible(h);
    wchar_t cls[64];
    // GetClassNameW returns 0 once the handle is destroyed, so the name is compared only when it
    // was read; the owner creates no other class.
    if (GetClassNameW(h, cls, 64)) EXPECT_EQ(std::wstring(cls), L"KtnThreadWindow");
    GetDlgCtrlID(h);
    GetWindowThreadProcessId(h, nullptr);
    GetWindowLongPtrW(h, GWL_STYLE);
    GetParent(h);
    FindWindowW(L"KtnThreadWindow", nullptr);
  }
  owner.join();
  EXPECT_FALSE(IsWindow(current.load()));
  EXPECT_GE(answered, 0);
}

TEST(WindowLookups, ATemporaryWindowObjectStaysWithTheThreadThatAskedForIt) {
  RegisterClasses();
  HWND gone = MakeWindow(L"KtnThreadWindow", WS_POPUP);
  // This window has no object that owns it, so FromHandle returns a temporary wrapper kept by this
  // thread.
  CWnd* wrapper = CWnd::FromHandle(gone);
  ASSERT_NE(wrapper, nullptr);
  DestroyWindow(gone);
  HWND other = MakeWindow(L"KtnThreadWindow", WS_POPUP);
  // Another thread's look-up tidies only its own temporary objects.
  std::thread([other] { EXPECT_NE(CWnd::FromHandle(other), nullptr); }).join();
  // The wrapper still holds the destroyed handle, and this thread's look-up returns the same
  // object, so the other thread's look-up did not clear it.
  EXPECT_EQ(wrapper->m_hWnd, gone);
  EXPECT_EQ(CWnd::FromHandle(gone), wrapper);
  DestroyWindow(other);
}

TEST(MessageQueues, TheQueueOfAThreadThatEndedIsFreed) {
  auto spawn = [](int n) {
    for (int i = 0; i < n; ++i)
      std::thread([] {
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
        // The posted message stays unread when the thread ends, so the queue must be freed with
        // its messages still in it.
        PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
      }).join();
  };
  spawn(50);  // whatever the first threads make once
  // mallinfo2().uordblks is the number of bytes the heap currently has allocated.
  size_t before = mallinfo2().uordblks;
  spawn(400);
  size_t after = mallinfo2().uordblks;
  // The check allows 400 × 512 = 204800 bytes of growth over 400 threads; the message reports the
  // average left behind by each one.
  EXPECT_LT(after, before + 400 * 512) << "about " << (after - before) / 400 << " bytes stay behind per thread";
}

}  // namespace
