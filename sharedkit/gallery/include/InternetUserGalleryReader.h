// CInternetUserGalleryReader: the user gallery, read by a reader of the system gallery's kind
// (its engine, not the singleton) from the user keys of the ini (WebSite + RemoteUserFileName,
// LocalUserFileName), which are read on every load. As the system reader, a loaded reader is not
// loaded again until it is unloaded: then the next load takes the ini's address as it is now.
#pragma once

#include "InternetSysGalleryReader.h"

class AFX_EXT_CLASS CInternetUserGalleryReader : public CSafeSingleton<CInternetUserGalleryReader>,
                                                 public CInternetGalleryReader {
 public:
  CInternetUserGalleryReader();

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

  // Forgets what was read (see CInternetSysGalleryReader::Unload).
  void Unload();

  CInternetSysGalleryReader& Engine() { return m_engine; }

 private:
  CInternetSysGalleryReader m_engine;
};

extern template class CSafeSingleton<CInternetUserGalleryReader>;
