/*
 * Keeps a list of observer pointers, which ignores null and allows duplicates, and NotifyUpdate
 * calls OnUpdatePack on each entry.
 */
#include "PackSubjectBase.h"

#include <algorithm>

template class CSingleton<CPackSubjectBase>;

void CPackSubjectBase::Attach(CPackObserverBase* pObserver) {
  if (pObserver) m_observers.push_back(pObserver);
}

void CPackSubjectBase::Detach(CPackObserverBase* pObserver) {
  auto it = std::find(m_observers.begin(), m_observers.end(), pObserver);
  if (it != m_observers.end()) m_observers.erase(it);
}

bool CPackSubjectBase::NotifyUpdate() {
  const std::vector<CPackObserverBase*> observers = m_observers;
  for (size_t i = 0; i < observers.size(); ++i) {
    // Entries removed by an earlier observer's handling are passed over.
    const size_t told = std::count(observers.begin(), observers.begin() + i, observers[i]);
    if (static_cast<size_t>(std::count(m_observers.begin(), m_observers.end(), observers[i])) <= told) continue;
    observers[i]->OnUpdatePack();
  }
  return true;
}
