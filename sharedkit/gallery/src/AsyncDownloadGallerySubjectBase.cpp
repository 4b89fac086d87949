/*
 * Keeps a lock-guarded list of download observers and tells each one when an item has finished.
 * Attach ignores a null pointer and an observer already in the list; Detach removes the one entry.
 * Notify runs on the caller's thread, which for downloads is a worker thread, and it holds the
 * lock through every callback.
 */
#include "AsyncDownloadGallerySubjectBase.h"

#include <win/SingleLock.h>

#include <algorithm>

void CAsyncDownloadGallerySubjectBase::Attach(CAsyncDownloadGalleryObserverBase* pObserver) {
  CSingleLock lock(&m_lock, TRUE);
  if (pObserver && std::find(m_observers.begin(), m_observers.end(), pObserver) == m_observers.end())
    m_observers.push_back(pObserver);
}

void CAsyncDownloadGallerySubjectBase::Detach(CAsyncDownloadGalleryObserverBase* pObserver) {
  CSingleLock lock(&m_lock, TRUE);
  auto it = std::find(m_observers.begin(), m_observers.end(), pObserver);
  if (it != m_observers.end()) m_observers.erase(it);
}

void CAsyncDownloadGallerySubjectBase::Notify(bool bSys, const CString& strGallery, const CString& strFolder,
                                              const CString& strItem) {
  CSingleLock lock(&m_lock, TRUE);
  for (CAsyncDownloadGalleryObserverBase* observer : m_observers)
    observer->OnDownloadItemFinished(bSys, strGallery, strFolder, strItem);
}

size_t CAsyncDownloadGallerySubjectBase::GetObserverCount() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_observers.size();
}
