// Message-only windows, notifications sent without waiting, thread messages and
// user-interface threads with their own message loops.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  std::thread::id thread;
};

std::mutex g_receivedMutex;
std::vector<Received> g_received;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg >= WM_APP || msg == WM_TIMER) {
    std::lock_guard g(g_receivedMutex);
    g_received.push_back({msg, w, std::this_thread::get_id()});
    return 0;
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

std::vector<Received> TakeReceived() {
  std::lock_guard g(g_receivedMutex);
  return std::exchange(g_received, {});
}

void RegisterRecordingClass() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = L"KtnRecordingWindow";
    return RegisterClassW(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
}

HWND MakeMessageWindow(LPCWSTR title = L"") {
  return CreateWindowExW(0, L"KtnRecordingWindow", title, WS_VISIBLE, 0, 0, 100, 100, HWND_MESSAGE, nullptr, nullptr,
                         nullptr);
}

// Runs the calling thread's messages until pred holds or a second has passed.
template <class Pred>
bool PumpUntil(Pred pred) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(MessageOnlyWindow, ReceivesMessagesButIsNeverShownFoundOrHit) {
  RegisterRecordingClass();
  TakeReceived();
  HWND hidden = MakeMessageWindow(L"ktn hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_EQ(GetParent(hidden), nullptr);
  EXPECT_EQ(FindWindowW(L"KtnRecordingWindow", L"ktn hidden"), nullptr);
  EXPECT_NE(WindowFromPoint(POINT{10, 10}), hidden);
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) EXPECT_NE(h, hidden);
  ShowWindow(hidden, SW_SHOW);
  EXPECT_NE(WindowFromPoint(POINT{10, 10}), hidden);

  SetWindowLongPtrW(hidden, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(hidden, GWLP_USERDATA), 1234);
  SendMessageW(hidden, WM_APP + 1, 1, 0);
  PostMessageW(hidden, WM_APP + 2, 2, 0);
  ASSERT_EQ(SetTimer(hidden, 30, 10, nullptr), 30u);
  ASSERT_TRUE(PumpUntil([] {
    std::lock_guard g(g_receivedMutex);
    return g_received.size() >= 3;
  }));
  KillTimer(hidden, 30);
  auto got = TakeReceived();
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_APP + 1));
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_APP + 2));
  EXPECT_EQ(got[2].message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(got[2].wParam, 30u);
  EXPECT_TRUE(DestroyWindow(hidden));
  EXPECT_FALSE(IsWindow(hidden));
}

