// Duplicating kernel handles (<win/Handle.h>): a second handle to the same
// object that is closed on its own, as a caller needs that keeps waiting on a
// thread whose owner closes its handle when the thread ends.
#pragma once
#include "CoreApi.h"

#include <win/Handle.h>

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

// The pseudo handle of this process.
KTN_CORE_API HANDLE GetCurrentProcess();
// A second handle to the object of source; with DUPLICATE_CLOSE_SOURCE the
// source handle is closed. Handles live in this process only: both process
// handles must be GetCurrentProcess().
KTN_CORE_API BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                                  DWORD access, BOOL inherit, DWORD options);
