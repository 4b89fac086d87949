// CInternetGalleryReader: an online gallery as the gallery sees it: the galleries its information
// file lists, the folders and items derived from the item names, and single items downloaded.
// The list operations clear their out array, fill it without duplicates (letter case aside),
// leave out the names of the exclusion list, sort it in natural order and return the count.
// Error texts go to a caller's buffer of 260 characters (none when it is null).
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CInternetGalleryReader {
 public:
  // Loads the information file (see CInternetSysGalleryReader).
  virtual bool LoadGalleryInfo(LPTSTR lpszError, bool bForce) = 0;
  // The first pieces of the item names that have at least two.
  virtual int GetTopFolderNames(LPCTSTR lpszGallery, const CStringArray& arrExclude, CStringArray& arrOut) = 0;
  // Below the folder (an item whose name begins with the folder's text; the rest without its
  // leading "\"): the first piece of every rest of at least two pieces.
  virtual int GetSubFolderNames(LPCTSTR lpszGallery, LPCTSTR lpszFolder, const CStringArray& arrExclude,
                                CStringArray& arrOut) = 0;
  // Below the folder: the second piece of every rest of exactly two pieces.
  virtual int GetSubFolderItemNames(LPCTSTR lpszGallery, LPCTSTR lpszFolder, const CStringArray& arrExclude,
                                    CStringArray& arrOut) = 0;
  // Below the folder: every rest (the item path relative to the folder).
  virtual int GetItemNamesUnder(LPCTSTR lpszGallery, LPCTSTR lpszFolder, const CStringArray& arrExclude,
                                CStringArray& arrOut) = 0;
  virtual int GetGalleryNames(CStringArray& arrOut) = 0;
  virtual int GetItemNames(LPCTSTR lpszGallery, CStringArray& arrOut) = 0;
  // The gallery has the item folder + "\" + item (letter case aside).
  virtual bool HasItem(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem) = 0;
  // The item's drawing to base + ".dwg" and its slide to base + ".sld": both or neither.
  virtual bool DownloadItem(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem, LPCTSTR lpszLocalBase,
                            LPTSTR lpszError) = 0;
  // Only the slide, to base + ".sld".
  virtual bool DownloadItemSld(LPCTSTR lpszGallery, LPCTSTR lpszFolder, LPCTSTR lpszItem, LPCTSTR lpszLocalBase,
                               LPTSTR lpszError) = 0;
  virtual ~CInternetGalleryReader() {}
};

// The system (bSys) or the user gallery's reader, made on first use.
AFX_EXT_CLASS CInternetGalleryReader* GetInternetGalleryReader(bool bSys);
