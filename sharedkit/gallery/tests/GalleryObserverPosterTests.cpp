// An observer that hands items over to a window's thread: the window's messages carry copies the
// window then owns; a window that is gone frees the copy at once.
#include <gtest/gtest.h>

#include <ui/WinUser.h>

#include <thread>

#include "AsyncDownloadGallerySubjectBase.h"
#include "GalleryObserverPoster.h"

TEST(GalleryObserverPoster, ItemsReachTheWindowsThreadAsCopiesItOwns) {
  HWND wnd = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(wnd);
  const UINT message = WM_USER + 77;
  CGalleryObserverPoster poster(wnd, message);
  CAsyncDownloadGallerySubjectBase subject;
  subject.Attach(&poster);
  // Told on another thread, as the download threads tell it.
  std::thread([&] {
    CString item = L"乔木\\银杏";
    subject.Notify(true, L"园林", L"", item);
    item = L"changed after";
  }).join();
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, wnd, message, message, PM_REMOVE));
  auto item = CGalleryObserverPoster::TakeItem(m.lParam);
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->bSys);
  EXPECT_EQ(item->strGallery, CString(L"园林"));
  EXPECT_EQ(item->strItem, CString(L"乔木\\银杏"));
  subject.Detach(&poster);
  DestroyWindow(wnd);
  // The window is gone: the post fails and the copy is freed (the sanitizer build sees a leak).
  subject.Attach(&poster);
  subject.Notify(false, L"园林", L"", L"x");
  EXPECT_FALSE(PeekMessageW(&m, nullptr, message, message, PM_REMOVE));
}
