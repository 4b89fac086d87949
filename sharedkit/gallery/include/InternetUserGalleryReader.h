// CInternetUserGalleryReader: the user gallery, read by a reader of the system gallery's kind
// (its engine, not the singleton) from the user keys of the ini (WebSite + RemoteUserFileName,
// LocalUserFileName), read once when it is made.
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

  CInternetSysGalleryReader& Engine() { return m_engine; }

 private:
  CString m_strUrl;
  CString m_strLocalName;
  CInternetSysGalleryReader m_engine;
};

extern template class CSafeSingleton<CInternetUserGalleryReader>;
