#include "windows/MessageQueue.h"

#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <ui/WinHook.h>

#include <win/Clock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <functional>
#include <unordered_map>

namespace ktn::ui::detail {

namespace {
struct Registry {
  std::mutex m;
  std::unordered_map<std::thread::id, std::shared_ptr<ThreadQueue>> queues;
};
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}
// The thread's own hold on its queue. When the thread ends the queue leaves
// the registry; a sender still waiting on it keeps it until it lets go.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> q;
  ~QueueHolder() {
    if (!q) return;
    std::lock_guard g(R().m);
    R().queues.erase(q->thread);
  }
};
thread_local QueueHolder t_queue;
thread_local int t_inSend = 0;
PreTranslateHook g_hook = nullptr;

bool InFilter(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  return msg >= lo && msg <= hi;
}
bool WindowMatches(HWND filter, HWND h) {
  if (!filter) return true;
  return h == filter || IsChild(filter, h);
}

// What a call to a window needs, copied under the tree lock: the window may be
// destroyed by another thread as soon as the lock is let go, so nothing of it
// is touched afterwards.
struct CallTarget {
  WNDPROC proc = nullptr;
  std::thread::id thread;
};
bool LookUpTarget(HWND hwnd, CallTarget& out) {
  std::lock_guard g(TreeLock());
  Window* w = Find(hwnd);
  if (!w) return false;
  out.proc = w->proc;
  out.thread = w->thread;
  return true;
}
}  // namespace

ThreadQueue::~ThreadQueue() {
  for (SentMessage* s : sent)
    if (s->notify) delete s;
}

void SetPreTranslateHook(PreTranslateHook hook) { g_hook = hook; }
PreTranslateHook GetPreTranslateHook() { return g_hook; }

ThreadQueue& CurrentQueue() {
  if (!t_queue.q) {
    auto q = std::make_shared<ThreadQueue>();
    q->thread = std::this_thread::get_id();
    q->threadId = ::GetCurrentThreadId();  // the platform's id of this thread
    std::lock_guard g(R().m);
    R().queues[q->thread] = q;
    t_queue.q = q;
  }
  return *t_queue.q;
}

std::shared_ptr<ThreadQueue> QueueOfThread(std::thread::id id) {
  if (id == std::this_thread::get_id()) {
    CurrentQueue();
    return t_queue.q;
  }
  std::lock_guard g(R().m);
  auto it = R().queues.find(id);
  return it == R().queues.end() ? nullptr : it->second;
}

// The stand-in clock: tests advance it by hand.
uint64_t Now() { return GetTickCount64(); }

void PostRawInput(const RawInput& in) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard g(q.m);
  q.input.push_back(in);
  q.input.back().serial = ++q.inputSerial;
  q.cv.notify_all();
}

bool PostRawInputFor(HWND hwnd, const RawInput& in) {
  CallTarget t;
  if (!LookUpTarget(hwnd, t)) return false;
  std::shared_ptr<ThreadQueue> q = QueueOfThread(t.thread);
  if (!q) return false;
  std::lock_guard g(q->m);
  q->input.push_back(in);
  q->input.back().serial = ++q->inputSerial;
  q->cv.notify_all();
  return true;
}

namespace {
uint64_t NextTimerDue(ThreadQueue& q);
// What the presenter said when the thread last found nothing to do (TryGet): when it must look
// again. Unknown once a message was retrieved since.
thread_local bool t_presenterAsked = false;
thread_local uint64_t t_presenterAgain = UINT64_MAX;
}  // namespace

void WaitForQueue(ThreadQueue& q, uint64_t maxMs) {
  if (PresenterShows()) {
    // The display's events wake the thread (the presenter's watcher reads its
    // connection): no need to look in the meantime, only when the presenter
    // asks to come back, a timer or the hover is due.
    maxMs = t_presenterAsked ? t_presenterAgain : PresenterIdle();
    t_presenterAsked = false;
    uint64_t now = Now(), due = std::min(NextTimerDue(q), HoverDue());
    if (due != UINT64_MAX) maxMs = std::min<uint64_t>(maxMs, due > now ? due - now : 0);
  }
  std::unique_lock g(q.m);
  if (!q.posted.empty() || !q.input.empty() || !q.sent.empty() || q.quit || q.woken) {
    q.woken = false;
    return;
  }
  if (maxMs == UINT64_MAX)
    q.cv.wait(g);
  else
    q.cv.wait_for(g, std::chrono::milliseconds(maxMs));
  q.woken = false;
}

void WakeThread(std::thread::id thread) {
  std::shared_ptr<ThreadQueue> q = QueueOfThread(thread);
  if (!q) return;
  std::lock_guard g(q->m);
  q->woken = true;
  q->cv.notify_all();
}

