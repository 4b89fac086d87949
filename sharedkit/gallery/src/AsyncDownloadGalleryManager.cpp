/*
 * Fetches the item slides of internet galleries on background threads. DownloadGallerySlds handles
 * each gallery once: it lists the gallery's items, marks each item's key as in work, splits the
 * items into batches of about a tenth of the list and starts one thread per batch. Each thread
 * writes each item's slide into the item's cache file and notifies the observers after every item.
 * Shutdown raises m_bStopping, which the threads check between items, then waits for every thread
 * and closes its handle; the destructor does the same.
 */
#include "AsyncDownloadGalleryManager.h"

#include <win/SingleLock.h>
#include <win/Thread.h>
#include <win/Waitable.h>

#include <memory>

#include "AsyncDownloadSysGalleryManager.h"
#include "AsyncDownloadUserGalleryManager.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "GalleryNames.h"
#include "InternetGalleryReader.h"
#include "StringUtils.h"

namespace {
// The state of an item key that has been handed to a download thread, so that a later call for the
// same gallery item skips it.
constexpr int kInWork = 5;
}

struct CAsyncDownloadGalleryManager::Job {
  CAsyncDownloadGalleryManager* manager;
  CString gallery;
  std::vector<CString> items;
  bool sys;
};

CAsyncDownloadGalleryManager::~CAsyncDownloadGalleryManager() { Shutdown(); }

// Upper-casing makes items that differ only in case share one state; for example "Trees" and "oak"
// give "TREES\OAK".
CString CAsyncDownloadGalleryManager::ItemKey(const CString& strGallery, const CString& strItem) {
  CString key = strGallery + _T("\\") + strItem;
  key.MakeUpper();
  return key;
}

bool CAsyncDownloadGalleryManager::LoadGalleryInfo(int, bool bForce) {
  TCHAR error[260] = {0};
  if (GetInternetGalleryReader(m_bSys)->LoadGalleryInfo(error, bForce)) return true;
  DebugUtils::DebugPrintf(_T("读取联网的图库失败 Error=%s\n"), error);
  return false;
}

bool CAsyncDownloadGalleryManager::DownloadGallerySlds(LPCTSTR lpszGallery, int) {
  const CString gallery = lpszGallery ? lpszGallery : _T("");
  if (StringUtils::IsStringInArray(gallery, m_handledGalleries)) {
    DebugUtils::DebugPrintf(_T("先前已经处理过bLoadSys=%d,Class=%s .\n"), m_bSys ? 1 : 0, gallery.GetString());
    return true;
  }
  CStringArray items, none;
  GetInternetGalleryReader(m_bSys)->GetItemNamesUnder(gallery, _T(""), none, items);
  // A gallery whose reader has nothing yet (not loaded, offline) is asked again next time.
  if (items.IsEmpty()) return true;
  m_handledGalleries.Add(gallery);

  // For example, 35 items give batches of 35 / 10 = 3, so 12 threads are started (11 full batches
  // and one of 2); with fewer than 20 items the size is 1, so each item gets its own thread.
  const int batchSize = std::max<int>(1, (int)items.GetSize() / 10);
  CStringArray batch;
  for (int i = 0; i < items.GetSize(); ++i) {
    const CString key = ItemKey(gallery, items[i]);
    // For a new key, operator[] creates the state as 0, which is not kInWork.
    int& state = m_itemStates[std::wstring(key.GetString())];
    if (state == kInWork) {
      DebugUtils::DebugPrintf(_T("另一个线程在处理 %s\n"), key.GetString());
      continue;
    }
    state = kInWork;
    batch.Add(items[i]);
    if (batch.GetSize() >= batchSize) {
      StartDownloadThread(gallery, batch);
      batch.RemoveAll();
    }
  }
  if (!batch.IsEmpty()) StartDownloadThread(gallery, batch);
  return true;
}

void CAsyncDownloadGalleryManager::StartDownloadThread(const CString& strGallery, const CStringArray& arrItems) {
  // Once stopping, no thread is started, and the items of this batch keep their in-work mark.
  if (m_bStopping) return;
  // The thread owns the job once it starts; when the start fails, the job is deleted here.
  auto* job = new Job{this, strGallery, {}, m_bSys};
  for (int i = 0; i < arrItems.GetSize(); ++i) job->items.push_back(arrItems[i]);
  HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, &DownloadThread, job, 0, nullptr);
  if (!thread) {
    DebugUtils::DebugPrintf(_T("CreateThread failed.\n"));
    delete job;
    return;
  }
  CSingleLock lock(&m_threadLock, TRUE);
  m_threads.push_back(thread);
  ++m_nStarted;
}

unsigned __stdcall CAsyncDownloadGalleryManager::DownloadThread(void* p) {
  // The unique_ptr frees the job however the loop ends.
  std::unique_ptr<Job> job(static_cast<Job*>(p));
  CInternetGalleryReader* reader = GetInternetGalleryReader(job->sys);
  for (const CString& item : job->items) {
    // Stopping is checked only between items, so Shutdown waits at most for the item in progress
    // on each thread.
    if (job->manager->m_bStopping) break;
    const CString base = GalleryNames::GetGalleryCacheFileName(job->sys, job->gallery, item, false);
    if (!base.IsEmpty()) {
      FileUtils::MkMDir(FileUtils::GetFilePath(base));
      TCHAR error[260] = {0};
      if (!reader->DownloadItemSld(job->gallery, _T(""), item, base, error)) DebugUtils::DebugPrintf(_T("%s\n"), error);
    }
    // Observers are told after every item, even when the download failed or the item had no cache
    // name.
    job->manager->Notify(job->sys, job->gallery, _T(""), item);
  }
  return 0;
}

// The handles are copied under the lock so that the waits do not hold it. Each thread may take up
// to dwMilliseconds, and the result is false at the first thread that is not done in time.
bool CAsyncDownloadGalleryManager::WaitForThreads(DWORD dwMilliseconds) {
  std::vector<HANDLE> threads;
  {
    CSingleLock lock(&m_threadLock, TRUE);
    threads = m_threads;
  }
  for (HANDLE t : threads)
    if (WaitForSingleObject(t, dwMilliseconds) != WAIT_OBJECT_0) return false;
  return true;
}

// Swapping empties the list under the lock, so each handle is waited on and closed once; a second
// call, such as the destructor's after ShutdownGalleryDownloads, finds nothing to wait for.
void CAsyncDownloadGalleryManager::Shutdown() {
  m_bStopping = true;
  std::vector<HANDLE> threads;
  {
    CSingleLock lock(&m_threadLock, TRUE);
    threads.swap(m_threads);
  }
  for (HANDLE t : threads) {
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
  }
}

// The system gallery and the user gallery each have their own singleton manager.
CAsyncDownloadGalleryManager* GetAsyncDownloadGalleryManager(bool bSys) {
  if (bSys) return CAsyncDownloadSysGalleryManager::GetSingletonPtr();
  return CAsyncDownloadUserGalleryManager::GetSingletonPtr();
}

void ShutdownGalleryDownloads() {
  GetAsyncDownloadGalleryManager(true)->Shutdown();
  GetAsyncDownloadGalleryManager(false)->Shutdown();
}
