/*
 * Implements waiting on kernel objects: Waitable::Wait for one object and WaitForMultipleObjects
 * for several. Every signal check and its Acquire happen under the single WaitLock. Notify wakes
 * all waiters on the shared condition variable so they check again. Objects that change without
 * notifying, whether polled or foreign, are rechecked every 5 ms instead.
 */
#include <win/Waitable.h>

#include <chrono>
#include <condition_variable>
#include <vector>

namespace ktn {
namespace {

std::condition_variable& Changed() {
  // Allocated once and never freed, so it stays usable while other static objects are destroyed.
  static std::condition_variable* cv = new std::condition_variable;
  return *cv;
}

// A slot of a wait: our own objects answer under the wait lock; any other
// kernel object is asked with a wait of no time.
struct Slot {
  std::shared_ptr<KernelObject> object;
  Waitable* waitable;
  bool Signaled() { return waitable ? waitable->IsSignaled() : object->Wait(0) == WAIT_OBJECT_0; }
  void Take() {
    if (waitable) waitable->Acquire();
  }
};

}  // namespace

Waitable::~Waitable() = default;

std::mutex& Waitable::WaitLock() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

void Waitable::Notify() { Changed().notify_all(); }

DWORD Waitable::Wait(DWORD timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // Not used when the timeout is INFINITE.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(WaitLock());
  for (;;) {
    if (IsSignaled()) {
      Acquire();
      return WAIT_OBJECT_0;
    }
    if (timeoutMs == 0) return WAIT_TIMEOUT;
    // Objects that are not polled rely on Notify and sleep up to a day per turn.
    auto slice = IsPolled() ? std::chrono::milliseconds(5) : std::chrono::milliseconds(24 * 3600 * 1000);
    if (timeoutMs == INFINITE) {
      Changed().wait_for(lock, slice);
    } else {
      auto now = Clock::now();
      if (now >= deadline) return WAIT_TIMEOUT;
      Changed().wait_until(lock, std::min(deadline, now + slice));
    }
  }
}

}  // namespace ktn

using ktn::KernelObject;
using ktn::Waitable;

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<ktn::Slot> slots;
  bool polled = false;
  for (DWORD i = 0; i < count; ++i) {
    auto object = ktn::LookupHandle(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    auto* waitable = dynamic_cast<Waitable*>(object.get());
    // One polled or foreign object makes the whole wait poll.
    polled = polled || !waitable || waitable->IsPolled();
    // The slot holds a shared pointer, so the object outlives a handle closed during the wait.
    slots.push_back({std::move(object), waitable});
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  const auto slice = polled ? std::chrono::milliseconds(5) : std::chrono::milliseconds(24 * 3600 * 1000);
  std::unique_lock<std::mutex> lock(Waitable::WaitLock());
  for (;;) {
    if (waitAll) {
      bool all = true;
      // Nothing is taken until all objects are signaled, and then all are taken under the lock, so
      // no other waiter takes part of the set.
      for (auto& s : slots) all = all && s.Signaled();
      if (all) {
        for (auto& s : slots) s.Take();
        return WAIT_OBJECT_0;
      }
    } else {
      // When several are signaled, the lowest index wins.
      for (DWORD i = 0; i < count; ++i) {
        if (slots[i].Signaled()) {
          slots[i].Take();
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    if (milliseconds == 0) return WAIT_TIMEOUT;
    if (milliseconds == INFINITE) {
      ktn::Changed().wait_for(lock, slice);
    } else {
      auto now = Clock::now();
      if (now >= deadline) return WAIT_TIMEOUT;
      ktn::Changed().wait_until(lock, std::min(deadline, now + slice));
    }
  }
}
