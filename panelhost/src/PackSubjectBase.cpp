/*
 * Keeps a list of pack observers and calls each one for kit-pack status and refresh-all notices.
 * An observer may detach during a notice. Its slot is then nulled, and the list is compacted only
 * when the outermost Notify ends, so indexes stay valid. Nesting is counted in m_nNoticeDepth.
 */
#include "PackSubjectBase.h"

#include <algorithm>

template class CSingleton<CPackSubjectBase>;

void CPackSubjectBase::Attach(CPackObserverBase* pObserver) {
  // Null is ignored but duplicates are not checked, so an observer attached twice is called twice
  // and Detach removes only one entry.
  if (pObserver) m_observers.push_back(pObserver);
}

void CPackSubjectBase::Detach(CPackObserverBase* pObserver) {
  auto it = std::find(m_observers.begin(), m_observers.end(), pObserver);
  if (it == m_observers.end() || !pObserver) return;
  if (m_nNoticeDepth > 0)
    *it = nullptr;  // compacted when the notice ends, so no position moves under it
  else
    m_observers.erase(it);
}

bool CPackSubjectBase::IsAttached(const CPackObserverBase* pObserver) const {
  return pObserver && std::find(m_observers.begin(), m_observers.end(), pObserver) != m_observers.end();
}

int CPackSubjectBase::GetObserverCount() const {
  return static_cast<int>(std::count_if(m_observers.begin(), m_observers.end(), [](auto* p) { return p != nullptr; }));
}

template <class F>
void CPackSubjectBase::Notify(F call) {
  ++m_nNoticeDepth;
  // The length is read before every step: observers attached meanwhile are called too.
  for (size_t i = 0; i < m_observers.size(); ++i) {
    CPackObserverBase* pObserver = m_observers[i];
    if (pObserver) call(pObserver);
  }
  if (--m_nNoticeDepth == 0)
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), nullptr), m_observers.end());
}

bool CPackSubjectBase::UpdateKitPackStatus(const wchar_t* lpszSpecName, const wchar_t* lpszTagName, int nKitId) {
  Notify([&](CPackObserverBase* p) { p->OnUpdateKitPackStatus(lpszSpecName, lpszTagName, nKitId); });
  // Always reports true, whatever the observers do.
  return true;
}

bool CPackSubjectBase::UpdateRefreshAll(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) {
  Notify([&](CPackObserverBase* p) { p->OnUpdateRefreshAll(lpszSpecName, lpszTagName); });
  return true;
}