void PostQuitTo(std::thread::id thread, int code) {
  std::shared_ptr<ThreadQueue> q = QueueOfThread(thread);
  if (!q) return;
  std::lock_guard g(q->m);
  q->quit = true;
  q->quitCode = code;
  q->cv.notify_all();
}

namespace {

// Runs the sent messages other threads are waiting on.
void ProcessSent(ThreadQueue& q) {
  for (;;) {
    SentMessage* s = nullptr;
    {
      std::lock_guard g(q.m);
      if (q.sent.empty()) return;
      s = q.sent.front();
      q.sent.pop_front();
    }
    ++t_inSend;
    LRESULT r = 0;
    CallTarget t;
    bool delivered = LookUpTarget(s->hwnd, t);
    if (delivered) r = CallWindowProcW(t.proc, s->hwnd, s->message, s->wParam, s->lParam);
    --t_inSend;
    std::lock_guard g(q.m);
    if (s->notify) {
      delete s;
      continue;
    }
    s->result = r;
    s->delivered = delivered;
    s->done = true;
    if (s->abandoned) delete s;
    q.cv.notify_all();
  }
}

// Finds a window of this thread that needs painting, parents before children.
HWND FindPaintWindow(HWND filter) {
  std::lock_guard g(TreeLock());
  std::thread::id me = std::this_thread::get_id();
  std::vector<HWND> stack;
  auto tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back(*it);
  // pre-order walk; children are stored topmost first, paint the bottom ones first
  std::vector<HWND> order;
  std::function<void(HWND)> walk = [&](HWND h) {
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    order.push_back(h);
    for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) walk(*c);
  };
  for (HWND h : tops) walk(h);
  for (HWND h : order) {
    Window* w = Find(h);
    if (w && w->needPaint && w->thread == me && WindowMatches(filter, h)) return h;
  }
  return nullptr;
}

bool DueTimer(ThreadQueue& q, HWND filter, MSG& out, bool remove) {
  uint64_t now = Now();
  std::lock_guard g(q.m);
  Timer* best = nullptr;
  for (auto& t : q.timers)
    if (t.due <= now && WindowMatches(filter, t.hwnd) && (!best || t.due < best->due)) best = &t;
  if (!best) return false;
  out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), {}};
  if (remove) best->due = now + (best->elapse ? best->elapse : 1);
  return true;
}

uint64_t NextTimerDue(ThreadQueue& q) {
  std::lock_guard g(q.m);
  uint64_t due = UINT64_MAX;
  for (auto& t : q.timers) due = std::min(due, t.due);
  return due;
}

// One attempt at retrieving a message, in the system's order: sent, posted,
// input, quit, paint, timer.
bool TryGet(ThreadQueue& q, MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  t_presenterAsked = false;
  PresenterPoll();
  ProcessSent(q);
  {
    std::unique_lock g(q.m);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if ((it->hwnd == nullptr && hwnd == nullptr) || (it->hwnd && WindowMatches(hwnd, it->hwnd))) {
        if (!InFilter(it->message, lo, hi)) continue;
        out = *it;
        if (remove) q.posted.erase(it);
        return true;
      }
    }
    while (!q.input.empty()) {
      RawInput in = q.input.front();
      bool isMouse = in.kind >= WM_MOUSEFIRST && in.kind <= WM_MOUSELAST;
      bool isKey = in.kind >= WM_KEYFIRST && in.kind <= WM_KEYLAST;
      if ((lo || hi) &&
          !((isMouse && lo <= WM_MOUSELAST && hi >= WM_MOUSEFIRST) || (isKey && lo <= WM_KEYLAST && hi >= WM_KEYFIRST)))
        break;
      // A peek without removal still has to know the target: it translates the
      // input once and leaves it queued with the message it became, unless it
      // produced no message.
      if (in.translated) {
        out = in.message;
        if (remove) q.input.pop_front();
        return true;
      }
      if (remove) q.input.pop_front();
      g.unlock();
      bool ok = TranslateRawInput(in, out);
      g.lock();
      // (a window procedure called while translating may have taken input itself)
      bool stillFront = !q.input.empty() && q.input.front().serial == in.serial;
      if (ok) {
        if (!remove && stillFront) {
          q.input.front().translated = true;
          q.input.front().message = out;
        }
        return true;
      }
      if (!remove && stillFront) q.input.pop_front();
      if (!q.posted.empty()) {
        // input that became no message may have posted one (WM_MOUSELEAVE): it comes first
        g.unlock();
        return TryGet(q, out, hwnd, lo, hi, remove);
      }
    }
    if (q.quit && q.posted.empty() && !hwnd) {
      out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(Now()), {}};
      if (remove) q.quit = false;
      return true;
    }
  }
  if (InFilter(WM_PAINT, lo, hi)) {
    if (HWND p = FindPaintWindow(hwnd)) {
      out = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(Now()), {}};
      return true;
    }
  }
  CheckHover();
  {
    std::lock_guard g(q.m);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (it->message == WM_MOUSEHOVER && WindowMatches(hwnd, it->hwnd) && InFilter(it->message, lo, hi)) {
        out = *it;
        if (remove) q.posted.erase(it);
        return true;
      }
    }
  }
  if (InFilter(WM_TIMER, lo, hi) && DueTimer(q, hwnd, out, remove)) return true;
  // nothing left to do: what the windows painted goes to the display
  t_presenterAgain = PresenterIdle();
  t_presenterAsked = true;
  return false;
}

}  // namespace

}  // namespace ktn::ui::detail

