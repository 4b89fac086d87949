// Waitable objects behind HANDLE values (threads, events, mutexes, file
// mappings...), with CloseHandle and the wait functions over them.
//
// A handle is a small number naming an entry of a process-wide table; the entry
// holds the object by shared ownership, so an object lives while a handle to it is
// open or while it still runs (a thread keeps itself until it ends). Closing a
// handle twice, or waiting on a closed one, fails with ERROR_INVALID_HANDLE.
#pragma once

#include <win/Types.h>

#include <memory>
#include <mutex>

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259L

namespace ktn {

class KTN_API KernelObject {
 public:
  virtual ~KernelObject();

  // Both are called with the wait lock held (see WaitLock). IsSignaled tells
  // whether a wait would be satisfied now; Acquire then takes what a satisfied
  // wait takes (the ownership of a mutex, the state of an auto-reset event).
  virtual bool IsSignaled() = 0;
  virtual void Acquire() {}
  // True when the state can change without a Notify of this process (an object
  // shared with other processes); waits then look again every few milliseconds.
  virtual bool IsPolled() const { return false; }

  // The lock under which signal states change, and the wake-up of every waiter
  // after a change (call with the lock held or just after releasing it).
  static std::mutex& WaitLock();
  static void Notify();

  // A new handle for an object, and the object of a handle (null when the
  // handle is not open).
  static HANDLE Insert(std::shared_ptr<KernelObject> object);
  static std::shared_ptr<KernelObject> Get(HANDLE handle);
  template <class T>
  static std::shared_ptr<T> GetAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(Get(handle));
  }
  static bool Remove(HANDLE handle);
};

}  // namespace ktn

KTN_API BOOL CloseHandle(HANDLE handle);
KTN_API BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                             DWORD access, BOOL inherit, DWORD options);
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED with ERROR_INVALID_HANDLE.
KTN_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// WAIT_OBJECT_0 + the index of the first signalled object (or of none in
// particular when waitAll), WAIT_TIMEOUT or WAIT_FAILED.
KTN_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
