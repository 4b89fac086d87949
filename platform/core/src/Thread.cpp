/*
 * Emulates Windows threads, events and mutexes on top of std::thread; each object is registered as
 * a handle through ktn::RegisterHandle and looked up again by its type. State changes happen under
 * Waitable::WaitLock, and Waitable::Notify is called once that lock is let go. A thread's object
 * turns signaled when its routine returns; an auto-reset event clears when acquired, a manual one
 * when reset; a mutex is owned recursively by one thread id. Named mutexes also take a byte lock
 * in a named object to exclude other processes, while named events are shared only within this
 * process.
 */
#include <win/Thread.h>

#include "NamedObject.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using ktn::KernelObject;
using ktn::Waitable;

namespace {

// Ids start at 1 and only grow, so 0 can mean no owner in MutexObject and no id is handed out
// twice.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

// Signaled once its routine has returned; the gate holds the new thread back while m_suspended is
// above zero.
class ThreadObject : public Waitable {
 public:
  bool IsSignaled() override { return m_done; }

  DWORD id = 0;
  bool m_done = false;  // under the wait lock
  DWORD m_exitCode = STILL_ACTIVE;
  // Suspension count, under m_gateMutex.
  std::mutex m_gateMutex;
  std::condition_variable m_gate;
  DWORD m_suspended = 0;
};

class EventObject : public Waitable {
 public:
  bool IsSignaled() override { return m_signaled; }
  // An auto-reset event is cleared when acquired; a manual-reset one stays signaled until
  // ResetEvent.
  void Acquire() override {
    if (!m_manual) m_signaled = false;
  }
  bool m_manual = false;
  bool m_signaled = false;
};

class MutexObject : public Waitable {
 public:
  // The owning thread may take the mutex again, and an owner on another thread blocks it. When no
  // thread here owns a named mutex, it must still win byte 1 of the named object's lock; that win
  // is kept in m_fileHeld until ReleaseMutex gives it back.
  bool IsSignaled() override {
    DWORD self = GetCurrentThreadId();
    if (m_owner == self) return true;
    if (m_owner != 0) return false;
    if (m_name && !m_fileHeld) m_fileHeld = m_name->TryLockByte(1);
    return !m_name || m_fileHeld;
  }
  void Acquire() override {
    m_owner = GetCurrentThreadId();
    ++m_count;
  }
  // Named mutexes report themselves as polled, because another process releasing the byte lock
  // goes through no Notify here.
  bool IsPolled() const override { return m_name != nullptr; }

