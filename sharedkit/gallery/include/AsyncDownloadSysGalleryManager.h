// CAsyncDownloadSysGalleryManager: the slide downloads of the system gallery (one per process).
#pragma once

#include "AsyncDownloadGalleryManager.h"
#include "SafeSingleton.h"

class AFX_EXT_CLASS CAsyncDownloadSysGalleryManager : public CSafeSingleton<CAsyncDownloadSysGalleryManager>,
                                                          public CAsyncDownloadGalleryManager {
 public:
  CAsyncDownloadSysGalleryManager() : CAsyncDownloadGalleryManager(true) {}
  // Its threads end before what they use goes.
  ~CAsyncDownloadSysGalleryManager() override { Shutdown(); }
};

extern template class CSafeSingleton<CAsyncDownloadSysGalleryManager>;
