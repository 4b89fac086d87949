// Atomic operations on 32-bit values beyond those of <win/Thread.h>; each
// returns what Windows returns.
#pragma once

#include <win/Types.h>

// Adds value to target and returns what target held before.
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

// The same on a 64-bit value.
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* target, LONGLONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
