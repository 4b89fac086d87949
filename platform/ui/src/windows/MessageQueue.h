// One message queue per thread: sent messages from other threads, posted
// messages, raw input waiting to be turned into window messages, the quit
// request, the thread's timers and its focus and active window.
#pragma once

#include <ui/WinUser.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ktn::ui::detail {

struct RawInput {
  UINT kind = 0;  // a mouse message (screen point) or WM_KEYDOWN / WM_KEYUP / WM_CHAR
  POINT pt{};
  WPARAM wParam = 0;  // key code, character or wheel delta
  // A key of a real keyboard: the character it types comes with it (0: none)
  // and is the one TranslateMessage gives, not one guessed from the key code.
  bool fromDisplay = false;
  wchar_t ch = 0;
  // A key let go out of the process's sight (WM_KEYUP only): its state is
  // brought in step, no window hears of it.
  bool letGoElsewhere = false;
  // Set by the queue: the input's place in its queue, and, once a look at the
  // queue that left it there has translated it, the message it became. Taking
  // it later gives that message again instead of translating it a second time
  // (which would count a press twice: a double click out of one press).
  uint64_t serial = 0;
  bool translated = false;
  MSG message{};
};

struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  bool delivered = false;  // the window still existed and its procedure ran
  bool abandoned = false;
  bool notify = false;  // SendNotifyMessage: nobody waits; the receiver frees it
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  uint64_t due;
};

struct ThreadQueue {
  ThreadQueue() = default;
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;
  ~ThreadQueue();  // frees the notifications the thread never ran
  std::mutex m;
  std::condition_variable cv;
  std::thread::id thread;
  DWORD threadId = 0;
  std::deque<MSG> posted;
  std::deque<RawInput> input;
  uint64_t inputSerial = 0;
  std::deque<SentMessage*> sent;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  MSG last{};
  // The key last pressed on a real keyboard and the character it types, for
  // TranslateMessage.
  bool displayKey = false;
  UINT displayVk = 0;
  wchar_t displayChar = 0;
  // The thread's input state: the window with the keyboard focus and the
  // active window, both of this thread. Written by the owning thread, cleared
  // by whichever thread destroys the window.
  std::atomic<HWND> focus{nullptr};
  std::atomic<HWND> active{nullptr};
  // Something for the thread to look at that is in no queue: the display's
  // windows changed, or a window of the thread was invalidated from elsewhere.
  bool woken = false;
};

// The calling thread's queue, made on first use; it lives as long as the
// thread, and after it for as long as another thread still holds it.
ThreadQueue& CurrentQueue();
// The queue of a thread, shared with the caller; null when the thread has none (any more).
std::shared_ptr<ThreadQueue> QueueOfThread(std::thread::id id);
uint64_t Now();  // milliseconds of the stand-in clock
void PostRawInput(const RawInput& in);
// Queues raw input for the thread that owns a window (the display's input);
// false when the window or its thread is gone.
bool PostRawInputFor(HWND hwnd, const RawInput& in);
// Waits until the queue has something or a short while has passed. While a
// display shows the windows it waits until the queue has something, the thread
// is woken, or its next timer or hover is due: the display's events wake it.
void WaitForQueue(ThreadQueue& q, uint64_t maxMs);
// Wakes a thread waiting for its queue (WaitForQueue returns), without a message.
void WakeThread(std::thread::id thread);
// Posts WM_QUIT to a thread (PostQuitMessage on its behalf).
void PostQuitTo(std::thread::id thread, int code);
// A window going away: its timers and the messages posted to it are dropped.
void KillWindowTimers(HWND hwnd);
// Turns one raw input into the message to deliver; false when it produced none.
bool TranslateRawInput(const RawInput& in, MSG& out);
// Hover tracking check run by the queue; may post WM_MOUSEHOVER.
void CheckHover();
// When the hover being tracked is due (the stand-in clock); UINT64_MAX when none is.
uint64_t HoverDue();
// Whether Alt went down with no other key pressed since (Alt and F10 let go alone open the menu bar).
bool AltPressedAlone();
// Alt went down to close a menu: letting it go must not open the menu bar again.
void ForgetAltPressed();
// Dispatch through the MFC pre-translation hook when one is installed.
using PreTranslateHook = bool (*)(MSG*);
void SetPreTranslateHook(PreTranslateHook hook);
PreTranslateHook GetPreTranslateHook();

}  // namespace ktn::ui::detail
