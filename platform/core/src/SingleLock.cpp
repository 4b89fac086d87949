/*
 * Holds a lock on one sync object for a scope: Lock takes it once, and Unlock or the destructor
 * release it only when held.
 */
#include <win/SingleLock.h>

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object) {
  if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout) {
  if (!m_object || m_locked) return m_locked;
  m_locked = m_object->Lock(timeout);
  return m_locked;
}

BOOL CSingleLock::Unlock() {
  if (m_object && m_locked) m_locked = !m_object->Unlock();
  return !m_locked;
}