  std::unique_ptr<ktn::NamedObject> m_name;
  DWORD m_owner = 0;
  // Nesting depth: each Acquire adds one, and each ReleaseMutex takes one away.
  DWORD m_count = 0;
  bool m_fileHeld = false;
};

// Named mutexes of this process share one object, so its threads exclude each
// other through the owner, and other processes through the file lock.
std::mutex g_namedMutex;
// Entries are weak, so a name lives only while something holds its object, and an expired entry is
// replaced on the next create. g_namedMutex guards both maps.
std::map<std::wstring, std::weak_ptr<MutexObject>> g_namedMutexes;
std::map<std::wstring, std::weak_ptr<EventObject>> g_namedEvents;

HANDLE StartThread(std::function<DWORD()> routine, DWORD flags, DWORD* threadId) {
  auto thread = std::make_shared<ThreadObject>();
  thread->id = g_nextThreadId++;
  thread->m_suspended = (flags & CREATE_SUSPENDED) ? 1 : 0;
  try {
    // The lambda holds its own shared reference to the thread object, so the object lives at least
    // as long as the running thread.
    std::thread([thread, routine = std::move(routine)] {
      // Set first, so GetCurrentThreadId inside the routine matches the id handed to the creator.
      t_threadId = thread->id;
      {
        std::unique_lock<std::mutex> lock(thread->m_gateMutex);
        thread->m_gate.wait(lock, [&] { return thread->m_suspended == 0; });
      }
      DWORD rc = routine();
      {
        // The exit code and the done flag change together under the wait lock, and Notify follows
        // outside it.
        std::lock_guard<std::mutex> lock(Waitable::WaitLock());
        thread->m_exitCode = rc;
        thread->m_done = true;
      }
      Waitable::Notify();
    }).detach();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = thread->id;
  return ktn::RegisterHandle(thread);
}

}  // namespace

DWORD GetCurrentThreadId() {
  // A thread not started here gets its id lazily, from the same counter.
  if (t_threadId == 0) t_threadId = g_nextThreadId++;
  return t_threadId;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return StartThread([start, parameter] { return start(parameter); }, flags, threadId);
}

uintptr_t _beginthreadex(void*, unsigned, unsigned(__stdcall* start)(void*), void* arglist, unsigned initFlag,
                         unsigned* threadId) {
  if (!start) return 0;
  DWORD id = 0;
  HANDLE h = StartThread([start, arglist] { return static_cast<DWORD>(start(arglist)); }, initFlag, &id);
  if (threadId) *threadId = id;
  return reinterpret_cast<uintptr_t>(h);
}

DWORD ResumeThread(HANDLE handle) {
  auto thread = ktn::LookupHandleAs<ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::lock_guard<std::mutex> lock(thread->m_gateMutex);
  DWORD before = thread->m_suspended;
  // Returns the count from before the call. At zero the count stays zero, and reaching zero opens
  // the gate.
  if (thread->m_suspended > 0 && --thread->m_suspended == 0) thread->m_gate.notify_all();
  return before;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = ktn::LookupHandleAs<ThreadObject>(handle);
  if (!thread || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(Waitable::WaitLock());
  *exitCode = thread->m_exitCode;
  return TRUE;
}

BOOL TerminateThread(HANDLE handle, DWORD) {
  // Never terminates anything; the error only tells a live thread handle apart from a bad one.
  SetLastError(ktn::LookupHandleAs<ThreadObject>(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
  return FALSE;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  SetLastError(ERROR_SUCCESS);
  std::lock_guard<std::mutex> guard(g_namedMutex);
  if (name && *name) {
    // operator[] adds an empty entry for a new name. A live event under the name gets a new
    // handle, and manualReset and initialState are then ignored.
    if (auto existing = g_namedEvents[name].lock()) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return ktn::RegisterHandle(existing);
    }
  }
  auto event = std::make_shared<EventObject>();
  event->m_manual = manualReset != FALSE;
  event->m_signaled = initialState != FALSE;
  if (name && *name) g_namedEvents[name] = event;
  return ktn::RegisterHandle(event);
}

BOOL SetEvent(HANDLE handle) {
  auto event = ktn::LookupHandleAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(Waitable::WaitLock());
    event->m_signaled = true;
  }
  Waitable::Notify();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = ktn::LookupHandleAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Clearing needs no Notify, since it cannot satisfy any waiter.
  std::lock_guard<std::mutex> lock(Waitable::WaitLock());
  event->m_signaled = false;
  return TRUE;
}

namespace {

HANDLE OpenNamedMutex(LPCWSTR name, bool create, BOOL initialOwner) {
  SetLastError(ERROR_SUCCESS);
  std::shared_ptr<MutexObject> mutex;
  bool existed = false;
  if (name && *name) {
    std::lock_guard<std::mutex> guard(g_namedMutex);
    // A name already open in this process reuses its object; otherwise NamedObject::Open creates
    // or opens it, and a failure there returns its error.
    mutex = g_namedMutexes[name].lock();
    if (mutex) {
      existed = true;
    } else {
      DWORD error = 0;
      auto named = ktn::NamedObject::Open(name, "mutex", create, existed, error);
      if (!named) {
        SetLastError(error);
        return nullptr;
      }
      mutex = std::make_shared<MutexObject>();
      mutex->m_name = std::move(named);
      g_namedMutexes[name] = mutex;
    }
  } else {
    // An unnamed mutex is new on every call.
    mutex = std::make_shared<MutexObject>();
  }
  HANDLE handle = ktn::RegisterHandle(mutex);
  // Windows asks for the ownership only of a mutex this call made.
  if (initialOwner && !existed) WaitForSingleObject(handle, INFINITE);
  // Set after the wait, which may itself change the last error.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  return OpenNamedMutex(name, true, initialOwner);
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE h = OpenNamedMutex(name, false, FALSE);
  // Opening an existing mutex counts as success, so the ERROR_ALREADY_EXISTS from OpenNamedMutex
  // is cleared.
  if (h) SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = ktn::LookupHandleAs<MutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(Waitable::WaitLock());
    if (mutex->m_owner != GetCurrentThreadId()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    // Only the last of nested releases frees the mutex and gives back the byte lock.
    if (--mutex->m_count == 0) {
      mutex->m_owner = 0;
      if (mutex->m_name && mutex->m_fileHeld) {
        mutex->m_name->UnlockByte(1);
        mutex->m_fileHeld = false;
      }
    }
  }
  Waitable::Notify();
  return TRUE;
}