// A worker notifies the owner's window without waiting, even while the owner
// is not looking at its queue; the owner runs each notification on its own
// thread, in the order they were sent.
TEST(ThreadNotifications, AnotherThreadsWindowIsNotifiedWithoutWaiting) {
  RegisterRecordingClass();
  TakeReceived();
  HWND hidden = MakeMessageWindow();
  std::thread([hidden] {
    for (WPARAM i = 0; i < 3; ++i) EXPECT_TRUE(SendNotifyMessageW(hidden, WM_APP + 48, 100 + i, 0));
  }).join();  // the owner has not pumped: the worker did not wait for it
  EXPECT_TRUE(TakeReceived().empty());
  ASSERT_TRUE(PumpUntil([] {
    std::lock_guard g(g_receivedMutex);
    return g_received.size() >= 3;
  }));
  auto got = TakeReceived();
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].wParam, 100 + i);
    EXPECT_EQ(got[i].thread, std::this_thread::get_id());
  }

  // On the window's own thread the call is made at once.
  EXPECT_TRUE(SendNotifyMessageW(hidden, WM_APP + 3, 7, 0));
  ASSERT_EQ(TakeReceived().size(), 1u);

  // Notifications to a window destroyed before they ran are dropped.
  std::thread([hidden] { SendNotifyMessageW(hidden, WM_APP + 4, 0, 0); }).join();
  DestroyWindow(hidden);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  EXPECT_TRUE(TakeReceived().empty());
  EXPECT_FALSE(SendNotifyMessageW(hidden, WM_APP + 5, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Notifications a thread never ran go with its queue when it ends (the leak
// checker sees any left behind).
TEST(ThreadNotifications, NotificationsOfAThreadThatEndedAreFreed) {
  RegisterRecordingClass();
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> sent{false};
  std::thread owner([&] {
    window = MakeMessageWindow();
    while (!sent) std::this_thread::yield();
  });
  while (!window) std::this_thread::yield();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(SendNotifyMessageW(window, WM_APP + 6, i, 0));
  sent = true;
  owner.join();
}

}  // namespace

// ---- user-interface threads ----

namespace uithread {

std::atomic<int> g_threadsAlive{0};
std::atomic<int> g_exits{0};

class CProbeThread : public CWinThread {
  DECLARE_DYNCREATE(CProbeThread)

 public:
  CProbeThread() { ++g_threadsAlive; }
  ~CProbeThread() override { --g_threadsAlive; }

  BOOL InitInstance() override {
    std::lock_guard g(s_mutex);
    s_initThread = std::this_thread::get_id();
    s_current = AfxGetThread();
    m_window = CreateWindowExW(0, L"KtnRecordingWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    s_window = m_window;
    return s_initResult;
  }
  int ExitInstance() override {
    ++g_exits;
    if (m_window) DestroyWindow(m_window);
    return CWinThread::ExitInstance() + 40;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (!msg->hwnd && msg->message == WM_APP + 9) {
      std::lock_guard g(s_mutex);
      s_threadMessages.push_back(msg->wParam);
      if (msg->wParam == 99) PostQuitMessage(5);
      return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
  }

  HWND m_window = nullptr;
  static inline std::mutex s_mutex;
  static inline std::thread::id s_initThread;
  static inline CWinThread* s_current = nullptr;
  static inline HWND s_window = nullptr;
  static inline BOOL s_initResult = TRUE;
  static inline std::vector<WPARAM> s_threadMessages;
};
IMPLEMENT_DYNCREATE(CProbeThread, CWinThread)

class CNotCreatable : public CWinThread {
  DECLARE_DYNAMIC(CNotCreatable)
};
IMPLEMENT_DYNAMIC(CNotCreatable, CWinThread)

}  // namespace uithread

namespace {
using namespace uithread;

bool WaitGone(int alive) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (g_threadsAlive != alive) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class UserInterfaceThread : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRecordingClass();
    TakeReceived();
    std::lock_guard g(CProbeThread::s_mutex);
    CProbeThread::s_initThread = {};
    CProbeThread::s_current = nullptr;
    CProbeThread::s_window = nullptr;
    CProbeThread::s_initResult = TRUE;
    CProbeThread::s_threadMessages.clear();
    g_exits = 0;
  }
  static std::vector<WPARAM> ThreadMessages() {
    std::lock_guard g(CProbeThread::s_mutex);
    return CProbeThread::s_threadMessages;
  }
};

// The dynamically created thread runs InitInstance and its message loop on a
// thread of its own; thread messages and messages to its windows are handled
// there; PostQuitMessage on it ends only its loop, with ExitInstance, and the
// object deletes itself.
TEST_F(UserInterfaceThread, RunsItsOwnLoopUntilItQuits) {
  int before = g_threadsAlive;
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CProbeThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(thread->IsKindOf(RUNTIME_CLASS(CWinThread)));
  EXPECT_STREQ(thread->GetRuntimeClass()->m_lpszClassName, "CProbeThread");
  thread->m_bAutoDelete = FALSE;  // so the test can look at it afterwards
  // Queued while suspended: InitInstance has not run, the message waits.
  ASSERT_TRUE(thread->PostThreadMessage(WM_APP + 9, 1, 0));
  ASSERT_TRUE(PostThreadMessageW(thread->m_nThreadID, WM_APP + 9, 2, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(CProbeThread::s_initThread, std::thread::id());
  thread->ResumeThread();

  ASSERT_TRUE(PumpUntil([] { return ThreadMessages().size() == 2; }));
  EXPECT_NE(CProbeThread::s_initThread, std::this_thread::get_id());
  EXPECT_EQ(CProbeThread::s_current, thread);
  EXPECT_NE(AfxGetThread(), thread);
  HWND window;
  {
    std::lock_guard g(CProbeThread::s_mutex);
    window = CProbeThread::s_window;
  }
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(SendNotifyMessageW(window, WM_APP + 20, 3, 0));
  EXPECT_EQ(SendMessageW(window, WM_APP + 21, 4, 0), 0);
  auto got = TakeReceived();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].thread, CProbeThread::s_initThread);
  EXPECT_EQ(got[1].wParam, 4u);

  thread->PostThreadMessage(WM_APP + 9, 99, 0);  // the thread quits itself
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 2000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
  EXPECT_EQ(code, 45u);  // ExitInstance's result from WM_QUIT's code
  EXPECT_EQ(g_exits, 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(ThreadMessages(), (std::vector<WPARAM>{1, 2, 99}));
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // only its own loop ended
  delete thread;
  EXPECT_EQ(g_threadsAlive, before);
}

TEST_F(UserInterfaceThread, EndsWithItsObjectWhenToldToQuitOrWhenItsStartFails) {
  int before = g_threadsAlive;
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CProbeThread));
  ASSERT_NE(thread, nullptr);
  DWORD id = thread->m_nThreadID;  // the object may be gone at any time from here on
  ASSERT_TRUE(PumpUntil([] {
    std::lock_guard g(CProbeThread::s_mutex);
    return CProbeThread::s_window != nullptr;
  }));
  EXPECT_TRUE(PostThreadMessageW(id, WM_QUIT, 0, 0));
  EXPECT_TRUE(WaitGone(before));
  EXPECT_EQ(g_exits, 1);

  {
    std::lock_guard g(CProbeThread::s_mutex);
    CProbeThread::s_initResult = FALSE;
  }
  ASSERT_NE(AfxBeginThread(RUNTIME_CLASS(CProbeThread)), nullptr);
  EXPECT_TRUE(WaitGone(before));
  EXPECT_EQ(g_exits, 2);  // ExitInstance ran after the failed start
  EXPECT_TRUE(ThreadMessages().empty());
}

TEST_F(UserInterfaceThread, ClassesThatCannotMakeAThreadAreRefused) {
  EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CNotCreatable)), nullptr);
  EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CObject)), nullptr);
  EXPECT_EQ(AfxBeginThread(static_cast<CRuntimeClass*>(nullptr)), nullptr);
  EXPECT_EQ(AfxBeginThread(static_cast<AFX_THREADPROC>(nullptr), nullptr), nullptr);
}

