// CAsyncDownloadGallerySubjectBase: the observers of a slide download manager, in the order
// they were attached, guarded by a lock (threads notify while the dialog attaches and detaches).
#pragma once

#include <win/CriticalSection.h>
#include <win/Platform.h>

#include <vector>

#include "AsyncDownloadGalleryObserverBase.h"

class AFX_EXT_CLASS CAsyncDownloadGallerySubjectBase {
 public:
  virtual ~CAsyncDownloadGallerySubjectBase() {}
  // Appends the observer unless it is attached already.
  void Attach(CAsyncDownloadGalleryObserverBase* pObserver);
  // Removes its first occurrence. Once Detach returns, no notification reaches it any more.
  void Detach(CAsyncDownloadGalleryObserverBase* pObserver);
  // Tells every observer, in order, on the calling thread.
  void Notify(bool bSys, const CString& strGallery, const CString& strFolder, const CString& strItem);
  size_t GetObserverCount() const;

 private:
  std::vector<CAsyncDownloadGalleryObserverBase*> m_observers;
  mutable CCriticalSection m_lock;
};