using namespace ktn::ui::detail;

BOOL InSendMessage() { return t_inSend > 0; }

namespace {

// A message sent to a window of the calling thread: the call-window hooks see
// it before and after the window procedure, whichever way it was sent.
// False when a hook destroyed the window before its procedure could run.
bool CallOnThisThread(HWND hwnd, WNDPROC proc, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& r) {
  if (!HasHooks(WH_CALLWNDPROC) && !HasHooks(WH_CALLWNDPROCRET)) {
    r = CallWindowProcW(proc, hwnd, message, wParam, lParam);
    return true;
  }
  CWPSTRUCT cwp{lParam, wParam, message, hwnd};
  RunHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
  CallTarget t;  // a hook may have destroyed the window or subclassed it
  r = 0;
  if (!LookUpTarget(hwnd, t)) return false;
  r = CallWindowProcW(t.proc, hwnd, message, wParam, lParam);
  CWPRETSTRUCT ret{r, lParam, wParam, message, hwnd};
  RunHooks(WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret));
  return true;
}

// Queues a message for the thread that owns its window; the sender then waits
// for the receiver to mark it done.
void HandOver(ThreadQueue& target, SentMessage* s) {
  std::lock_guard g(target.m);
  target.sent.push_back(s);
  target.cv.notify_all();
}

}  // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CallTarget w;
  if (!LookUpTarget(hwnd, w)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (w.thread == std::this_thread::get_id()) {
    LRESULT r;
    CallOnThisThread(hwnd, w.proc, message, wParam, lParam, r);
    return r;
  }
  std::shared_ptr<ThreadQueue> target = QueueOfThread(w.thread);
  if (!target) return 0;
  SentMessage s{hwnd, message, wParam, lParam};
  HandOver(*target, &s);
  ThreadQueue& me = CurrentQueue();
  for (;;) {
    {
      std::unique_lock g(target->m);
      if (s.done) return s.result;
      target->cv.wait_for(g, std::chrono::milliseconds(5));
      if (s.done) return s.result;
    }
    ProcessSent(me);
    if (!IsWindow(hwnd)) {
      std::lock_guard g(target->m);
      if (s.done) return s.result;
      auto& v = target->sent;
      if (auto it = std::find(v.begin(), v.end(), &s); it != v.end()) {
        v.erase(it);  // never reached the window
        return 0;
      }
      // The receiving thread is running it and still writes the result here.
    }
  }
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result) {
  CallTarget w;
  if (!LookUpTarget(hwnd, w)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (w.thread == std::this_thread::get_id()) {
    LRESULT r;
    if (!CallOnThisThread(hwnd, w.proc, message, wParam, lParam, r)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (result) *result = static_cast<DWORD_PTR>(r);
    return 1;
  }
  std::shared_ptr<ThreadQueue> target = QueueOfThread(w.thread);
  if (!target) return 0;
  auto* s = new SentMessage{hwnd, message, wParam, lParam};
  HandOver(*target, s);
  std::unique_lock g(target->m);
  bool ok = target->cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return s->done; });
  if (!ok) {
    auto& v = target->sent;
    auto it = std::find(v.begin(), v.end(), s);
    if (it != v.end()) {
      v.erase(it);
      delete s;
    } else {
      s->abandoned = true;  // running now; the receiver frees it
    }
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  bool delivered = s->delivered;
  if (delivered && result) *result = static_cast<DWORD_PTR>(s->result);
  delete s;
  if (!delivered) {
    SetLastError(ERROR_INVALID_HANDLE);  // the window went away before the message reached it
    return 0;
  }
  return 1;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CallTarget w;
  if (!LookUpTarget(hwnd, w)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (w.thread == std::this_thread::get_id()) {
    LRESULT r;
    CallOnThisThread(hwnd, w.proc, message, wParam, lParam, r);
    return TRUE;
  }
  std::shared_ptr<ThreadQueue> target = QueueOfThread(w.thread);
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);  // the window's thread has ended
    return FALSE;
  }
  auto* s = new SentMessage{hwnd, message, wParam, lParam};
  s->notify = true;
  HandOver(*target, s);
  return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q;
  if (!hwnd) {
    q = QueueOfThread(std::this_thread::get_id());
  } else {
    CallTarget w;
    if (!LookUpTarget(hwnd, w)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    q = QueueOfThread(w.thread);
  }
  if (!q) return FALSE;
  POINT pt;
  GetCursorPos(&pt);
  std::lock_guard g(q->m);
  q->posted.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(Now()), pt});
  q->cv.notify_all();
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard g(R().m);
  for (auto& [id, q] : R().queues) {
    if (q->threadId == threadId) {
      std::lock_guard g2(q->m);
      q->posted.push_back(MSG{nullptr, message, wParam, lParam, static_cast<DWORD>(Now()), {}});
      q->cv.notify_all();
      return TRUE;
    }
  }
  return FALSE;
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard g(q.m);
  q.quit = true;
  q.quitCode = exitCode;
  q.cv.notify_all();
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT removeFlags) {
  ThreadQueue& q = CurrentQueue();
  MSG m{};
  if (!TryGet(q, m, hwnd, lo, hi, (removeFlags & PM_REMOVE) != 0)) return FALSE;
  RunHooks(WH_GETMESSAGE, HC_ACTION, removeFlags & PM_REMOVE, reinterpret_cast<LPARAM>(&m));
  q.last = m;
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT lo, UINT hi) {
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    MSG m{};
    if (TryGet(q, m, hwnd, lo, hi, true)) {
      RunHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
      q.last = m;
      if (msg) *msg = m;
      return m.message != WM_QUIT;
    }
    uint64_t due = NextTimerDue(q);
    uint64_t wait = 20;
    uint64_t now = Now();
    if (due != UINT64_MAX && due > now && due - now < 20) wait = due - now;
    WaitForQueue(q, wait);
  }
}