TEST_F(UserInterfaceThread, AWorkerRunsItsFunctionAndEnds) {
  static std::atomic<int> ran{0};
  CWinThread* worker = AfxBeginThread(
      [](LPVOID param) -> UINT {
        ran = *static_cast<int*>(param);
        return 17;
      },
      new int(8), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(worker, nullptr);
  worker->m_bAutoDelete = FALSE;
  int* param = static_cast<int*>(worker->m_pThreadParams);
  worker->ResumeThread();
  EXPECT_EQ(WaitForSingleObject(*worker, 2000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(*worker, &code);
  EXPECT_EQ(code, 17u);
  EXPECT_EQ(ran, 8);
  delete param;
  delete worker;
}

// Many threads start, take messages and end at the same time as the main
// thread notifies their windows (for the thread checker).
TEST_F(UserInterfaceThread, ManyThreadsStartAndQuitTogether) {
  int before = g_threadsAlive;
  std::vector<DWORD> ids;
  for (int i = 0; i < 8; ++i) {
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CProbeThread));
    ASSERT_NE(t, nullptr);
    ids.push_back(t->m_nThreadID);
  }
  for (DWORD id : ids) PostThreadMessageW(id, WM_APP + 9, 5, 0);
  for (DWORD id : ids) PostThreadMessageW(id, WM_APP + 9, 99, 0);
  EXPECT_TRUE(WaitGone(before));
  EXPECT_EQ(g_exits, 8);
  EXPECT_EQ(ThreadMessages().size(), 16u);
}

}  // namespace
