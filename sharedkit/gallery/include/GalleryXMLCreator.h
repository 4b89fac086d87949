// CGalleryXMLCreator: a local gallery folder tree copied for publication as an online gallery:
// below <export folder>\Gallery\ every item's drawing and slide under <class key>\<item key>
// (.dwg, .sld) and GalleryList.xml in the online information file's form beside them (a
// "Class" per top-level folder with its "Name" and "WebSite", an "Item" per item copied with its
// "Name", "DwgFile" and "SldFile").
//
// Keys are MD5 digests of the names' bytes in the suite's ANSI code page (GBK), as 32 lower-case
// hexadecimal digits: the same name always gives the same key, so a second export overwrites
// the first.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CGalleryXMLCreator {
 public:
  // The gallery folder to export (the source tree).
  explicit CGalleryXMLCreator(LPCTSTR lpszGalleryDir);
  virtual ~CGalleryXMLCreator() {}

  // The address written as every class's WebSite: the ini's [GalleryDownLoad] WebSite followed
  // by "Gallery/" unless set.
  void SetWebSite(LPCTSTR lpszWebSite) { m_strWebSite = lpszWebSite; }
  const CString& GetWebSite() const { return m_strWebSite; }

  // Exports into the folder; true when GalleryList.xml was saved. Refused (false, with the
  // reason in strError): an export folder inside the gallery folder or the gallery folder inside
  // the export folder (or the two the same), and a gallery folder that does not exist. Items
  // whose files could not be copied, and folders and items whose names would not stay below
  // their root as a reader of the list takes them (GalleryNames::IsSafeRelativePath), are left
  // out of the list and named in arrFailed, one text each.
  bool Export(LPCTSTR lpszExportDir, CStringArray& arrFailed, CString& strError);
  // <export folder>\Gallery, set by Export.
  const CString& GetExportDir() const { return m_strExportBase; }

  // The key of a class or item name (see above).
  static CString GetKey(LPCTSTR lpszName);
  // True when one of the two folders lies inside the other or they are the same folder.
  static bool FoldersOverlap(LPCTSTR lpszA, LPCTSTR lpszB);

 private:
  CString m_strGalleryDir;
  CString m_strWebSite;
  CString m_strExportBase;
};