BOOL WaitMessage() {
  WaitForQueue(CurrentQueue(), 20);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(Now()));
    return 0;
  }
  if (!msg->hwnd) return 0;
  CallTarget w;
  if (!LookUpTarget(msg->hwnd, w)) return 0;
  LRESULT r = CallWindowProcW(w.proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A window procedure that ignored the paint leaves it validated, as the system does.
    std::lock_guard g(TreeLock());
    if (Window* w2 = Find(msg->hwnd); w2 && w2->needPaint) {
      w2->needPaint = false;
      w2->needErase = false;
    }
  }
  return r;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return DefWindowProcW(hwnd, message, wParam, lParam);
  return proc(hwnd, message, wParam, lParam);
}

DWORD GetMessageTime() { return CurrentQueue().last.time; }
DWORD GetMessagePos() {
  POINT p = CurrentQueue().last.pt;
  return MAKELONG(p.x, p.y);
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  static std::mutex m;
  static std::map<std::wstring, UINT> names;
  std::lock_guard g(m);
  std::wstring key = Upper(name ? name : L"");
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(names.size());
  names[key] = id;
  return id;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> q = QueueOfThread(std::this_thread::get_id());
  if (hwnd) {
    CallTarget w;
    if (!LookUpTarget(hwnd, w)) return 0;
    q = QueueOfThread(w.thread);
    if (!q) return 0;
  }
  std::lock_guard g(q->m);
  if (!hwnd) {
    UINT_PTR next = 0x7F00;
    for (auto& t : q->timers) next = std::max(next, t.id + 1);
    if (id == 0 || std::none_of(q->timers.begin(), q->timers.end(), [&](auto& t) { return !t.hwnd && t.id == id; }))
      id = id ? id : next;
  }
  if (elapseMs < 10) elapseMs = 10;  // the system's smallest timer period
  for (auto& t : q->timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapseMs;
      t.proc = proc;
      t.due = Now() + elapseMs;
      q->cv.notify_all();
      return hwnd ? 1 : id;
    }
  }
  q->timers.push_back(Timer{hwnd, id, elapseMs, proc, Now() + elapseMs});
  q->cv.notify_all();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> q = QueueOfThread(std::this_thread::get_id());
  if (hwnd) {
    if (CallTarget w; LookUpTarget(hwnd, w)) q = QueueOfThread(w.thread);
    if (!q) return FALSE;
  }
  std::lock_guard g(q->m);
  auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](auto& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  return TRUE;
}

namespace ktn::ui::detail {
void KillWindowTimers(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard g(q.m);
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [&](auto& t) { return t.hwnd == hwnd; }),
                 q.timers.end());
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](auto& m) { return m.hwnd == hwnd; }),
                 q.posted.end());
}
}  // namespace ktn::ui::detail
