/*
 * Explicit instantiation of the singleton for the system gallery's download manager, which
 * GetAsyncDownloadGalleryManager(true) returns.
 */
#include "AsyncDownloadSysGalleryManager.h"

template class CSafeSingleton<CAsyncDownloadSysGalleryManager>;
