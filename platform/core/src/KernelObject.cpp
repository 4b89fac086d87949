/*
 * Keeps a process-wide table from handle values to shared kernel objects and implements closing,
 * duplicating and waiting on top of it. Handle values start at 0x100 and increase by 4 with each
 * insert, so a removed value is not handed out again. Waiters share one wait mutex and sleep on
 * one shared condition variable. Notify wakes every waiter, and each one rechecks its objects
 * under the mutex, so signaled-state checks and Acquire run while it is held. Objects that report
 * IsPolled are rechecked at least every 5 ms, since their state can change without a Notify.
 */
#include <win/KernelObject.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ktn {

// Heap-allocated and never destroyed, so waits and notifications made during static destruction
// still find it; WaitLock below follows the same rule.
std::condition_variable& Changed() {
  static std::condition_variable* cv = new std::condition_variable;
  return *cv;
}

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // The next handle value to issue; Insert advances it by 4 under the table mutex.
  uintptr_t next = 0x100;
};

Table& Handles() {
  static Table* table = new Table;  // outlives every static destructor that closes handles
  return *table;
}

}  // namespace

KernelObject::~KernelObject() = default;

std::mutex& KernelObject::WaitLock() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Wakes all waiters rather than one, since each waits on its own set of objects and only that
// waiter can tell whether this change concerns it.
void KernelObject::Notify() { Changed().notify_all(); }

HANDLE KernelObject::Insert(std::shared_ptr<KernelObject> object) {
  Table& t = Handles();
  std::lock_guard<std::mutex> guard(t.mutex);
  uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<KernelObject> KernelObject::Get(HANDLE handle) {
  Table& t = Handles();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool KernelObject::Remove(HANDLE handle) {
  // Declared before the guard so it is destroyed after the guard unlocks; an object whose
  // destructor reaches back into the table would otherwise deadlock on the same mutex.
  std::shared_ptr<KernelObject> object;  // released outside the table lock
  Table& t = Handles();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  object = std::move(it->second);
  t.objects.erase(it);
  return true;
}

}  // namespace ktn

using ktn::KernelObject;

BOOL CloseHandle(HANDLE handle) {
  if (!KernelObject::Remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL DuplicateHandle(HANDLE, HANDLE source, HANDLE, HANDLE* target, DWORD, BOOL, DWORD) {
  auto object = KernelObject::Get(source);
  // A null target is reported as a bad handle. The process handles, access, inheritance and
  // options are all ignored, so DUPLICATE_CLOSE_SOURCE does not close the source here.
  if (!object || !target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = KernelObject::Insert(object);
  return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  bool polled = false;
  // Every handle is resolved before waiting begins, so a single unknown handle fails the whole
  // call without acquiring anything.
  for (DWORD i = 0; i < count; ++i) {
    auto object = KernelObject::Get(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    polled = polled || object->IsPolled();
    objects.push_back(std::move(object));
  }
  using Clock = std::chrono::steady_clock;
  // Fixed once, so wake-ups and rechecks don't stretch the total wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> lock(KernelObject::WaitLock());
  for (;;) {
    // Wait-all acquires only when every object is signaled in the same check, so none is taken
    // while others are still pending.
    if (waitAll) {
      bool all = true;
      for (auto& o : objects) all = all && o->IsSignaled();
      if (all) {
        for (auto& o : objects) o->Acquire();
        return WAIT_OBJECT_0;
      }
    } else {
      // Index order decides among several signaled objects: if the first and third are both ready,
      // the first is acquired and WAIT_OBJECT_0 is returned.
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->IsSignaled()) {
          objects[i]->Acquire();
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    // A zero timeout makes the call a single check.
    if (milliseconds == 0) return WAIT_TIMEOUT;
    auto until = deadline;
    // With a polled object each sleep is capped at 5 ms, so for a 100 ms wait the loop rechecks
    // about every 5 ms until the deadline.
    if (polled) until = std::min(until, Clock::now() + std::chrono::milliseconds(5));
    if (milliseconds == INFINITE) {
      if (polled) {
        ktn::Changed().wait_for(lock, std::chrono::milliseconds(5));
      } else {
        ktn::Changed().wait(lock);
      }
    } else {
      // Tested after the state check, so an object that is signaled right at the deadline still
      // wins.
      if (Clock::now() >= deadline) return WAIT_TIMEOUT;
      ktn::Changed().wait_until(lock, until);
    }
  }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  // With one handle and wait-any, success can only return WAIT_OBJECT_0.
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
