/*
 * Explicit instantiation of the singleton for the user gallery's download manager, which
 * GetAsyncDownloadGalleryManager(false) returns.
 */
#include "AsyncDownloadUserGalleryManager.h"

template class CSafeSingleton<CAsyncDownloadUserGalleryManager>;
