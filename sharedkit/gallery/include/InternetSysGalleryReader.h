// CInternetSysGalleryReader: the system gallery's information file (root "GalleryInfo", one
// "Class" per gallery with its "Name" and "WebSite", one "Item" per item with "Name",
// "DwgFile", "SldFile" and the optional "DwgEncryptStr" and "SldEncryptStr", all attributes)
// downloaded from the product's web service into the suite's system folder and held as a map
// from gallery name to items. Names that would leave the folder they are stored under (see
// GalleryNames::IsSafeRelativePath) are left out as the file is read.
//
// Load states: -1 never loaded, 3 no address or the download failed, 5 loading, 6 the file
// does not load as XML, 7 loaded (a loaded reader is not loaded again until it is unloaded).
#pragma once

#include <win/CriticalSection.h>
#include <win/Platform.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "InternetGalleryReader.h"
#include "SafeSingleton.h"

struct AFX_EXT_CLASS CGalleryInfoItem {
  CString strName;
  CString strDwgFile;
  CString strDwgEncryptStr;  // opaque, kept as read
  CString strSldFile;
  CString strSldEncryptStr;  // opaque, kept as read
};

struct AFX_EXT_CLASS CGalleryInfoClass {
  CString strWebSite;
  std::vector<CGalleryInfoItem> items;
};

class AFX_EXT_CLASS CInternetSysGalleryReader : public CSafeSingleton<CInternetSysGalleryReader>,
                                                public CInternetGalleryReader {
 public:
  enum { kNeverLoaded = -1, kDownloadFailed = 3, kLoading = 5, kXmlFailed = 6, kLoaded = 7 };
  using GalleryMap = std::map<std::wstring, CGalleryInfoClass>;

  CInternetSysGalleryReader();
  ~CInternetSysGalleryReader() override;

  bool LoadGalleryInfo(LPTSTR lpszError, bool bForce) override;
  int GetTopFolderNames(LPCTSTR lpszGallery, const CStringArray& arrExclude, CStringArray& arrOut) override;
  int GetSubFolderNames(LPCTSTR lpszGallery, LPCTSTR lpszFolder, const CStringArray& arrExclude,
                        CStringArray& arrOut) override;
  int GetSubFolderItemNames(LPCTSTR lpszGallery, LPCTSTR lpszFolder, const CStringArray& arrExclude,
                            CStringArray& arrOut) override;
  int GetItemNamesUnder(LPCTSTR lpszGallery, LPCTSTR lpszFolder, const CStringArray& arrExclude,
                        CStringArray& arrOut) override;
  int GetGalleryNames(CStringArray& arrOut) override;
  int GetItemNames(LPCTSTR lpszGallery, CStringArray& arrOut) override;
  bool HasItem(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem) override;
  bool DownloadItem(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem, LPCTSTR lpszLocalBase,
                    LPTSTR lpszError) override;
  bool DownloadItemSld(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem, LPCTSTR lpszLocalBase,
                       LPTSTR lpszError) override;

  // The address and local name of the information file; empty texts take the ini's keys
  // (WebSite + RemoteSysFileName, LocalSysFileName) on every load. A change resets the refresh.
  void SetSource(LPCTSTR lpszUrl, LPCTSTR lpszLocalName);
  int GetLoadState() const;
  // Forgets what was read: the state is back to never loaded and the next load fetches the
  // information file again. A load running on another thread is waited for first; a fetch that
  // outlived its time limit stays known, so the next load does not start a second one.
  void Unload();
  // How long the host's main thread waits for the information file or an item's download (15 s
  // unless set).
  static void SetDownloadTimeLimit(DWORD dwMilliseconds);

  // Reads an information file's text into a map (the fuzz target's door too); false when it
  // is not XML with the root "GalleryInfo".
  static bool ParseGalleryInfo(LPCTSTR lpszXml, GalleryMap& map);
  static bool ParseGalleryInfoFile(LPCTSTR lpszFile, GalleryMap& map);

 private:
  bool IsTimeToRefresh();
  // The items' names of the gallery below the folder, their rests (see CInternetGalleryReader).
  std::vector<CString> RestsUnder(LPCTSTR lpszGallery, LPCTSTR lpszFolder);
  bool FindItem(LPCTSTR lpszGallery, const CString& strKey, CString& strWebSite, CGalleryInfoItem& item,
                LPTSTR lpszError);
  bool FetchInfoFile(const CString& strUrl, const CString& strFolder, const CString& strName, LPTSTR lpszError);
  // Runs the work on a thread and waits for it at most the time limit; a thread still running
  // then is handed back in hLate (the error buffer gets the timeout text).
  bool RunLimited(const std::function<bool(LPTSTR)>& work, LPTSTR lpszError, LPCTSTR lpszTimeout, HANDLE& hLate);

  GalleryMap m_galleries;
  int m_nRefreshMinute = -1;
  CString m_strUrl;
  CString m_strLocalName;
  mutable CCriticalSection m_lock;
  int m_nLoadState = kNeverLoaded;
  // A fetch of the information file that outlived its time limit: waited for at destruction.
  HANDLE m_hLateFetch = nullptr;
  // Item downloads that outlived their time limit, waited for at destruction.
  std::vector<HANDLE> m_lateDownloads;
};

extern template class CSafeSingleton<CInternetSysGalleryReader>;
