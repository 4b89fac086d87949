// Kernel handles: one table of objects behind HANDLE values, shared by every
// kind of waitable object of the stand-in (processes now; threads, events and
// mutexes use the same table), so CloseHandle and WaitForSingleObject take
// any of them.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <memory>

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define STILL_ACTIVE 259

namespace ktn {

class KTN_CORE_API KernelObject {
 public:
  virtual ~KernelObject();
  // Waits up to timeoutMs (INFINITE: without limit) for the object to be
  // signalled: WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
  virtual DWORD Wait(DWORD timeoutMs);
};

// Enters the object in the table and returns its new handle.
KTN_CORE_API HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle; null for an unknown or closed handle.
KTN_CORE_API std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

}  // namespace ktn

KTN_CORE_API BOOL CloseHandle(HANDLE handle);
KTN_CORE_API DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
