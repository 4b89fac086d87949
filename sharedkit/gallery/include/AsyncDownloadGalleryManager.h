// CAsyncDownloadGalleryManager: fetches the slides of every item of an online gallery into the
// cache folder (GalleryNames::GetGalleryCacheFileName) on background threads, about ten per
// gallery (a tenth of the items each), and tells its observers of every item handled. A gallery
// is asked for once its reader returned its items, and each item is fetched at most once per
// process. The threads are kept and waited for: Shutdown (at unload, and when the manager goes)
// asks them to stop after the item in hand and joins them.
#pragma once

#include <win/CriticalSection.h>
#include <win/Platform.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "AsyncDownloadGallerySubjectBase.h"

class AFX_EXT_CLASS CAsyncDownloadGalleryManager : public CAsyncDownloadGallerySubjectBase {
 public:
  explicit CAsyncDownloadGalleryManager(bool bSys) : m_bSys(bSys) {}
  ~CAsyncDownloadGalleryManager() override;
  // Loads the gallery's information file; a failure is traced.
  virtual bool LoadGalleryInfo(int nUnused, bool bForce);
  // Starts the slide downloads of the gallery (main thread). True.
  virtual bool DownloadGallerySlds(LPCTSTR lpszGallery, int nUnused);
  // Starts one thread for the items.
  void StartDownloadThread(const CString& strGallery, const CStringArray& arrItems);
  // Stops the threads after the item each has in hand and waits for them.
  void Shutdown();
  bool IsSys() const { return m_bSys; }
  // How many threads were started so far (for the batch sizes).
  int GetStartedThreadCount() const { return m_nStarted; }
  // Waits for the threads started so far (tests); false when they did not end in time.
  bool WaitForThreads(DWORD dwMilliseconds);
  // The key of an item in the state map: gallery + "\" + item path, in upper case; the
  // separators stay, so that "AB\C" and "A\BC" are two items.
  static CString ItemKey(const CString& strGallery, const CString& strItem);

 protected:
  struct Job;
  static unsigned __stdcall DownloadThread(void* p);

  bool m_bSys;
  std::map<std::wstring, int> m_itemStates;  // 5 while an item is in work or done
  CStringArray m_handledGalleries;
  std::vector<HANDLE> m_threads;
  CCriticalSection m_threadLock;
  std::atomic<bool> m_bStopping{false};
  int m_nStarted = 0;
};

// The system (bSys) or the user gallery's manager, made on first use.
AFX_EXT_CLASS CAsyncDownloadGalleryManager* GetAsyncDownloadGalleryManager(bool bSys);
// Stops both managers' threads (at unload, before the singletons go).
AFX_EXT_CLASS void ShutdownGalleryDownloads();
