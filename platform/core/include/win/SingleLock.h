// CSingleLock: holds one lock object for a scope; unlocks on destruction when
// it still holds it.
#pragma once
#include "CoreApi.h"

#include <win/CriticalSection.h>

class KTN_CORE_API CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD timeout = 0xFFFFFFFF);
  BOOL Unlock();
  BOOL IsLocked() const { return m_locked; }

 private:
  CSyncObject* m_object;
  BOOL m_locked = FALSE;
};
