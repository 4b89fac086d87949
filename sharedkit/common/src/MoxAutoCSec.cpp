/*
 * Wraps a Win32 critical section for the object's lifetime. Lock and Unlock are const so that
 * const getters can take it, and every Lock needs its Unlock.
 */
#include "MoxAutoCSec.h"

namespace inner {

MoxAutoCSec::MoxAutoCSec() { InitializeCriticalSection(&m_cs); }

MoxAutoCSec::~MoxAutoCSec() { DeleteCriticalSection(&m_cs); }

void MoxAutoCSec::Lock() const { EnterCriticalSection(&m_cs); }

void MoxAutoCSec::Unlock() const { LeaveCriticalSection(&m_cs); }

}  // namespace inner
