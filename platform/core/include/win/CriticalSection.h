// Critical sections: the Win32 structure with its functions, and the MFC lock
// classes CSyncObject and CCriticalSection. Both are recursive: the owning thread
// may enter again and leaves as often as it entered.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

struct CRITICAL_SECTION {
  void* impl = nullptr;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

KTN_CORE_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
KTN_CORE_API void DeleteCriticalSection(LPCRITICAL_SECTION section);
KTN_CORE_API void EnterCriticalSection(LPCRITICAL_SECTION section);
KTN_CORE_API void LeaveCriticalSection(LPCRITICAL_SECTION section);

class KTN_CORE_API CSyncObject {
 public:
  virtual ~CSyncObject();
  virtual BOOL Lock(DWORD timeout = 0xFFFFFFFF) = 0;
  virtual BOOL Unlock() = 0;
};

class KTN_CORE_API CCriticalSection : public CSyncObject {
 public:
  CCriticalSection();
  ~CCriticalSection() override;
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  BOOL Lock();
  // A critical section has no time-out: any timeout waits until it is free.
  BOOL Lock(DWORD timeout) override;
  BOOL Unlock() override;
  operator CRITICAL_SECTION*() { return &m_sect; }

  CRITICAL_SECTION m_sect;
};
