// Threads, events, mutexes and critical sections, over the waitable objects of
// <win/Waitable.h>. Includes the lock classes and file mappings, so this one
// header gives a module everything it needs to run and coordinate workers.
//
// Threads run at once, or when CREATE_SUSPENDED is given, at ResumeThread. A
// thread's handle is signalled when its routine returns; GetExitCodeThread gives
// STILL_ACTIVE until then. TerminateThread is refused (FALSE, ERROR_NOT_SUPPORTED):
// a thread cannot be killed here without leaving its locks and memory in an unknown
// state, so workers are stopped by a signal they watch (an event, a flag).
//
// Events, and mutexes without a name, live in this process. A named mutex is also
// seen by the other processes of the user: CreateMutexW of a name that another
// handle (here or in another process) holds open sets ERROR_ALREADY_EXISTS, and
// owning it excludes the owners of the same name in every process. Names are
// files of a folder: KTN_OBJECTS_DIR, else "$XDG_RUNTIME_DIR/ktn-objects", else
// "/tmp/ktn-objects-<uid>"; the prefixes "Global\" and "Local\" are dropped. A
// process that ends while it owns a named mutex gives it up; the next waiter gets
// WAIT_OBJECT_0 (never WAIT_ABANDONED).
#pragma once
#include "CoreApi.h"

#include <win/CriticalSection.h>
#include <win/FileMapping.h>
#include <win/Waitable.h>
#include <win/SingleLock.h>
#include <win/Types.h>

#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif
#define CREATE_SUSPENDED 0x00000004
#define THREAD_PRIORITY_NORMAL 0

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

KTN_CORE_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                                 LPVOID parameter, DWORD flags, LPDWORD threadId);
// The C run-time form: the handle as a number, 0 on failure.
KTN_CORE_API uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*),
                                      void* arglist, unsigned initFlag, unsigned* threadId);
KTN_CORE_API DWORD ResumeThread(HANDLE thread);
KTN_CORE_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
KTN_CORE_API BOOL TerminateThread(HANDLE thread, DWORD exitCode);
KTN_CORE_API DWORD GetCurrentThreadId();

KTN_CORE_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name);
KTN_CORE_API BOOL SetEvent(HANDLE event);
KTN_CORE_API BOOL ResetEvent(HANDLE event);

KTN_CORE_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
KTN_CORE_API HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
KTN_CORE_API BOOL ReleaseMutex(HANDLE mutex);

#define CreateEvent CreateEventW
#define CreateMutex CreateMutexW
#define OpenMutex OpenMutexW

// Atomic operations on 32-bit values; each returns what Windows returns.
inline LONG InterlockedIncrement(LONG volatile* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
