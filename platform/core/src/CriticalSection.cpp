/*
 * Implements the Windows critical-section calls on a heap-allocated std::recursive_mutex kept in
 * section->impl, so one thread may enter again while it already holds the section.
 * InitializeCriticalSection must run before Enter or Leave, and DeleteCriticalSection frees the
 * mutex. CCriticalSection owns one section for its whole lifetime.
 */
#include <win/CriticalSection.h>

#include <mutex>

namespace {
std::recursive_mutex* Impl(LPCRITICAL_SECTION section) { return static_cast<std::recursive_mutex*>(section->impl); }
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->impl = new std::recursive_mutex; }

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete Impl(section);
  section->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { Impl(section)->lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { Impl(section)->unlock(); }

CSyncObject::~CSyncObject() = default;

CCriticalSection::CCriticalSection() { InitializeCriticalSection(&m_sect); }

CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
  EnterCriticalSection(&m_sect);
  return TRUE;
}

// The timeout is ignored, so this waits as long as the untimed Lock does.
BOOL CCriticalSection::Lock(DWORD) { return Lock(); }

BOOL CCriticalSection::Unlock() {
  LeaveCriticalSection(&m_sect);
  return TRUE;
}
