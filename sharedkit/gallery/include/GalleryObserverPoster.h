// CGalleryObserverPoster: an observer of the slide download managers that hands each item over
// to a window's thread: it posts the window a message whose lParam is a copy of what it was told
// (CGalleryDownloadedItem, made with new). The window takes it with TakeItem and so owns it; a
// post that fails frees the copy at once. Nothing else happens on the download thread, so the
// window may attach and detach itself while downloads run.
#pragma once

#include <win/Platform.h>
#include <ui/WinUser.h>

#include <memory>

#include "AsyncDownloadGalleryObserverBase.h"

struct AFX_EXT_CLASS CGalleryDownloadedItem {
  bool bSys = true;
  CString strGallery;
  CString strFolder;
  CString strItem;
};

class AFX_EXT_CLASS CGalleryObserverPoster : public CAsyncDownloadGalleryObserverBase {
 public:
  CGalleryObserverPoster(HWND hWnd, UINT nMessage) : m_hWnd(hWnd), m_nMessage(nMessage) {}
  void OnDownloadItemFinished(bool bSys, CString strGallery, CString strFolder, CString strItem) override;
  // The item a posted message carries, now the caller's.
  static std::unique_ptr<CGalleryDownloadedItem> TakeItem(LPARAM lParam);

 private:
  HWND m_hWnd;
  UINT m_nMessage;
};
