// Waitable objects of this process (threads, events, mutexes) on the handle
// table of <win/Handle.h>, and waiting on several handles at once.
//
// Their signal states change under one lock, and every change wakes the waiters,
// so WaitForMultipleObjects with waitAll sees and takes all its objects at once.
// Other kernel objects (processes) are looked at every few milliseconds.
#pragma once
#include "CoreApi.h"

#include <win/Handle.h>

#include <mutex>

#define MAXIMUM_WAIT_OBJECTS 64
#define WAIT_ABANDONED_0 0x00000080L

namespace ktn {

class KTN_CORE_API Waitable : public KernelObject {
 public:
  ~Waitable() override;
  DWORD Wait(DWORD timeoutMs) override;

  // Both are called with the wait lock held. IsSignaled tells whether a wait
  // would be satisfied now; Acquire then takes what a satisfied wait takes (the
  // ownership of a mutex, the state of an auto-reset event).
  virtual bool IsSignaled() = 0;
  virtual void Acquire() {}
  // True when the state can change without a Notify of this process (an object
  // shared with other processes).
  virtual bool IsPolled() const { return false; }

  // The lock under which signal states change, and the wake-up of every waiter
  // after a change.
  static std::mutex& WaitLock();
  static void Notify();
};

}  // namespace ktn

// WAIT_OBJECT_0 + the index of the first signalled object (with waitAll, once
// all are signalled), WAIT_TIMEOUT or WAIT_FAILED with ERROR_INVALID_HANDLE.
KTN_CORE_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
