// CAsyncDownloadGalleryObserverBase: told of every item a slide download thread has handled
// (fetched or not). It is called on the download thread with the subject's lock held: it hands
// the work to its own thread (a posted message with a copy of what it was told) and never calls
// back into the subject.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CAsyncDownloadGalleryObserverBase {
 public:
  virtual ~CAsyncDownloadGalleryObserverBase() {}
  virtual void OnDownloadItemFinished(bool bSys, CString strGallery, CString strFolder, CString strItem) = 0;
};
