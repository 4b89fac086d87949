/*
 * Maps handles to shared kernel objects through one process-wide table and builds CloseHandle,
 * WaitForSingleObject and DuplicateHandle on it. Each handle holds its own reference to its
 * object, so a duplicate keeps the object alive after the source is closed. Lookups return a
 * reference, which keeps the object alive through a wait even if the handle is closed meanwhile.
 */
#include <win/HandleApi.h>

#include <win/HandleTable.h>

namespace ktn {

KernelObject::~KernelObject() = default;

// The base object cannot be waited on; the call fails as if the handle were bad.
DWORD KernelObject::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

namespace {

// Handles are multiples of 4 as on Windows, never null or -1.
HandleTable<KernelObject>& Table() {
  static auto* table = new HandleTable<KernelObject>(0x100);  // outlives every static destructor
  return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) { return Table().Add(std::move(object)); }

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) { return Table().Find(handle); }

}  // namespace ktn

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<ktn::KernelObject> object = ktn::Table().Remove(handle);  // let go of once the table is unlocked
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
  // The returned reference keeps the object alive for the whole wait even if another thread closes
  // the handle.
  std::shared_ptr<ktn::KernelObject> object = ktn::LookupHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(timeoutMs);
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD options) {
  // Only the current process's pseudo-handle is accepted on either side; the access and inherit
  // arguments are ignored.
  if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<ktn::KernelObject> object = ktn::LookupHandle(source);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = ktn::RegisterHandle(std::move(object));
  // The new handle already holds the object, so closing the source afterwards leaves it alive; the
  // close's result is not checked.
  if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
  return TRUE;
}
