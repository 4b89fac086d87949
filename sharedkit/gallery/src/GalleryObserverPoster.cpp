/*
 * Passes finished downloads to a window as posted messages. Each message carries a heap item that
 * the window's handler takes back with TakeItem.
 */
#include "GalleryObserverPoster.h"

void CGalleryObserverPoster::OnDownloadItemFinished(bool bSys, CString strGallery, CString strFolder,
                                                    CString strItem) {
  auto* item = new CGalleryDownloadedItem{bSys, strGallery, strFolder, strItem};
  // If the post fails, no handler will ever receive the item, so it is freed here.
  if (!::PostMessage(m_hWnd, m_nMessage, 0, reinterpret_cast<LPARAM>(item))) delete item;
}

std::unique_ptr<CGalleryDownloadedItem> CGalleryObserverPoster::TakeItem(LPARAM lParam) {
  return std::unique_ptr<CGalleryDownloadedItem>(reinterpret_cast<CGalleryDownloadedItem*>(lParam));
}
