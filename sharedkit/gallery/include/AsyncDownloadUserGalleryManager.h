// CAsyncDownloadUserGalleryManager: the slide downloads of the user gallery (one per process).
#pragma once

#include "AsyncDownloadGalleryManager.h"
#include "SafeSingleton.h"

class AFX_EXT_CLASS CAsyncDownloadUserGalleryManager : public CSafeSingleton<CAsyncDownloadUserGalleryManager>,
                                                          public CAsyncDownloadGalleryManager {
 public:
  CAsyncDownloadUserGalleryManager() : CAsyncDownloadGalleryManager(false) {}
  // Its threads end before what they use goes.
  ~CAsyncDownloadUserGalleryManager() override { Shutdown(); }
};

extern template class CSafeSingleton<CAsyncDownloadUserGalleryManager>;
